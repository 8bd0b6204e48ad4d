/*
 * Cuts the input into tokens from left to right and gives each its output text. next_token
 * classifies the byte at a position with class_of, looks at the bytes after it where they change
 * the result, and otherwise falls back on alone, which spells a single byte from the chart.
 * convert joins the texts and tokens keeps them apart, both stepping by the length that next_token
 * returns. Nothing is remembered between calls, so a token depends only on the input and its
 * position.
 */
#include "model.hpp"

#include <stdexcept>

namespace cnvrt::test::model {

namespace {

// The letter table as a code chart, one row per high hex digit 0xA..0xE.
// '-' marks the codes outside the table; 0xD9 has a blank, 0xEA a '.'.
constexpr const char *chart[] = {
    "-zMHaAiIuUqVeEYV", // 0xA0..0xAF
    "oOYkKgGfcCjJFtTd", // 0xB0..0xBF
    "DNwWxXnYpPbBmyYr", // 0xC0..0xCF
    "YlYYvSRsh AiIuUq", // 0xD0..0xDF
    "VeEYVoOY_Z.-----", // 0xE0..0xEF
};

bool in(unsigned b, unsigned lo, unsigned hi) {
    return lo <= b && b <= hi;
}

} // namespace

// The order of the tests matters: 0xC7, 0xCE, 0xD0, 0xD2 and 0xD3 lie inside the range 0xB3..0xD8,
// and 0xE0, 0xE3, 0xE4 and 0xE7 inside 0xDA..0xE7, so the single codes must be tested before the
// ranges.
kind class_of(unsigned char c) {
    const unsigned b = c;
    if (in(b, 'A', 'Z') || in(b, 'a', 'z')) return kind::letter;
    if (b == '@') return kind::at;
    if (in(b, 0xA1, 0xA3)) return kind::modifier;
    if (in(b, 0xA4, 0xAA) || b == 0xAC || b == 0xAD || b == 0xB0 || b == 0xB1) return kind::vowel;
    if (b == 0xAB || b == 0xAF) return kind::vowel_v;
    if (b == 0xAE || b == 0xB2) return kind::vowel_y;
    if (b == 0xC7 || b == 0xCE || b == 0xD0 || b == 0xD2) return kind::consonant_y;
    if (b == 0xD3) return kind::consonant_yy;
    if (in(b, 0xB3, 0xD8)) return kind::consonant;
    if (b == 0xE0 || b == 0xE4) return kind::sign_v;
    if (b == 0xE3 || b == 0xE7) return kind::sign_y;
    if (in(b, 0xDA, 0xE7)) return kind::sign;
    if (b == 0xE8) return kind::halant;
    if (b == 0xE9) return kind::nukta;
    return kind::other;
}

char letter(unsigned x) {
    // The range check comes first because it keeps the chart index in bounds: 0xB3 reads row 1,
    // column 3, which is 'k'.
    if (x < 0xA1 || x > 0xEA) throw std::logic_error("code outside the letter table");
    const char l = chart[(x >> 4) - 0xA][x & 0xF];
    // Mark entries and the entries of 0xD9 and 0xEA are never looked up.
    if (l == 'V' || l == 'Y' || l == ' ' || l == '.')
        throw std::logic_error("look-up of a mark entry");
    return l;
}

// Reads the chart directly, since letter() would throw on the mark entries; the code x stands at
// index x - 0xA1.
std::string letter_table() {
    std::string s;
    for (unsigned x = 0xA1; x <= 0xEA; ++x)
        s += chart[(x >> 4) - 0xA][x & 0xF];
    return s;
}

// Codes with marks borrow the letter of a neighbouring code: 0xAB takes 'e' from 0xAC and gives
// "eV", 0xD3 takes 'l' from 0xD1 and gives "lYYa".
std::string alone(unsigned char b) {
    switch (class_of(b)) {
    case kind::modifier:
    case kind::vowel:
    case kind::sign:
    case kind::halant:
    case kind::nukta:
        return {letter(b)};
    case kind::vowel_v:
    case kind::sign_v:
        return {letter(b + 1u), 'V'};
    case kind::vowel_y:
    case kind::sign_y:
        return {letter(b - 1u), 'Y'};
    case kind::consonant:
        return {letter(b), 'a'};
    case kind::consonant_y:
        return {letter(b - 1u), 'Y', 'a'};
    case kind::consonant_yy:
        return {letter(b - 2u), 'Y', 'Y', 'a'};
    case kind::letter:
        return {'@', static_cast<char>(b)};
    case kind::at:
    case kind::other:
        break;
    }
    return {static_cast<char>(b)};
}

namespace {

bool is_consonant(kind k) {
    return k == kind::consonant || k == kind::consonant_y || k == kind::consonant_yy;
}
bool is_sign(kind k) {
    return k == kind::sign || k == kind::sign_v || k == kind::sign_y;
}

// A consonant's letters without its inherent vowel: the letter and its 'Y'
// marks.
std::string consonant_letters(unsigned char b) {
    // Valid for consonants only, whose text from alone ends in 'a': "lYYa" becomes "lYY". Other
    // kinds would lose a real letter.
    std::string s = alone(b);
    s.pop_back();
    return s;
}

} // namespace

// Needs pos < in.size(), as the first byte is read unchecked. The length returned is at least 1,
// which is what lets the callers' loops end.
token next_token(std::string_view in, std::size_t pos) {
    // -1 marks the end of the input, so that it differs from a NUL byte; the cast keeps codes from
    // 0x80 up from turning negative.
    const auto at = [&](std::size_t i) -> int {
        return pos + i < in.size() ? static_cast<unsigned char>(in[pos + i]) : -1;
    };
    const auto kind_at = [&](std::size_t i) {
        return at(i) < 0 ? kind::other : class_of(static_cast<unsigned char>(at(i)));
    };
    const auto run_length = [&](std::size_t from) {
        std::size_t n = 0;
        while (at(from + n) >= 0 && kind_at(from + n) == kind::letter)
            ++n;
        return n;
    };
    const unsigned char b = static_cast<unsigned char>(in[pos]);
    const kind k = class_of(b);

    if (k == kind::letter) { // a letter run gets one '@'
        const std::size_t n = run_length(0);
        std::string s(1, '@');
        s.append(in.substr(pos, n));
        return {n, s};
    }
    if (k == kind::at) { // an '@' word stays as it is; '@' alone is copied
        const std::size_t n = 1 + run_length(1);
        return {n, std::string(in.substr(pos, n))};
    }
    if (is_consonant(k)) {
        const int next = at(1);
        if (next == 0xE8) return {2, consonant_letters(b)};
        // The three-byte forms are tried before the two-byte one: 0xB3 0xE9 0xE8 gives "kZ", 0xB3
        // 0xE9 0xDA gives "kZA", and 0xB3 0xE9 followed by neither gives "kZa".
        if (next == 0xE9) {
            if (at(2) == 0xE8) {
                // 'Z' directly after the letter, the 'Y' marks behind it.
                std::string s = consonant_letters(b);
                s.insert(1, 1, 'Z');
                return {3, s};
            }
            if (at(2) >= 0 && is_sign(kind_at(2)))
                return {3, consonant_letters(b) + "Z" + alone(static_cast<unsigned char>(at(2)))};
            return {2, consonant_letters(b) + "Za"};
        }
        if (next >= 0 && is_sign(kind_at(1))) {
            // Plain consonants only: 0xB3 0xDF 0xE9 gives "kQ", but after 0xC7 the same two bytes
            // give "nYq" and then a separate "Z".
            if (k == kind::consonant && (next == 0xDF || next == 0xDB) && at(2) == 0xE9)
                return {3, consonant_letters(b) + (next == 0xDF ? "Q" : "L")};
            return {2, consonant_letters(b) + alone(static_cast<unsigned char>(next))};
        }
        return {1, alone(b)};
    }
    // Must come before the fallback, which would spell the pair as two tokens, "q" and "Z".
    if ((b == 0xAA || b == 0xDF) && at(1) == 0xE9) return {2, "Q"};
    if ((b == 0xA6 || b == 0xDB) && at(1) == 0xE9) return {2, "L"};
    return {1, alone(b)};
}

std::vector<token> tokens(std::string_view input) {
    std::vector<token> t;
    for (std::size_t pos = 0; pos < input.size(); pos += t.back().length)
        t.push_back(next_token(input, pos));
    return t;
}

std::string convert(std::string_view input) {
    std::string out;
    for (std::size_t pos = 0; pos < input.size();) {
        token t = next_token(input, pos);
        out += t.out;
        pos += t.length;
    }
    return out;
}

} // namespace cnvrt::test::model
