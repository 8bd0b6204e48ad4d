// The tables compiled into the programs against what the builders make from
// the rows now, field by field, for every rule set of every program: the
// automaton of each condition, the layout of each rule's output, and the
// stream states, steps, start states and sync bytes.
#include <gtest/gtest.h>

#include <memory>

#include "cnvrt/scanner/automaton.hpp"
#include "cnvrt/scanner/compiled.hpp"
#include "cnvrt/scanner/fast/layout.hpp"
#include "cnvrt/scanner/fast/stream_steps.hpp"
#include "cnvrt/tables/registry.hpp"
#include "cnvrt/tables/rule_sets.hpp"

namespace {

using namespace cnvrt;

// One rule set's automaton, output layouts and stream table held together, so that a set filled by
// built and one filled by compiled can be compared part by part.
struct tables {
    scanner::automaton a;
    scanner::fast::layouts l;
    scanner::fast::stream_table s;
};

// The order of the three calls matters: build_stream reads the automaton and the layouts, so both
// must be filled first. A failed build_automaton is reported without ending the function, and the
// later steps still run.
std::unique_ptr<tables> built(const scanner::rule_set &rules) {
    auto t = std::make_unique<tables>();
    EXPECT_TRUE(scanner::build_automaton(rules, t->a));
    scanner::fast::build_layouts(rules, t->l);
    scanner::fast::build_stream(rules, t->a, t->l, t->s);
    return t;
}

std::unique_ptr<tables> compiled(const scanner::compiled_parts &p) {
    auto t = std::make_unique<tables>();
    scanner::use_compiled(p, t->a, &t->l, &t->s);
    return t;
}

// An ASSERT in this helper returns from the helper alone, so the caller still goes on to the
// layouts and the stream. The number of conditions is asserted first because it bounds the
// indexing of both tables.
void expect_same_automaton(const scanner::automaton &want, const scanner::automaton &got) {
    ASSERT_EQ(want.conditions, got.conditions);
    for (int c = 0; c < want.conditions; ++c) {
        SCOPED_TRACE("condition " + std::to_string(c));
        const scanner::condition_table &w = want.by_condition[static_cast<std::size_t>(c)];
        const scanner::condition_table &g = got.by_condition[static_cast<std::size_t>(c)];
        EXPECT_EQ(w.start, g.start);
        EXPECT_EQ(w.stride, g.stride);
        ASSERT_EQ(w.states, g.states);
        for (int b = 0; b < 256; ++b)
            EXPECT_EQ(w.column_of[b], g.column_of[b]) << "byte " << b;
        // The rows are one flat array of states times stride cells: 3 states with a stride of 4
        // give cells 0 to 11. The first differing cell ends the comparison, so a shifted table
        // gives one message instead of one for each cell.
        for (int i = 0; i < w.states * w.stride; ++i)
            ASSERT_EQ(w.rows[i], g.rows[i]) << "cell " << i;
    }
}

// Both by_rule arrays are read up to want.count, so the counts have to agree before the loop.
// Within a rule each field is an EXPECT, which shows all the differing fields of that rule in one
// run.
void expect_same_layouts(const scanner::fast::layouts &want, const scanner::fast::layouts &got) {
    ASSERT_EQ(want.count, got.count);
    for (std::size_t n = 0; n < want.count; ++n) {
        SCOPED_TRACE("rule " + std::to_string(n));
        const scanner::fast::rule_layout &w = want.by_rule[n];
        const scanner::fast::rule_layout &g = got.by_rule[n];
        EXPECT_EQ(w.procedural, g.procedural);
        EXPECT_EQ(w.length, g.length);
        EXPECT_EQ(w.mark_at, g.mark_at);
        EXPECT_EQ(w.mark_factor, g.mark_factor);
        EXPECT_EQ(w.tail_from, g.tail_from);
        EXPECT_EQ(w.enter, g.enter);
        EXPECT_EQ(w.from, g.from);
        EXPECT_EQ(w.literal, g.literal);
        EXPECT_EQ(w.item, g.item);
    }
}

// Compares the per-state fields first, then the steps, the word changes and last the entries for
// the whole table. The asserted state_count bounds the reads of both states and blocks in all the
// loops below.
void expect_same_stream(const scanner::fast::stream_table &want,
                        const scanner::fast::stream_table &got) {
    ASSERT_EQ(want.state_count, got.state_count);
    for (std::size_t i = 0; i < want.state_count; ++i) {
        SCOPED_TRACE("stream state " + std::to_string(i));
        const scanner::fast::stream_state &w = want.states[i];
        const scanner::fast::stream_state &g = got.states[i];
        EXPECT_EQ(w.rule, g.rule);
        EXPECT_EQ(w.condition, g.condition);
        EXPECT_EQ(w.run, g.run);
        EXPECT_EQ(w.stored_before, g.stored_before);
        EXPECT_EQ(w.length, g.length);
        EXPECT_EQ(w.next_condition, g.next_condition);
        EXPECT_EQ(w.ends_at_once, g.ends_at_once);
    }
    // The counter rises only when a step differs, since && skips the increment otherwise. Seven
    // differing steps thus give five separate messages, and the check after the loop reports the
    // total of 7.
    int differing = 0;
    for (std::size_t i = 0; i < want.state_count; ++i)
        for (int b = 0; b < scanner::fast::steps_per_state; ++b)
            if (want.blocks[i].step[b].next != got.blocks[i].step[b].next && ++differing <= 5)
                ADD_FAILURE() << "step " << b << " of state " << i << " differs";
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(want.change_count, got.change_count);
    for (std::size_t i = 0; i < want.state_count; ++i)
        for (int k = 0; k < scanner::fast::changes_per_state; ++k) {
            const scanner::fast::word_change &w = want.blocks[i].change[k];
            const scanner::fast::word_change &g = got.blocks[i].change[k];
            EXPECT_TRUE(w == g) << "word change " << k << " of state " << i;
        }
    EXPECT_EQ(want.stop, got.stop);
    EXPECT_EQ(want.start, got.start);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(want.sync[b], got.sync[b]) << "sync byte " << b;
}

// Goes from the registered rule sets to the compiled ones and counts the entries that agree in
// both the rules and the name. A count of 0 means a set without tables, 2 a set entered twice;
// both fail.
TEST(compiled_tables, every_rule_set_has_its_tables) {
    const auto sets = cnvrt::tables::compiled_sets();
    for (const auto &named : cnvrt::tables::rule_sets()) {
        int found = 0;
        for (const auto &s : sets)
            found += s.rules == named.rules && named.name == s.name;
        EXPECT_EQ(found, 1) << named.name;
    }
}

TEST(compiled_tables, equal_what_the_builders_make_from_the_rows) {
    for (const auto &s : cnvrt::tables::compiled_sets()) {
        SCOPED_TRACE(s.name);
        const auto want = built(*s.rules);
        const auto got = compiled(s.parts);
        expect_same_automaton(want->a, got->a);
        expect_same_layouts(want->l, got->l);
        expect_same_stream(want->s, got->s);
    }
}

// What the loop takes for granted, reading the steps without a check: every
// step leads to a state within the table (the start of its block, a multiple
// of block_slots, plus the place of the step's change, a multiple of
// place_unit below steps_per_state, whose low bits the next byte
// overwrites), the stop state and the start states at their first change;
// and the stop state's change changes nothing.
TEST(compiled_tables, steps_lead_to_states_and_changes_of_the_table) {
    using scanner::fast::block_slots;
    using scanner::fast::place_unit;
    for (const auto &s : cnvrt::tables::compiled_sets()) {
        SCOPED_TRACE(s.name);
        const auto got = compiled(s.parts);
        const scanner::fast::stream_table &t = got->s;
        // Splits a value into a block number (v / block_slots) and a place within the block (v %
        // block_slots). The value state_count * block_slots is the first one refused for its
        // block, as it would begin a block past the last.
        const auto state = [&](std::uint32_t v) {
            return v / block_slots < t.state_count && v % block_slots % place_unit == 0 &&
                   v % block_slots < scanner::fast::steps_per_state;
        };
        // The stop state must pass the general check and also sit at place 0 of its block, which
        // is stricter than what is asked of an ordinary step.
        EXPECT_TRUE(state(t.stop) && t.stop % block_slots == 0);
        EXPECT_TRUE(
            (t.change_into(t.stop) == scanner::fast::word_change{~std::uint64_t{0}, 0, 0, 0}));
        for (int c = 0; c < s.parts.conditions; ++c) {
            const std::uint32_t start = t.start[static_cast<std::size_t>(c)];
            EXPECT_TRUE(state(start) && start % block_slots == 0) << "condition " << c;
        }
        // Counted like the differing steps above: at most five messages for each rule set, then
        // the total.
        int wrong = 0;
        for (std::size_t i = 0; i < t.state_count; ++i)
            for (int b = 0; b < scanner::fast::steps_per_state; ++b)
                if (!state(t.blocks[i].step[b].next) && ++wrong <= 5)
                    ADD_FAILURE() << "step " << b << " of state " << i;
        EXPECT_EQ(wrong, 0);
    }
}

// Tables compiled in and tables built answer the same match at every
// position of a text, through the automaton alone.
TEST(compiled_tables, match_as_the_built_ones) {
    for (const auto &s : cnvrt::tables::compiled_sets()) {
        SCOPED_TRACE(s.name);
        const auto want = built(*s.rules);
        const auto got = compiled(s.parts);
        std::string text;
        // Since 37 is odd, each stretch of 256 positions holds all 256 byte values once. The i /
        // 256 term moves each stretch on by one, so position 0 holds 0 and position 256 holds 1,
        // and the text does not simply repeat every 256 bytes.
        for (int i = 0; i < 4096; ++i)
            text += static_cast<char>((i * 37 + i / 256) & 0xFF);
        // The added zero byte lies after the text and is left out of the lengths passed below.
        // With 4097 bytes in the string, the last start is 4095 (585 steps of 7), where size() - 1
        // - at leaves a length of 1.
        text += '\0';
        for (int c = 0; c < s.parts.conditions; ++c)
            for (std::size_t at = 0; at + 1 < text.size(); at += 7) {
                const auto w =
                    scanner::longest_match(want->a, c, text.data() + at, text.size() - 1 - at);
                const auto g =
                    scanner::longest_match(got->a, c, text.data() + at, text.size() - 1 - at);
                // Length and rule are both compared, because two rules can match the same number
                // of bytes. The first mismatch ends the test.
                ASSERT_EQ(w.length, g.length) << "condition " << c << " at " << at;
                ASSERT_EQ(w.rule, g.rule) << "condition " << c << " at " << at;
            }
    }
}

} // namespace
