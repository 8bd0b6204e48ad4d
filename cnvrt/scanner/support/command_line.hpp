// The command line of the programs: options, then the names of the files to
// read. As GNU tools take them: an argument that begins with '-' (other
// than "-" alone) is an option, wherever it stands, until "--", after which
// every argument is a file name.
//
//   --help     the usage on standard output, exit status 0
//   --version  the program's name and the project's version, exit status 0
//
// Any other option: "<program>: unknown option '<opt>'" and
// "Try '<program> --help'." on standard error, exit status 2, nothing read.
// When the usage or the version cannot be written, the program says so on
// standard error and ends with status 2.
#pragma once

#include <vector>

namespace cnvrt::command_line {

// What the usage says of one program.
struct about {
    const char *name;
    const char *what;    // what the program reads and writes, a few lines
    const char *see_too; // the manual pages to read beside its own
};

// Each program defines its own.
extern const about this_program;

// Acts on the options and returns the file names, in order.
std::vector<const char *> operands(int argc, char **argv, const about &program);

} // namespace cnvrt::command_line
