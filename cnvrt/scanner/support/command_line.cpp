#include "cnvrt/scanner/support/command_line.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cnvrt/version.hpp"

namespace cnvrt::command_line {
namespace {

// Writes `text` to standard output and ends the program: status 0, or 2
// with a message when it could not be written.
[[noreturn]] void say_and_exit(const about &program, const std::string &text) {
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    const bool flushed = std::fflush(stdout) == 0;
    if (!written || !flushed || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: write error: %s\n", program.name,
                     std::strerror(errno != 0 ? errno : EIO));
        std::_Exit(2);
    }
    std::exit(0);
}

std::string usage(const about &program) {
    const std::string name = program.name;
    return "Usage: " + name + " [OPTION]... [FILE]...\n" + program.what +
           "\n"
           "The FILEs are read in order as one text, as cat would join them; with no\n"
           "FILE, or where FILE is -, standard input is read.\n"
           "\n"
           "      --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "      --         end of the options: every argument after it is a FILE\n"
           "\n"
           "Exit status: 0 when all of the input was converted; 2 when a FILE could not\n"
           "be read, the output could not be written, or the program had to stop (the\n"
           "message on standard error says which).\n"
           "\n"
           "The letters and marks: man " +
           name + "; see also " + program.see_too + ".\n";
}

std::string version(const about &program) {
    return std::string(program.name) + " (cnvrt) " CNVRT_VERSION "\n"
                                       "Copyright (c) 2026 the cnvrt developers. MIT License.\n";
}

} // namespace

std::vector<const char *> operands(int argc, char **argv, const about &program) {
    std::vector<const char *> names;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (!options || arg[0] != '-' || arg[1] == '\0') {
            names.push_back(arg);
        } else if (std::strcmp(arg, "--") == 0) {
            options = false;
        } else if (std::strcmp(arg, "--help") == 0) {
            say_and_exit(program, usage(program));
        } else if (std::strcmp(arg, "--version") == 0) {
            say_and_exit(program, version(program));
        } else {
            std::fprintf(stderr, "%s: unknown option '%s'\nTry '%s --help'.\n", program.name, arg,
                         program.name);
            std::exit(2);
        }
    }
    return names;
}

} // namespace cnvrt::command_line
