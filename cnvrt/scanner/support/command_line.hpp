// The command line of the programs: options, then the names of the files to
// read. As GNU tools take them: an argument that begins with '-' (other
// than "-" alone) is an option, wherever it stands, until "--", after which
// every argument is a file name.
//
//   --help     the usage on standard output, exit status 0
//   --version  the program's name and the project's version, exit status 0
//
// and the options a program declares of its own: each with a value, given as
// "--name VALUE" or "--name=VALUE" (the argument after "--name" is its value,
// whatever it begins with; a later one overrides an earlier one), or a flag,
// given as "--name" alone.
//
// Any other option: "<program>: unknown option '<opt>'" and
// "Try '<program> --help'." on standard error, exit status 2, nothing read.
// An option of the program's own without its value, a flag given a value, or
// a value that the program refuses, ends the program the same way, with the
// reason in the first line.
// When the usage or the version cannot be written, the program says so on
// standard error and ends with status 2.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace cnvrt::command_line {

// An option of a program's own, with a value or a flag.
struct option {
    const char *name;  // without the dashes: "script" is given as --script
    const char *value; // the value's name in the usage: "NAME"; null for a flag
    const char *help;  // for the usage: lines without a newline at the end
    // Takes the value (null for a flag); the empty string when it is good,
    // else what is wrong with it (the program's name goes in front).
    std::string (*take)(const char *value);
};

// What the usage says of one program.
struct about {
    const char *name;
    const char *what;    // what the program reads and writes, a few lines
    const char *see_too; // the manual pages to read beside its own
    std::span<const option> options = {};
    // The options of the input that the program shares with the other
    // converters (input_files::range_options), after its own in the usage.
    std::span<const option> input_options = {};
};

// Each program defines its own.
extern const about this_program;

// Acts on the options and returns the file names, in order.
std::vector<const char *> operands(int argc, char **argv, const about &program);

// For a command line whose options do not go together: "<program>: <reason>"
// and "Try '<program> --help'." on standard error, exit status 2.
[[noreturn]] void refuse(const about &program, const std::string &reason);

} // namespace cnvrt::command_line
