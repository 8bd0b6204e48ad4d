// A reference model of roman_to_iscii, written as a plain loop over the input
// from what the conversion must do, not from the rule rows: one flag says
// whether a consonant waits for its vowel, a letter's code is read off the
// letter table of iscii_to_roman (the other direction of the round trip), and
// a run of one mark letter moves the code of the letter before it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "cnvrt/iscii_to_roman/letter_table.hpp"

namespace roman_model {

enum class kind { other, vowel, consonant, modifier, vowel_a, nukta };

struct letter {
    kind k = kind::other;
    int code = 0;
};

// For each ASCII letter the ISCII code whose letter-table entry it is; a
// vowel letter stands for both its independent vowel and its sign, and the
// sign (the higher code) is kept. 'V' and 'Y' are marks, never codes of
// their own; 'L' and 'Q' are in no entry.
inline std::array<letter, 256> make_letters() {
    std::array<letter, 256> t{};
    for (int code = 0xA1; code <= 0xE9; ++code) {
        const char c = cnvrt::iscii_to_roman::map[code - 0xA1];
        const bool ascii_letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!ascii_letter || c == 'V' || c == 'Y') continue;
        kind k = kind::other;
        if (code >= 0xDA && code <= 0xE7)
            k = kind::vowel;
        else if (code >= 0xB3 && code <= 0xD8)
            k = kind::consonant;
        else if (code >= 0xA1 && code <= 0xA3)
            k = kind::modifier;
        else if (code == 0xA4)
            k = kind::vowel_a;
        else if (code == 0xE9)
            k = kind::nukta;
        else if (code >= 0xA5 && code <= 0xB2)
            continue; // the sign, higher up, wins
        t[static_cast<unsigned char>(c)] = {k, code};
    }
    return t;
}

inline const std::array<letter, 256> letters = make_letters();

inline bool alnum(unsigned char b) {
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

inline constexpr char halant = static_cast<char>(0xE8);
inline constexpr char nukta = static_cast<char>(0xE9);
inline constexpr int vowel_to_sign = 0x35;

inline char low_byte(int code) {
    return static_cast<char>(code & 0xFF);
}

inline std::string convert(std::string_view in) {
    std::string out;
    bool pending = false; // a consonant waits for its vowel
    std::size_t i = 0;
    while (i < in.size()) {
        const unsigned char b = static_cast<unsigned char>(in[i]);
        const letter l = letters[b];

        // An '@' word stays ASCII; after a consonant it closes that first.
        if (b == '@' && i + 1 < in.size() && alnum(static_cast<unsigned char>(in[i + 1]))) {
            std::size_t j = i + 1;
            while (j < in.size() && alnum(static_cast<unsigned char>(in[j])))
                ++j;
            if (pending) out += halant;
            out.append(in.substr(i + 1, j - i - 1));
            pending = false;
            i = j;
            continue;
        }

        // Vowel and consonant letters take a run of one mark letter, and so
        // does an 'a' that is the independent vowel.
        const bool takes_marks =
            l.k == kind::vowel || l.k == kind::consonant || (l.k == kind::vowel_a && !pending);
        int shift = 0;
        std::size_t j = i + 1;
        if (takes_marks && j < in.size() && (in[j] == 'V' || in[j] == 'Y')) {
            const char mark = in[j];
            for (; j < in.size() && in[j] == mark; ++j)
                shift += mark == 'Y' ? 1 : -1;
        }
        i = j;

        if (l.k == kind::consonant) {
            if (pending) out += halant;
            out += low_byte(l.code + shift);
            pending = true;
        } else if (l.k == kind::vowel) {
            out += low_byte(pending ? l.code + shift : l.code - vowel_to_sign + shift);
            pending = false;
        } else if (l.k == kind::vowel_a) {
            if (!pending) out += low_byte(l.code + shift);
            pending = false;
        } else if (l.k == kind::nukta && pending) {
            out += nukta;
        } else if (l.k == kind::modifier && !pending) {
            out += low_byte(l.code);
        } else {
            if (pending) out += halant;
            out += static_cast<char>(b);
            pending = false;
        }
    }
    if (pending) out += halant; // a dead consonant at the end
    return out;
}

} // namespace roman_model
