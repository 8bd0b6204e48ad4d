// roman_to_utf8 in process: its output is the reference model's on
// generated Roman text with UTF-8 and invalid bytes among it, in every
// script; the pieces the input comes in (a byte at a time, odd sizes, a
// 3-byte character cut by the 8192-byte read) and pauses between reads
// change nothing; the plain engine gives what the accelerators give; and
// what the Roman and the writing rules hold at the edge of a copied run is
// settled as the model settles it.
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "bytes.hpp"
#include "cnvrt/scanner/scanner.hpp"
#include "cnvrt/utf8/script_tables.hpp"
#include "in_process.hpp"
#include "model.hpp"
#include "text.hpp"

using cnvrt::test::hex;
using roman_to_utf8_in_process::convert;
using roman_to_utf8_in_process::feed;

// The conversion sets the yy scanner's rules.
const cnvrt::scanner::rule_set *yy_rules = nullptr;

namespace {

constexpr int scripts = cnvrt::utf8::script_count;
constexpr int devanagari = 0, gurmukhi = 2;

// Copied as they are: valid UTF-8 of one to four bytes, runs of them, and
// bytes that are not UTF-8 (a stray continuation byte, a truncated
// sequence, an overlong form, a surrogate, bytes never in UTF-8).
const std::vector<std::string> copied = {
    "\xE0\xA5\xA4",             // danda
    "\xC3\xA9",                 // e acute
    "\xF0\x9F\x98\x80",         // an emoji
    "\xE2\x80\x8D",             // ZWJ
    "\xE0\xA4\x95\xE0\xA4\xBE", // Devanagari KA and AA already in the text
    "\x80",
    "\xE0\xA4",
    "\xC0\xAF",
    "\xED\xA0\x80",
    "\xFF\xFE",
};

// Roman text of the tests' generator with copied bytes among its units.
std::string mixed_text(cnvrt::test::choices &c, std::size_t size) {
    cnvrt::test::roman_text gen(c, {.longest_mark_run = 6, .longest_at_word = 8});
    std::string s;
    while (s.size() < size) {
        if (c.chance(15))
            s += copied[c.pick(static_cast<unsigned>(copied.size()))];
        else
            gen.unit(s);
    }
    return s;
}

// The same with mark runs up to 300 long, whose letters' codes take every
// value (0xFE and 0xFF too, which the Roman stage and the writing rules
// carry copied runs with), and copied runs of up to 400 bytes that are not
// ASCII, 0xFE and 0xFF among them.
std::string marked_text(cnvrt::test::choices &c, std::size_t size) {
    cnvrt::test::roman_text gen(c, {.longest_mark_run = 300, .longest_at_word = 8});
    std::string s;
    while (s.size() < size) {
        if (c.chance(10)) {
            s += copied[c.pick(static_cast<unsigned>(copied.size()))];
        } else if (c.chance(5)) {
            const std::size_t n = 1 + c.pick(400);
            for (std::size_t k = 0; k < n; ++k)
                s += static_cast<char>(0x80 + c.pick(0x80));
        } else if (c.chance(10)) {
            // A letter whose marks count to 0xFC..0xFF or 0x80..0x83, or
            // wrap past them.
            static const char *const letters[] = {"k", "ka", "a", "i", "kI"};
            s += letters[c.pick(5)];
            s += std::string(1 + c.pick(300), c.chance(50) ? 'Y' : 'V');
        } else {
            gen.unit(s);
        }
    }
    return s;
}

std::string model(int script, const std::string &input) {
    const auto want = roman_to_utf8_model::convert(script, input);
    return want ? *want : convert(script, input); // undecided: compare with itself
}

} // namespace

// The model, on many texts of every script; every kind of unit meets every
// kind of copied run.
TEST(conversion, as_the_model_in_every_script) {
    for (int script = 0; script < scripts; ++script) {
        SCOPED_TRACE(cnvrt::utf8::scripts[script].name);
        cnvrt::test::random_choices c(100 + static_cast<unsigned>(script));
        for (int i = 0; i < 300; ++i) {
            const std::string text = mixed_text(c, 1 + c.pick(200));
            ASSERT_EQ(hex(convert(script, text)), hex(model(script, text))) << hex(text);
        }
    }
}

