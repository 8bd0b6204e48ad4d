// Input that comes slowly: each line written into a pipe is converted and
// its output arrives while the pipe is still open, before the next line
// exists, for standard input and for '-' named on the command line.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "process.hpp"
#include "terminal.hpp"

using namespace cnvrt::test;

namespace {

constexpr int wait_ms = 10000; // generous: the sanitizer builds are slow to start

struct slow_case {
    const char *name;
    std::string (*program)();
    std::vector<std::string> args;
    std::vector<std::string> lines;
};

const slow_case slow_cases[] = {
    {"iscii_to_roman", iscii_to_roman, {}, {"\xB3\xDA\xB3\n", "abc \xB5\xE8\xB5\n", "\n"}},
    {"iscii_to_roman_dash", iscii_to_roman, {"-"}, {"\xC6\xCC\n", "\xA4\xA2 @x\n"}},
    {"roman_to_iscii", roman_to_iscii, {}, {"kamala\n", "@word rAm\n", "\n"}},
    {"roman_to_iscii_dash", roman_to_iscii, {"-"}, {"namaswe\n", "xuniyA!\n"}},
    {"rs_look_ahead", rs_look_ahead, {}, {"aik\n", "kamala\n"}},
    {"rs_look_ahead_dash", rs_look_ahead, {"-"}, {"k_s\n", "ai\n"}},
    {"utf8_to_roman",
     utf8_to_roman,
     {},
     {"\xE0\xA4\x95\xE0\xA4\xBE\n", "\xE0\xA4\xA8\xE0\xA4\xBC \xC3\xA9\n"}},
    {"utf8_to_roman_dash", utf8_to_roman, {"-"}, {"abc\n", "\xE0\xA6\x95\n"}},
    {"roman_to_utf8", roman_to_utf8, {}, {"kamala\n", "@word rAm\xE0\xA5\xA4\n", "\n"}},
    {"roman_to_utf8_dash", roman_to_utf8, {"--script", "guru", "-"}, {"kaM k\n", "kka\n"}},
    // A line that ends in a pending consonant and in copied UTF-8.
    {"roman_to_utf8_copied_end", roman_to_utf8, {}, {"k\n", "xuniyA\xE0\xA5\xA4\n"}},
};

// The output for the first `count` lines, given at once, with the same
// arguments.
std::string converted(const slow_case &c, std::size_t count) {
    run_options o;
    o.args = c.args;
    for (std::size_t i = 0; i < count; ++i)
        o.input += c.lines[i];
    const run_result r = run(c.program(), o);
    EXPECT_EQ(r.exit_status, 0);
    return r.out;
}

} // namespace

TEST(slow_input, each_line_converted_while_the_pipe_stays_open) {
    for (const slow_case &c : slow_cases) {
        SCOPED_TRACE(c.name);
        session_options o;
        o.args = c.args;
        terminal_session s = start_on_pipe(c.program(), o);
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const std::string want = converted(c, i + 1);
            type(s, c.lines[i]);
            const bool answered = wait_for_output(s, want.size(), wait_ms);
            EXPECT_TRUE(answered) << "no answer to line " << i << " with the pipe open";
            EXPECT_EQ(hex(s.out), hex(want)) << "after line " << i;
            if (!answered) break;
        }
        hang_up(s);
        const run_result r = finish(s, 10);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(hex(r.out), hex(converted(c, c.lines.size())));
    }
}
