// What the usage of rs_look_ahead says, and its options for typing live.
#include <string>

#include "cnvrt/rs_look_ahead/live.hpp"
#include "cnvrt/scanner/support/command_line.hpp"
#include "cnvrt/utf8/writing.hpp"

namespace {

using cnvrt::rs_look_ahead::live::chosen;

// Only records the request; main acts on it once operands() has gone through the arguments, so
// --live may stand before or after --script and --iscii.
std::string take_live(const char *) {
    chosen.on = true;
    return "";
}

std::string take_script(const char *name) {
    const int script = cnvrt::utf8::script_named(name);
    // A negative index means the name matched no script; returning here leaves `chosen` as it was.
    if (script < 0)
        return "unknown script '" + std::string(name) +
               "'; --script takes one of: " + cnvrt::utf8::script_names();
    chosen.script = script;
    // The index alone can't show that --script was used, since 0 is also its default; main needs
    // this flag to refuse --script without --live.
    chosen.script_given = true;
    return "";
}

std::string take_iscii(const char *) {
    chosen.iscii = true;
    return "";
}

// The script names in this help text are written by hand, while the error in take_script gets them
// from script_names(); a change of scripts must be made here too.
const cnvrt::command_line::option options[] = {
    {"live", nullptr,
     "type at the terminal: each line shows in a script as it is\n"
     "typed, and Enter writes it to standard output",
     &take_live},
    {"script", "NAME",
     "with --live: the script (devanagari when not given), by\n"
     "its English name or ISO 15924 code, in any case:\n"
     "devanagari deva, bengali beng, gurmukhi guru, gujarati\n"
     "gujr, oriya orya, tamil taml, telugu telu, kannada knda,\n"
     "malayalam mlym",
     &take_script},
    {"iscii", nullptr, "with --live: the finished lines in ISCII, not UTF-8", &take_iscii},
};

} // namespace

const cnvrt::command_line::about cnvrt::command_line::this_program = {
    "rs_look_ahead",
    "Convert Roman letters into ISCII (IS 13194:1991) as each one arrives, for\n"
    "typing at a terminal: a backspace (0x08) and the vowel replace the 'a' shown\n"
    "when a vowel letter follows it. With --live, standard input is the terminal\n"
    "and the line typed shows in the script at every key; Ctrl-D ends, Ctrl-C\n"
    "ends without the line (exit status 130).\n",
    "roman_to_iscii(1)",
    options,
};
