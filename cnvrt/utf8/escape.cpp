#include "cnvrt/utf8/escape.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace cnvrt::utf8 {
namespace {

int pending_marker = -1; // a marker whose payload has not come yet

constexpr std::uint64_t high_bits = 0x8080808080808080u;

// Whether the eight bytes of `w` (in memory order) are four escapes, a
// marker then a payload of the range that escape_payload writes.
constexpr bool four_escapes(std::uint64_t w) {
    if constexpr (std::endian::native != std::endian::little) {
        return false;
    } else {
        return (w & 0x00FC00FC00FC00FCu) == 0x00FC00FC00FC00FCu &&
               (w & 0xE000E000E000E000u) == 0x8000800080008000u;
    }
}
// The four bytes that four escapes stand for, in memory order (little
// endian): each pair's marker gives the two bits above the payload's five.
constexpr std::uint32_t unescaped_four(std::uint64_t w) {
    std::uint64_t r =
        ((w & 0x0003000300030003u) << 5) | ((w >> 8) & 0x001F001F001F001Fu) | 0x0080008000800080u;
    r = (r | (r >> 8)) & 0x0000FFFF0000FFFFu;
    r = r | (r >> 16);
    return static_cast<std::uint32_t>(r);
}
static_assert(unescaped_four(0x9FFF80FC9DFE83FDu) == 0xFF80DDA3u);

// Where the bytes from `in` stop being ASCII (at `end` at most): 32 at a
// time, then one by one.
const unsigned char *ascii_end(const unsigned char *in, const unsigned char *end) {
    while (end - in >= 32) {
        std::uint64_t w[4];
        std::memcpy(w, in, sizeof w);
        if (((w[0] | w[1] | w[2] | w[3]) & high_bits) != 0) break;
        in += 32;
    }
    while (in < end && *in < 0x80)
        ++in;
    return in;
}

// A stretch without an escape at least this long goes out as it is, not
// through the decoding copy.
constexpr std::ptrdiff_t direct_min = 4096;

} // namespace

void deliver_unescaped(output::stream &s, const char *bytes, std::size_t n) {
    // Escapes make the text longer: the bytes they stand for fit in place,
    // so a stretch of at most sizeof decoded bytes decodes into it.
    static char decoded[output::capacity];
    const auto *in = reinterpret_cast<const unsigned char *>(bytes);
    const unsigned char *const end = in + n;
    while (in < end) {
        // Text the rules wrote all in Roman letters has no escape at all.
        if (pending_marker < 0) {
            const unsigned char *const ascii = ascii_end(in, end);
            if (ascii == end || ascii - in >= direct_min) {
                output::to_file(s, reinterpret_cast<const char *>(in),
                                static_cast<std::size_t>(ascii - in));
                in = ascii;
                continue;
            }
        }
        const unsigned char *const stretch_end =
            in + std::min<std::size_t>(static_cast<std::size_t>(end - in), sizeof decoded);
        char *d = decoded;
        if (pending_marker >= 0) {
            *d++ = static_cast<char>(unescaped(static_cast<unsigned>(pending_marker), *in++));
            pending_marker = -1;
        }
        // Eight bytes at a time: most of the Roman text is ASCII, and what
        // is copied comes as runs of escapes; in between, the bytes one by
        // one, as far as the next eight (a marker among them with its
        // payload, which lies before stretch_end).
        while (stretch_end - in > 8) {
            std::uint64_t w;
            std::memcpy(&w, in, 8);
            if ((w & high_bits) == 0) {
                std::memcpy(d, &w, 8);
                in += 8;
                d += 8;
            } else if (four_escapes(w)) {
                const std::uint32_t four = unescaped_four(w);
                std::memcpy(d, &four, 4);
                in += 8;
                d += 4;
            } else {
                for (const unsigned char *const next = in + 8; in < next;) {
                    const unsigned b = *in;
                    if (is_escape_marker(b)) {
                        *d++ = static_cast<char>(unescaped(b, in[1]));
                        in += 2;
                    } else {
                        *d++ = static_cast<char>(b);
                        ++in;
                    }
                }
            }
        }
        while (in < stretch_end) {
            const unsigned b = *in++;
            if (!is_escape_marker(b)) {
                *d++ = static_cast<char>(b);
            } else if (in < stretch_end) {
                *d++ = static_cast<char>(unescaped(b, *in++));
            } else {
                pending_marker = static_cast<int>(b); // its payload is in the next block
            }
        }
        output::to_file(s, decoded, static_cast<std::size_t>(d - decoded));
    }
}

} // namespace cnvrt::utf8
