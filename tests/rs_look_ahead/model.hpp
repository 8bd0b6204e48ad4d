// What rs_look_ahead writes, worked out here from the letters' codes alone and
// not from the program's own tables, so that the tests check the program
// against an account of its own.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace rs_model {

// The letters the keystroke rules convert, with the byte each one gives alone:
// consonants, the three vowel modifiers H, M, z, the vowel signs, the letter Q
// (it has no vowel sign and stands for itself) and 'a', the independent vowel.
struct letter {
    char name;
    unsigned char code;
};
inline constexpr letter letters[] = {
    // consonants
    {'B', 0xCB},
    {'C', 0xB9},
    {'D', 0xC0},
    {'F', 0xBC},
    {'G', 0xB6},
    {'J', 0xBB},
    {'K', 0xB4},
    {'N', 0xC1},
    {'P', 0xC9},
    {'R', 0xD6},
    {'S', 0xD5},
    {'T', 0xBE},
    {'W', 0xC3},
    {'X', 0xC5},
    {'b', 0xCA},
    {'c', 0xB8},
    {'d', 0xBF},
    {'f', 0xB7},
    {'g', 0xB5},
    {'h', 0xD8},
    {'j', 0xBA},
    {'k', 0xB3},
    {'l', 0xD1},
    {'m', 0xCC},
    {'n', 0xC6},
    {'p', 0xC8},
    {'r', 0xCF},
    {'s', 0xD7},
    {'t', 0xBD},
    {'v', 0xD4},
    {'w', 0xC2},
    {'x', 0xC4},
    {'y', 0xCD},
    // vowel modifiers: visarga, anusvara, chandrabindu
    {'H', 0xA3},
    {'M', 0xA2},
    {'z', 0xA1},
    // vowel signs
    {'A', 0xDA},
    {'E', 0xE2},
    {'I', 0xDC},
    {'O', 0xE6},
    {'U', 0xDE},
    {'e', 0xE1},
    {'i', 0xDB},
    {'o', 0xE5},
    {'q', 0xDF},
    {'u', 0xDD},
    // no vowel sign of its own
    {'Q', 0x51},
    // the independent vowel A
    {'a', 0xA4},
};
static_assert(std::size(letters) == 48);

// 'a' followed by one of these vowel letters is that vowel's independent form.
inline constexpr letter pairs[] = {
    {'A', 0xA5}, {'E', 0xAD}, {'I', 0xA7}, {'O', 0xB1}, {'U', 0xA9},
    {'e', 0xAC}, {'i', 0xA6}, {'o', 0xB0}, {'q', 0xAA}, {'u', 0xA8},
};

inline constexpr unsigned char halant = 0xE8;

inline const letter *find(const letter *begin, const letter *end, char c) {
    for (const letter *l = begin; l != end; ++l)
        if (l->name == c) return l;
    return nullptr;
}

// One keystroke string through the keystroke rules.
struct keystroke_result {
    std::string echoed;   // written to the output while the scanner runs
    std::string appended; // the keystroke output
};

inline keystroke_result keystroke(std::string_view s) {
    s = s.substr(0, s.find('\0')); // the string ends at its first NUL
    keystroke_result r;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == 'a' && i + 1 < s.size()) {
            if (const letter *p = find(std::begin(pairs), std::end(pairs), s[i + 1])) {
                r.appended += static_cast<char>(p->code);
                ++i;
                continue;
            }
        }
        if (c == '\n') {
            r.echoed += c;
        } else if (c == '_') {
            r.appended += static_cast<char>(halant);
        } else if (const letter *l = find(std::begin(letters), std::end(letters), c)) {
            r.appended += static_cast<char>(l->code);
        } else {
            r.appended += c; // kept as it is
        }
    }
    return r;
}

// What one input byte writes, given whether the byte before it was 'a'.
inline std::string byte_output(bool after_a, char c) {
    const keystroke_result k = keystroke(after_a ? std::string{'a', c} : std::string{c});
    return k.echoed + (after_a ? "\b" : "") + k.appended;
}

// What each byte of a whole input writes, one string per input byte.
inline std::vector<std::string> per_byte(std::string_view input) {
    std::vector<std::string> out;
    out.reserve(input.size());
    bool after_a = false;
    for (const char c : input) {
        out.push_back(byte_output(after_a, c));
        after_a = c == 'a';
    }
    return out;
}

} // namespace rs_model
