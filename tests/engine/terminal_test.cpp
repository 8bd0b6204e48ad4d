// The programs reading a terminal: each line is scanned, and its output
// written, as soon as its newline is typed, before the next line exists; a
// terminal that fails under the reader stops the program with the engine's
// message and keeps the output of the lines before.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "process.hpp"
#include "terminal.hpp"

using namespace cnvrt::test;

namespace {

constexpr int wait_ms = 10000; // generous: the sanitizer builds are slow to start

struct typed_case {
    const char *name;
    std::string (*program)();
    std::vector<std::string> lines;
};

const typed_case typed_cases[] = {
    {"iscii_to_roman", iscii_to_roman, {"\xB3\xDA\xB3\n", "abc \xB5\xE8\n", "\n", "\xA4\xA2 @x\n"}},
    {"roman_to_iscii", roman_to_iscii, {"kamala\n", "k\n", "@word rAm\n", "\n"}},
};

// What the program writes for these lines from a pipe, all at once.
std::string converted(std::string (*program)(), const std::vector<std::string> &lines,
                      std::size_t count) {
    std::string input;
    for (std::size_t i = 0; i < count; ++i)
        input += lines[i];
    const run_result r = run(program(), input);
    EXPECT_EQ(r.exit_status, 0);
    return r.out;
}

} // namespace

TEST(terminal, each_line_answered_before_the_next) {
    for (const typed_case &c : typed_cases) {
        SCOPED_TRACE(c.name);
        terminal_session s = start_on_terminal(c.program(), terminal_end::typist);
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const std::string want = converted(c.program, c.lines, i + 1);
            type(s, c.lines[i]);
            const bool answered = wait_for_output(s, want.size(), wait_ms);
            EXPECT_TRUE(answered) << "no answer to line " << i << " within the wait";
            EXPECT_EQ(hex(s.out), hex(want)) << "after line " << i;
            if (!answered) break;
        }
        type(s, "\x04"); // the end of input typed at the start of a line
        const run_result r = finish(s, 10);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(hex(r.out), hex(converted(c.program, c.lines, c.lines.size())));
    }
}

// The program reads the controlling end; once the other end is closed the
// next read fails (EIO).
TEST(terminal, read_error_keeps_earlier_output) {
    const std::string line = "\xB3\xDA k\n";
    for (auto program : {iscii_to_roman, roman_to_iscii, rs_look_ahead}) {
        SCOPED_TRACE(program());
        const std::string want = run(program(), line).out;
        terminal_session s = start_on_terminal(program(), terminal_end::controller);
        type(s, line);
        EXPECT_TRUE(wait_for_output(s, want.size(), wait_ms));
        hang_up(s);
        const run_result r = finish(s, 10);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.exit_status, 2);
        EXPECT_EQ(r.err, "input in scanner failed\n");
        EXPECT_EQ(hex(r.out), hex(want));
    }
}
