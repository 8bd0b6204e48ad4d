// The built roman_to_iscii as a whole: against the reference model on long
// inputs, the round trip of well-formed ISCII text through iscii_to_roman and
// back, and conversion in pieces cut after newlines.
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "model.hpp"
#include "process.hpp"

using namespace cnvrt::test;

namespace {

// The letters before a run of one byte, the run, the letters after it.
std::string repeat(const char *before, char c, std::size_t n, const char *after = "") {
    std::string s(before);
    s.append(n, c);
    return s.append(after);
}

std::string convert(const std::string &program, const std::string &input) {
    const run_result r = run(program, input);
    EXPECT_EQ(r.exit_status, 0) << program << ": " << r.err;
    EXPECT_EQ(r.err, "") << program;
    return r.out;
}

std::string to_roman(const std::string &iscii) {
    return convert(iscii_to_roman(), iscii);
}
std::string to_iscii(const std::string &roman) {
    return convert(roman_to_iscii(), roman);
}

// Where two outputs part, with a little of what came before.
std::string first_difference(const std::string &got, const std::string &want) {
    std::size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i])
        ++i;
    const std::size_t from = i < 16 ? 0 : i - 16;
    return "at byte " + std::to_string(i) + " of " + std::to_string(want.size()) +
           "\n got: " + hex(got.substr(from, 40)) + "\nwant: " + hex(want.substr(from, 40));
}

// ------------------------------------------------- against the model

// Every byte pair, each on a line of its own, in one run of the program.
TEST(program, every_byte_pair_on_its_line) {
    std::string in;
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y)
            in += b({x, y, '\n'});
    const std::string got = to_iscii(in), want = roman_model::convert(in);
    EXPECT_TRUE(got == want) << first_difference(got, want);
}

// Roman text drawn from the bytes that matter most, with mark runs and '@'
// words of every length, in blocks much larger than one read.
std::string random_roman(std::mt19937 &rng, std::size_t size) {
    static const std::string common = "aAiIuUeEoOqkKgGnNcCjJtTdDpPbBmyrlvsSRhHMzZVVYY@@ \n1L";
    std::string s;
    while (s.size() < size) {
        const unsigned pick = rng() % 100;
        if (pick < 85) {
            s += common[rng() % common.size()];
        } else if (pick < 92) {
            s += std::string(1 + rng() % 300, "VY"[rng() % 2]); // a long mark run
        } else if (pick < 95) {
            s += '@';
            for (unsigned n = 1 + rng() % 40; n > 0; --n)
                s += "xyz019ABC"[rng() % 9];
        } else {
            s += static_cast<char>(rng() % 256);
        }
    }
    return s;
}

TEST(program, random_text) {
    std::mt19937 rng(20240611);
    const std::string in = random_roman(rng, 300000);
    const std::string got = to_iscii(in), want = roman_model::convert(in);
    EXPECT_TRUE(got == want) << first_difference(got, want);
}

// Tokens longer than the scan buffer at first, across many reads.
TEST(program, long_tokens) {
    std::string word;
    for (int i = 0; i < 100000; ++i)
        word += "kA9Z"[i % 4];
    const std::vector<std::string> inputs = {
        repeat("a", 'V', 100000), repeat("kk", 'Y', 100001, "a"),
        repeat("k", 'V', 70000),  "@" + word,
        "k@" + word + " k",       "kZ@" + word,
    };
    for (const std::string &in : inputs) {
        const std::string got = to_iscii(in), want = roman_model::convert(in);
        EXPECT_TRUE(got == want) << "input of " << in.size() << " bytes starting "
                                 << hex(in.substr(0, 4)) << ": " << first_difference(got, want);
    }
}

// ------------------------------------------------- the round trip

