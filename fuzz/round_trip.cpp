// Well-formed ISCII text built from the fuzz bytes must come back byte for
// byte through iscii_to_roman and then roman_to_iscii. Both rule sets run in
// this one process, one after the other, on the one yy scanner.
//
// The text holds syllables of every consonant (optional nukta, then a vowel
// sign or a halant, then a vowel modifier unless the consonant is dead),
// independent vowels, vowel modifiers, ASCII words and digits, blanks,
// newlines, punctuation and the bytes the rules copy raw. Left out, because
// they cannot come back:
//   - a halant that belongs to no consonant ('_');
//   - a nukta after no consonant ('Z');
//   - vocalic RR and L, a vowel 0xAA, 0xDF, 0xA6 or 0xDB with nukta ('Q', 'L');
//   - nukta and halant after 0xC7, 0xCE, 0xD0, 0xD2, 0xD3;
//   - a vowel sign, independent vowel or vowel modifier right after a halant;
//   - a vowel sign after no consonant (after 0xD9 and 0xEA too);
//   - an ASCII '@' right before ASCII letters or digits;
//   - ASCII letters or digits right before an ISCII letter (they merge);
//   - an ASCII '@' right before an ISCII letter: iscii_to_roman copies the
//     '@' and writes the letter's Roman letters after it, which read back as
//     an '@' word (lost like the '@' before ASCII letters).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cnvrt/iscii_to_roman/rules.hpp"
#include "cnvrt/roman_to_iscii/rules.hpp"
#include "fuzz/harness.hpp"

const cnvrt::scanner::rule_set *yy_rules = &cnvrt::iscii_to_roman::rules;

namespace {

// Reads the fuzz bytes as a stream of choices; past the end every choice is 0.
struct choices {
    const std::uint8_t *p;
    const std::uint8_t *end;
    bool done() const { return p == end; }
    unsigned next() { return p == end ? 0 : *p++; }
    unsigned pick(unsigned n) { return next() % n; }
};

bool marked_consonant(unsigned c) {
    return c == 0xC7 || c == 0xCE || c == 0xD0 || c == 0xD2 || c == 0xD3;
}

// Bytes that every rule set copies and that end any letter run: blanks,
// newlines, punctuation, NUL, and the bytes outside the ISCII letters.
constexpr unsigned char raw_bytes[] = {' ',  '\n', '\t', '.',  ',',  '!',  '?',  '-',  '(',  ')',
                                       '_',  '[',  '^',  '`',  '{',  '~',  0x00, 0x01, 0x7F, 0x80,
                                       0x9F, 0xA0, 0xD9, 0xEA, 0xEB, 0xEF, 0xFE, 0xFF, '@',  '\r'};

// What the text so far ends in, as far as it limits what may follow.
enum class tail { open, dead_consonant, ascii_alnum, at_sign };

std::string build(choices &in) {
    std::string text;
    tail last = tail::open;
    auto put = [&text](unsigned b) { text += static_cast<char>(b); };
    while (!in.done()) {
        const unsigned kind = in.pick(8);
        const bool iscii_may_follow = last != tail::ascii_alnum && last != tail::at_sign;
        const bool vowel_may_follow = iscii_may_follow && last != tail::dead_consonant;
        const bool alnum_may_follow = last != tail::at_sign;
        if (kind <= 2 && iscii_may_follow) { // a syllable
            const unsigned c = 0xB3 + in.pick(0xD8 - 0xB3 + 1);
            put(c);
            const unsigned shape = in.next();
            const bool nukta = shape & 1;
            if (nukta) put(0xE9);
            switch ((shape >> 1) % 3) {
            case 0:
                break; // the inherent vowel
            case 1:    // dead
                if (nukta && marked_consonant(c)) break;
                put(0xE8);
                last = tail::dead_consonant;
                continue;
            case 2:
                put(0xDA + in.pick(0xE7 - 0xDA + 1));
                break;
            }
            if (shape & 8) put(0xA1 + in.pick(3));
            last = tail::open;
        } else if (kind == 3 && vowel_may_follow) { // an independent vowel or a modifier
            put(0xA1 + in.pick(0xB2 - 0xA1 + 1));
            last = tail::open;
        } else if (kind == 4 && alnum_may_follow) { // an ASCII word
            const unsigned n = 1 + in.pick(6);
            for (unsigned i = 0; i < n; ++i) {
                const unsigned l = in.pick(52);
                put(l < 26 ? 'A' + l : 'a' + l - 26);
            }
            last = tail::ascii_alnum;
        } else if (kind == 5 && alnum_may_follow) { // digits
            put('0' + in.pick(10));
            last = tail::ascii_alnum;
        } else { // a byte copied raw
            const unsigned b = raw_bytes[in.pick(sizeof raw_bytes)];
            put(b);
            last = b == '@' ? tail::at_sign : tail::open;
        }
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace cnvrt;
    choices in{data, data + size};
    const std::string iscii = build(in);
    const std::string roman = fuzz::convert(iscii_to_roman::rules, iscii);
    const std::string back = fuzz::convert(roman_to_iscii::rules, roman);
    if (back != iscii)
        fuzz::fail("ISCII did not come back through iscii_to_roman and roman_to_iscii",
                   {{"iscii", iscii}, {"roman", roman}, {"back", back}});
    return 0;
}
