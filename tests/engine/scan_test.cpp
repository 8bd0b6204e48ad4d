// The scanner's matching discipline and scan buffer, shown with small rule
// sets of the tests' own, run in this process.
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "cnvrt/scanner/scanner.hpp"
#include "harness.hpp"
#include "reference.hpp"
#include "small_sets.hpp"

using namespace cnvrt::test;
using cnvrt::scanner::INITIAL;

namespace {

struct table_case {
    const char *name;
    const cnvrt::scanner::rule_set &(*rules)();
    std::string input;
    std::vector<token> want;
};

std::vector<table_case> cases() {
    using namespace std::string_literals;
    return {
        {"empty", set_a, "", {}},
        {"longest_rule", set_a, "abc", {t(1, "abc")}},
        {"one_byte_rule_before_default", set_a, "a", {t(2, "a")}},
        {"back_to_shorter_match", set_a, "abd", {t(2, "a"), t(3, "b"), t(3, "d")}},
        {"back_at_end_of_input", set_a, "ab", {t(2, "a"), t(3, "b")}},
        {"back_then_whole", set_a, "ababc", {t(2, "a"), t(3, "b"), t(1, "abc")}},
        {"repeated", set_a, "abcabca", {t(1, "abc"), t(1, "abc"), t(2, "a")}},
        {"nul_is_data", set_a, "a\0b"s, {t(2, "a"), t(3, "\0"s), t(3, "b")}},
        {"nul_last_byte", set_a, "ab\0"s, {t(2, "a"), t(3, "b"), t(3, "\0"s)}},
        {"nul_only", set_a, "\0"s, {t(3, "\0"s)}},
        {"nul_breaks_match", set_a, "a\0c"s, {t(2, "a"), t(3, "\0"s), t(3, "c")}},
        {"tie_lowest_number", set_l, "xx", {t(2, "xx")}},
        {"longer_run_wins", set_l, "xxx", {t(3, "xxx")}},
        {"run_then_byte", set_l, "xxy", {t(1, "xxy")}},
        {"run_back", set_l, "xxxz", {t(3, "xxx"), t(5, "z")}},
        {"nul_as_0x01", set_l, "\0\x01\0"s, {t(4, "\0\x01\0"s)}},
        {"nul_after_run", set_l, "x\0"s, {t(3, "x"), t(4, "\0"s)}},
    };
}

std::string joined(const std::vector<token> &tokens) {
    std::string s;
    for (const token &k : tokens)
        s += k.text;
    return s;
}

} // namespace

// Each case whole and a byte per refill: the tokens, nothing lost or
// repeated, the end of input reached once, and every byte echoed unchanged
// (NUL bytes too).
TEST(scan, table) {
    for (const table_case &c : cases()) {
        for (std::size_t chunk : {whole, std::size_t{1}}) {
            SCOPED_TRACE(std::string(c.name) + (chunk == 1 ? " a byte per refill" : " whole"));
            FILE *out = output_file();
            const scan_result r = scan(c.rules(), c.input, chunk, INITIAL, out);
            EXPECT_EQ(r.returned, 0);
            EXPECT_EQ(r.tokens, c.want);
            EXPECT_EQ(r.ends, std::vector<int>{INITIAL});
            EXPECT_TRUE(contents(out) == c.input) << "echoed bytes differ";
        }
    }
}

// A file of exactly 8192 bytes with no token open at its end: one full
// block read, then one read that gives 0 bytes, the end of input.
TEST(scan, file_of_one_block) {
    std::string input;
    while (input.size() < 8192)
        input += "abcd";
    FILE *f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(input.data(), 1, input.size(), f), input.size());
    std::rewind(f);
    const scan_result r = scan_stream(set_a(), f);
    std::fclose(f);
    EXPECT_EQ(r.supplied, (std::vector<std::size_t>{8192, 0}));
    EXPECT_EQ(r.asked, (std::vector<std::size_t>{8192, 8192}));
    ASSERT_EQ(r.tokens.size(), 2 * 2048u);
    EXPECT_EQ(joined(r.tokens), input);
    EXPECT_EQ(r.tokens.back(), t(3, "d"));
}