// What does not come back by design, and so stays out of the generator
// below: each entry is ISCII text whose Roman form reads back differently.
struct exclusion {
    const char *what;
    std::string iscii;
};
const std::vector<exclusion> cannot_come_back = {
    {"a halant after no consonant ('_')", b({0xE8})},
    {"a halant after a vowel", b({0xA4, 0xE8})},
    {"a nukta after no consonant ('Z')", b({0xE9})},
    {"a nukta after a vowel sign", b({0xB3, 0xDA, 0xE9})},
    {"vocalic RR ('Q')", b({0xAA, 0xE9})},
    {"vocalic RR as a sign", b({0xB3, 0xDF, 0xE9})},
    {"vocalic L ('L')", b({0xA6, 0xE9})},
    {"vocalic L as a sign", b({0xB3, 0xDB, 0xE9})},
    {"nukta and halant after NNNA", b({0xC7, 0xE9, 0xE8})},
    {"nukta and halant after YYA", b({0xCE, 0xE9, 0xE8})},
    {"nukta and halant after RRA", b({0xD0, 0xE9, 0xE8})},
    {"nukta and halant after LLA", b({0xD2, 0xE9, 0xE8})},
    {"nukta and halant after LLLA", b({0xD3, 0xE9, 0xE8})},
    {"a vowel sign after a halant", b({0xB3, 0xE8, 0xDA})},
    {"an independent vowel after a halant", b({0xB3, 0xE8, 0xA5})},
    {"the vowel A after a halant", b({0xB3, 0xE8, 0xA4})},
    {"a vowel modifier after a halant", b({0xB3, 0xE8, 0xA2})},
    {"a vowel sign after no consonant", b({0xDA})},
    {"a vowel sign after a vowel sign", b({0xB3, 0xDA, 0xDA})},
    {"a vowel sign after the invisible consonant", b({0xD9, 0xDA})},
    {"a vowel sign after the danda", b({0xEA, 0xDB})},
    {"an ASCII '@' before ASCII letters", "@ab"},
    {"an ASCII '@' before ASCII digits", "@12"},
    {"an ASCII '@' before an ISCII letter", b({'@', 0xB3})},
    {"ASCII letters before an ISCII letter", b({'a', 'b', 0xB3})},
    {"ASCII letters before an independent vowel", b({'a', 'b', 0xA4})},
    {"ASCII letters and digits before an ISCII letter", b({'a', '1', 0xB3})},
};

std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> v(1);
    for (char c : text) {
        if (c == '\n')
            v.emplace_back();
        else
            v.back() += c;
    }
    return v;
}

// One exclusion a line, in one run of each program: no conversion carries
// anything over a newline (the tests "in pieces" below show it), so line i
// of each output belongs to exclusion i alone.
TEST(round_trip, each_exclusion_fails_to_come_back) {
    std::string iscii;
    for (const exclusion &e : cannot_come_back)
        iscii += e.iscii + '\n';
    const std::string roman = to_roman(iscii);
    const std::vector<std::string> roman_lines = lines(roman), back = lines(to_iscii(roman));
    ASSERT_EQ(roman_lines.size(), cannot_come_back.size() + 1);
    ASSERT_EQ(back.size(), cannot_come_back.size() + 1);
    for (std::size_t i = 0; i < cannot_come_back.size(); ++i) {
        const exclusion &e = cannot_come_back[i];
        EXPECT_NE(hex(back[i]), hex(e.iscii))
            << e.what << " came back: " << hex(e.iscii) << " -> \"" << roman_lines[i] << "\"";
    }
}

// Well-formed ISCII text without the exclusions above.
class iscii_text {
  public:
    explicit iscii_text(unsigned seed) : rng(seed) {}

    // About `units` units; the text ends in a dead consonant when asked,
    // with or without a newline after it.
    std::string text(int units, bool dead_end, bool newline_end) {
        s.clear();
        last = after::start;
        for (int i = 0; i < units; ++i)
            unit();
        if (dead_end) {
            if (last == after::alnum || last == after::at_sign) s += ' ';
            syllable(tail::halant);
        }
        if (newline_end) s += '\n';
        return s;
    }

  private:
    // What the last unit was, as far as the next one cares.
    enum class after { start, dead_consonant, alnum, at_sign, other };
    enum class tail { inherent, sign, halant, any };

    std::mt19937 rng;
    std::string s;
    after last = after::start;

    unsigned pick(unsigned n) { return static_cast<unsigned>(rng() % n); }
    bool chance(unsigned percent) { return pick(100) < percent; }
    void put(int code) { s += static_cast<char>(code); }

    static bool marked_consonant(int c) {
        return c == 0xC7 || c == 0xCE || c == 0xD0 || c == 0xD2 || c == 0xD3;
    }