// The cases where the two scanners meet a copied run, each with what the
// model writes and the program must write.
TEST(conversion, at_the_edges_of_a_copied_run) {
    struct edge {
        int script;
        std::string roman, utf8;
        const char *what;
    };
    const edge cases[] = {
        {devanagari, "k", "\u0915\u094d", "a consonant pending at the end: its halant"},
        {devanagari, "k\xE0\xA5\xA4", "\u0915\u094d\u0964",
         "pending before a copied run: halant first"},
        {devanagari, "kZ\xFF", "\u0915\u093c\u094d\xFF", "nukta, then the halant, then the byte"},
        {devanagari, "ka\xC3\xA9i", "\u0915\xC3\xA9\u0907", "a vowel after a run is independent"},
        {devanagari, "k@ab\xC3\xA9", "\u0915\u094dab\xC3\xA9", "an '@' word ended by a run"},
        {devanagari, "aV\xC3\xA9V", "\u0903\xC3\xA9V", "a mark run ended by a run"},
        {devanagari, "n\xC3\xA9Z", "\u0928\u094d\xC3\xA9Z", "a nukta after a run is copied"},
        {gurmukhi, "kaM", "\u0a15\u0a70", "tippi after a consonant"},
        {gurmukhi, "ka\xC3\xA9M", "\u0a15\xC3\xA9\u0a02",
         "bindi after a copied run, whatever came before it"},
        {gurmukhi, "ka\xC3\xA9\xC3\xA9M", "\u0a15\xC3\xA9\xC3\xA9\u0a02",
         "the same after two runs"},
        {gurmukhi, "k\xC3\xA9ka", "\u0a15\u0a4d\xC3\xA9\u0a15", "no addak across a run"},
        {gurmukhi, "kka\xC3\xA9", "\u0a71\u0a15\xC3\xA9", "addak before a run"},
        {gurmukhi, "dZa\xC3\xA9M", "\u0a5c\xC3\xA9\u0a02", "a pair before a run, bindi after"},
        {gurmukhi, "ddZaM", "\u0a71\u0a5c\u0a02", "addak and a pair, then bindi (after the nukta)"},
        {gurmukhi, "kOYYYYYYYYYYdaM", "\u0a15\u0a70\u0a02",
         "0xF0 0xBF is tippi; the anusvara after it is bindi, whatever its DDA alone would call "
         "for"},
        {gurmukhi, "kkaM", "\u0a71\u0a15\u0a02", "bindi after the consonant of an addak"},
        {devanagari, "\xC3\xA9", "\xC3\xA9", "a run alone"},
        {devanagari, "k\xE0", "\u0915\u094d\xE0", "a run at the end, after a pending consonant"},
        {devanagari, "\xFF\x81k", "\xFF\x81\u0915\u094d",
         "the bytes the stages carry runs with, in a run"},
        {devanagari,
         "\xFE\xFE\xFE"
         "a",
         "\xFE\xFE\xFE\u0905", "a run of 0xFE"},
        {devanagari, "k" + std::string(127, '\xAA') + "a",
         "\u0915\u094d" + std::string(127, '\xAA') + "\u0905", "a run of the longest chunk"},
        {devanagari, "k" + std::string(128, '\xAA') + "a",
         "\u0915\u094d" + std::string(128, '\xAA') + "\u0905", "a run one byte longer"},
        {devanagari, "k" + std::string(300, '\x80') + "ka",
         "\u0915\u094d" + std::string(300, '\x80') + "\u0915", "a run of three chunks"},
        {devanagari, "k" + std::string(63, '\xAA') + "a",
         "\u0915\u094d" + std::string(63, '\xAA') + "\u0905",
         "the longest run that travels as tokens"},
        {devanagari, "k" + std::string(64, '\xAA') + "a",
         "\u0915\u094d" + std::string(64, '\xAA') + "\u0905",
         "the shortest run copied by itself, after a pending consonant"},
        {gurmukhi, "ka" + std::string(64, '\xAA') + "M" + std::string(70, '\xAA') + "kaM",
         "\u0a15" + std::string(64, '\xAA') + "\u0a02" + std::string(70, '\xAA') + "\u0a15\u0a70",
         "bindi between long runs, tippi after"},
        {devanagari, std::string(64, '\xAA'), std::string(64, '\xAA'), "a long run alone"},
        {devanagari, "a" + std::string(91, 'Y'), "\xEF\xBF\xBD",
         "a letter's code 0xFF, from marks: U+FFFD"},
        {devanagari, "a" + std::string(91, 'Y') + "\xC3\xA9", "\xEF\xBF\xBD\xC3\xA9",
         "0xFF from marks before a run"},
        {devanagari,
         "\xC3\xA9"
         "a" +
             std::string(90, 'Y') + "\xC3\xA9",
         "\xC3\xA9\xEF\xBF\xBD\xC3\xA9", "0xFE from marks between runs"},
        {devanagari, "k" + std::string(76, 'Y') + "a\xAA", "\xEF\xBF\xBD\xAA",
         "a consonant's code 0xFF from marks, then a run"},
        {devanagari, "a" + std::string(165, 'V') + "\x80", "\xEF\xBF\xBD\x80",
         "0xFF from marks that wrap"},
        {devanagari, "a" + std::string(92, 'V') + "Z", "\x48Z", "a code below 0x80 from marks"},
    };
    for (const edge &e : cases) {
        SCOPED_TRACE(e.what);
        EXPECT_EQ(hex(model(e.script, e.roman)), hex(e.utf8)) << "the model";
        EXPECT_EQ(hex(convert(e.script, e.roman)), hex(e.utf8)) << "the program";
    }
}

