// Bytes through roman_to_utf8's two scanners, in process, in the script that
// the first byte picks: the fuzz bytes themselves, or (the first byte's top
// bit set) Roman text of the shared generator with UTF-8 and bytes that are
// not UTF-8 among its units. Besides the sanitizers' checks: valid UTF-8 in
// gives valid UTF-8 out; the output is the reference model's (the script
// tables read code by code after roman_to_iscii's model); the plain engine
// writes what the accelerators write; and the input given in pieces of a
// size the bytes choose, with pauses between them, gives the same output.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cnvrt/utf8/script_tables.hpp"
#include "fuzz/harness.hpp"
#include "tests/roman_to_utf8/in_process.hpp"
#include "tests/roman_to_utf8/model.hpp"
#include "tests/support/text.hpp"

namespace {

const char *const copied[] = {"\xE0\xA5\xA4", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xE2\x80\x8D",
                              "\x80",         "\xE0\xA4", "\xED\xA0\x80",     "\xFF"};

std::string input_of(const std::uint8_t *data, std::size_t size) {
    if (size < 2 || (data[0] & 0x80) == 0)
        return std::string(reinterpret_cast<const char *>(data + (size > 0)), size - (size > 0));
    cnvrt::test::byte_choices in(data + 2, size - 2);
    cnvrt::test::roman_text gen(in, {.longest_mark_run = 20, .longest_at_word = 20});
    std::string text;
    while (!in.done()) {
        if (in.chance(15))
            text += copied[in.pick(sizeof copied / sizeof copied[0])];
        else
            gen.unit(text);
    }
    return text;
}

// Whether `s` is UTF-8: no stray or missing continuation byte, no overlong
// form, no surrogate, nothing above U+10FFFF.
bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int more;
        char32_t cp, least;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            more = 1, cp = b & 0x1F, least = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2, cp = b & 0x0F, least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3, cp = b & 0x07, least = 0x10000;
        } else {
            return false;
        }
        for (int k = 1; k <= more; ++k) {
            if (i + static_cast<std::size_t>(k) >= s.size()) return false;
            const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) return false;
            cp = cp << 6 | (c & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace cnvrt;
    namespace run = roman_to_utf8_in_process;
    const int script = size > 0 ? data[0] % utf8::script_count : 0;
    const std::string input = input_of(data, size);
    const std::string out = run::convert(script, input);
    if (valid_utf8(input) && !valid_utf8(out))
        fuzz::fail("valid UTF-8 in, not UTF-8 out", {{"input", input}, {"output", out}});
    if (const auto want = roman_to_utf8_model::convert(script, input))
        fuzz::check_model(input, out, *want);
    std::string plain;
    fuzz::with_plain_engine(true, [&] { plain = run::convert(script, input); });
    if (plain != out)
        fuzz::fail("the plain engine and the accelerators differ",
                   {{"input", input}, {"plain engine", plain}, {"accelerators", out}});
    const std::size_t piece = size > 1 ? 1 + data[1] % 13 : 1;
    const std::string pieces = run::convert(script, input, run::feed{piece, piece % 3});
    if (pieces != out)
        fuzz::fail("whole and in pieces differ",
                   {{"input", input}, {"whole", out}, {"pieces", pieces}});
    return 0;
}
