// roman_to_iscii's code table and syllable rules, in process: a table of
// cases by start condition and rule, mark runs, and every byte alone and
// every byte pair against the reference model.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "cnvrt/iscii_to_roman/letter_table.hpp"
#include "cnvrt/roman_to_iscii/code_table.hpp"
#include "in_process.hpp"
#include "model.hpp"
#include "process.hpp"

using cnvrt::test::b;
using cnvrt::test::hex;
using in_process::convert;

namespace {

bool is_letter(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// ---------------------------------------------------------------- code table

// The code table agrees with the letter table of iscii_to_roman, so that
// what one program writes the other reads back: a letter whose entry is an
// ISCII code is that code's letter, and a vowel letter's entry, a vowel
// sign, lies 0x35 above the independent vowel of the same letter.
TEST(code_table, agrees_with_the_letter_table) {
    using cnvrt::iscii_to_roman::E;
    const auto &map = cnvrt::roman::map;
    ASSERT_EQ(map.size(), 125u);
    int iscii_letters = 0, vowels = 0;
    for (int c = 'A'; c <= 'z'; ++c) {
        if (!is_letter(c)) continue;
        const unsigned entry = map[static_cast<unsigned char>(c)];
        if (entry < 0x80) { // no ISCII code: the letter itself
            EXPECT_EQ(entry, static_cast<unsigned>(c)) << char(c);
            continue;
        }
        ++iscii_letters;
        ASSERT_GE(entry, 0xA1u) << char(c);
        ASSERT_LE(entry, 0xEAu) << char(c);
        EXPECT_EQ(E(entry), c) << char(c) << " has entry " << hex(b({int(entry)}));
        if (entry >= 0xDA && entry <= 0xE7) {
            ++vowels;
            EXPECT_EQ(E(entry - cnvrt::roman::sign_to_vowel), c) << char(c);
        }
    }
    EXPECT_EQ(iscii_letters, 48); // the four letters L, Q, V and Y stand for themselves
    EXPECT_EQ(vowels, 10);

    // And the other way: every code of the letter table with a plain letter
    // (not a mark, not the blank of 0xD9, the '.' of 0xEA or the '_' of the
    // halant) is reached from that letter, for an independent vowel through
    // its sign.
    for (unsigned code = 0xA1; code <= 0xE9; ++code) {
        const char c = E(code);
        if (!is_letter(c) || c == 'V' || c == 'Y') continue;
        const unsigned entry = map[static_cast<unsigned char>(c)];
        const bool independent_vowel = code >= 0xA5 && code <= 0xB2;
        EXPECT_EQ(entry, independent_vowel ? code + cnvrt::roman::sign_to_vowel : code)
            << c << " at " << hex(b({int(code)}));
    }
}

// The entries no rule reads: the digits over and over up to the '@', a blank
// for the six punctuation characters and the left brace, and the
// terminating NUL.
TEST(code_table, filler) {
    const auto &map = cnvrt::roman::map;
    for (int k = 0; k <= 64; ++k)
        EXPECT_EQ(map[k], '0' + k % 10) << k;
    for (int k = 91; k <= 96; ++k)
        EXPECT_EQ(map[k], ' ') << k;
    EXPECT_EQ(map[123], ' ');
    EXPECT_EQ(map[124], 0);
}

// ------------------------------------------------------------ rule by rule

struct conversion {
    const char *what;
    std::string input;
    std::string want;
};

void check(const std::vector<conversion> &cases) {
    for (const conversion &c : cases)
        EXPECT_EQ(hex(convert(c.input)), hex(c.want))
            << c.what << ": input \"" << c.input << "\" (" << hex(c.input) << ")";
}

TEST(rules, worked_examples) {
    check({
        {"a sentence", "svAgawam @OK\n",
         b({0xD7, 0xE8, 0xD4, 0xDA, 0xB5, 0xC2, 0xCC, 0xE8, 0x20, 0x4F, 0x4B, 0x0A})},
        {"marks, nukta, sign, modifier", "eVkZiM", b({0xAB, 0xB3, 0xE9, 0xDB, 0xA2})},
        {"a dead consonant at the end", "rYk", b({0xD0, 0xE8, 0xB3, 0xE8})},
    });
}

TEST(rules, in_initial) {
    check({
        {"nothing in, nothing out", "", ""},
        // 1: an '@' word keeps its letters and digits
        {"@ word", "@OK", "OK"},
        {"@ word, then a converted word", "@abc def",
         b({'a', 'b', 'c', ' ', 0xBF, 0xE1, 0xB7, 0xE8})},
        {"@ word with digits", "@a1Z9", "a1Z9"},
        {"@ digits", "@42", "42"},
        {"the first '@' is copied", "@@abc", "@abc"},
        {"'@' at the end", "@", "@"},
        {"'@' before a blank", "@ k", b({'@', ' ', 0xB3, 0xE8})},
        // 2: a consonant, then waiting for its vowel
        {"consonant and 'a'", "ka", b({0xB3})},
        // 12: a vowel letter is the independent vowel
        {"vowel I", "i", b({0xA6})},
        {"vowel AA", "A", b({0xA5})},
        {"vowel vocalic R", "q", b({0xAA})},
        {"vowel AU", "O", b({0xB1})},
        // 13
        {"vowel A", "a", b({0xA4})},
        {"vowel A twice", "aa", b({0xA4, 0xA4})},
        // 14
        {"chandrabindu", "z", b({0xA1})},
        {"anusvara", "M", b({0xA2})},
        {"visarga", "H", b({0xA3})},
        {"a modifier takes no marks", "MY", b({0xA2, 'Y'})},
        // 15, 16
        {"consonant one up", "kYa", b({0xB4})},
        {"consonant one down", "kVa", b({0xB2})},
        {"consonant two up", "lYYa", b({0xD3})},
        // 17, 18
        {"vowel one down", "iVVV", b({0xA3})},
        {"vowel one up", "OY", b({0xB2})},
        {"a run is one mark letter repeated", "eVY", b({0xAB, 'Y'})},
        // 19, 20
        {"A one down", "aV", b({0xA3})},
        {"A one up", "aY", b({0xA5})},
        // 22: copied
        {"'V' alone", "V", "V"},
        {"'Y' alone", "Y", "Y"},
        {"'Z' after no consonant", "aZ", b({0xA4, 'Z'})},
        {"'Z' alone", "Z", "Z"},
        {"'L', 'Q'", "LQ", "LQ"},
        {"digits", "0123456789", "0123456789"},
        {"blank, newline, punctuation", " \n.,;_", " \n.,;_"},
        {"NUL", std::string(1, '\0'), std::string(1, '\0')},
        {"bytes 0x80..0xFF", b({0x80, 0xA0, 0xB3, 0xE8, 0xFF}), b({0x80, 0xA0, 0xB3, 0xE8, 0xFF})},
        {"'Y' after a consonant and 'a'", "kaY", b({0xB3, 'Y'})},
        {"nothing more at the end", "ki", b({0xB3, 0xDB})},
    });
}

TEST(rules, in_consonant) {
    check({
        // 3: nukta, the consonant still waits
        {"nukta and 'a'", "kZa", b({0xB3, 0xE9})},
        {"nukta, then a consonant", "kZka", b({0xB3, 0xE9, 0xE8, 0xB3})},
        {"nukta, then a vowel sign", "kZA", b({0xB3, 0xE9, 0xDA})},
        {"two nuktas", "kZZa", b({0xB3, 0xE9, 0xE9})},
        // 4: 'a' writes nothing
        {"'a', then a modifier", "kaM", b({0xB3, 0xA2})},
        {"'a', then the vowel A", "kaa", b({0xB3, 0xA4})},
        {"'a' takes no marks", "kaV", b({0xB3, 'V'})},
        // 5: a vowel letter is the sign
        {"vowel sign I", "ki", b({0xB3, 0xDB})},
        {"two consonants and a sign", "kki", b({0xB3, 0xE8, 0xB3, 0xDB})},
        {"vowel sign, then a vowel", "kAA", b({0xB3, 0xDA, 0xA5})},
        // 6, 7
        {"sign one down", "koV", b({0xB3, 0xE4})},
        {"sign one up", "kEY", b({0xB3, 0xE3})},
        // 8: a consonant after a consonant gets the halant
        {"conjunct", "kka", b({0xB3, 0xE8, 0xB3})},
        {"three consonants", "strI", b({0xD7, 0xE8, 0xBD, 0xE8, 0xCF, 0xDC})},
        // 9, 10
        {"conjunct, second one down", "kkVa", b({0xB3, 0xE8, 0xB2})},
        {"conjunct, second two up", "klYYa", b({0xB3, 0xE8, 0xD3})},
        // 11: anything else after a halant, and back to INITIAL
        {"modifier raw after a halant", "kMa", b({0xB3, 0xE8, 'M', 0xA4})},
        {"'L'", "kL", b({0xB3, 0xE8, 'L'})},
        {"'Q'", "kQ", b({0xB3, 0xE8, 'Q'})},
        {"digit", "k1", b({0xB3, 0xE8, '1'})},
        {"blank", "k ", b({0xB3, 0xE8, ' '})},
        {"newline", "k\n", b({0xB3, 0xE8, '\n'})},
        {"NUL", std::string("k\0", 2), b({0xB3, 0xE8, 0x00})},
        {"halant byte", b({'k', 0xE8}), b({0xB3, 0xE8, 0xE8})},
        {"byte 0xFF", b({'k', 0xFF}), b({0xB3, 0xE8, 0xFF})},
        {"'V' after a nukta", "kZV", b({0xB3, 0xE9, 0xE8, 'V'})},
        {"'Y' after a run of 'V'", "kVY", b({0xB2, 0xE8, 'Y'})},
        {"'@' at the end", "k@", b({0xB3, 0xE8, '@'})},
        {"'@' before a blank", "k@ ", b({0xB3, 0xE8, '@', ' '})},
        {"'@' before an '@' word", "k@@ab", b({0xB3, 0xE8, '@', 'a', 'b'})},
        {"after the halant a new word", "k kA", b({0xB3, 0xE8, ' ', 0xB3, 0xDA})},
        // 21: an '@' word closes the consonant and stays ASCII
        {"@ word after a consonant", "k@abc", b({0xB3, 0xE8, 'a', 'b', 'c'})},
        {"@ digits after a consonant", "k@9", b({0xB3, 0xE8, '9'})},
        {"@ word after a nukta", "kZ@ab", b({0xB3, 0xE9, 0xE8, 'a', 'b'})},
        {"@ word, then INITIAL", "k@ab k", b({0xB3, 0xE8, 'a', 'b', ' ', 0xB3, 0xE8})},
        {"after an inherent A no halant", "ka@OK", b({0xB3, 'O', 'K'})},
    });
}

// End of input in CONSONANT: the pending consonant is dead, as it would be
// before a newline.
TEST(rules, end_of_input) {
    check({
        {"consonant", "k", b({0xB3, 0xE8})},
        {"consonant and nukta", "kZ", b({0xB3, 0xE9, 0xE8})},
        {"conjunct", "kk", b({0xB3, 0xE8, 0xB3, 0xE8})},
        {"consonant with marks", "lYY", b({0xD3, 0xE8})},
        {"the same as before a newline", "rYk\n", b({0xD0, 0xE8, 0xB3, 0xE8, '\n'})},
        {"INITIAL: nothing more after 'a'", "ka", b({0xB3})},
        {"INITIAL: nothing more after a sign", "kA", b({0xB3, 0xDA})},
        {"INITIAL: nothing more after a word", "k@ab", b({0xB3, 0xE8, 'a', 'b'})},
    });
}

// The thirteen codes that no letter holds are written through marks, in
// both conditions.
TEST(rules, marks_table) {
    check({
        {"short E", "eV", b({0xAB})},
        {"candra E", "EY", b({0xAE})},
        {"short O", "oV", b({0xAF})},
        {"candra O", "OY", b({0xB2})},
        {"NNNA", "nYa", b({0xC7})},
        {"YYA", "yYa", b({0xCE})},
        {"RRA", "rYa", b({0xD0})},
        {"LLA", "lYa", b({0xD2})},
        {"LLLA", "lYYa", b({0xD3})},
        {"sign short E", "keV", b({0xB3, 0xE0})},
        {"sign candra E", "kEY", b({0xB3, 0xE3})},
        {"sign short O", "koV", b({0xB3, 0xE4})},
        {"sign candra O", "kOY", b({0xB3, 0xE7})},
        {"NNNA after a consonant", "knYa", b({0xB3, 0xE8, 0xC7})},
        {"YYA after a consonant", "kyYa", b({0xB3, 0xE8, 0xCE})},
        {"RRA after a consonant", "krYa", b({0xB3, 0xE8, 0xD0})},
        {"LLA after a consonant", "klYa", b({0xB3, 0xE8, 0xD2})},
        {"LLLA after a consonant", "klYYa", b({0xB3, 0xE8, 0xD3})},
    });
}

// Each mark moves the code by one, whatever the run's length; the byte
// written is the low eight bits.
TEST(rules, mark_runs_wrap_at_256) {
    // The letters before the run, the run, the letters after it.
    const auto run = [](const char *before, char mark, std::size_t n, const char *after = "") {
        std::string s(before);
        s.append(n, mark);
        return s.append(after);
    };
    check({
        {"A down to 0x00", run("a", 'V', 164), b({0x00})},
        {"A down past 0x00", run("a", 'V', 165), b({0xFF})},
        {"A up to 0xFF", run("a", 'Y', 91), b({0xFF})},
        {"A up past 0xFF", run("a", 'Y', 92), b({0x00})},
        {"vowel I down", run("i", 'V', 0xA6 + 1), b({0xFF})},
        {"sign I up", run("ki", 'Y', 0x25), b({0xB3, 0x00})},
        {"consonant up past 0xFF", run("k", 'Y', 0x4D, "a"), b({0x00})},
        {"conjunct down to 0x00", run("kk", 'V', 0xB3, "a"), b({0xB3, 0xE8, 0x00})},
        {"a whole turn", run("k", 'Y', 256, "a"), b({0xB3})},
        // Far longer than the scan buffer holds at first.
        {"long run down", run("a", 'V', 100000), b({(0xA4 - 100000) & 0xFF})},
        {"long run up after a consonant", run("ke", 'Y', 70001), b({0xB3, (0xE1 + 70001) & 0xFF})},
        {"long run on a consonant", run("k", 'V', 50000), b({(0xB3 - 50000) & 0xFF, 0xE8})},
    });
}

TEST(rules, long_at_words) {
    std::string word;
    for (int i = 0; i < 60000; ++i)
        word += "Ab9z"[i % 4];
    check({
        {"long @ word", "@" + word, word},
        {"long @ word after a consonant", "k@" + word + " k",
         b({0xB3, 0xE8}) + word + b({' ', 0xB3, 0xE8})},
        {"long @ word between words", "ka @" + word + " ka",
         b({0xB3, ' '}) + word + b({' ', 0xB3})},
    });
}

// ------------------------------------------------- against the model

TEST(model, every_byte_alone) {
    for (int x = 0; x < 256; ++x) {
        const std::string in(1, static_cast<char>(x));
        ASSERT_EQ(hex(convert(in)), hex(roman_model::convert(in))) << "input " << hex(in);
    }
}

TEST(model, every_byte_pair) {
    int failures = 0;
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) {
            const std::string in = b({x, y});
            const std::string got = convert(in), want = roman_model::convert(in);
            if (got != want && ++failures <= 10)
                ADD_FAILURE() << "input " << hex(in) << ": got " << hex(got) << ", want "
                              << hex(want);
        }
    EXPECT_EQ(failures, 0);
}

// Triples over the bytes where conditions and marks meet.
TEST(model, triples_of_telling_bytes) {
    const std::string alphabet = std::string("kaAeMZVY@1 \nLn") + b({0x00, 0xE8, 0xB3});
    int failures = 0;
    for (char x : alphabet)
        for (char y : alphabet)
            for (char z : alphabet) {
                const std::string in{x, y, z};
                const std::string got = convert(in), want = roman_model::convert(in);
                if (got != want && ++failures <= 10)
                    ADD_FAILURE() << "input " << hex(in) << ": got " << hex(got) << ", want "
                                  << hex(want);
            }
    EXPECT_EQ(failures, 0);
}

} // namespace
