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

using scanner::default_rule;
using scanner::plus;
using scanner::rule;

unsigned c1() { return static_cast<unsigned char>(yytext[0]); }
unsigned c2() { return static_cast<unsigned char>(yytext[1]); }
unsigned c3() { return static_cast<unsigned char>(yytext[2]); }

// Writes a few letters with fixed-size stores into the output block.
template <class... Letters> inline void out(Letters... letters) {
    char *p = output::reserve(sizeof...(letters));
    ((*p++ = static_cast<char>(letters)), ...);
    output::commit(p);
}

constexpr rule rows[] = {
    // #   pattern                                  output
    {1, {AT, plus(I_LETTER)}, [] { output::write(yytext, static_cast<std::size_t>(yyleng)); }}, // "%s"
    {2, {plus(I_LETTER)}, [] { out('@'); yy_echo(); }},                                  // "@", ECHO
    {3, {I_CONSONANT}, [] { out(E(c1()), 'a'); }},                                       // "%ca"
    {4, {I_CONSONANT_Y}, [] { out(E(c1() - 1), 'Y', 'a'); }},                            // "%cYa"
    {5, {I_CONSONANT_YY}, [] { out(E(c1() - 2), 'Y', 'Y', 'a'); }},                      // "%cYYa"
    {6, {I_CONSONANT, HALANT}, [] { out(E(c1())); }},                                    // "%c"
    {7, {I_CONSONANT_Y, HALANT}, [] { out(E(c1() - 1), 'Y'); }},                         // "%cY"
    {8, {I_CONSONANT_YY, HALANT}, [] { out(E(c1() - 2), 'Y', 'Y'); }},                   // "%cYY"
    {9, {I_CONSONANT, I_SIGN}, [] { out(E(c1()), E(c2())); }},                           // "%c%c"
    {10, {I_CONSONANT, I_SIGN_V}, [] { out(E(c1()), E(c2() + 1), 'V'); }},               // "%c%cV"
    {11, {I_CONSONANT, I_SIGN_Y}, [] { out(E(c1()), E(c2() - 1), 'Y'); }},               // "%c%cY"
    {12, {I_CONSONANT_Y, I_SIGN}, [] { out(E(c1() - 1), 'Y', E(c2())); }},               // "%cY%c"
    {13, {I_CONSONANT_Y, I_SIGN_V}, [] { out(E(c1() - 1), 'Y', E(c2() + 1), 'V'); }},    // "%cY%cV"
    {14, {I_CONSONANT_Y, I_SIGN_Y}, [] { out(E(c1() - 1), 'Y', E(c2() - 1), 'Y'); }},    // "%cY%cY"
    {15, {I_CONSONANT_YY, I_SIGN}, [] { out(E(c1() - 2), 'Y', 'Y', E(c2())); }},         // "%cYY%c"
    {16, {I_CONSONANT_YY, I_SIGN_V}, [] { out(E(c1() - 2), 'Y', 'Y', E(c2() + 1), 'V'); }}, // "%cYY%cV"
    {17, {I_CONSONANT_YY, I_SIGN_Y}, [] { out(E(c1() - 2), 'Y', 'Y', E(c2() - 1), 'Y'); }}, // "%cYY%cY"
    {18, {I_VOWEL}, [] { out(E(c1())); }},                                               // "%c"
    {19, {I_VOWEL_V}, [] { out(E(c1() + 1), 'V'); }},                                    // "%cV"
    {20, {I_VOWEL_Y}, [] { out(E(c1() - 1), 'Y'); }},                                    // "%cY"
    {21, {I_MODIFIER}, [] { out(E(c1())); }},                                            // "%c"
    {22, {I_SIGN}, [] { out(E(c1())); }},                                                // "%c"
    {23, {I_SIGN_V}, [] { out(E(c1() + 1), 'V'); }},                                     // "%cV"
    {24, {I_SIGN_Y}, [] { out(E(c1() - 1), 'Y'); }},                                     // "%cY"
    {25, {HALANT}, [] { out(E(c1())); }},                                                // "%c": '_'
    {26, {NUKTA}, [] { out(E(c1())); }},                                                 // "%c": 'Z'
    {27, {I_CONSONANT, NUKTA}, [] { out(E(c1()), 'Z', 'a'); }},                          // "%cZa"
    {28, {I_CONSONANT_Y, NUKTA}, [] { out(E(c1() - 1), 'Y', 'Z', 'a'); }},               // "%cYZa"
    {29, {I_CONSONANT_YY, NUKTA}, [] { out(E(c1() - 2), 'Y', 'Y', 'Z', 'a'); }},         // "%cYYZa"
    {30, {I_CONSONANT, NUKTA, HALANT}, [] { out(E(c1()), 'Z'); }},                       // "%cZ"
    {31, {I_CONSONANT_Y, NUKTA, HALANT}, [] { out(E(c1() - 1), 'Z', 'Y'); }},            // "%cZY"
    {32, {I_CONSONANT_YY, NUKTA, HALANT}, [] { out(E(c1() - 2), 'Z', 'Y', 'Y'); }},      // "%cZYY"
    {33, {I_CONSONANT, NUKTA, I_SIGN}, [] { out(E(c1()), 'Z', E(c3())); }},              // "%cZ%c"
    {34, {I_CONSONANT, NUKTA, I_SIGN_V}, [] { out(E(c1()), 'Z', E(c3() + 1), 'V'); }},   // "%cZ%cV"
    {35, {I_CONSONANT, NUKTA, I_SIGN_Y}, [] { out(E(c1()), 'Z', E(c3() - 1), 'Y'); }},   // "%cZ%cY"
    {36, {I_CONSONANT_Y, NUKTA, I_SIGN}, [] { out(E(c1() - 1), 'Y', 'Z', E(c3())); }},   // "%cYZ%c"
    {37, {I_CONSONANT_Y, NUKTA, I_SIGN_V},
     [] { out(E(c1() - 1), 'Y', 'Z', E(c3() + 1), 'V'); }}, // "%cYZ%cV"
    {38, {I_CONSONANT_Y, NUKTA, I_SIGN_Y},
     [] { out(E(c1() - 1), 'Y', 'Z', E(c3() - 1), 'Y'); }}, // "%cYZ%cY"
    {39, {I_CONSONANT_YY, NUKTA, I_SIGN},
     [] { out(E(c1() - 2), 'Y', 'Y', 'Z', E(c3())); }}, // "%cYYZ%c"
    {40, {I_CONSONANT_YY, NUKTA, I_SIGN_V},
     [] { out(E(c1() - 2), 'Y', 'Y', 'Z', E(c3() + 1), 'V'); }}, // "%cYYZ%cV"
    {41, {I_CONSONANT_YY, NUKTA, I_SIGN_Y},
     [] { out(E(c1() - 2), 'Y', 'Y', 'Z', E(c3() - 1), 'Y'); }}, // "%cYYZ%cY"
    {42, {lit(0xAA), NUKTA}, [] { out('Q'); }},                        // "Q": vocalic RR
    {43, {lit(0xDF), NUKTA}, [] { out('Q'); }},                        // "Q"
    {44, {I_CONSONANT, lit(0xDF), NUKTA}, [] { out(E(c1()), 'Q'); }},  // "%cQ"
    {45, {lit(0xA6), NUKTA}, [] { out('L'); }},                        // "L": vocalic L
    {46, {lit(0xDB), NUKTA}, [] { out('L'); }},                        // "L"
    {47, {I_CONSONANT, lit(0xDB), NUKTA}, [] { out(E(c1()), 'L'); }},  // "%cL"
    default_rule(48),                                                  // ECHO: the byte unchanged
};
static_assert(std::size(rows) == 48);
static_assert(scanner::well_formed(rows, 1));

} // namespace

const scanner::rule_set rules{rows, 1, {}};

} // namespace cnvrt::iscii_to_roman
