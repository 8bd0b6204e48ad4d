// What the usage of roman_to_utf8 says, and its option --script.
#include <string>

#include "cnvrt/roman_to_utf8/usage.hpp"
#include "cnvrt/scanner/support/command_line.hpp"
#include "cnvrt/scanner/support/input_files.hpp"
#include "cnvrt/utf8/writing.hpp"

// The option table passes the name given to --script through a lookup into this index, which main
// hands to convert, so the operands must be parsed first; 0 stays when the option is absent.
int cnvrt::roman_to_utf8::chosen_script = 0;

namespace {

// Returns an empty string on success, otherwise the message for the user.
std::string take_script(const char *name) {
    const int script = cnvrt::utf8::script_named(name);
    // A negative index means no script matched; returning here leaves the earlier choice in place.
    if (script < 0)
        return "unknown script '" + std::string(name) +
               "'; --script takes one of: " + cnvrt::utf8::script_names();
    cnvrt::roman_to_utf8::chosen_script = script;
    return "";
}

// These names are help text only: script_named decides what is accepted, so the two must agree.
const cnvrt::command_line::option options[] = {
    {"script", "NAME",
     "write script NAME (devanagari when not given): its English\n"
     "name or ISO 15924 code, in any case: devanagari deva,\n"
     "bengali beng, gurmukhi guru, gujarati gujr, oriya orya,\n"
     "tamil taml, telugu telu, kannada knda, malayalam mlym",
     &take_script},
};

} // namespace

const cnvrt::command_line::about cnvrt::command_line::this_program = {
    "roman_to_utf8",
    "Convert the Roman transliteration (as iscii_to_roman and utf8_to_roman write\n"
    "it) into UTF-8 text of one of the nine scripts of ISCII, in NFC, on standard\n"
    "output. Bytes that are not ASCII are copied unchanged.\n",
    "utf8_to_roman(1)",
    options,
    cnvrt::input_files::range_options,
};
