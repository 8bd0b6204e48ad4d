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

struct stream_step {
    std::uint64_t keep;
    std::uint64_t delta;
    // The next state's steps, as their distance in bytes from the steps of
    // this step's own state; no_next: the loop stops. A distance and not a
    // pointer, so that steps compiled into the program are plain read-only
    // data, with nothing to relocate when it starts, and the loop moves to
    // the next state with one add.
    std::int64_t next;
    std::uint32_t advance;
    std::uint32_t boundary; // 1: the byte starts a new token
};
static_assert(sizeof(stream_step) == 32);

// Odd: the steps of two states are a multiple of state_bytes apart.
inline constexpr std::int64_t no_next = 1;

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

inline constexpr int steps_per_state = 256;
inline constexpr std::int64_t state_bytes = steps_per_state * sizeof(stream_step);

// The stream states as the loop reads them: where build_stream put them,
// or compiled into the program (compiled.hpp).
struct stream_table {
    const stream_step *steps = nullptr;   // steps_per_state per state
    const stream_state *states = nullptr; // by state number
    std::size_t state_count = 0;
    std::array<const stream_step *, max_conditions> start{};
    // By byte: 1 + the condition that every token after it starts in, when
    // from every state the byte ends its token with it, 0 otherwise.
    const std::uint8_t *sync = nullptr;

    // What build_stream makes.
    std::vector<stream_step> built_steps;
    std::vector<stream_state> built_states;
    std::array<std::uint8_t, 256> built_sync{};

    stream_table() = default;
    stream_table(const stream_table &) = delete; // the pointers are into the vectors
    stream_table &operator=(const stream_table &) = delete;

    std::size_t number_of(const stream_step *s) const {
        return static_cast<std::size_t>(s - steps) / steps_per_state;
    }
    const stream_state &state_of(const stream_step *s) const { return states[number_of(s)]; }
    // The steps that step `st` of the state with steps `from` leads to;
    // only for a step with a next state.
    static const stream_step *next_of(const stream_step *from, const stream_step &st) {
        return reinterpret_cast<const stream_step *>(reinterpret_cast<const char *>(from) +
                                                     st.next);
    }
};

void build_stream(const rule_set &rules, const automaton &a, const layouts &l, stream_table &out);

// The stream states in readable form: per state its token's rule, the
// output word's length and the bytes it takes itself.
void describe(const stream_table &t, std::ostream &os);

} // namespace cnvrt::scanner::fast
