// The decoder at the program's output: every escape pair becomes its byte,
// everything else passes as it is, however the bytes are cut into blocks
// (a pair between two blocks), against a decoder that takes one byte at a
// time.
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "bytes.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/utf8/escape.hpp"

namespace {

using cnvrt::test::hex;
namespace utf8 = cnvrt::utf8;

// One byte at a time: a marker takes the byte after it, whatever it is.
std::string one_by_one(const std::string &in) {
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const auto b = static_cast<unsigned char>(in[i]);
        if (utf8::is_escape_marker(b) && i + 1 < in.size())
            out +=
                static_cast<char>(utf8::unescaped(b, static_cast<unsigned char>(in[++i])) & 0xFF);
        else
            out += in[i];
    }
    return out;
}

std::string escaped(const std::string &bytes) {
    std::string out;
    for (const unsigned char b : bytes) {
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else {
            out += static_cast<char>(utf8::escape_marker(b));
            out += static_cast<char>(utf8::escape_payload(b));
        }
    }
    return out;
}

// What the decoder writes for `in` handed over in blocks of `block` bytes.
std::string decoded(const std::string &in, std::size_t block) {
    static cnvrt::output::stream s;
    char *mem = nullptr;
    std::size_t size = 0;
    s.file = open_memstream(&mem, &size);
    for (std::size_t at = 0; at < in.size(); at += block)
        utf8::deliver_unescaped(s, in.data() + at, std::min(block, in.size() - at));
    std::fclose(s.file);
    s.file = nullptr;
    std::string out(mem, size);
    std::free(mem);
    return out;
}

} // namespace

// Runs of escapes of every length and alignment, among ASCII; a marker
// before a byte that is no payload (the decoder does not check).
TEST(escape, decodes_at_every_block_size) {
    std::string all;
    for (int b = 0x80; b <= 0xFF; ++b)
        all += static_cast<char>(b);
    const std::string cases[] = {
        escaped(all),
        escaped("ka" + all + "@k"),
        escaped("\xe0\xa4\x95\xe0\xa4\xbe k\xe0\xa5\xa4k\xe0\xa5\xa4"),
        escaped(std::string(40, 'a') + "\xf0\x9f\x98\x80" + std::string(9, 'b') + "\xb3\xe9\xb3"),
        escaped("x\xff\x80\xbf\xc0 \xe9\xb3\xe9\xb3\xe9\xb3\xe9\xb3\xe9\xb3\xe9\xb3 y"),
        "\xfc\x41\xfd\xfe\xff\xa0\xfc\x9f\xfe\x80"
        "abcdefgh\xfd\x9f",
        "abc\x80\x9f\xa0\xfb" + escaped("\xe9\xb3\xe9\xb3\xe9"),
    };
    for (const std::string &in : cases) {
        SCOPED_TRACE(hex(in));
        const std::string want = one_by_one(in);
        for (std::size_t block = 1; block <= in.size(); ++block)
            ASSERT_EQ(hex(decoded(in, block)), hex(want)) << "blocks of " << block;
    }
    EXPECT_EQ(decoded(escaped(all), 7), all);
}

// Long random text of ASCII and copied bytes, longer than the decoder's
// own block, in blocks as the output stream hands them on; with runs of
// ASCII long enough to go out as they are, and none copied at all.
TEST(escape, long_random_text) {
    std::mt19937 rng(11);
    const struct {
        int copied_share;
        unsigned longest_run;
    } kinds[] = {{1, 20}, {50, 20}, {99, 20}, {30, 9000}, {0, 20}};
    for (const auto [copied_share, longest_run] : kinds) {
        std::string bytes;
        while (bytes.size() < 300000) {
            const auto run = 1 + rng() % longest_run;
            const bool copy = static_cast<int>(rng() % 100) < copied_share;
            for (unsigned k = 0; k < run; ++k)
                bytes += static_cast<char>(copy ? 0x80 + rng() % 128 : 0x20 + rng() % 95);
        }
        const std::string in = escaped(bytes);
        for (const std::size_t block : {std::size_t{65536}, std::size_t{4097}, std::size_t{13}})
            ASSERT_EQ(decoded(in, block), bytes) << copied_share << "% copied, blocks of " << block;
    }
}
