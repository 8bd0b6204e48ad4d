// The syllable rules of roman_to_iscii, as rows that other rule sets may
// build on (roman_to_utf8 reads them with its copied runs). One thing is remembered between
// tokens, whether a consonant is waiting for its vowel (CONSONANT): then a
// vowel letter is its sign, 'a' writes nothing, a further consonant is joined
// by a halant, 'Z' is the nukta, and anything else closes the consonant with
// a halant first.
//
// In the actions c is the token's first byte and the marks are the run of
// 'V's after it, each lowering the code by one, or of 'Y's, each raising it;
// codes wrap at 256.
#pragma once

#include <iterator>

#include "cnvrt/roman_to_iscii/code_table.hpp"
#include "cnvrt/roman_to_iscii/rules.hpp"

namespace cnvrt::roman_to_iscii::syllable {

using roman::map;
using roman::sign_to_vowel;
using scanner::byte_at;
using scanner::byte_set;
using scanner::bytes;
using scanner::chars;
using scanner::code;
using scanner::default_rule;
using scanner::emit;
using scanner::enter;
using scanner::in;
using scanner::INITIAL;
using scanner::lit;
using scanner::minus_marks;
using scanner::out_item;
using scanner::plus;
using scanner::plus_marks;
using scanner::rule;
using scanner::tail;

inline constexpr byte_set R_VOWEL = chars("AEIOUeioqu");
inline constexpr byte_set R_CONS = chars("BCDFGJKNPRSTWXbcdfghjklmnprstvwxy");
inline constexpr byte_set R_MODIFIER = chars("HMz");
inline constexpr byte_set R_ALNUM = bytes('0', '9') | bytes('A', 'Z') | bytes('a', 'z');
inline constexpr byte_set R_ANY = scanner::any_byte;
static_assert(R_VOWEL.size() == 10 && R_CONS.size() == 33 && R_MODIFIER.size() == 3);

inline constexpr unsigned I = in(INITIAL);
inline constexpr unsigned C = in(CONSONANT);

inline constexpr unsigned char halant = 0xE8;
inline constexpr unsigned char nukta = 0xE9;

// The token bytes by index.
inline constexpr int c = 0, word = 1;

// A letter's code-table entry, and a vowel letter's independent vowel.
inline unsigned entry(unsigned letter) {
    return map[letter & 0x7F];
}
inline unsigned vowel(unsigned letter) {
    return entry(letter) - sign_to_vowel;
}
inline constexpr out_item ENTRY = code(c, &entry);
inline constexpr out_item VOWEL = code(c, &vowel);
inline constexpr out_item C_ITSELF = byte_at(c);

inline constexpr rule rows[] = {
    // #  condition  pattern                  output / effect
    {1, I, {lit('@'), plus(R_ALNUM)}, emit(tail(word))},
    {2, I, {R_CONS}, emit(ENTRY, enter(CONSONANT))},
    {3, C, {lit('Z')}, emit(nukta)},
    {4, C, {lit('a')}, emit(enter(INITIAL))},
    {5, C, {R_VOWEL}, emit(ENTRY, enter(INITIAL))},
    {6, C, {R_VOWEL, plus(lit('V'))}, emit(ENTRY, minus_marks, enter(INITIAL))},
    {7, C, {R_VOWEL, plus(lit('Y'))}, emit(ENTRY, plus_marks, enter(INITIAL))},
    {8, C, {R_CONS}, emit(halant, ENTRY)},
    {9, C, {R_CONS, plus(lit('V'))}, emit(halant, ENTRY, minus_marks)},
    {10, C, {R_CONS, plus(lit('Y'))}, emit(halant, ENTRY, plus_marks)},
    {11, C, {R_ANY}, emit(halant, C_ITSELF, enter(INITIAL))},
    {12, I, {R_VOWEL}, emit(VOWEL)},
    {13, I, {lit('a')}, emit(ENTRY)}, // map['a']
    {14, I, {R_MODIFIER}, emit(ENTRY)},
    {15, I, {R_CONS, plus(lit('V'))}, emit(ENTRY, minus_marks, enter(CONSONANT))},
    {16, I, {R_CONS, plus(lit('Y'))}, emit(ENTRY, plus_marks, enter(CONSONANT))},
    {17, I, {R_VOWEL, plus(lit('V'))}, emit(VOWEL, minus_marks)},
    {18, I, {R_VOWEL, plus(lit('Y'))}, emit(VOWEL, plus_marks)},
    {19, I, {lit('a'), plus(lit('V'))}, emit(ENTRY, minus_marks)}, // map['a'] - marks
    {20, I, {lit('a'), plus(lit('Y'))}, emit(ENTRY, plus_marks)},  // map['a'] + marks
    // An '@' word right after a consonant: the consonant is closed and the
    // word kept as it stands, as it is anywhere else. This is how
    // iscii_to_roman writes a dead consonant followed by ASCII letters.
    {21, C, {lit('@'), plus(R_ALNUM)}, emit(halant, tail(word), enter(INITIAL))},
    default_rule(22), // ECHO: the byte unchanged
};
static_assert(std::size(rows) == 22);
static_assert(scanner::well_formed(rows, 2));

// A consonant still pending when the input ends is a dead consonant, as it
// would be before a newline: it gets its halant.
inline constexpr scanner::emit_spec end_in_consonant = emit(halant, enter(INITIAL));
static_assert(scanner::end_output_well_formed(end_in_consonant));

} // namespace cnvrt::roman_to_iscii::syllable
