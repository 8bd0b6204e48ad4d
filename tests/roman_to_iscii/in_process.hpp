// roman_to_iscii's rules run inside the test process: fast enough to feed
// every byte pair through the real scanner, one independent input at a time.
#pragma once

#include <string>
#include <string_view>

namespace in_process {

// The bytes that the rules write for `input`, scanned from program start to
// the end of input.
std::string convert(std::string_view input);

} // namespace in_process
