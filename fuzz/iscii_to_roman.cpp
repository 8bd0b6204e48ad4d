// Bytes through the rules of iscii_to_roman, read from a stream as the
// program reads its standard input: the fuzz bytes themselves, or (when the
// first byte is odd) ISCII text with everything that the shared generator
// builds from the bytes after it. Besides the sanitizers' checks: the output
// is the reference model's, the plain engine and the accelerator agree,
// every ISCII unit leaves as ASCII (only the bytes the rules copy pass
// through raw), and whole text converts as its line-aligned pieces do.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cnvrt/iscii_to_roman/letter_table.hpp"
#include "cnvrt/iscii_to_roman/rules.hpp"
#include "fuzz/harness.hpp"
#include "tests/iscii_to_roman/model.hpp"
#include "tests/support/text.hpp"

const cnvrt::scanner::rule_set *yy_rules = &cnvrt::iscii_to_roman::rules;

namespace {

std::string input_of(const std::uint8_t *data, std::size_t size) {
    if (size == 0 || (data[0] & 1) == 0)
        return std::string(reinterpret_cast<const char *>(data), size);
    cnvrt::test::byte_choices in(data + 1, size - 1);
    cnvrt::test::iscii_text gen(in, {.by_design_percent = 30});
    std::string text;
    while (!in.done())
        gen.unit(text);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace cnvrt;
    const std::string input = input_of(data, size);
    const std::string out = fuzz::convert_checked(iscii_to_roman::rules, input);
    fuzz::check_model(input, out, test::model::convert(input));
    for (const char c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && !iscii_to_roman::I_OTHER.has(b))
            fuzz::fail("an ISCII letter byte left unconverted",
                       {{"input", input}, {"output", out}});
    }
    fuzz::check_line_aligned(iscii_to_roman::rules, input, out);
    return 0;
}
