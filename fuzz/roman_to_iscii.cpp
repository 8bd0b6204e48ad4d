// Bytes through the rules of roman_to_iscii, read from a stream as the
// program reads its standard input: the fuzz bytes themselves, or (when the
// first byte is odd) Roman text that the shared generator builds from the
// bytes after it, with mark runs, nukta and '@' words. Besides the
// sanitizers' checks: the output is the reference model's, the plain engine
// and the accelerator agree, and whole text converts as its line-aligned
// pieces do (for text without a newline that is a second run over the same
// bytes: nothing survives a reset).
#include <cstddef>
#include <cstdint>
#include <string>

#include "cnvrt/roman_to_iscii/rules.hpp"
#include "fuzz/harness.hpp"
#include "tests/roman_to_iscii/model.hpp"
#include "tests/support/text.hpp"

const cnvrt::scanner::rule_set *yy_rules = &cnvrt::roman_to_iscii::rules;

namespace {

std::string input_of(const std::uint8_t *data, std::size_t size) {
    if (size == 0 || (data[0] & 1) == 0)
        return std::string(reinterpret_cast<const char *>(data), size);
    cnvrt::test::byte_choices in(data + 1, size - 1);
    cnvrt::test::roman_text gen(in);
    std::string text;
    while (!in.done())
        gen.unit(text);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace cnvrt;
    const std::string input = input_of(data, size);
    const std::string out = fuzz::convert_checked(roman_to_iscii::rules, input);
    fuzz::check_model(input, out, roman_model::convert(input));
    fuzz::check_line_aligned(roman_to_iscii::rules, input, out);
    return 0;
}
