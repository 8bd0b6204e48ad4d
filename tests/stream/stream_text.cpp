// Writes deterministic text for the streaming check: lines FIRST ..
// FIRST+COUNT-1 of an endless text, each exactly 64 bytes with its newline,
// so that 2^24 lines are 1 GiB and any run of lines can be written again on
// its own. Line n depends on n alone.
//
//   stream_text iscii|roman FIRST COUNT
//
// iscii: syllables of every consonant with nukta, vowel signs and halants,
// independent vowels, modifiers, ASCII words, digits and punctuation.
// roman: Roman letters with marks, nukta, '@' words, digits and punctuation.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int line_length = 64;

struct random_bits {
    std::uint64_t s;
    explicit random_bits(std::uint64_t seed)
        : s(seed * 0x9E3779B97F4A7C15u + 0x632BE59BD9B4E019u) {}
    unsigned next(unsigned n) { // xorshift64*
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        const std::uint64_t x = (s * 0x2545F4914F6CDD1Du) >> 32;
        return static_cast<unsigned>((x * n) >> 32); // 0 .. n-1 without a division
    }
};

// A few bytes collected in place (a unit is at most 7 bytes).
struct bytes_out {
    char data[16];
    int size = 0;
    void operator+=(char c) { data[size++] = c; }
};

const char roman_letters[] = "kKgGfcCjJFtTdDNwWxXnpPbBmyrlvSRshaAiIuUqeEoO";
const char punctuation[] = " .,;:!?-()";

void iscii_unit(random_bits &r, bytes_out &out) {
    switch (r.next(10)) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4: { // a syllable
        out += static_cast<char>(0xB3 + r.next(0xD8 - 0xB3 + 1));
        if (r.next(8) == 0) out += '\xE9';
        const unsigned shape = r.next(4);
        if (shape == 1) out += '\xE8';
        if (shape >= 2) out += static_cast<char>(0xDA + r.next(0xE7 - 0xDA + 1));
        break;
    }
    case 5:
        out += static_cast<char>(0xA1 + r.next(0xB2 - 0xA1 + 1));
        break;
    case 6:
        out += ' ';
        break;
    case 7: // an ASCII word
        for (unsigned n = 1 + r.next(6); n > 0; --n)
            out += static_cast<char>('a' + r.next(26));
        break;
    case 8:
        out += static_cast<char>('0' + r.next(10));
        break;
    default:
        out += punctuation[r.next(sizeof punctuation - 1)];
        break;
    }
}

void roman_unit(random_bits &r, bytes_out &out) {
    switch (r.next(10)) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        out += roman_letters[r.next(sizeof roman_letters - 1)];
        if (r.next(10) == 0) out += r.next(2) ? 'V' : 'Y';
        if (r.next(12) == 0) out += 'Z';
        break;
    case 6:
        out += ' ';
        break;
    case 7: // an '@' word
        out += '@';
        for (unsigned n = 1 + r.next(5); n > 0; --n)
            out += static_cast<char>('A' + r.next(26));
        break;
    case 8:
        out += "MHz_"[r.next(4)];
        break;
    default:
        out += punctuation[r.next(sizeof punctuation - 1)];
        break;
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4 || (std::strcmp(argv[1], "iscii") != 0 && std::strcmp(argv[1], "roman") != 0)) {
        std::fprintf(stderr, "usage: stream_text iscii|roman FIRST COUNT\n");
        return 2;
    }
    const bool iscii = argv[1][0] == 'i';
    const std::uint64_t first = std::strtoull(argv[2], nullptr, 10);
    const std::uint64_t count = std::strtoull(argv[3], nullptr, 10);
    static char block[1 << 16];
    std::size_t used = 0;
    for (std::uint64_t n = first; n < first + count; ++n) {
        if (used + line_length > sizeof block) {
            if (std::fwrite(block, 1, used, stdout) != used) return 1;
            used = 0;
        }
        random_bits r(n);
        char *line = block + used;
        int size = 0;
        for (;;) {
            bytes_out unit;
            iscii ? iscii_unit(r, unit) : roman_unit(r, unit);
            if (size + unit.size > line_length - 1) break;
            std::memcpy(line + size, unit.data, static_cast<std::size_t>(unit.size));
            size += unit.size;
        }
        std::memset(line + size, ' ', static_cast<std::size_t>(line_length - 1 - size));
        line[line_length - 1] = '\n';
        used += line_length;
    }
    if (std::fwrite(block, 1, used, stdout) != used || std::fflush(stdout) != 0) return 1;
    return 0;
}
