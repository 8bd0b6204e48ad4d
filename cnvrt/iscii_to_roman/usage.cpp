// What the usage of iscii_to_roman says.
#include "cnvrt/scanner/support/command_line.hpp"
#include "cnvrt/scanner/support/input_files.hpp"

// The shared command-line header declares this object and each converter defines its own, so a
// program links exactly one such definition.
const cnvrt::command_line::about cnvrt::command_line::this_program = {
    "iscii_to_roman",
    "Convert ISCII text (IS 13194:1991) into the Roman transliteration, plain\n"
    "ASCII letters, on standard output.\n",
    "roman_to_iscii(1)",
    {},
    cnvrt::input_files::range_options,
};
