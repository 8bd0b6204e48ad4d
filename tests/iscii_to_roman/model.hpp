// A second, independent account of iscii_to_roman for the tests: the byte
// classes and the letter table written out again, and a token splitter that
// follows, at each position, the decision of what one token is (a letter run,
// an '@' word, a consonant with what may follow it, a vowel or sign with a
// nukta, a single byte). It shares no code or table with the program, so the
// two can be checked against each other on any input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cnvrt::test::model {

enum class kind {
    letter,       // ASCII letters
    at,           // '@'
    modifier,     // chandrabindu, anusvara, visarga
    vowel,        // independent vowels written with their own letter
    vowel_v,      // short E, short O: the letter above, then 'V'
    vowel_y,      // candra E, candra O: the letter below, then 'Y'
    consonant,    // consonants written with their own letter
    consonant_y,  // NNNA, YYA, RRA, LLA: the letter below, then 'Y'
    consonant_yy, // LLLA: the letter two below, then 'Y' 'Y'
    sign,         // vowel signs written with their own letter
    sign_v,       // short E, short O signs
    sign_y,       // candra E, candra O signs
    halant,
    nukta,
    other, // copied unchanged
};

kind class_of(unsigned char b);

// The letter of ISCII code x, 0xA1 <= x <= 0xEA.
char letter(unsigned x);

// The 74 entries of the letter table, codes 0xA1..0xEA in order, mark entries
// and the entries of 0xD9 and 0xEA included.
std::string letter_table();

// What a byte of a converting class is written as when it stands alone:
// its letter with the class's marks, and 'a' after a consonant.
std::string alone(unsigned char b);

struct token {
    std::size_t length;
    std::string out;
};

// The token that begins at `pos` (pos < input.size()).
token next_token(std::string_view input, std::size_t pos);

// The whole input split into tokens.
std::vector<token> tokens(std::string_view input);

// The converted input.
std::string convert(std::string_view input);

} // namespace cnvrt::test::model
