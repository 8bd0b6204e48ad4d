// What the usage of roman_to_iscii says.
#include "cnvrt/scanner/support/command_line.hpp"
#include "cnvrt/scanner/support/input_files.hpp"

// The fields are filled by position, so the empty braces have to stay for range_options to land in
// the fifth.
const cnvrt::command_line::about cnvrt::command_line::this_program = {
    "roman_to_iscii",
    "Convert the Roman transliteration (as iscii_to_roman writes it) into ISCII\n"
    "text (IS 13194:1991) on standard output.\n",
    "iscii_to_roman(1)",
    {},
    cnvrt::input_files::range_options,
};
