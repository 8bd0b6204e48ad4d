// What the usage of rs_look_ahead says.
#include "cnvrt/scanner/support/command_line.hpp"

const cnvrt::command_line::about cnvrt::command_line::this_program = {
    "rs_look_ahead",
    "Convert Roman letters into ISCII (IS 13194:1991) as each one arrives, for\n"
    "typing at a terminal: a backspace (0x08) and the vowel replace the 'a' shown\n"
    "when a vowel letter follows it.\n",
    "roman_to_iscii(1)",
};
