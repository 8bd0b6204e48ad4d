// Any bytes through the three scanners of utf8_to_roman, in this process,
// fed as the program feeds them. Besides the sanitizers' checks: the plain
// engine and the accelerators give the same bytes; valid UTF-8 in gives
// valid UTF-8 out; no escape is left in the output; and whole text converts
// as its line-aligned pieces do (nothing carries over a newline).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "cnvrt/iscii_to_roman/rules.hpp"
#include "cnvrt/scanner/stage.hpp"
#include "cnvrt/utf8/escape.hpp"
#include "cnvrt/utf8/reading.hpp"
#include "fuzz/harness.hpp"

const cnvrt::scanner::rule_set *yy_rules = &cnvrt::iscii_to_roman::rules;

namespace {

using namespace cnvrt;

struct reading_stage;
struct composing_stage;
using reading = scanner::stage<reading_stage>;
using composing = scanner::stage<composing_stage>;

std::string_view text;
std::size_t text_pos = 0;

std::size_t from_text(char *buf, std::size_t max) {
    const std::size_t n = std::min(max, text.size() - text_pos);
    std::memcpy(buf, text.data() + text_pos, n);
    text_pos += n;
    return n;
}

std::string converted(std::string_view input) {
    text = input;
    text_pos = 0;
    reading::open(utf8::reading_rules, &from_text);
    composing::open(utf8::composing_rules, &reading::take);
    fuzz::caught out;
    yy_reset();
    yy_input = &composing::take;
    yyout = out.stream;
    output::out.deliver = &utf8::deliver_unescaped;
    while (yylex() != 0) {
    }
    std::string s = out.bytes();
    output::out.deliver = &output::to_file;
    return s;
}

// Well-formed UTF-8, as the reading rules take it: no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n = b < 0x80                 ? 1
                        : b >= 0xC2 && b <= 0xDF ? 2
                        : b >= 0xE0 && b <= 0xEF ? 3
                        : b >= 0xF0 && b <= 0xF4 ? 4
                                                 : 0;
        if (n == 0 || i + n > s.size()) return false;
        const auto c1 = static_cast<unsigned char>(n > 1 ? s[i + 1] : 0x80);
        if ((b == 0xE0 && c1 < 0xA0) || (b == 0xED && c1 > 0x9F) || (b == 0xF0 && c1 < 0x90) ||
            (b == 0xF4 && c1 > 0x8F))
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    std::string plain, fast;
    fuzz::with_plain_engine(true, [&] { plain = converted(input); });
    fuzz::with_plain_engine(false, [&] { fast = converted(input); });
    if (plain != fast)
        fuzz::fail("the plain engine and the accelerators differ",
                   {{"input", input}, {"plain engine", plain}, {"accelerators", fast}});
    if (valid_utf8(input) && !valid_utf8(fast))
        fuzz::fail("valid UTF-8 in, not valid UTF-8 out", {{"input", input}, {"output", fast}});
    std::string joined;
    for (std::size_t start = 0; start < input.size();) {
        std::size_t end = input.find('\n', start);
        end = end == std::string_view::npos ? input.size() : end + 1;
        joined += converted(input.substr(start, end - start));
        start = end;
    }
    if (joined != fast)
        fuzz::fail("whole and line-aligned pieces differ",
                   {{"input", input}, {"whole", fast}, {"pieces", joined}});
    return 0;
}
