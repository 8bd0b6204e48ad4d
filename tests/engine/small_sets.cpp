/*
 * Keeps three small rule tables as file-local constants and hands them out by reference, so tests
 * share the same objects.
 */
#include "small_sets.hpp"

#include "cnvrt/scanner/scanner.hpp"

namespace cnvrt::test {
namespace {

using scanner::all_conditions;
using scanner::any_byte;
using scanner::in;
using scanner::INITIAL;
using scanner::lit;
using scanner::plus;
using scanner::rule;
using scanner::rule_set;

// On "abd" rule 1 fails at 'd', so the match falls back to rule 2 on "a", and rule 3 takes 'b' and
// 'd' singly.
const rule set_a_rows[] = {
    {1, {lit('a'), lit('b'), lit('c')}, nullptr},
    {2, {lit('a')}, nullptr},
    {3, all_conditions, {any_byte}, nullptr},
};
const rule_set set_a_rules{set_a_rows, 1, {}};

// "xx" fits rules 2 and 3 equally and goes to the lower number; "xxx" is longer under rule 3.
const rule set_l_rows[] = {
    {1, {plus(lit('x')), lit('y')}, nullptr}, {2, {lit('x'), lit('x')}, nullptr},
    {3, {plus(lit('x'))}, nullptr},           {4, {plus(lit(0x01))}, nullptr},
    {5, all_conditions, {any_byte}, nullptr},
};
const rule_set set_l_rules{set_l_rows, 1, {}};

// The empty actions of rules 3 and 4 write nothing, whereas the null action of rule 5 echoes.
const rule set_b_rows[] = {
    {1, in(INITIAL), {lit('<')}, [] { yy_begin(X); }},
    {2, in(X), {lit('>')}, [] { yy_begin(INITIAL); }},
    {3, in(X), {lit('a')}, [] {}},
    {4, in(INITIAL), {lit('a')}, [] {}},
    {5, all_conditions, {any_byte}, nullptr},
};
// The count covers INITIAL and X, so X must stay below it.
const rule_set set_b_rules{set_b_rows, 2, {}};

} // namespace

const scanner::rule_set &set_a() {
    return set_a_rules;
}
const scanner::rule_set &set_l() {
    return set_l_rules;
}
const scanner::rule_set &set_b() {
    return set_b_rules;
}

} // namespace cnvrt::test
