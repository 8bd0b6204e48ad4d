// Any bytes through the rules of roman_to_iscii, read from a stream as the
// program reads its standard input. Besides the sanitizers' checks: whole
// text converts as its line-aligned pieces do (for text without a newline
// that is a second run over the same bytes: nothing survives a reset).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cnvrt/roman_to_iscii/rules.hpp"
#include "fuzz/harness.hpp"

const cnvrt::scanner::rule_set *yy_rules = &cnvrt::roman_to_iscii::rules;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace cnvrt;
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::string out = fuzz::convert(roman_to_iscii::rules, input);
    fuzz::check_line_aligned(roman_to_iscii::rules, input, out);
    return 0;
}
