// The three scanners of utf8_to_roman in this process, fed as the program
// feeds them, but from a source that hands out the input in pieces of a
// given size and pauses now and then: every way of cutting the input (a
// character between two refills, a nukta in the next piece, a pause inside
// a syllable) gives the output of the whole input at once, with the
// accelerators and without; and the program gives it too.
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <unistd.h>

#include "bytes.hpp"
#include "cnvrt/scanner/scanner.hpp"
#include "in_process.hpp"
#include "process.hpp"

// The conversion sets the yy scanner's rules.
const cnvrt::scanner::rule_set *yy_rules = nullptr;
int yywrap() {
    return 1;
}

namespace {

using cnvrt::test::hex;

std::string converted(const std::string &text, std::size_t piece, std::size_t pause_every,
                      bool plain) {
    if (plain)
        setenv("CNVRT_ACCELERATOR", "none", 1);
    else
        unsetenv("CNVRT_ACCELERATOR");
    std::string s = utf8_to_roman_in_process::convert(text, {piece, pause_every});
    unsetenv("CNVRT_ACCELERATOR");
    return s;
}

// Words of every kind of character the reading rules tell apart.
const char *const words[] = {
    "\u0915",
    "\u0915\u093c",
    "\u0958",
    "\u0928\u093c",
    "\u0929",
    "\u0915\u094d\u093c",
    "\u0928\u094d\u093c",
    "\u092f\u093c",
    "\u0915\u094d\u0937",
    "\u0915\u093e",
    "\u0964",
    "\u0966",
    "\u200d",
    "\u200c",
    "\u0995\u09c7\u09be",
    "\u0995\u09c7\u09d7",
    "\u09f0\u09be",
    "\u0a71\u0a15",
    "\u0a71\u0a38\u0a3c",
    "\u0a15\u0a70",
    "\u0c95\u0cc6\u0cc2\u0cd5",
    "\u0d15\u0d46\u0d57",
    "\u0b95\u0bcc",
    "\u0951\u093c",
    "abc",
    "@ab",
    " ",
    "\n",
    "\u00e9",
    "\U0001F600",
    "\xff",
    "\xe0\xa4",
    "\xed\xa0\x80",
    "\ufeff",
    "1",
};

std::string random_text(std::mt19937 &rng, std::size_t n) {
    std::string s;
    while (s.size() < n)
        s += words[rng() % std::size(words)];
    return s;
}

} // namespace

TEST(pipeline, every_piece_size_and_pauses) {
    std::mt19937 rng(7);
    for (int i = 0; i < 25; ++i) {
        const std::string text = random_text(rng, 30 + rng() % 200);
        SCOPED_TRACE(hex(text));
        const std::string want = cnvrt::test::run(cnvrt::test::utf8_to_roman(), text).out;
        for (const bool plain : {false, true})
            for (std::size_t piece = 1; piece <= text.size() + 1; piece += 1 + piece / 8)
                for (const std::size_t pause : {std::size_t{0}, std::size_t{1}, std::size_t{3}})
                    ASSERT_EQ(hex(converted(text, piece, pause, plain)), hex(want))
                        << "pieces of " << piece << ", a pause every " << pause
                        << (plain ? ", plain" : "");
    }
}

// Long text, so that the stages fill their blocks and pause on their own.
TEST(pipeline, long_text) {
    std::mt19937 rng(9);
    const std::string text = random_text(rng, 300000);
    const std::string want = cnvrt::test::run(cnvrt::test::utf8_to_roman(), text).out;
    for (const std::size_t piece : {std::size_t{8192}, std::size_t{1000}, std::size_t{7}})
        ASSERT_EQ(converted(text, piece, 0, false), want) << piece;
    ASSERT_EQ(converted(text, 8192, 0, true), want);
}

// A character cut by the program's own reads of 8192 bytes: at every
// place it can be cut, the output is the ASCII before it and the
// character's Roman.
TEST(pipeline, character_cut_by_the_block) {
    for (const std::string word : {"\u0915\u093c\u093e", "\U0001F600", "\u0995\u09c7\u09be"}) {
        const std::string alone = cnvrt::test::run(cnvrt::test::utf8_to_roman(), word).out;
        for (std::size_t pad = 8192 - word.size(); pad <= 8192; ++pad) {
            const std::string text = std::string(pad, ' ') + word;
            const std::string path = testing::TempDir() + "cnvrt_cut_" + std::to_string(getpid());
            FILE *f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
            cnvrt::test::run_options o;
            o.stdin_path = path;
            const cnvrt::test::run_result r = cnvrt::test::run(cnvrt::test::utf8_to_roman(), o);
            std::remove(path.c_str());
            EXPECT_EQ(hex(r.out), hex(std::string(pad, ' ') + alone)) << pad;
        }
    }
}
