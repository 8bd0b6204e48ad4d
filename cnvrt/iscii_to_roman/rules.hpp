#pragma once

#include "cnvrt/scanner/rules.hpp"

namespace cnvrt::iscii_to_roman {
// ISCII in, Roman transliteration out: 47 rules and the default rule.
extern const scanner::rule_set rules;
} // namespace cnvrt::iscii_to_roman
