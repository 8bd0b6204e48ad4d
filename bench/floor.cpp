// The floor of the benchmarks: the least work a filter that looks at every
// byte can do. Reads standard input in 64 KiB blocks, maps each byte through
// a 256-entry table and writes the block. No converter can run faster than
// this on the same machine; the runner gives each converter's throughput as
// a share of it.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Upper case to lower case and back, every other byte as it is: a table the
// compiler cannot fold away.
constexpr std::array<unsigned char, 256> make_table() {
    std::array<unsigned char, 256> t{};
    for (unsigned b = 0; b < 256; ++b) {
        const bool letter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        t[b] = static_cast<unsigned char>(letter ? b ^ 0x20 : b);
    }
    return t;
}

constexpr std::array<unsigned char, 256> table = make_table();

bool write_all(const char *p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = write(STDOUT_FILENO, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

} // namespace

int main() {
    static char block[1 << 16];
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, block, sizeof block);
        if (n == 0) return 0;
        if (n < 0) {
            if (errno == EINTR) continue;
            std::fprintf(stderr, "floor: read error: %s\n", std::strerror(errno));
            return 2;
        }
        for (ssize_t i = 0; i < n; ++i)
            block[i] = static_cast<char>(table[static_cast<unsigned char>(block[i])]);
        if (!write_all(block, static_cast<std::size_t>(n))) {
            std::fprintf(stderr, "floor: write error: %s\n", std::strerror(errno));
            return 2;
        }
    }
}
