// Runs one of the programs with standard input on a pseudo-terminal, or on a
// pipe that the test holds open, so that a test can type or write lines one
// at a time and watch what comes out after each.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "process.hpp"

namespace cnvrt::test {

// Which end of the pseudo-terminal the program reads.
enum class terminal_end {
    // The terminal a user types at: canonical line editing, no echo. The
    // test types into the other end.
    typist,
    // The controlling side: what the test writes to the terminal arrives
    // there; once the test hangs up, reading it fails with EIO.
    controller,
};

struct terminal_session {
    pid_t pid = -1;
    int ours = -1;   // the test's end of the pseudo-terminal
    int out_fd = -1; // the program's standard output
    int err_fd = -1; // and standard error
    std::string out, err;
};

// The command line, environment and working folder of a session's program.
struct session_options {
    std::vector<std::string> args;
    environment env;
    std::optional<std::string> cwd;
};

terminal_session start_on_terminal(const std::string &program, terminal_end end,
                                   const session_options &options = {});

// The program reads a pipe; the test writes into it with type() and
// closes it with hang_up(), which is the end of the input.
terminal_session start_on_pipe(const std::string &program, const session_options &options = {});

// Writes to the program's terminal.
void type(terminal_session &s, std::string_view bytes);

// Waits until the program has written at least `n` bytes to standard output
// in all; false when `timeout_ms` passes first or the output ends.
bool wait_for_output(terminal_session &s, std::size_t n, int timeout_ms);

// Closes the test's end of the terminal.
void hang_up(terminal_session &s);

// Collects the rest of the output and waits for the program to end, killing
// it after `timeout_seconds`; then closes the terminal. The terminal stays
// open until the program has ended, since a hang-up loses what the program
// has not read yet.
run_result finish(terminal_session &s, int timeout_seconds);

} // namespace cnvrt::test
