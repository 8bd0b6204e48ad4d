// The tables of cases: each case alone in process, and all cases of a group
// through the program, one case per line, and where the group asks for it
// each case also as a run of its own.
#include <gtest/gtest.h>

#include "cases.hpp"
#include "in_process.hpp"
#include "model.hpp"
#include "process.hpp"

namespace cnvrt::test {
namespace {

void expect_in_process(const group &g) {
    for (const conversion &c : g.cases)
        EXPECT_EQ(hex(convert(c.in)), hex(c.out)) << g.name << ": " << c.what;
}

// A line end ends every token and passes through itself, so a case followed
// by one converts as it does alone.
void expect_in_one_run(const group &g) {
    std::string in, out;
    for (const conversion &c : g.cases) {
        in += c.in + "\n";
        out += c.out + "\n";
    }
    const run_result r = run(iscii_to_roman(), in);
    EXPECT_EQ(r.exit_status, 0) << g.name;
    EXPECT_EQ(r.err, "") << g.name;
    EXPECT_EQ(hex(r.out), hex(out)) << g.name;
}

void expect_each_run(const group &g) {
    for (const conversion &c : g.cases) {
        const run_result r = run(iscii_to_roman(), c.in);
        EXPECT_EQ(r.exit_status, 0) << g.name << ": " << c.what;
        EXPECT_EQ(r.err, "") << g.name << ": " << c.what;
        EXPECT_EQ(hex(r.out), hex(c.out)) << g.name << ": " << c.what;
    }
}

TEST(iscii_to_roman_cases, rule_examples_in_process) {
    expect_in_process(rule_examples());
}
TEST(iscii_to_roman_cases, rule_examples_through_program) {
    expect_in_one_run(rule_examples());
    expect_each_run(rule_examples());
}

TEST(iscii_to_roman_cases, groups_in_process) {
    for (const group &g : groups())
        expect_in_process(g);
}
TEST(iscii_to_roman_cases, groups_through_program) {
    for (const group &g : groups()) {
        expect_in_one_run(g);
        if (g.each_alone) expect_each_run(g);
    }
}

// The tables and the reference model are written apart; they must agree, or
// one of them is wrong.
TEST(iscii_to_roman_cases, model_agrees_with_tables) {
    std::vector<group> all = groups();
    all.push_back(rule_examples());
    for (const group &g : all)
        for (const conversion &c : g.cases)
            EXPECT_EQ(hex(model::convert(c.in)), hex(c.out)) << g.name << ": " << c.what;
}

} // namespace
} // namespace cnvrt::test
