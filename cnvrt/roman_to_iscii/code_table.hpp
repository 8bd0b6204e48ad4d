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

// The same table, for rules whose rows are worked out when the program is
// compiled.
constexpr std::array<unsigned char, 125> make_code_table() {
    std::array<unsigned char, 125> m{};
    for (int k = 0; k <= 64; ++k)
        m[k] = static_cast<unsigned char>('0' + k % 10);
    for (int k = 91; k <= 96; ++k)
        m[k] = ' ';
    m[123] = ' ';
    m[124] = 0x00;
    // clang-format off
    m['A'] = 0xDA; m['a'] = 0xA4; // vowel sign AA      | independent vowel A
    m['B'] = 0xCB; m['b'] = 0xCA; // BHA                | BA
    m['C'] = 0xB9; m['c'] = 0xB8; // CHA                | CA
    m['D'] = 0xC0; m['d'] = 0xBF; // DDHA               | DDA
    m['E'] = 0xE2; m['e'] = 0xE1; // vowel sign AI      | vowel sign E
    m['F'] = 0xBC; m['f'] = 0xB7; // NYA                | NGA
    m['G'] = 0xB6; m['g'] = 0xB5; // GHA                | GA
    m['H'] = 0xA3; m['h'] = 0xD8; // visarga            | HA
    m['I'] = 0xDC; m['i'] = 0xDB; // vowel sign II      | vowel sign I
    m['J'] = 0xBB; m['j'] = 0xBA; // JHA                | JA
    m['K'] = 0xB4; m['k'] = 0xB3; // KHA                | KA
    m['L'] = 0x4C; m['l'] = 0xD1; // the letter L       | LA
    m['M'] = 0xA2; m['m'] = 0xCC; // anusvara           | MA
    m['N'] = 0xC1; m['n'] = 0xC6; // NNA                | NA
    m['O'] = 0xE6; m['o'] = 0xE5; // vowel sign AU      | vowel sign O
    m['P'] = 0xC9; m['p'] = 0xC8; // PHA                | PA
    m['Q'] = 0x51; m['q'] = 0xDF; // the letter Q       | vowel sign vocalic R
    m['R'] = 0xD6; m['r'] = 0xCF; // SSA                | RA
    m['S'] = 0xD5; m['s'] = 0xD7; // SHA                | SA
    m['T'] = 0xBE; m['t'] = 0xBD; // TTHA               | TTA
    m['U'] = 0xDE; m['u'] = 0xDD; // vowel sign UU      | vowel sign U
    m['V'] = 0x56; m['v'] = 0xD4; // the letter V       | VA
    m['W'] = 0xC3; m['w'] = 0xC2; // THA                | TA
    m['X'] = 0xC5; m['x'] = 0xC4; // DHA                | DA
    m['Y'] = 0x59; m['y'] = 0xCD; // the letter Y       | YA
    m['Z'] = 0xE9; m['z'] = 0xA1; // nukta              | chandrabindu
    // clang-format on
    return m;
}

inline constexpr std::array<unsigned char, 125> code_table = make_code_table();

// A vowel letter's entry is its vowel sign; the independent vowel lies this
// far below it (0xDA..0xE7 against 0xA5..0xB2).
inline constexpr unsigned sign_to_vowel = 0x35;

} // namespace cnvrt::roman
