// A matcher written for clarity alone: at a position it tries every active
// rule, finds every length that the rule's pattern can match there, and
// takes the longest, the lowest rule number among equal lengths. A NUL byte
// counts as 0x01.
#pragma once

#include <string_view>
#include <vector>

#include "cnvrt/scanner/rules.hpp"
#include "harness.hpp"

namespace cnvrt::test {

struct reference_match {
    std::size_t length; // 0: no rule matches
    int rule;
    friend bool operator==(const reference_match &, const reference_match &) = default;
};

// The longest match at the start of `bytes` in start condition `condition`,
// taking `bytes` as the whole input.
reference_match reference_token(const scanner::rule_set &rules, int condition,
                                std::string_view bytes);

// The tokens of the whole input, all in one start condition.
std::vector<token> reference_tokens(const scanner::rule_set &rules, int condition,
                                    std::string_view bytes);

} // namespace cnvrt::test