// Through an in-memory stream, which the default source reads in blocks
// too; the NUL byte in it is data.
TEST(scan, memory_stream) {
    std::string input("abdab\0abc", 9);
    FILE *f = fmemopen(input.data(), input.size(), "r");
    ASSERT_NE(f, nullptr);
    const scan_result r = scan_stream(set_a(), f);
    std::fclose(f);
    EXPECT_EQ(r.tokens, (std::vector<token>{t(2, "a"), t(3, "b"), t(3, "d"), t(2, "a"), t(3, "b"),
                                            t(3, std::string(1, '\0')), t(1, "abc")}));
}

// After yylex has returned 0, a further call scans what the source gives
// from then on; a token open at the end of the first input does not reach
// into the second.
TEST(scan, further_call_scans_new_input) {
    scan_result r = scan(set_a(), "ab");
    EXPECT_EQ(r.tokens, (std::vector<token>{t(2, "a"), t(3, "b")}));
    r = scan_more("c");
    EXPECT_EQ(r.returned, 0);
    EXPECT_EQ(r.tokens, std::vector<token>{t(3, "c")});
    r = scan_more("abc", 1);
    EXPECT_EQ(r.tokens, std::vector<token>{t(1, "abc")});
    r = scan_more("");
    EXPECT_TRUE(r.tokens.empty());
    EXPECT_EQ(r.returned, 0);
}

// A start condition entered by an action applies from the next token on and
// stays until an action changes it, across the end of input and a further
// call of yylex.
TEST(scan, start_condition_persists) {
    const token enter{1, "<", INITIAL, X};
    const token leave{2, ">", X, INITIAL};
    scan_result r = scan(set_b(), "a<aa");
    EXPECT_EQ(r.tokens, (std::vector<token>{t(4, "a"), enter, t(3, "a", X), t(3, "a", X)}));
    EXPECT_EQ(r.ends, std::vector<int>{X});
    EXPECT_EQ(yy_start_condition(), X);

    r = scan_more("a>a<");
    EXPECT_EQ(r.tokens, (std::vector<token>{t(3, "a", X), leave, t(4, "a"), enter}));
    EXPECT_EQ(r.ends, std::vector<int>{X});

    // Entered by the last token of one input, it holds for the first of the
    // next, also when that input is empty at first.
    r = scan_more("");
    EXPECT_EQ(r.ends, std::vector<int>{X});
    r = scan_more("a", 1);
    EXPECT_EQ(r.tokens, std::vector<token>{t(3, "a", X)});

    // A fresh scanner starts in INITIAL.
    r = scan(set_b(), "a");
    EXPECT_EQ(r.tokens, std::vector<token>{t(4, "a")});
}

// Random inputs over the bytes the small sets care about: whole, a byte per
// refill and in odd pieces give the same tokens as the reference matcher,
// and NUL bytes give the tokens that 0x01 bytes give.
TEST(scan, random_inputs_match_reference) {
    std::mt19937 rng(7);
    const std::string alphabet("abcdxy<>\x01\0", 10);
    for (const auto *rules : {&set_a(), &set_l()}) {
        for (int i = 0; i < 300; ++i) {
            std::string input(rng() % 40, ' ');
            for (char &c : input)
                c = alphabet[rng() % alphabet.size()];
            SCOPED_TRACE(input);
            const std::vector<token> want = reference_tokens(*rules, INITIAL, input);
            for (std::size_t chunk : {whole, std::size_t{1}, std::size_t{3}})
                ASSERT_EQ(scan(*rules, input, chunk).tokens, want) << "chunk " << chunk;
            std::string ones = input;
            for (char &c : ones)
                if (c == '\0') c = '\x01';
            const std::vector<token> with_ones = scan(*rules, ones).tokens;
            ASSERT_EQ(with_ones.size(), want.size());
            for (std::size_t k = 0; k < want.size(); ++k) {
                EXPECT_EQ(with_ones[k].rule, want[k].rule);
                EXPECT_EQ(with_ones[k].text.size(), want[k].text.size());
            }
        }
    }
}
