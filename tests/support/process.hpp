// Runs one of the programs as a child process with given standard input and
// collects what it writes and how it ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bytes.hpp"

namespace cnvrt::test {

enum class output_to { pipe, dev_full, closed, early_closing_reader };

// Variables set in the program's environment, beside those of the test.
using environment = std::vector<std::pair<std::string, std::string>>;

struct run_options {
    std::vector<std::string> args;         // the command line after the program's name
    environment env;                       // set for the program
    std::optional<std::string> cwd;        // the program's working folder
    std::string input;                     // written to a pipe on standard input
    std::optional<std::string> stdin_path; // or standard input opened on this path
    output_to stdout_to = output_to::pipe;
    std::optional<unsigned long> address_space; // RLIMIT_AS in bytes
    int timeout_seconds = 30;
};

struct run_result {
    std::string out;
    std::string err;
    int exit_status = -1; // when it exited
    int signal = 0;       // when a signal ended it
    bool timed_out = false;
};

run_result run(const std::string &program, const run_options &options);
inline run_result run(const std::string &program, std::string_view input) {
    run_options o;
    o.input = std::string(input);
    return run(program, o);
}

// The built programs.
std::string iscii_to_roman();
std::string roman_to_iscii();
std::string rs_look_ahead();
std::string utf8_to_roman();
std::string roman_to_utf8();

// The folder of the golden files.
std::string data_dir();

// In a child process that is about to start a program: sets the
// environment and working folder that the options ask for and builds the
// program's argument vector (its pointers live in `args`).
std::vector<char *> prepare_child(const std::string &program, const std::vector<std::string> &args,
                                  const environment &env, const std::optional<std::string> &cwd,
                                  std::vector<std::string> &storage);

} // namespace cnvrt::test
