// The automaton built from each rule set, and the scanner running it, against
// the reference matcher: the three programs' rule sets and the small sets of
// these tests. Inputs reach every transition of every state of every start
// condition, and random inputs follow the start conditions that the
// programs' own actions choose.
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cnvrt/iscii_to_roman/rules.hpp"
#include "cnvrt/roman_to_iscii/rules.hpp"
#include "cnvrt/rs_look_ahead/rs_d8_c.hpp"
#include "cnvrt/scanner/automaton.hpp"
#include "harness.hpp"
#include "process.hpp"
#include "reference.hpp"
#include "small_sets.hpp"

using namespace cnvrt::test;
namespace scanner = cnvrt::scanner;

namespace {

struct named_set {
    const char *name;
    const scanner::rule_set &rules;
};

// The keystroke rules run here in the yy scanner: their output goes to the
// yy scanner's output, and their one action of code writes the newline
// there; their tokens are what counts.
std::vector<named_set> all_sets() {
    return {
        {"iscii_to_roman", cnvrt::iscii_to_roman::rules},
        {"roman_to_iscii", cnvrt::roman_to_iscii::rules},
        {"rs_look_ahead", cnvrt::rs_look_ahead::rules},
        {"set_a", set_a()},
        {"set_l", set_l()},
        {"set_b", set_b()},
    };
}

std::unique_ptr<scanner::automaton> built(const scanner::rule_set &rules) {
    auto d = std::make_unique<scanner::automaton>();
    EXPECT_TRUE(scanner::build_automaton(rules, *d));
    return d;
}

// The bytes of each column of a start condition's automaton; NUL, which has
// a column of its own, forms a class of its own.
std::vector<std::vector<char>> classes(const scanner::condition_table &t) {
    std::vector<std::vector<char>> by_column(static_cast<std::size_t>(t.stride));
    for (unsigned b = 0; b < 256; ++b)
        by_column[t.column_of[b]].push_back(static_cast<char>(b));
    std::vector<std::vector<char>> out;
    for (auto &c : by_column)
        if (!c.empty()) out.push_back(std::move(c));
    return out;
}

// For each state (by row offset) a shortest byte string that leads to it
// from the start state.
std::vector<std::pair<std::int32_t, std::string>> paths(const scanner::condition_table &t) {
    std::vector<std::pair<std::int32_t, std::string>> found{{t.start, ""}};
    std::vector<bool> seen(static_cast<std::size_t>(t.states), false);
    seen[static_cast<std::size_t>(t.start / t.stride)] = true;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const auto [row, path] = found[i];
        for (unsigned b = 1; b < 256; ++b) {
            const std::int32_t next = t.rows[row + t.column_of[b]];
            if (next < 0 || seen[static_cast<std::size_t>(next / t.stride)]) continue;
            seen[static_cast<std::size_t>(next / t.stride)] = true;
            found.push_back({next, path + static_cast<char>(b)});
        }
    }
    return found;
}

char pick(const std::vector<char> &bytes, std::mt19937 &rng) {
    return bytes[rng() % bytes.size()];
}

void expect_same_match(const scanner::automaton &d, const scanner::rule_set &rules, int condition,
                       const std::string &input) {
    for (std::size_t i = 0; i < input.size(); ++i) {
        const scanner::match m =
            scanner::longest_match(d, condition, input.data() + i, input.size() - i);
        const reference_match want =
            reference_token(rules, condition, std::string_view(input).substr(i));
        ASSERT_EQ(static_cast<std::size_t>(m.length), want.length)
            << "at " << i << " of " << hex(input);
        ASSERT_EQ(m.rule, want.rule) << "at " << i << " of " << hex(input);
    }
}

