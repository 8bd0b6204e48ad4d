// iscii_to_roman's rules run inside the test process: the input comes from
// memory through the input-source hook, a given number of bytes per read, and
// the output is collected from the output block.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace cnvrt::test {

struct scan_options {
    std::size_t bytes_per_read = 8192;
    // Called at every read of the scanner with the number of input bytes
    // delivered so far and the output written so far.
    std::function<void(std::size_t delivered, std::string_view written)> on_read;
};

// Converts `input` with a fresh scanner.
std::string convert(std::string_view input, const scan_options &options = {});

} // namespace cnvrt::test
