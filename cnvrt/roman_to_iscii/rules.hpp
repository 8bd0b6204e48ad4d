#pragma once

#include "cnvrt/scanner/rules.hpp"

namespace cnvrt::roman_to_iscii {
// Start conditions: INITIAL, no consonant pending; CONSONANT, the last
// letter was a consonant whose vowel has not come.
inline constexpr int CONSONANT = 1;

// Roman transliteration in, ISCII out.
extern const scanner::rule_set rules;
} // namespace cnvrt::roman_to_iscii
