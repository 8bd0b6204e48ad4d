// The command line of roman_to_utf8: the script it writes.
#pragma once

namespace cnvrt::roman_to_utf8 {

// The index of the script that --script names; Devanagari when not given.
extern int chosen_script;

} // namespace cnvrt::roman_to_utf8
