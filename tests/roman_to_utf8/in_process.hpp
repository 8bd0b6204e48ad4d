// roman_to_utf8's conversion run inside the test process (and the fuzz
// target): its input delivered in pieces of a chosen size, with pauses
// between them if asked, its output caught in memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace roman_to_utf8_in_process {

inline constexpr std::size_t whole = static_cast<std::size_t>(-1);

struct feed {
    std::size_t piece = whole;   // at most this many bytes per read
    std::size_t pause_every = 0; // a pause (input_paused) before every that many reads; 0: none
};

// What the program writes for `input` with --script `script` (an index).
std::string convert(int script, std::string_view input, feed how = {});

} // namespace roman_to_utf8_in_process
