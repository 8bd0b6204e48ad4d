// The syllable rules of roman_to_iscii. One thing is remembered between
// tokens, whether a consonant is waiting for its vowel (CONSONANT): then a
// vowel letter is its sign, 'a' writes nothing, a further consonant is joined
// by a halant, 'Z' is the nukta, and anything else closes the consonant with
// a halant first.
//
// In the actions c is the token's first byte and n the length of its mark
// run ('V's lower the code by one each, 'Y's raise it); codes wrap at 256.
#include "cnvrt/roman_to_iscii/rules.hpp"

#include <iterator>

#include "cnvrt/roman_to_iscii/code_table.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/scanner.hpp"

namespace cnvrt::roman_to_iscii {
namespace {

using roman::map;
using roman::sign_to_vowel;
using scanner::byte_set;
using scanner::bytes;
using scanner::chars;
using scanner::default_rule;
using scanner::in;
using scanner::INITIAL;
using scanner::lit;
using scanner::plus;
using scanner::rule;

constexpr byte_set R_VOWEL = chars("AEIOUeioqu");
constexpr byte_set R_CONS = chars("BCDFGJKNPRSTWXbcdfghjklmnprstvwxy");
constexpr byte_set R_MODIFIER = chars("HMz");
constexpr byte_set R_ALNUM = bytes('0', '9') | bytes('A', 'Z') | bytes('a', 'z');
constexpr byte_set R_ANY = scanner::any_byte;
static_assert(R_VOWEL.size() == 10 && R_CONS.size() == 33 && R_MODIFIER.size() == 3);

constexpr unsigned I = in(INITIAL);
constexpr unsigned C = in(CONSONANT);

constexpr unsigned char halant = 0xE8;
constexpr unsigned char nukta = 0xE9;

unsigned entry() { return map[static_cast<unsigned char>(yytext[0]) & 0x7F]; }
unsigned marks() { return static_cast<unsigned>(yyleng - 1); }
void out(unsigned code) { output::put(static_cast<char>(code & 0xFF)); }
void out(unsigned first, unsigned second) {
    char *p = output::reserve(2);
    p[0] = static_cast<char>(first & 0xFF);
    p[1] = static_cast<char>(second & 0xFF);
    output::commit(p + 2);
}
void word_without_at() { output::write(yytext + 1, static_cast<std::size_t>(yyleng - 1)); }

constexpr rule rows[] = {
    // #  condition  pattern                  output / effect
    {1, I, {lit('@'), plus(R_ALNUM)}, [] { word_without_at(); }},
    {2, I, {R_CONS}, [] { out(entry()); yy_begin(CONSONANT); }},
    {3, C, {lit('Z')}, [] { out(nukta); }},
    {4, C, {lit('a')}, [] { yy_begin(INITIAL); }},
    {5, C, {R_VOWEL}, [] { out(entry()); yy_begin(INITIAL); }},
    {6, C, {R_VOWEL, plus(lit('V'))}, [] { out(entry() - marks()); yy_begin(INITIAL); }},
    {7, C, {R_VOWEL, plus(lit('Y'))}, [] { out(entry() + marks()); yy_begin(INITIAL); }},
    {8, C, {R_CONS}, [] { out(halant, entry()); }},
    {9, C, {R_CONS, plus(lit('V'))}, [] { out(halant, entry() - marks()); }},
    {10, C, {R_CONS, plus(lit('Y'))}, [] { out(halant, entry() + marks()); }},
    {11, C, {R_ANY}, [] { out(halant, static_cast<unsigned char>(yytext[0])); yy_begin(INITIAL); }},
    {12, I, {R_VOWEL}, [] { out(entry() - sign_to_vowel); }},
    {13, I, {lit('a')}, [] { out(map['a']); }},
    {14, I, {R_MODIFIER}, [] { out(entry()); }},
    {15, I, {R_CONS, plus(lit('V'))}, [] { out(entry() - marks()); yy_begin(CONSONANT); }},
    {16, I, {R_CONS, plus(lit('Y'))}, [] { out(entry() + marks()); yy_begin(CONSONANT); }},
    {17, I, {R_VOWEL, plus(lit('V'))}, [] { out(entry() - sign_to_vowel - marks()); }},
    {18, I, {R_VOWEL, plus(lit('Y'))}, [] { out(entry() - sign_to_vowel + marks()); }},
    {19, I, {lit('a'), plus(lit('V'))}, [] { out(map['a'] - marks()); }},
    {20, I, {lit('a'), plus(lit('Y'))}, [] { out(map['a'] + marks()); }},
    // An '@' word right after a consonant: the consonant is closed and the
    // word kept as it stands, as it is anywhere else. This is how
    // iscii_to_roman writes a dead consonant followed by ASCII letters.
    {21, C, {lit('@'), plus(R_ALNUM)}, [] { out(halant); word_without_at(); yy_begin(INITIAL); }},
    default_rule(22), // ECHO: the byte unchanged
};
static_assert(std::size(rows) == 22);
static_assert(scanner::well_formed(rows, 2));

// A consonant still pending when the input ends is a dead consonant, as it
// would be before a newline: it gets its halant.
void end_in_consonant() {
    out(halant);
    yy_begin(INITIAL);
}

} // namespace

const scanner::rule_set rules{rows, 2, {nullptr, &end_in_consonant}};

} // namespace cnvrt::roman_to_iscii
