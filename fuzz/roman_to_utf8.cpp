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

#include "cnvrt/scanner/scanner.hpp"
#include "cnvrt/utf8/script_tables.hpp"
#include "fuzz/harness.hpp"
#include "tests/roman_to_utf8/in_process.hpp"
#include "tests/roman_to_utf8/model.hpp"
#include "tests/support/text.hpp"

// The conversion sets the yy scanner's rules.
const cnvrt::scanner::rule_set *yy_rules = nullptr;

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace cnvrt;
    namespace run = roman_to_utf8_in_process;
    const int script = size > 0 ? data[0] % utf8::script_count : 0;
    const std::string input = input_of(data, size);
    const std::string out = run::convert(script, input);
    if (fuzz::valid_utf8(input) && !fuzz::valid_utf8(out))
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