// The tokens of a scan that started in `condition`: each is the reference
// matcher's token in the condition that the scan was in, and the conditions
// follow on from what each token's action left.
void expect_reference_tokens(const scanner::rule_set &rules, int condition,
                             const std::string &input, const scan_result &r) {
    std::size_t at = 0;
    for (const token &k : r.tokens) {
        ASSERT_EQ(k.condition, condition) << "at " << at;
        const reference_match want =
            reference_token(rules, condition, std::string_view(input).substr(at));
        ASSERT_EQ(k.text.size(), want.length) << "at " << at;
        ASSERT_EQ(k.rule, want.rule) << "at " << at;
        ASSERT_EQ(k.text, input.substr(at, k.text.size()));
        at += k.text.size();
        condition = k.after;
    }
    ASSERT_EQ(at, input.size());
    ASSERT_EQ(r.ends, std::vector<int>{condition});
}

} // namespace

// From every state of every start condition, every byte class: the
// automaton's longest match and rule at every position, and the scanner's
// tokens (whole and a byte per refill), are the reference matcher's.
TEST(rule_sets, every_transition) {
    std::mt19937 rng(11);
    for (const named_set &s : all_sets()) {
        SCOPED_TRACE(s.name);
        const auto d = built(s.rules);
        for (int c = 0; c < s.rules.conditions; ++c) {
            SCOPED_TRACE(c);
            const scanner::condition_table &t = d->by_condition[static_cast<std::size_t>(c)];
            const auto cls = classes(t);
            const auto reach = paths(t);
            EXPECT_EQ(reach.size(), static_cast<std::size_t>(t.states))
                << "states no input reaches";
            for (const auto &[row, path] : reach) {
                for (const auto &members : cls) {
                    std::string input = path + pick(members, rng);
                    for (unsigned k = rng() % 4; k > 0; --k)
                        input += pick(cls[rng() % cls.size()], rng);
                    expect_same_match(*d, s.rules, c, input);
                    SCOPED_TRACE(hex(input));
                    const scan_result r = scan(s.rules, input, whole, c);
                    expect_reference_tokens(s.rules, c, input, r);
                    ASSERT_EQ(scan(s.rules, input, 1, c).tokens, r.tokens);
                }
            }
        }
    }
}

// Random inputs, with runs of one class, through the scanner with the
// rules' own start-condition changes: every token is the reference
// matcher's token in the condition the scanner was in, the conditions
// follow on from the actions, and a byte per refill or odd pieces give the
// same tokens as the whole input at once.
TEST(rule_sets, random_inputs) {
    std::mt19937 rng(5);
    for (const named_set &s : all_sets()) {
        SCOPED_TRACE(s.name);
        const auto d = built(s.rules);
        std::vector<std::vector<char>> cls;
        for (int c = 0; c < s.rules.conditions; ++c)
            for (auto &k : classes(d->by_condition[static_cast<std::size_t>(c)]))
                cls.push_back(k);
        std::array<bool, scanner::max_conditions> seen{};
        for (int i = 0; i < 400; ++i) {
            std::string input;
            for (std::size_t n = rng() % 24; n > 0; --n) {
                const auto &k = cls[rng() % cls.size()];
                for (unsigned run = rng() % 4 == 0 ? 1 + rng() % 12 : 1; run > 0; --run)
                    input += pick(k, rng);
            }
            SCOPED_TRACE(hex(input));
            expect_same_match(*d, s.rules, scanner::INITIAL, input);
            const scan_result r = scan(s.rules, input);
            expect_reference_tokens(s.rules, scanner::INITIAL, input, r);
            for (const token &k : r.tokens)
                seen[static_cast<std::size_t>(k.condition)] = true;
            ASSERT_EQ(scan(s.rules, input, 1).tokens, r.tokens) << "a byte per refill";
            ASSERT_EQ(scan(s.rules, input, 2 + rng() % 6).tokens, r.tokens) << "in pieces";
        }
        // The rules' own actions took the scans into every condition.
        for (int c = 0; c < s.rules.conditions; ++c)
            EXPECT_TRUE(seen[static_cast<std::size_t>(c)]) << "no token in condition " << c;
    }
}
