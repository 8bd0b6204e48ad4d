/*
 * Defines the run-time table from the compile-time one and checks the latter during compilation,
 * so a bad entry stops the build.
 */
#include "cnvrt/roman_to_iscii/code_table.hpp"

namespace cnvrt::roman {
namespace {

constexpr bool letters_distinct() {
    for (int a = 'A'; a <= 'z'; ++a)
        for (int b = a + 1; b <= 'z'; ++b) {
            // Codes 91 to 96, between the cases, all hold a blank and would count as duplicates.
            const bool la = (a <= 'Z' || a >= 'a'), lb = (b <= 'Z' || b >= 'a');
            if (la && lb && code_table[a] == code_table[b]) return false;
        }
    return true;
}
constexpr bool vowels_come_back(const char *letters) {
    for (; *letters; ++letters) {
        // 'A' gives 0xDA - 0x35 = 0xA5; an entry below 0x35 wraps to a huge unsigned value and
        // fails the upper bound.
        const unsigned v = code_table[static_cast<unsigned char>(*letters)] - sign_to_vowel;
        if (v < 0xA5 || v > 0xB2) return false;
    }
    return true;
}
static_assert(code_table[64] == 0x34 && code_table[123] == 0x20 && code_table[124] == 0x00);
static_assert(code_table['L'] == 'L' && code_table['Q'] == 'Q' && code_table['V'] == 'V' &&
              code_table['Y'] == 'Y');
static_assert(letters_distinct());
static_assert(vowels_come_back("AEIOUeioqu"));
static_assert(code_table['A'] - sign_to_vowel == 0xA5 && code_table['q'] - sign_to_vowel == 0xAA);

} // namespace

const std::array<unsigned char, 125> map = code_table;

} // namespace cnvrt::roman
