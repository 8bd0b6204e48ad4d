#include "by_design.hpp"

#include <array>

namespace cnvrt::test::by_design {

namespace {

constexpr unsigned halant = 0xE8, nukta = 0xE9;

// The indices of the cases below.
enum : std::size_t {
    lone_halant,
    lone_nukta,
    vocalic,
    marked_nukta_halant,
    after_halant,
    lone_sign,
    at_before_alnum,
    letters_before_iscii,
    at_before_iscii,
    case_count,
};

std::string bytes(std::initializer_list<unsigned> codes) {
    std::string s;
    for (const unsigned c : codes)
        s += static_cast<char>(c);
    return s;
}

const std::array<case_info, case_count> &table() {
    static const std::array<case_info, case_count> t = {{
        {"lone_halant",
         "a halant that follows no consonant (`_`)",
         {bytes({0xE8}), bytes({0xA4, 0xE8}), bytes({0xB3, 0xE8, 0xE8})}},
        {"lone_nukta",
         "a nukta that follows no consonant (`Z`), such as one after a vowel sign, a halant or "
         "another nukta",
         {bytes({0xE9}), bytes({0xB3, 0xDA, 0xE9}), bytes({0xB3, 0xE8, 0xE9}),
          bytes({0xB3, 0xE9, 0xE9})}},
        {"vocalic_rr_l",
         "vocalic RR and vocalic L (`Q`, `L`), as vowels and as vowel signs",
         {bytes({0xAA, 0xE9}), bytes({0xB3, 0xDF, 0xE9}), bytes({0xA6, 0xE9}),
          bytes({0xB3, 0xDB, 0xE9}), bytes({0xC7, 0xDF, 0xE9})}},
        {"marked_nukta_halant",
         "nukta and halant together after NNNA, YYA, RRA, LLA and LLLA (0xC7, 0xCE, 0xD0, "
         "0xD2, 0xD3)",
         {bytes({0xC7, 0xE9, 0xE8}), bytes({0xCE, 0xE9, 0xE8}), bytes({0xD0, 0xE9, 0xE8}),
          bytes({0xD2, 0xE9, 0xE8}), bytes({0xD3, 0xE9, 0xE8})}},
        {"vowel_after_halant",
         "a vowel sign, independent vowel or vowel modifier directly after a halant",
         {bytes({0xB3, 0xE8, 0xDA}), bytes({0xB3, 0xE8, 0xA5}), bytes({0xB3, 0xE8, 0xA4}),
          bytes({0xB3, 0xE8, 0xA2}), bytes({0xB3, 0xE9, 0xE8, 0xDB})}},
        {"lone_vowel_sign",
         "a vowel sign that follows no consonant, such as one after a vowel, another vowel "
         "sign, 0xD9 or 0xEA",
         {bytes({0xDA}), bytes({0xB3, 0xDA, 0xDA}), bytes({0xD9, 0xDA}), bytes({0xEA, 0xDB}),
          bytes({0xA4, 0xE1})}},
        {"at_before_alnum",
         "an ASCII `@` directly followed by ASCII letters or digits: an e-mail address in "
         "ISCII text loses its `@`",
         {"@ab", "@12", "x@y"}},
        {"letters_before_iscii",
         "ASCII letters, with or without digits after them, directly followed by an ISCII "
         "letter: the word and the letter merge on the way back",
         {"ab" + bytes({0xB3}), "ab" + bytes({0xA4}), "a1" + bytes({0xB3}), "12x" + bytes({0xA2})}},
        {"at_before_iscii",
         "an ASCII `@` directly followed by an ISCII letter: the `@` and the letter's Roman "
         "form come back as an ASCII word",
         {bytes({'@', 0xB3}), bytes({'@', 0xA4}), bytes({' ', '@', 0xA2})}},
    }};
    return t;
}

bool in(unsigned b, unsigned lo, unsigned hi) {
    return lo <= b && b <= hi;
}
bool consonant(int b) {
    return b >= 0 && in(static_cast<unsigned>(b), 0xB3, 0xD8);
}
bool vowel_sign(unsigned b) {
    return in(b, 0xDA, 0xE7);
}
// Consonants that iscii_to_roman writes with 'Y' marks: with nukta and
// halant their marks land behind the 'Z', where they read back as letters.
bool marked_consonant(int b) {
    return b == 0xC7 || b == 0xCE || b == 0xD0 || b == 0xD2 || b == 0xD3;
}
bool ascii_letter(unsigned b) {
    return in(b, 'A', 'Z') || in(b, 'a', 'z');
}
bool ascii_alnum(unsigned b) {
    return ascii_letter(b) || in(b, '0', '9');
}
// An ISCII byte whose Roman form begins with a letter: every letter of the
// groups but the halant ('_') and the invisible consonant (copied raw).
bool roman_letter_first(unsigned b) {
    return (in(b, 0xA1, 0xE7) && b != 0xD9) || b == nukta;
}

} // namespace

std::span<const case_info> cases() {
    return table();
}

std::optional<finding> first_case(std::string_view text) {
    const auto &t = table();
    const auto found = [&t](std::size_t which, std::size_t offset, std::size_t length) {
        return std::optional<finding>(finding{&t[which], offset, length});
    };
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    // The first ASCII letter of the run of letters and digits that ends
    // right before the byte at hand, if the run has one: roman_to_iscii reads
    // the run and any ISCII letters after it as one '@' word.
    std::size_t run_letter = none;
    int p2 = -1, p1 = -1; // the two bytes before the byte at hand
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned b = static_cast<unsigned char>(text[i]);
        // A halant or nukta belongs to the consonant right before it; a
        // halant or vowel sign also to a consonant and its nukta.
        const bool after_consonant = consonant(p1);
        const bool after_consonant_nukta = p1 == static_cast<int>(nukta) && consonant(p2);
        if (b == halant && !after_consonant && !after_consonant_nukta)
            return found(lone_halant, i, 1);
        if (b == nukta && !after_consonant) {
            if (p1 == 0xAA || p1 == 0xDF || p1 == 0xA6 || p1 == 0xDB)
                return found(vocalic, i - 1, 2);
            return found(lone_nukta, i, 1);
        }
        if (b == halant && after_consonant_nukta && marked_consonant(p2))
            return found(marked_nukta_halant, i - 2, 3);
        if ((in(b, 0xA1, 0xB2) || vowel_sign(b)) && p1 == static_cast<int>(halant))
            return found(after_halant, i - 1, 2);
        if (vowel_sign(b) && !after_consonant && !after_consonant_nukta)
            return found(lone_sign, i, 1);
        if (ascii_alnum(b) && p1 == '@') return found(at_before_alnum, i - 1, 2);
        if (roman_letter_first(b)) {
            if (run_letter != none)
                return found(letters_before_iscii, run_letter, i - run_letter + 1);
            if (p1 == '@') return found(at_before_iscii, i - 1, 2);
        }
        if (!ascii_alnum(b))
            run_letter = none;
        else if (ascii_letter(b) && run_letter == none)
            run_letter = i;
        p2 = p1;
        p1 = static_cast<int>(b);
    }
    return std::nullopt;
}

} // namespace cnvrt::test::by_design
