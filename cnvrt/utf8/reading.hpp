// The reading side of the UTF-8 layer: UTF-8 text into the ISCII that
// iscii_to_roman reads, in two rule sets on the engine, one feeding the
// other.
//
// reading: each character by its own: a character of the nine blocks as its
// ISCII code (script_tables.hpp), with a tag byte for those that make one
// character with the one before them of the same script (the second halves
// of the nukta letters that ISCII has codes for, and of the two-part vowel
// signs); a
// character that is copied, and every byte that is not UTF-8, as escapes
// (escape.hpp); a sign right after a copied character copied with it; the
// Gurmukhi addak before a consonant it doubles as that consonant and a
// halant.
//
// composing: what canonical equivalence makes of neighbours, on the ISCII
// bytes: a code and the tag after it as the code of the composed character
// (न and ़ as ऩ 0xC7, as U+0929 reads; the parts of a two-part vowel sign
// as the sign); a nukta after a halant before it (canonical order); every
// other tag as its own code or escape.
#pragma once

#include "cnvrt/scanner/pass_through.hpp"
#include "cnvrt/scanner/rules.hpp"

namespace cnvrt::utf8 {

// The start conditions of the reading rules: after a copied character
// (COPIED) the signs are copied too; and the conditions after the first half
// of a pair of each script (reading.cpp), in which that script's second
// halves are kept as tags for the composing rules.
inline constexpr int COPIED = 1;

extern const scanner::rule_set reading_rules;
extern const scanner::rule_set composing_rules;
// Where the composing rules write their input unchanged (most of it: all but
// the tags and a nukta after a halant), made from their rows.
extern const scanner::pass_through composing_unchanged;

} // namespace cnvrt::utf8
