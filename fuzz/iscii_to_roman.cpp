// Any bytes through the rules of iscii_to_roman, read from a stream as the
// program reads its standard input. Besides the sanitizers' checks: every
// ISCII unit leaves as ASCII (only the bytes the rules copy pass through raw),
// and whole text converts as its line-aligned pieces do.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cnvrt/iscii_to_roman/letter_table.hpp"
#include "cnvrt/iscii_to_roman/rules.hpp"
#include "fuzz/harness.hpp"

const cnvrt::scanner::rule_set *yy_rules = &cnvrt::iscii_to_roman::rules;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace cnvrt;
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::string out = fuzz::convert(iscii_to_roman::rules, input);
    for (const char c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && !iscii_to_roman::I_OTHER.has(b))
            fuzz::fail("an ISCII letter byte left unconverted",
                       {{"input", input}, {"output", out}});
    }
    fuzz::check_line_aligned(iscii_to_roman::rules, input, out);
    return 0;
}
