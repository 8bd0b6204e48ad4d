// The Roman rules of roman_to_utf8: roman_to_iscii's rows, so that its
// Roman reads as roman_to_iscii reads it, over input that carries the bytes
// it copies among the letters (converter.hpp). Two codes never come out of
// those rows but as a code the marks count to, from eight marks on:
// computed_code and copied_run. So rows ahead of them take each token with
// eight marks or more, writing computed_code in front of the code the marks
// count to; and the input carries each run of copied bytes as copied_run,
// 0x80 + its length (up to max_run_chunk) and the bytes, all of which the
// rows copy as they copy any byte that is not ASCII. Whoever reads the
// output tells the three apart: a code after computed_code is a letter's,
// copied_run begins a run, any other byte is a letter's code.
#pragma once

#include "cnvrt/scanner/rules.hpp"

namespace cnvrt::roman_to_utf8 {

inline constexpr unsigned char computed_code = 0xFE;
inline constexpr unsigned char copied_run = 0xFF;
inline constexpr int max_run_chunk = 0x7F;

extern const scanner::rule_set roman_rules;

} // namespace cnvrt::roman_to_utf8
