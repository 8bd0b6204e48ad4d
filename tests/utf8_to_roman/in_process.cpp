/*
 * Runs the converter on a string by giving it a read callback over that string and a memory stream
 * for its output. The callback has no context argument, so its position lives in one file-wide
 * `source`, and conversions must not overlap.
 */
#include "in_process.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cnvrt/scanner/engine.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/utf8_to_roman/converter.hpp"

namespace utf8_to_roman_in_process {
namespace {

struct source {
    std::string_view unread;
    feed how;
    std::size_t reads = 0;
};
source in;

std::size_t from_memory(char *buf, std::size_t max) {
    // Paused calls count too: with pause_every 3, calls 1 to 3 deliver bytes and call 4 pauses.
    if (in.how.pause_every && ++in.reads % (in.how.pause_every + 1) == 0)
        return cnvrt::scanner::input_paused;
    // Gives 0 once nothing is unread, which marks the end of the input.
    const std::size_t n = std::min({max, in.how.piece, in.unread.size()});
    std::memcpy(buf, in.unread.data(), n);
    in.unread.remove_prefix(n);
    return n;
}

// Where the output block points between conversions, so that the flush at
// exit never meets a closed stream.
FILE *idle_sink() {
    static FILE *sink = std::fopen("/dev/null", "w");
    if (sink == nullptr) std::abort();
    return sink;
}

} // namespace

std::string convert(std::string_view input, feed how) {
    in = source{input, how, 0};
    char *data = nullptr;
    std::size_t size = 0;
    FILE *out = open_memstream(&data, &size);
    if (out == nullptr) std::abort();
    if (!cnvrt::utf8_to_roman::convert(&from_memory, out)) std::abort();
    // Flush while the block still points at `out`, then rebind, then close: fclose() is what
    // settles `data` and `size`.
    cnvrt::output::flush();
    cnvrt::output::bind(idle_sink());
    std::fclose(out);
    std::string bytes(data, size);
    std::free(data);
    return bytes;
}

} // namespace utf8_to_roman_in_process
