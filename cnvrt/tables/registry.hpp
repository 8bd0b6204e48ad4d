// The tables compiled for every rule set (cnvrt_make_tables writes the
// list), for the test that compares them with what the builders make from
// the rows and for cnvrt_print_tables --compiled.
#pragma once

#include <vector>

#include "cnvrt/scanner/compiled.hpp"

namespace cnvrt::tables {

struct compiled_set {
    const char *name;
    const scanner::rule_set *rules;
    scanner::compiled_parts parts;
};

std::vector<compiled_set> compiled_sets();

} // namespace cnvrt::tables
