// The built roman_to_iscii as a whole: against the reference model on long
// inputs, the round trip of well-formed ISCII text through iscii_to_roman and
// back, and conversion in pieces cut after newlines.
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "by_design.hpp"
#include "model.hpp"
#include "process.hpp"
#include "text.hpp"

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

// Roman text of every kind, with mark runs and '@' words of every length
// and any bytes, in blocks much larger than one read.
std::string random_roman(unsigned seed, std::size_t size) {
    random_choices c(seed);
    return roman_text(c).text(size);
}

TEST(program, random_text) {
    const std::string in = random_roman(20240611, 300000);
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

// Each example of what does not come back by design, one a line, in one
// run of each program: no conversion carries anything over a newline (the
// tests "in pieces" below show it), so line i of each output belongs to
// example i alone. Each is found as the case it stands for.
TEST(round_trip, each_by_design_case_fails_to_come_back) {
    std::vector<std::pair<const by_design::case_info *, std::string>> examples;
    std::string iscii;
    for (const by_design::case_info &c : by_design::cases()) {
        ASSERT_FALSE(c.examples.empty()) << c.name;
        for (const std::string &e : c.examples) {
            examples.emplace_back(&c, e);
            iscii += e + '\n';
        }
    }
    const std::string roman = to_roman(iscii);
    const std::vector<std::string> roman_lines = lines(roman), back = lines(to_iscii(roman));
    ASSERT_EQ(roman_lines.size(), examples.size() + 1);
    ASSERT_EQ(back.size(), examples.size() + 1);
    for (std::size_t i = 0; i < examples.size(); ++i) {
        const auto &[what, e] = examples[i];
        EXPECT_NE(hex(back[i]), hex(e))
            << what->name << " came back: " << hex(e) << " -> \"" << roman_lines[i] << "\"";
        const auto found = by_design::first_case(e);
        EXPECT_TRUE(found && found->what == what)
            << hex(e) << " is not found as " << what->name << " but as "
            << (found ? found->what->name : "nothing");
    }
}

// Well-formed ISCII text without what does not come back.
class clean_iscii {
  public:
    explicit clean_iscii(unsigned seed) : c(seed), gen(c) {}
    // About `units` units; the text ends in a dead consonant when asked,
    // with or without a newline after it.
    std::string text(int units, bool dead_end, bool newline_end) {
        return gen.text(units, dead_end, newline_end);
    }

  private:
    random_choices c;
    iscii_text gen;
};

// The generator reaches what the round trip is meant to cover.
TEST(round_trip, generator_reaches_every_unit) {
    clean_iscii gen(1);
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
        clean_iscii gen(seed);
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
    clean_iscii gen(99);
    for (int i = 0; i < 6; ++i) {
        const std::string t = gen.text(i % 3, true, i % 2 == 0);
        const std::string r = to_roman(t);
        EXPECT_EQ(hex(to_iscii(r)), hex(t)) << "roman: " << hex(r);
    }
}

// Whether each line comes back through both programs is what the list of
// what does not come back says of it: a line it calls clean comes back, a
// line in which it finds a case does not. Returns how often each case was
// found, and "clean" for the lines without one.
std::map<std::string, int> check_verdicts(const std::vector<std::string> &texts) {
    std::string iscii;
    for (const std::string &t : texts)
        iscii += t + '\n';
    const std::string roman = to_roman(iscii);
    const std::vector<std::string> roman_lines = lines(roman), back = lines(to_iscii(roman));
    EXPECT_EQ(roman_lines.size(), texts.size() + 1);
    EXPECT_EQ(back.size(), texts.size() + 1);
    std::map<std::string, int> seen;
    int faults = 0;
    for (std::size_t i = 0; i < texts.size() && i < back.size() && i < roman_lines.size(); ++i) {
        const auto found = by_design::first_case(texts[i]);
        ++seen[found ? found->what->name : "clean"];
        if ((back[i] == texts[i]) != !found && ++faults <= 20)
            ADD_FAILURE() << (found ? std::string("found as ") + found->what->name + " at byte " +
                                          std::to_string(found->offset) + ", but comes back"
                                    : std::string("found clean, but does not come back"))
                          << ":\n iscii: " << hex(texts[i]) << "\n roman: " << hex(roman_lines[i])
                          << "\n  back: " << hex(back[i]);
    }
    EXPECT_EQ(faults, 0);
    return seen;
}

// Every text of up to five bytes drawn from bytes of each kind: consonants
// plain and marked, halant, nukta, vowel signs (those that take a nukta
// too), independent vowels, a modifier, the raw 0xD9 and 0xEA, an ASCII
// letter, a mark letter, a digit, '@', a blank and a byte above the letters.
TEST(round_trip, by_design_list_agrees_on_every_short_text) {
    const std::string kinds = b({0xB3, 0xC7, 0xD3, 0xE8, 0xE9, 0xDA, 0xDB, 0xDF, 0xE0, 0xA4, 0xA6,
                                 0xAA, 0xAB, 0xA2, 0xD9, 0xEA, 'a',  'V',  '1',  '@',  ' ',  0xFF});
    std::vector<std::string> texts;
    for (std::size_t length = 1; length <= 5; ++length) {
        std::vector<std::size_t> digit(length, 0);
        for (;;) {
            std::string t;
            for (const std::size_t d : digit)
                t += kinds[d];
            texts.push_back(std::move(t));
            std::size_t k = length;
            while (k > 0 && ++digit[k - 1] == kinds.size())
                digit[--k] = 0;
            if (k == 0) break;
        }
    }
    const std::map<std::string, int> seen = check_verdicts(texts);
    for (const by_design::case_info &c : by_design::cases())
        EXPECT_GT(seen.count(c.name), 0u) << c.name << " never found";
}

// Generated text with everything, what cannot come back included, a text a
// line; about a third of the lines are clean.
TEST(round_trip, by_design_list_agrees_on_generated_text) {
    std::map<std::string, int> all;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        random_choices c(seed);
        iscii_text gen(c, {.by_design_percent = 15, .newlines = false}); // a text a line
        std::vector<std::string> texts;
        for (int i = 0; i < 5000; ++i)
            texts.push_back(gen.text(1 + i % 12, i % 4 == 0, false));
        const std::map<std::string, int> seen = check_verdicts(texts);
        EXPECT_GT(seen.count("clean") ? seen.at("clean") : 0, 1000) << "seed " << seed;
        for (const auto &[name, n] : seen)
            all[name] += n;
    }
    for (const by_design::case_info &k : by_design::cases())
        EXPECT_GT(all.count(k.name), 0u) << k.name << " never generated";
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
    check_pieces(roman_to_iscii(), random_roman(7, 50000), rng);
    clean_iscii gen(8);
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
    clean_iscii gen(10);
    std::string iscii;
    for (int i = 0; i < 200; ++i)
        iscii += gen.text(30, i % 2 == 0, true);
    check_pieces(iscii_to_roman(), iscii, rng);
}

} // namespace
