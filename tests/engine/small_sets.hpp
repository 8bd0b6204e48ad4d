// Rule sets of the tests' own, small enough that the expected tokens can be
// worked out by hand. A row without an action echoes, as the default rule
// does.
#pragma once

#include <cstddef>
#include <string>

#include "cnvrt/scanner/rules.hpp"
#include "harness.hpp"

namespace cnvrt::test {

// Hands the whole input to the scanner at the first refill.
inline constexpr std::size_t whole = static_cast<std::size_t>(-1);

// Set A: rule 1 'a' 'b' 'c', rule 2 'a', default rule 3.
const scanner::rule_set &set_a();

// Set L, runs: rule 1 'x'+ 'y'; rule 2 'x' 'x' (tied with rule 3 on "xx");
// rule 3 'x'+; rule 4 0x01+ (NUL bytes match it too); default rule 5.
const scanner::rule_set &set_l();

// Set B, two start conditions: rule 1 INITIAL '<' enters X; rule 2 X '>'
// enters INITIAL; rule 3 X 'a'; rule 4 INITIAL 'a'; default rule 5.
inline constexpr int X = 1;
const scanner::rule_set &set_b();

inline token t(int rule, std::string text, int condition = scanner::INITIAL) {
    return {rule, std::move(text), condition, condition};
}

inline std::string xs(std::size_t n) {
    return std::string(n, 'x');
}

} // namespace cnvrt::test
