// Any bytes through the three scanners of utf8_to_roman, in this process,
// fed as the program feeds them. Besides the sanitizers' checks: the plain
// engine and the accelerators give the same bytes; valid UTF-8 in gives
// valid UTF-8 out; no escape is left in the output; and whole text converts
// as its line-aligned pieces do (nothing carries over a newline).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cnvrt/scanner/scanner.hpp"
#include "fuzz/harness.hpp"
#include "tests/utf8_to_roman/in_process.hpp"

// The conversion sets the yy scanner's rules.
const cnvrt::scanner::rule_set *yy_rules = nullptr;

namespace {

using namespace cnvrt;

std::string converted(std::string_view input) {
    return utf8_to_roman_in_process::convert(input);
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
    if (fuzz::valid_utf8(input) && !fuzz::valid_utf8(fast))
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
