/*
 * Joins the syllable rows to their end-of-input outputs, by start condition: nothing in INITIAL, a
 * halant in CONSONANT.
 */
#include "cnvrt/roman_to_iscii/rules.hpp"

#include "cnvrt/roman_to_iscii/rows.hpp"

namespace cnvrt::roman_to_iscii {

const scanner::rule_set rules{syllable::rows, 2, {}, {scanner::emit(), syllable::end_in_consonant}};

} // namespace cnvrt::roman_to_iscii
