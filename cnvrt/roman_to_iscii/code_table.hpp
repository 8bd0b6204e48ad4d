// The code table of the Roman-to-ISCII programs: for each ASCII letter the
// ISCII code it stands for. roman_to_iscii and rs_look_ahead both read this
// one table.
#pragma once

#include <array>

namespace cnvrt::roman {

// Indexed by a character's 7-bit code; 124 entries and a terminating NUL.
// Only the entries of the 52 letters are read: entries 0..64 hold the digits
// "0123456789" over and over, 91..96 and 123 a blank.
extern const std::array<unsigned char, 125> map;

// A vowel letter's entry is its vowel sign; the independent vowel lies this
// far below it (0xDA..0xE7 against 0xA5..0xB2).
inline constexpr unsigned sign_to_vowel = 0x35;

} // namespace cnvrt::roman
