// utf8_to_roman's conversion run inside the test process (and the fuzz
// targets): its input delivered in pieces of a chosen size, with pauses
// between them if asked, its output caught in memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8_to_roman_in_process {

inline constexpr std::size_t whole = static_cast<std::size_t>(-1);

struct feed {
    std::size_t piece = whole;   // at most this many bytes per read
    std::size_t pause_every = 0; // a pause (input_paused) before every that many reads; 0: none
};

// What the program writes for `input`.
std::string convert(std::string_view input, feed how = {});

} // namespace utf8_to_roman_in_process
