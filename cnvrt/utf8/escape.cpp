#include "cnvrt/utf8/escape.hpp"

#include <cstdint>
#include <cstring>

namespace cnvrt::utf8 {
namespace {

int pending_marker = -1; // a marker whose payload has not come yet

} // namespace

void deliver_unescaped(output::stream &s, const char *bytes, std::size_t n) {
    // Escapes make the text longer: the bytes they stand for fit in place.
    static char decoded[output::capacity];
    std::size_t i = 0;
    while (i < n) {
        std::size_t d = 0;
        while (i < n && d < sizeof decoded) {
            // Most of the Roman text is ASCII: eight bytes at a time while
            // none of them is an escape.
            if (pending_marker < 0) {
                while (i + 8 <= n && d + 8 <= sizeof decoded) {
                    std::uint64_t w;
                    std::memcpy(&w, bytes + i, 8);
                    if (w & 0x8080808080808080u) break;
                    std::memcpy(decoded + d, &w, 8);
                    i += 8;
                    d += 8;
                }
                if (i >= n || d >= sizeof decoded) break;
            }
            const auto b = static_cast<unsigned char>(bytes[i++]);
            if (pending_marker >= 0) {
                decoded[d++] =
                    static_cast<char>(unescaped(static_cast<unsigned>(pending_marker), b));
                pending_marker = -1;
            } else if (is_escape_marker(b)) {
                pending_marker = static_cast<int>(b);
            } else {
                decoded[d++] = static_cast<char>(b);
            }
        }
        output::to_file(s, decoded, d);
    }
}

} // namespace cnvrt::utf8
