// Any bytes through the keystroke driver, one byte at a time, as
// rs_look_ahead hands them to sub_rs. Each byte's output is checked on its
// own: the byte alone always writes what it wrote at a fresh start (nothing
// but the 'a' before it is remembered), and after an 'a' the output is the
// backspace and the pair's result.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cnvrt/rs_look_ahead/rs_d8_c.hpp"
#include "cnvrt/rs_look_ahead/sub_rs.hpp"
#include "fuzz/harness.hpp"

namespace {

using namespace std::string_view_literals;

void fresh_start(FILE *sink) {
    cnvrt::rs_look_ahead::reset_scanner();
    sub_rs_reset();
    rsout = sink; // bound at the next call of the scanner
}

// What each byte writes at a fresh start.
std::array<std::string, 256> alone_outputs() {
    std::array<std::string, 256> alone;
    for (unsigned b = 0; b < 256; ++b) {
        cnvrt::fuzz::caught out;
        fresh_start(out.stream);
        sub_rs(static_cast<char>(b));
        alone[b] = out.bytes();
        const std::string_view want_newline = "\n", want_nothing = "";
        const bool ok = b == '\n' ? alone[b] == want_newline
                        : b == 0  ? alone[b] == want_nothing
                                  : alone[b].size() == 1;
        if (!ok) {
            const char in[1] = {static_cast<char>(b)};
            cnvrt::fuzz::fail("one byte alone writes not exactly one byte",
                              {{"input", std::string_view(in, 1)}, {"output", alone[b]}});
        }
    }
    return alone;
}

bool is_letter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace cnvrt;
    static const std::array<std::string, 256> alone = alone_outputs();
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    fuzz::caught out;
    fresh_start(out.stream);
    bool after_a = false;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char c = data[i];
        const std::size_t start = out.length();
        sub_rs(static_cast<char>(c));
        const std::string_view got = out.since(start);
        bool ok;
        if (!after_a)
            ok = got == alone[c];
        else if (c == '\n')
            ok = got == "\n\b\xA4"sv;
        else if (c == 0)
            ok = got == "\b\xA4"sv;
        else if (got == "\b\xA4"sv.data() + alone[c])
            ok = true;
        else
            ok = is_letter(c) && got.size() == 2 && got[0] == '\b'; // 'a' and a vowel: one code
        if (!ok)
            fuzz::fail("a keystroke wrote the wrong bytes",
                       {{"input up to the byte", input.substr(0, i + 1)}, {"its output", got}});
        after_a = c == 'a';
    }
    return 0;
}