    // A consonant of any class, with an optional nukta, then its inherent
    // vowel, a vowel sign or a halant, and after a vowel an optional
    // modifier.
    void syllable(tail t = tail::any) {
        const int consonant = 0xB3 + static_cast<int>(pick(0xD8 - 0xB3 + 1));
        put(consonant);
        if (t == tail::any) t = static_cast<tail>(pick(3));
        if (chance(25) && !(t == tail::halant && marked_consonant(consonant))) put(0xE9);
        if (t == tail::sign) put(0xDA + static_cast<int>(pick(0xE7 - 0xDA + 1)));
        if (t == tail::halant) {
            put(0xE8);
            last = after::dead_consonant;
            return;
        }
        if (chance(20)) put(0xA1 + static_cast<int>(pick(3)));
        last = after::other;
    }

    void unit() {
        const bool iscii_may_follow = last != after::alnum && last != after::at_sign;
        const bool vowel_may_follow = iscii_may_follow && last != after::dead_consonant;
        switch (pick(10)) {
        case 0: // an independent vowel, perhaps with a modifier
            if (!vowel_may_follow) break;
            put(0xA4 + static_cast<int>(pick(0xB2 - 0xA4 + 1)));
            if (chance(20)) put(0xA1 + static_cast<int>(pick(3)));
            last = after::other;
            return;
        case 1: // a modifier alone
            if (!vowel_may_follow) break;
            put(0xA1 + static_cast<int>(pick(3)));
            last = after::other;
            return;
        case 2: // ASCII letters and digits
            if (last == after::at_sign) break;
            for (unsigned n = 1 + pick(8); n > 0; --n)
                s += "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[pick(62)];
            last = after::alnum;
            return;
        case 3: { // punctuation and other bytes that pass unchanged
            static const std::string other =
                std::string("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\t") +
                b({0x00, 0x7F, 0x80, 0x9F, 0xA0, 0xD9, 0xEA, 0xEB, 0xFF});
            const char c = other[pick(static_cast<unsigned>(other.size()))];
            s += c;
            last = c == '@' ? after::at_sign : after::other;
            return;
        }
        case 4: // blank or newline
            s += chance(70) ? ' ' : '\n';
            last = after::other;
            return;
        default:
            if (!iscii_may_follow) break;
            syllable();
            return;
        }
        // The unit may not follow the last one: a blank between them.
        s += ' ';
        last = after::other;
    }
};

