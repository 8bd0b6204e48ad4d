// The letter table and byte classes of iscii_to_roman.
#pragma once

#include "cnvrt/scanner/rules.hpp"

namespace cnvrt::iscii_to_roman {

using scanner::byte_set;
using scanner::bytes;
using scanner::lit;

// One ASCII character for each ISCII code 0xA1..0xEA, in code order. The
// entries 'V' and 'Y' at codes written through a neighbour's letter, and
// those of 0xD9 (a blank) and 0xEA ('.'), are never written for their own
// code.
inline constexpr char map[] =
    "zMHaAiIuUqVeEYVoOYkKgGfcCjJFtTdDNwWxXnYpPbBmyYrYlYYvSRsh AiIuUqVeEYVoOY_Z.";
static_assert(sizeof(map) == 75 && map[74] == '\0');

// E(x): the letter of ISCII code x. Every rule looks up only codes inside
// the table (checked below), and arithmetic on codes wraps at 256.
constexpr char E(unsigned code) {
    return map[(code & 0xFF) - 0xA1];
}

inline constexpr byte_set I_LETTER = bytes('A', 'Z') | bytes('a', 'z');
inline constexpr byte_set I_MODIFIER = bytes(0xA1, 0xA3);
inline constexpr byte_set I_VOWEL =
    bytes(0xA4, 0xAA) | lit(0xAC) | lit(0xAD) | lit(0xB0) | lit(0xB1);
inline constexpr byte_set I_VOWEL_V = lit(0xAB) | lit(0xAF);
inline constexpr byte_set I_VOWEL_Y = lit(0xAE) | lit(0xB2);
inline constexpr byte_set I_CONSONANT =
    bytes(0xB3, 0xC6) | bytes(0xC8, 0xCD) | lit(0xCF) | lit(0xD1) | bytes(0xD4, 0xD8);
inline constexpr byte_set I_CONSONANT_Y = lit(0xC7) | lit(0xCE) | lit(0xD0) | lit(0xD2);
inline constexpr byte_set I_CONSONANT_YY = lit(0xD3);
inline constexpr byte_set I_SIGN =
    bytes(0xDA, 0xDF) | lit(0xE1) | lit(0xE2) | lit(0xE5) | lit(0xE6);
inline constexpr byte_set I_SIGN_V = lit(0xE0) | lit(0xE4);
inline constexpr byte_set I_SIGN_Y = lit(0xE3) | lit(0xE7);
inline constexpr byte_set AT = lit('@');
inline constexpr byte_set HALANT = lit(0xE8);
inline constexpr byte_set NUKTA = lit(0xE9);
inline constexpr byte_set I_OTHER =
    ~(I_LETTER | I_MODIFIER | I_VOWEL | I_VOWEL_V | I_VOWEL_Y | I_CONSONANT | I_CONSONANT_Y |
      I_CONSONANT_YY | I_SIGN | I_SIGN_V | I_SIGN_Y | AT | HALANT | NUKTA);

namespace checks {
constexpr bool each_byte_in_one_class() {
    const byte_set classes[] = {I_LETTER,  I_MODIFIER,  I_VOWEL,       I_VOWEL_V,
                                I_VOWEL_Y, I_CONSONANT, I_CONSONANT_Y, I_CONSONANT_YY,
                                I_SIGN,    I_SIGN_V,    I_SIGN_Y,      AT,
                                HALANT,    NUKTA,       I_OTHER};
    for (unsigned b = 0; b < 256; ++b) {
        int n = 0;
        for (const byte_set &c : classes)
            n += c.has(b);
        if (n != 1) return false;
    }
    return true;
}
// The look-ups each class makes land on plain letters, never on a mark entry
// or on the entries of 0xD9 and 0xEA.
constexpr bool lookups_land_on_letters(const byte_set &cls, int shift) {
    for (unsigned b = 0xA1; b <= 0xEA; ++b) {
        if (!cls.has(b)) continue;
        const unsigned code = b + shift;
        if (code < 0xA1 || code > 0xEA) return false;
        const char letter = E(code);
        if (letter == 'V' || letter == 'Y' || letter == ' ' || letter == '.') return false;
    }
    return true;
}
static_assert(each_byte_in_one_class());
static_assert(I_OTHER == (bytes(0x00, 0x3F) | bytes(0x5B, 0x60) | bytes(0x7B, 0xA0) | lit(0xD9) |
                          bytes(0xEA, 0xFF)));
static_assert(lookups_land_on_letters(I_MODIFIER | I_VOWEL | I_CONSONANT | I_SIGN, 0));
static_assert(lookups_land_on_letters(I_VOWEL_Y | I_CONSONANT_Y | I_SIGN_Y, -1));
static_assert(lookups_land_on_letters(I_CONSONANT_YY, -2));
static_assert(lookups_land_on_letters(I_VOWEL_V | I_SIGN_V, +1));
static_assert(E(0xE8) == '_' && E(0xE9) == 'Z' && E(0xA1) == 'z');
} // namespace checks

} // namespace cnvrt::iscii_to_roman
