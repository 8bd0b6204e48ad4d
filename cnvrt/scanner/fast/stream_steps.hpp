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

// The steps in one block a state: its 256 steps, the next state by the byte
// read, then the changes of the word of the steps into it. A step is the
// next state's value: its block's number times block_slots plus the place
// of the step's change among that block's changes, 4 bytes, so that a
// state's steps take 1 KiB and the states that text keeps coming back to
// stay in the L1 cache. The loop writes the next byte into the low bits of
// the value to find the step after, and reads the change at the value
// itself, times 4, behind the steps: the value is all that each byte waits
// for, and a step is one read of it and three of its change, with nothing
// worked out in between; a state's steps and changes lie side by side, in
// the pages and the cache lines that text touches.
//
// A block holds changes_per_state changes; a state that more changes lead
// into is laid out as several copies of itself, side by side, with the same
// steps, each holding some of them.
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
    bool operator==(const word_change &) const = default;
};
static_assert(sizeof(word_change) == 32);

struct stream_step {
    std::uint32_t next; // the next state's value; stop: the loop stops
    bool operator==(const stream_step &) const = default;
};
static_assert(sizeof(stream_step) == 4);

inline constexpr int steps_per_state = 256;
inline constexpr int changes_per_state = 32;

struct stream_block {
    stream_step step[steps_per_state];
    word_change change[changes_per_state];
};

// A value counts in steps: block n begins at n * block_slots, its changes at
// a place (a multiple of place_unit below steps_per_state) that, times the
// size of a step, is the change's offset behind the steps.
inline constexpr std::size_t block_slots = sizeof(stream_block) / sizeof(stream_step);
inline constexpr std::uint32_t place_unit = sizeof(word_change) / sizeof(stream_step);
static_assert(sizeof(stream_block) == 2048 && block_slots == 512 && place_unit == 8 &&
              place_unit * changes_per_state == steps_per_state &&
              offsetof(stream_block, change) == steps_per_state * sizeof(stream_step));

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
    bool operator==(const stream_state &) const = default;
};

// The stream states as the loop reads them: where build_stream put them,
// or compiled into the program (compiled.hpp).
struct stream_table {
    const stream_block *blocks = nullptr; // by state number
    std::size_t change_count = 0;         // the different changes among them
    const stream_state *states = nullptr; // by state number; the last is the stop state
    std::size_t state_count = 0;
    std::uint32_t stop = 0; // the stop state's value
    // The value of each condition's start state; stop where the rule set
    // leaves the condition out.
    std::array<std::uint32_t, max_conditions> start{};
    // By byte: 1 + the condition that every token after it starts in, when
    // from every state the byte ends its token with it, 0 otherwise.
    const std::uint8_t *sync = nullptr;

    // What build_stream makes.
    std::vector<stream_block> built_blocks;
    std::vector<stream_state> built_states;
    std::array<std::uint8_t, 256> built_sync{};

    stream_table() = default;
    stream_table(const stream_table &) = delete; // the pointers are into the vectors
    stream_table &operator=(const stream_table &) = delete;

    // The value of the step for byte `b` after the step whose value is `s`.
    std::uint32_t next(std::size_t s, unsigned char b) const {
        return blocks[s / block_slots].step[b].next;
    }
    // The change of the step whose value is `v`.
    const word_change &change_into(std::uint32_t v) const {
        return blocks[v / block_slots].change[v % block_slots / place_unit];
    }
    // The state of value `s`.
    const stream_state &state_at(std::size_t s) const { return states[s / block_slots]; }
};

void build_stream(const rule_set &rules, const automaton &a, const layouts &l, stream_table &out);

// The stream states in readable form: per state its token's rule, the
// output word's length and the bytes it takes itself.
void describe(const stream_table &t, std::ostream &os);

} // namespace cnvrt::scanner::fast