// The generator reaches what the round trip is meant to cover.
TEST(round_trip, generator_reaches_every_unit) {
    iscii_text gen(1);
    std::string t;
    for (int i = 0; i < 300; ++i)
        t += gen.text(1 + i % 40, i % 3 == 0, true);
    const auto has = [&t](const std::string &bytes) { return t.find(bytes) != std::string::npos; };
    for (int c = 0xB3; c <= 0xD8; ++c) {
        EXPECT_TRUE(has(b({c, 0xE8}))) << "dead consonant " << hex(b({c}));
        EXPECT_TRUE(has(b({c, 0xE9}))) << "consonant and nukta " << hex(b({c}));
    }
    for (int sign = 0xDA; sign <= 0xE7; ++sign) {
        EXPECT_TRUE(has(b({0xD0, sign})) || has(b({0xC7, sign})) || has(b({0xD3, sign})))
            << "sign after a marked consonant " << hex(b({sign}));
        EXPECT_TRUE(has(b({0xE9, sign}))) << "sign after a nukta " << hex(b({sign}));
    }
    for (int vowel = 0xA4; vowel <= 0xB2; ++vowel)
        EXPECT_TRUE(has(b({vowel}))) << hex(b({vowel}));
    for (int modifier = 0xA1; modifier <= 0xA3; ++modifier)
        EXPECT_TRUE(has(b({0xDA, modifier})) || has(b({0xDB, modifier}))) << hex(b({modifier}));
    int dead_before_letter = 0, dead_before_digit = 0, dead_before_newline = 0;
    for (std::size_t i = 1; i + 1 < t.size(); ++i) {
        if (t[i] != static_cast<char>(0xE8)) continue;
        const char next = t[i + 1];
        dead_before_letter += (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z');
        dead_before_digit += next >= '0' && next <= '9';
        dead_before_newline += next == '\n';
    }
    EXPECT_GT(dead_before_letter, 0);
    EXPECT_GT(dead_before_digit, 0);
    EXPECT_GT(dead_before_newline, 0);
    EXPECT_TRUE(has(b({0xE9, 0xE8, '\n'})));
}

bool comes_back(const std::vector<std::string> &texts, std::size_t from, std::size_t to) {
    std::string iscii;
    for (std::size_t i = from; i < to; ++i)
        iscii += texts[i];
    return to_iscii(to_roman(iscii)) == iscii;
}

// A batch of texts, one run of each program. A failing batch is halved
// until one text is left that does not come back, and that text is shown.
void check_batch(const std::vector<std::string> &texts) {
    std::size_t from = 0, to = texts.size();
    if (comes_back(texts, from, to)) return;
    while (to - from > 1) {
        const std::size_t middle = from + (to - from) / 2;
        if (!comes_back(texts, from, middle))
            to = middle;
        else if (!comes_back(texts, middle, to))
            from = middle;
        else
            break;
    }
    std::string iscii;
    for (std::size_t i = from; i < to; ++i)
        iscii += texts[i];
    const std::string roman = to_roman(iscii);
    ADD_FAILURE() << (to - from > 1 ? "only together these texts do not come back"
                                    : "does not come back")
                  << ":\n iscii: " << hex(iscii) << "\n roman: " << hex(roman)
                  << "\n  back: " << hex(to_iscii(roman));
}

TEST(round_trip, generated_text_comes_back) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        iscii_text gen(seed);
        std::vector<std::string> texts;
        // Texts one to a line, a third of them ending in a dead consonant;
        // the last one of the batch ends the input with a dead consonant,
        // in every other batch without a newline after it.
        for (int i = 0; i < 300; ++i)
            texts.push_back(gen.text(1 + i % 40, i % 3 == 0, true));
        texts.push_back(gen.text(20, true, seed % 2 == 0));
        check_batch(texts);
    }
}

TEST(round_trip, short_texts_alone) {
    iscii_text gen(99);
    for (int i = 0; i < 6; ++i) {
        const std::string t = gen.text(i % 3, true, i % 2 == 0);
        const std::string r = to_roman(t);
        EXPECT_EQ(hex(to_iscii(r)), hex(t)) << "roman: " << hex(r);
    }
}

// ------------------------------------------------- in pieces

// Pieces cut after newlines, each converted by a run of its own, join to
// the output of the whole: nothing carries over a newline.
void check_pieces(const std::string &program, const std::string &text, std::mt19937 &rng) {
    std::vector<std::size_t> newlines;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') newlines.push_back(i + 1);
    ASSERT_GE(newlines.size(), 4u);
    std::vector<std::size_t> cuts = {0};
    for (int i = 0; i < 5; ++i)
        cuts.push_back(newlines[rng() % newlines.size()]);
    cuts.push_back(text.size());
    std::sort(cuts.begin(), cuts.end());
    std::string joined;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
        joined += convert(program, text.substr(cuts[i], cuts[i + 1] - cuts[i]));
    const std::string whole = convert(program, text);
    EXPECT_TRUE(joined == whole) << program << ": " << first_difference(joined, whole);
}

TEST(pieces, roman_to_iscii) {
    std::mt19937 rng(7);
    check_pieces(roman_to_iscii(), random_roman(rng, 50000), rng);
    iscii_text gen(8);
    std::string iscii;
    for (int i = 0; i < 200; ++i)
        iscii += gen.text(30, i % 2 == 0, true);
    check_pieces(roman_to_iscii(), to_roman(iscii), rng);
}

TEST(pieces, iscii_to_roman) {
    std::mt19937 rng(9);
    std::string bytes;
    for (int i = 0; i < 50000; ++i)
        bytes += static_cast<char>(rng() % 8 == 0 ? '\n' : rng() % 256);
    check_pieces(iscii_to_roman(), bytes, rng);
    iscii_text gen(10);
    std::string iscii;
    for (int i = 0; i < 200; ++i)
        iscii += gen.text(30, i % 2 == 0, true);
    check_pieces(iscii_to_roman(), iscii, rng);
}

} // namespace
