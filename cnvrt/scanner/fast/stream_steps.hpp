// The stream steps: the automaton of all start conditions as one stream of
// states, for the stream accelerator, which takes one step per input byte
// and never restarts per token. In a state whose rule settles the token at a
// byte that continues no match, that byte's step leads straight to the next
// token's state in the condition that the rule leaves current, as a
// boundary step.
//
// The loop keeps the open token's fixed output in one 8-byte word and
// stores it after every byte (a longer match overwrites it). A step changes
// the word as (word & keep) + delta: it keeps the bytes that the new state's
// rule takes over from the old one (look-ups of earlier token bytes), sets
// the literals and the look-up of the byte just read, and counts a further
// mark into the marked byte. A boundary step keeps nothing and first moves
// the output position past the token it ends (`advance` bytes). A tail that
// can grow without end is stored as it grows: its steps move the output
// position past all of the token's output but the last byte, which the word
// holds.
//
// A NUL byte is data here (the loop knows where the held bytes end): it
// takes the step of 0x01 with its own value in the output. Steps the loop
// does not take itself have no next state: out of a state that matches no
// rule (the token needs going back) or whose rule has a procedural action,
// and into a state whose output the word cannot be brought to by one step.
// The plain engine takes those tokens.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "cnvrt/scanner/automaton.hpp"
#include "cnvrt/scanner/fast/layout.hpp"

namespace cnvrt::scanner::fast {

// The steps as one array by step (the state's first step + the byte): the
// next state, as the index of its first step (its number times
// steps_per_state) plus the place of the step's change among the state's;
// 4 bytes a step, so that a state's 256 steps take 1 KiB and the states that
// text keeps coming back to stay in the L1 cache. The loop writes the next
// byte into the low bits of the next state to find the step after, and reads
// the change of the word at the next state's own value, scaled: the next
// state is all that each byte waits for, and a step is one read of it and
// three of its change, with nothing to work out in between.
//
// So a state holds the changes of the steps into it, changes_per_state of
// them (32 bytes each: 1 KiB a state, at the same index as its steps, times
// 4 bytes where a step is 1); a state that more changes lead into is laid
// out as several copies with the same steps, each holding some of them.
// The place of a change is a multiple of steps_per_state / changes_per_state,
// so that the value, times 4, is its offset in bytes.
//
// A step the loop does not take leads to the stop state, the last one,
// whose steps lead to itself and whose one change changes nothing: the loop
// may take several steps before it looks whether it stopped, and then finds
// the byte it stopped at by going the states again.
// The output position moves `advance` bytes (stored for good), then the word
// becomes (word & keep) + delta.
struct word_change {
    std::uint64_t keep;
    std::uint64_t delta;
    std::uint64_t advance;
    std::uint64_t boundary; // 1: the byte starts a new token
};
static_assert(sizeof(word_change) == 32);

struct stream_step {
    std::uint32_t next; // the next state's first step + its change's place; stop: the loop stops
};
static_assert(sizeof(stream_step) == 4);

inline constexpr int steps_per_state = 256;
inline constexpr int changes_per_state = 32;
// A step's value, times this, is the offset in bytes of its change.
inline constexpr int change_scale =
    static_cast<int>(sizeof(word_change)) * changes_per_state / steps_per_state;
static_assert(change_scale == 4);

// The step for byte `b` after the step whose value is `s`.
inline std::size_t step_at(std::size_t s, unsigned char b) {
    return (s & ~std::size_t{steps_per_state - 1}) | b;
}

struct stream_state {
    std::int32_t rule = 0;      // 0: the bytes match no rule (one of them, where states merged)
    std::int32_t condition = 0; // the condition the state belongs to
    // A token whose output the loop writes in part before it ends (a tail
    // that can grow without end) has stored_before + its length bytes of it
    // in front of the word.
    bool run = false;
    std::int32_t stored_before = 0;
    std::uint8_t length = 0;         // bytes in the word
    std::uint8_t next_condition = 0; // current once the token has ended
    bool ends_at_once = false;       // no byte continues the token, which the loop ends
};

// The stream states as the loop reads them: where build_stream put them,
// or compiled into the program (compiled.hpp).
struct stream_table {
    const stream_step *step = nullptr;    // by step
    const word_change *changes = nullptr; // changes_per_state by state
    std::size_t change_count = 0;         // the different ones among them
    const stream_state *states = nullptr; // by state number; the last is the stop state
    std::size_t state_count = 0;
    std::uint32_t stop = 0; // the stop state's first step
    // The first step of each condition's start state; stop where the rule
    // set leaves the condition out.
    std::array<std::uint32_t, max_conditions> start{};
    // By byte: 1 + the condition that every token after it starts in, when
    // from every state the byte ends its token with it, 0 otherwise.
    const std::uint8_t *sync = nullptr;

    // What build_stream makes.
    std::vector<stream_step> built_step;
    std::vector<word_change> built_changes;
    std::vector<stream_state> built_states;
    std::array<std::uint8_t, 256> built_sync{};

    stream_table() = default;
    stream_table(const stream_table &) = delete; // the pointers are into the vectors
    stream_table &operator=(const stream_table &) = delete;

    std::size_t step_count() const { return state_count * steps_per_state; }
    // The change of the step whose value is `next`.
    const word_change &change_into(std::uint32_t next) const {
        return changes[next * change_scale / sizeof(word_change)];
    }
    const word_change &change_of(std::size_t at) const { return change_into(step[at].next); }
    // The state whose first step is `s`.
    const stream_state &state_at(std::size_t s) const { return states[s / steps_per_state]; }
};

void build_stream(const rule_set &rules, const automaton &a, const layouts &l, stream_table &out);

// The stream states in readable form: per state its token's rule, the
// output word's length and the bytes it takes itself.
void describe(const stream_table &t, std::ostream &os);

} // namespace cnvrt::scanner::fast
