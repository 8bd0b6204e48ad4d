// What the usage of utf8_to_roman says.
#include "cnvrt/scanner/support/command_line.hpp"
#include "cnvrt/scanner/support/input_files.hpp"

// Constant data that main passes whole to operands() with the command line, and whose name it also
// hands to set_operands(); the initialisers are positional, so their order must follow the fields
// of about.
const cnvrt::command_line::about cnvrt::command_line::this_program = {
    "utf8_to_roman",
    "Convert UTF-8 text of the nine scripts of ISCII (Devanagari, Bengali,\n"
    "Gurmukhi, Gujarati, Oriya, Tamil, Telugu, Kannada, Malayalam) into the\n"
    "Roman transliteration, plain ASCII letters, on standard output. Other\n"
    "characters, and bytes that are not UTF-8, are copied unchanged.\n",
    "roman_to_utf8(1), iscii_to_roman(1)",
    {},
    cnvrt::input_files::range_options,
};
