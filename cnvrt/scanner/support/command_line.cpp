/*
 * Turns argv into the list of file names to read and acts on the options along the way. operands()
 * walks the arguments once: a program's own options go to their take functions, --help and
 * --version print and end the process, and a mistake ends it through refuse(). The search for an
 * option and the help text both run over program.options and then program.input_options, so a new
 * table entry is parsed and documented together. Options act as they are met, so --help before a
 * bad option still prints the usage.
 */
#include "cnvrt/scanner/support/command_line.hpp"

#include <algorithm>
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
    // Cleared so that an errno left by an earlier call is not reported as the reason; if the
    // stream fails without setting it, EIO is reported below.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // fwrite may only fill the buffer, so a full disk or a closed descriptor can first show itself
    // at this flush.
    const bool flushed = std::fflush(stdout) == 0;
    if (!written || !flushed || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: write error: %s\n", program.name,
                     std::strerror(errno != 0 ? errno : EIO));
        // Unlike exit, _Exit runs no atexit handlers and does not have to flush stdout again;
        // stderr is unbuffered, so the message is already out.
        std::_Exit(2);
    }
    std::exit(0);
}

// The options with what they do, in two columns.
std::string option_lines(const about &program) {
    struct line {
        std::string option;
        std::string help;
    };
    std::vector<line> lines;
    for (const auto &list : {program.options, program.input_options})
        for (const option &o : list)
            lines.push_back(
                {std::string("--") + o.name + (o.value ? std::string(" ") + o.value : ""), o.help});
    lines.push_back({"--help", "show this help and exit"});
    lines.push_back({"--version", "show the version and exit"});
    lines.push_back({"--", "end of the options: every argument after it is a FILE"});
    std::size_t width = 0;
    for (const line &l : lines)
        width = std::max(width, l.option.size());
    std::string text;
    for (const line &l : lines) {
        // Help starts after 6 spaces, the widest option and a gap of 2. With "--skip-bytes N" (14)
        // the widest, that is column 22: a continuation line gets 22 spaces, and the search
        // resumes 23 past the newline, behind them.
        std::string help = l.help;
        // The lines after the first go under the first.
        for (std::size_t at = 0; (at = help.find('\n', at)) != std::string::npos; at += width + 9)
            help.insert(at + 1, width + 8, ' ');
        text += "      " + l.option + std::string(width + 2 - l.option.size(), ' ') + help + "\n";
    }
    return text;
}

std::string usage(const about &program) {
    const std::string name = program.name;
    return "Usage: " + name + " [OPTION]... [FILE]...\n" + program.what +
           "\n"
           "The FILEs are read in order as one text, as cat would join them; with no\n"
           "FILE, or where FILE is -, standard input is read.\n"
           "\n" +
           option_lines(program) +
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

// The program's own option that `arg` ("--name" or "--name=value") gives,
// and where its value begins in `arg` (null when it is the next argument).
const option *own_option(const about &program, const char *arg, const char *&value) {
    for (const auto &list : {program.options, program.input_options})
        for (const option &o : list) {
            // A matching prefix is not enough: the name must end at the terminator or at '=', so
            // "--skip-bytesX" falls through to the next option. For "--skip-bytes=5" n is 10,
            // arg[12] is '=' and the value starts at arg + 13. "--skip-bytes=" gives an empty
            // value, not null.
            const std::size_t n = std::strlen(o.name);
            if (std::strncmp(arg + 2, o.name, n) != 0) continue;
            if (arg[2 + n] == '\0') {
                value = nullptr;
                return &o;
            }
            if (arg[2 + n] == '=') {
                value = arg + 3 + n;
                return &o;
            }
        }
    return nullptr;
}

} // namespace

// A command line that cannot be followed: the reason, where to read more,
// exit status 2, nothing read.
void refuse(const about &program, const std::string &reason) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program.name, reason.c_str(), program.name);
    std::exit(2);
}

// The names returned are argv's own pointers, not copies. With no operands the list is empty,
// which input_files::set_operands takes as standard input alone.
std::vector<const char *> operands(int argc, char **argv, const about &program) {
    std::vector<const char *> names;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        const char *value = nullptr;
        // An empty argument also lands here as a name, since its first character is not '-'.
        if (!options || arg[0] != '-' || arg[1] == '\0') {
            names.push_back(arg);
        } else if (std::strcmp(arg, "--") == 0) {
            options = false;
        } else if (std::strcmp(arg, "--help") == 0) {
            say_and_exit(program, usage(program));
        } else if (std::strcmp(arg, "--version") == 0) {
            say_and_exit(program, version(program));
        } else if (const option *o = arg[1] == '-' ? own_option(program, arg, value) : nullptr) {
            // Only an argument with two dashes is looked up, so one such as "-n" is refused below
            // as unknown.
            if (o->value == nullptr) {
                if (value != nullptr)
                    refuse(program, std::string("option '--") + o->name + "' takes no value");
            } else if (value == nullptr) {
                if (i + 1 == argc)
                    refuse(program, std::string("option '--") + o->name + "' needs a value (" +
                                        o->value + ")");
                // Stepping i keeps the loop from seeing the value again as an option or a file;
                // even "--" is taken as a value here.
                value = argv[++i];
            }
            // Called at once, in command-line order, which is what lets a later use of an option
            // override an earlier one. A flag passes null.
            const std::string wrong = o->take(value);
            if (!wrong.empty()) refuse(program, wrong);
        } else {
            refuse(program, std::string("unknown option '") + arg + "'");
        }
    }
    return names;
}

} // namespace cnvrt::command_line
