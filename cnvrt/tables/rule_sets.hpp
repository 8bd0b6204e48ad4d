// Every rule set that a program scans with, by the name its compiled tables
// go under, and how the program's code names it.
#pragma once

#include <string>
#include <vector>

#include "cnvrt/scanner/rules.hpp"

namespace cnvrt::tables {

struct named_rule_set {
    std::string name;       // of the tables: a C++ name
    std::string expression; // the rule set in C++, as the program's code names it
    std::string header;     // that declares it
    const scanner::rule_set *rules;
};

std::vector<named_rule_set> rule_sets();

} // namespace cnvrt::tables
