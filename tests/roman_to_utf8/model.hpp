// A reference model of roman_to_utf8, a plain loop over the input as
// tests/utf8/table_model.py does it: every byte that is not ASCII, and 0x01,
// becomes 0x01 in the Roman; the reference model of roman_to_iscii converts
// the whole; a loop over the ISCII reads the script tables (code by code,
// pairs first, the Gurmukhi addak and anusvara by the code before), and puts
// the copied bytes back where their 0x01 comes out. It knows nothing of the
// rule rows, stages or start conditions of the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cnvrt/utf8/script_tables.hpp"
#include "tests/roman_to_iscii/model.hpp"

namespace roman_to_utf8_model {

inline void put_utf8(std::string &out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

inline void put(std::string &out, const cnvrt::utf8::writing &w) {
    for (int k = 0; k < w.size; ++k)
        put_utf8(out, w.cps[static_cast<std::size_t>(k)]);
}

template <std::size_t N> bool listed(const unsigned char (&list)[N], unsigned code) {
    for (const unsigned char c : list)
        if (c == code) return true;
    return false;
}

inline const cnvrt::utf8::pair_writing *pair_of(int script, unsigned first, unsigned second) {
    for (const auto &p : cnvrt::utf8::from_iscii_pairs)
        if (p.script == script && p.first == first && p.second == second) return &p;
    return nullptr;
}

constexpr unsigned copy_mark = 0x01;
constexpr unsigned halant = 0xE8;
constexpr int gurmukhi = 2;

// The UTF-8 that ISCII `data` writes in `script`, each 0x01 replaced by the
// next of `copies`.
inline std::string write(int script, std::string_view data, const std::vector<char> &copies) {
    using namespace cnvrt::utf8;
    std::string out;
    std::size_t copied = 0;
    int prev = -1;
    bool prev_second = false, second = false;
    const auto at = [&data](std::size_t i) { return static_cast<unsigned char>(data[i]); };
    for (std::size_t i = 0; i < data.size();) {
        const unsigned b = at(i);
        if (script == gurmukhi && !second && listed(gurmukhi_addak_consonants, b) &&
            i + 2 < data.size() && at(i + 1) == halant && at(i + 2) == b) {
            put_utf8(out, gurmukhi_addak);
            i += 2;
            second = true;
            continue;
        }
        if (b >= first_table_code && i + 1 < data.size()) {
            if (const pair_writing *p = pair_of(script, b, at(i + 1))) {
                put(out, p->text);
                prev = -1; // the anusvara after a pair is bindi
                prev_second = second = false;
                i += 2;
                continue;
            }
        }
        if (b == copy_mark && copied < copies.size())
            out += copies[copied++];
        else if (b < first_table_code)
            put_utf8(out, b);
        else if (script == gurmukhi && b == 0xA2)
            put_utf8(out, listed(gurmukhi_tippi_after, static_cast<unsigned>(prev)) && !prev_second
                              ? gurmukhi_tippi
                              : gurmukhi_bindi);
        else
            put(out, from_iscii[script][b - first_table_code]);
        prev = static_cast<int>(b);
        prev_second = second;
        second = false;
        ++i;
    }
    return out;
}

// What roman_to_utf8 --script writes for `input`; nothing when the model
// cannot tell (mark arithmetic made a 0x01 of its own: 'a' and 163 'V's).
inline std::optional<std::string> convert(int script, std::string_view input) {
    std::string roman(input);
    std::vector<char> copies;
    for (char &c : roman) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 || b == copy_mark) {
            copies.push_back(c);
            c = static_cast<char>(copy_mark);
        }
    }
    const std::string iscii = roman_model::convert(roman);
    std::size_t marks = 0;
    for (const char c : iscii)
        marks += static_cast<unsigned char>(c) == copy_mark;
    if (marks != copies.size()) return std::nullopt;
    return write(script, iscii, copies);
}

} // namespace roman_to_utf8_model
