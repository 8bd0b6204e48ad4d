// The writing layer of the UTF-8 programs: ISCII codes in, the text of one of
// the nine scripts out, in UTF-8 and NFC. Each script's writing is a rule set
// on the scanner engine, made from the script tables when the program is
// compiled (writing.cpp): whatever ISCII a scanner holds (roman_to_iscii's
// output in roman_to_utf8, a line typed at a terminal) is written by running
// these rules over it.
//
// The rows, by the tables' rules for writing (script_tables.hpp):
// - every code alone writes its table text (0x00..0xA0 their own code
//   points), a handful of rows per script, the codes grouped by the length
//   of their UTF-8;
// - a pair of codes written as one unit is a row of its own, which longest
//   match takes before the two codes alone;
// - Gurmukhi: a consonant, halant and the same consonant again is a row
//   that writes addak and the consonant (and, where the second consonant
//   begins a pair, addak and the pair); a code that the anusvara is tippi
//   after, with the anusvara, is a row that writes the code and tippi, and
//   an anusvara that is a token of its own writes bindi.
// The rules keep nothing between tokens (one start condition): two scans of
// them, with something else written between, write what each would alone.
#pragma once

#include <string>
#include <string_view>

#include "cnvrt/scanner/rules.hpp"

namespace cnvrt::utf8 {

// The rules that write ISCII as text of script `script` (an index of
// scripts[] in script_tables.hpp: 0 Devanagari .. 8 Malayalam).
const scanner::rule_set &writing_rules(int script);

// The index of the script with this English name or ISO 15924 code, in any
// case ("Devanagari", "deva", "TAML"), or -1.
int script_named(std::string_view name);

// The names of the scripts as a user may give them, for messages:
// "devanagari (deva), bengali (beng), ..., malayalam (mlym)".
std::string script_names();

} // namespace cnvrt::utf8
