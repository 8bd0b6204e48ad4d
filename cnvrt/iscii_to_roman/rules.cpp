// The rules of iscii_to_roman. Each rule recognises one ISCII unit (a
// consonant with what follows it, a vowel, a vowel modifier, a lone sign,
// halant or nukta) or one run of ASCII letters and writes its Roman letters;
// every other byte is copied unchanged.
//
// In the actions c1, c2 and c3 are the token's first, second and third byte;
// E(x) is the letter of code x. A consonant's letter is E(c1), E(c1 - 1) or
// E(c1 - 2) by its class, a vowel sign's letter E(c), E(c + 1) or E(c - 1).
#include "cnvrt/iscii_to_roman/rules.hpp"

#include <iterator>

#include "cnvrt/iscii_to_roman/letter_table.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/scanner.hpp"

namespace cnvrt::iscii_to_roman {
namespace {

using scanner::code;
using scanner::default_rule;
using scanner::emit;
using scanner::out_item;
using scanner::plus;
using scanner::rule;
using scanner::tail;

// The token bytes by index.
constexpr int c1 = 0, c2 = 1, c3 = 2;

// The letter of a code; E_(c, shift) writes E(c + shift).
constexpr unsigned letter(unsigned code) {
    return static_cast<unsigned char>(E(code));
}
template <int shift> constexpr unsigned letter_shifted(unsigned code) {
    return letter(code + shift);
}
constexpr out_item E_(int c, int shift = 0) {
    switch (shift) {
    case -2:
        return code(c, &letter_shifted<-2>);
    case -1:
        return code(c, &letter_shifted<-1>);
    case +1:
        return code(c, &letter_shifted<+1>);
    default:
        return code(c, &letter);
    }
}

constexpr rule rows[] = {
    // #   pattern                                  output
    {1, {AT, plus(I_LETTER)}, emit(tail(c1))},                                     // "%s"
    {2, {plus(I_LETTER)}, emit('@', tail(c1))},                                    // "@", ECHO
    {3, {I_CONSONANT}, emit(E_(c1), 'a')},                                         // "%ca"
    {4, {I_CONSONANT_Y}, emit(E_(c1, -1), 'Y', 'a')},                              // "%cYa"
    {5, {I_CONSONANT_YY}, emit(E_(c1, -2), 'Y', 'Y', 'a')},                        // "%cYYa"
    {6, {I_CONSONANT, HALANT}, emit(E_(c1))},                                      // "%c"
    {7, {I_CONSONANT_Y, HALANT}, emit(E_(c1, -1), 'Y')},                           // "%cY"
    {8, {I_CONSONANT_YY, HALANT}, emit(E_(c1, -2), 'Y', 'Y')},                     // "%cYY"
    {9, {I_CONSONANT, I_SIGN}, emit(E_(c1), E_(c2))},                              // "%c%c"
    {10, {I_CONSONANT, I_SIGN_V}, emit(E_(c1), E_(c2, +1), 'V')},                  // "%c%cV"
    {11, {I_CONSONANT, I_SIGN_Y}, emit(E_(c1), E_(c2, -1), 'Y')},                  // "%c%cY"
    {12, {I_CONSONANT_Y, I_SIGN}, emit(E_(c1, -1), 'Y', E_(c2))},                  // "%cY%c"
    {13, {I_CONSONANT_Y, I_SIGN_V}, emit(E_(c1, -1), 'Y', E_(c2, +1), 'V')},       // "%cY%cV"
    {14, {I_CONSONANT_Y, I_SIGN_Y}, emit(E_(c1, -1), 'Y', E_(c2, -1), 'Y')},       // "%cY%cY"
    {15, {I_CONSONANT_YY, I_SIGN}, emit(E_(c1, -2), 'Y', 'Y', E_(c2))},            // "%cYY%c"
    {16, {I_CONSONANT_YY, I_SIGN_V}, emit(E_(c1, -2), 'Y', 'Y', E_(c2, +1), 'V')}, // "%cYY%cV"
    {17, {I_CONSONANT_YY, I_SIGN_Y}, emit(E_(c1, -2), 'Y', 'Y', E_(c2, -1), 'Y')}, // "%cYY%cY"
    {18, {I_VOWEL}, emit(E_(c1))},                                                 // "%c"
    {19, {I_VOWEL_V}, emit(E_(c1, +1), 'V')},                                      // "%cV"
    {20, {I_VOWEL_Y}, emit(E_(c1, -1), 'Y')},                                      // "%cY"
    {21, {I_MODIFIER}, emit(E_(c1))},                                              // "%c"
    {22, {I_SIGN}, emit(E_(c1))},                                                  // "%c"
    {23, {I_SIGN_V}, emit(E_(c1, +1), 'V')},                                       // "%cV"
    {24, {I_SIGN_Y}, emit(E_(c1, -1), 'Y')},                                       // "%cY"
    {25, {HALANT}, emit(E_(c1))},                                                  // "%c": '_'
    {26, {NUKTA}, emit(E_(c1))},                                                   // "%c": 'Z'
    {27, {I_CONSONANT, NUKTA}, emit(E_(c1), 'Z', 'a')},                            // "%cZa"
    {28, {I_CONSONANT_Y, NUKTA}, emit(E_(c1, -1), 'Y', 'Z', 'a')},                 // "%cYZa"
    {29, {I_CONSONANT_YY, NUKTA}, emit(E_(c1, -2), 'Y', 'Y', 'Z', 'a')},           // "%cYYZa"
    {30, {I_CONSONANT, NUKTA, HALANT}, emit(E_(c1), 'Z')},                         // "%cZ"
    {31, {I_CONSONANT_Y, NUKTA, HALANT}, emit(E_(c1, -1), 'Z', 'Y')},              // "%cZY"
    {32, {I_CONSONANT_YY, NUKTA, HALANT}, emit(E_(c1, -2), 'Z', 'Y', 'Y')},        // "%cZYY"
    {33, {I_CONSONANT, NUKTA, I_SIGN}, emit(E_(c1), 'Z', E_(c3))},                 // "%cZ%c"
    {34, {I_CONSONANT, NUKTA, I_SIGN_V}, emit(E_(c1), 'Z', E_(c3, +1), 'V')},      // "%cZ%cV"
    {35, {I_CONSONANT, NUKTA, I_SIGN_Y}, emit(E_(c1), 'Z', E_(c3, -1), 'Y')},      // "%cZ%cY"
    {36, {I_CONSONANT_Y, NUKTA, I_SIGN}, emit(E_(c1, -1), 'Y', 'Z', E_(c3))},      // "%cYZ%c"
    {37,
     {I_CONSONANT_Y, NUKTA, I_SIGN_V},
     emit(E_(c1, -1), 'Y', 'Z', E_(c3, +1), 'V')}, // "%cYZ%cV"
    {38,
     {I_CONSONANT_Y, NUKTA, I_SIGN_Y},
     emit(E_(c1, -1), 'Y', 'Z', E_(c3, -1), 'Y')},                                  // "%cYZ%cY"
    {39, {I_CONSONANT_YY, NUKTA, I_SIGN}, emit(E_(c1, -2), 'Y', 'Y', 'Z', E_(c3))}, // "%cYYZ%c"
    {40,
     {I_CONSONANT_YY, NUKTA, I_SIGN_V},
     emit(E_(c1, -2), 'Y', 'Y', 'Z', E_(c3, +1), 'V')}, // "%cYYZ%cV"
    {41,
     {I_CONSONANT_YY, NUKTA, I_SIGN_Y},
     emit(E_(c1, -2), 'Y', 'Y', 'Z', E_(c3, -1), 'Y')},       // "%cYYZ%cY"
    {42, {lit(0xAA), NUKTA}, emit('Q')},                      // "Q": vocalic RR
    {43, {lit(0xDF), NUKTA}, emit('Q')},                      // "Q"
    {44, {I_CONSONANT, lit(0xDF), NUKTA}, emit(E_(c1), 'Q')}, // "%cQ"
    {45, {lit(0xA6), NUKTA}, emit('L')},                      // "L": vocalic L
    {46, {lit(0xDB), NUKTA}, emit('L')},                      // "L"
    {47, {I_CONSONANT, lit(0xDB), NUKTA}, emit(E_(c1), 'L')}, // "%cL"
    default_rule(48),                                         // ECHO: the byte unchanged
};
static_assert(std::size(rows) == 48);
static_assert(scanner::well_formed(rows, 1));

} // namespace

const scanner::rule_set rules{rows, 1, {}};

} // namespace cnvrt::iscii_to_roman