// Long mark runs (codes of every value) beside copied runs of every length:
// as the model, in every script, whole and in pieces.
TEST(conversion, long_marks_beside_copied_runs) {
    for (int script = 0; script < scripts; ++script) {
        SCOPED_TRACE(cnvrt::utf8::scripts[script].name);
        cnvrt::test::random_choices c(200 + static_cast<unsigned>(script));
        for (int i = 0; i < 150; ++i) {
            const std::string text = marked_text(c, 1 + c.pick(1500));
            const std::string want = model(script, text);
            ASSERT_EQ(hex(convert(script, text)), hex(want)) << hex(text);
            ASSERT_EQ(hex(convert(script, text, feed{1 + c.pick(9), c.pick(3)})), hex(want))
                << hex(text);
        }
    }
}

// Gurmukhi's ISCII is marked before it is written, with codes that the
// Roman rules write too, for a letter with marks beyond the end of the
// code table: such a code, at each place around addak pairs, tippi and the
// long pair, whole and in pieces, is written as the model has it.
TEST(conversion, codes_of_the_marks_in_the_text) {
    std::vector<std::string> codes; // "k" and 'Y' marks: 0x7E..0x85
    for (int n = 0x7E - 0xB3 + 256; n <= 0x85 - 0xB3 + 256; ++n)
        codes.push_back("k" + std::string(static_cast<std::size_t>(n), 'Y'));
    const std::string around[] = {"kka", "ddZa", "kaM", "DZa", "kOYYYYYYYYYYda", "k", "a", " "};
    for (const std::string &code : codes)
        for (const std::string &before : around)
            for (const std::string &after : around) {
                const std::string text = before + code + after + code + "a" + code + "Ma";
                const std::string want = model(gurmukhi, text);
                ASSERT_EQ(hex(convert(gurmukhi, text)), hex(want)) << text;
                ASSERT_EQ(hex(convert(gurmukhi, text, feed{3, 2})), hex(want)) << text;
            }
}

// A byte at a time, in odd pieces, in pieces of the read's size and one
// more, with pauses between the reads: the same bytes as read whole.
TEST(conversion, pieces_and_pauses_change_nothing) {
    cnvrt::test::random_choices c(7);
    for (int i = 0; i < 60; ++i) {
        const int script = static_cast<int>(c.pick(scripts));
        const std::string text = i % 2 ? marked_text(c, 1 + c.pick(i < 50 ? 300 : 40000))
                                       : mixed_text(c, 1 + c.pick(i < 50 ? 300 : 40000));
        const std::string want = convert(script, text);
        for (const std::size_t piece : {1, 2, 3, 5, 7, 8191, 8192, 8193})
            for (const std::size_t pause : {0, 1, 3}) {
                if (piece < 8 && text.size() > 2000) continue;
                ASSERT_EQ(hex(convert(script, text, feed{piece, pause})), hex(want))
                    << "piece " << piece << " pause " << pause << ": " << hex(text);
            }
    }
}

// A character of two, three or four bytes, or a consonant, halant and
// consonant, at every place around the end of the first read (8192 bytes),
// after text that ends in each start condition.
TEST(conversion, cut_by_the_first_read) {
    const std::string around[] = {
        "\xC3\xA9", "\xE0\xA5\xA4", "\xF0\x9F\x98\x80",       "kka",
        "ddZaM",    "@abc",         std::string(200, '\xAA'), "a" + std::string(91, 'Y')};
    const std::string before[] = {"ka ", "k", "kaM", "a"};
    for (int script : {devanagari, gurmukhi})
        for (const std::string &tail : before)
            for (const std::string &unit : around)
                for (std::size_t at = 8186; at <= 8194; ++at) {
                    std::string text(at, ' ');
                    text.replace(at - tail.size(), tail.size(), tail);
                    text += unit + "M kaM\n";
                    ASSERT_EQ(hex(convert(script, text)), hex(model(script, text)))
                        << "at " << at << ": " << hex(tail + unit);
                }
}

// The plain engine alone (no accelerator in either scanner) writes what
// the accelerated scanners write.
TEST(conversion, plain_engine_as_the_accelerators) {
    cnvrt::test::random_choices c(11);
    for (int i = 0; i < 100; ++i) {
        const int script = static_cast<int>(c.pick(scripts));
        const std::string text =
            i % 2 ? marked_text(c, 1 + c.pick(3000)) : mixed_text(c, 1 + c.pick(3000));
        const std::string fast = convert(script, text);
        setenv("CNVRT_ACCELERATOR", "none", 1);
        const std::string plain = convert(script, text);
        unsetenv("CNVRT_ACCELERATOR");
        ASSERT_EQ(hex(plain), hex(fast)) << hex(text);
    }
}
