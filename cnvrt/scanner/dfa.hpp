// The matcher: a deterministic automaton built from a rule set's rows when
// the scanner starts. Per start condition there is a 256-entry map from byte
// to column and a flat array of rows, one row per state:
//
//   row[accept_column]  the lowest-numbered rule that the bytes read so far
//                       match in full, 0 when they match none
//   row[dead_column]    1 when no byte can continue any match from here
//   row[nul_column]     always -1: a NUL byte stops the automaton, so that the
//                       scanner can tell its end marker from NUL data
//   row[c], c >= first_class_column
//                       offset of the next state's row for a byte of the
//                       class of column c, or -1 when no match continues
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cnvrt/scanner/rules.hpp"

namespace cnvrt::scanner {

inline constexpr int accept_column = 0;
inline constexpr int dead_column = 1;
inline constexpr int nul_column = 2;
inline constexpr int first_class_column = 3;

inline constexpr int max_rules = 64;
inline constexpr int max_states = 128;
inline constexpr int max_columns = 64;

struct dfa_table {
    std::array<std::uint8_t, 256> column_of{};
    std::int32_t start = 0; // offset of the start state's row
    int stride = 0;         // cells per row
    int states = 0;
    const std::int32_t *rows = nullptr;
};

struct dfa {
    std::array<dfa_table, max_conditions> by_condition{};
    int conditions = 0;
    std::array<std::int32_t, max_conditions * max_states * max_columns> cells{};
};

// Builds the automaton of every start condition of `rules` into `out`.
void build_dfa(const rule_set &rules, dfa &out);

// A rule's action as the engine runs it. An action given as data (and the
// default rule's ECHO of its one byte) becomes pieces: for each of the first
// three token bytes a table from the byte's value to the output bytes it
// contributes, already placed at their offsets in one 8-byte word, so that
// the fixed part of the output is the OR of three look-ups, stored at once.
inline constexpr int max_pieces = 64;

struct rule_program {
    std::array<const std::uint64_t *, 3> piece{}; // by token byte
    std::uint8_t length = 0;                      // bytes of the fixed part
    std::uint8_t mark_at = 0;                     // the byte that the marks change
    std::int8_t mark_factor = 0;                  // +1, -1, or 0: no marks
    std::int8_t tail_from = -1;                   // the tail's first token byte; -1: none
    std::int8_t enter = -1;                       // the condition entered; -1: none
    action act = nullptr;                         // a procedural action instead
    // Each fixed byte as the rule states it: a literal (`from` -1) or a
    // look-up of token byte `from` through `map`.
    std::array<std::int8_t, max_fixed_output> from{};
    std::array<std::uint8_t, max_fixed_output> literal{};
    std::array<code_map, max_fixed_output> map{};
};

struct programs {
    std::array<rule_program, max_rules + 1> by_rule{};
    std::array<std::uint64_t, max_pieces * 256> pool{}; // piece 0 is empty
    int pieces = 1;
};

// The automaton of all start conditions as one stream of states, for the
// scanner's fast loop, which takes one step per input byte and never
// restarts per token: in a state whose rule settles the token at a byte that
// continues no match, that byte's step leads straight to the next token's
// state in the condition that the rule leaves current, as a boundary step.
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
// Steps the loop does not take itself have no next state: on a NUL byte, out
// of a state that matches no rule (the token needs going back) or whose rule
// has a procedural action, and into a state whose output the word cannot be
// brought to by one step. The token cycle takes those tokens.
struct stream_step {
    std::uint64_t keep;
    std::uint64_t delta;
    const stream_step *next; // the next state's steps, by byte; nullptr: the loop stops
    std::uint32_t advance;
    std::uint32_t boundary; // 1: the byte starts a new token
};
static_assert(sizeof(stream_step) == 32);

struct stream_state {
    std::int32_t rule = 0;      // 0: the bytes match no rule
    std::int32_t row = 0;       // the state's row in its condition's automaton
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

struct stream_table {
    std::vector<stream_step> steps;   // steps_per_state per state
    std::vector<stream_state> states; // by state number
    std::array<const stream_step *, max_conditions> start{};
    // By byte: 1 + the condition that every token after it starts in, when
    // from every state the byte ends its token with it, 0 otherwise.
    std::array<std::uint8_t, 256> sync{};

    const stream_state &state_of(const stream_step *s) const {
        return states[static_cast<std::size_t>(s - steps.data()) / steps_per_state];
    }
};

void build_stream(const rule_set &rules, const dfa &d, const programs &p, stream_table &out);

// Builds the programs of the rules of `rules`; a procedural action is taken
// as it is, ECHO of the default rule is `echo` for tokens of other lengths
// than one, which it never has.
void build_programs(const rule_set &rules, programs &out);

// The inner loop of the matcher, shared by the scanner and by anything that
// drives the automaton over memory: consume bytes from `cp` for as long as a
// transition exists, recording in `last` and `rule` the end and the rule of
// the longest match seen. Stops in front of the first byte without a
// transition; every NUL byte is such a byte.
inline void advance(const dfa_table &t, std::int32_t &row, const char *&cp, const char *&last,
                    int &rule) {
    const std::int32_t *rows = t.rows;
    const std::uint8_t *column_of = t.column_of.data();
    for (;;) {
        const std::int32_t next = rows[row + column_of[static_cast<unsigned char>(*cp)]];
        if (next < 0) return;
        row = next;
        ++cp;
        if (const std::int32_t r = rows[row + accept_column]) {
            last = cp;
            rule = r;
        }
    }
}

// Tries a NUL data byte as the byte 0x01 would be tried. Returns false when
// no match continues with it.
inline bool advance_nul(const dfa_table &t, std::int32_t &row, const char *&cp, const char *&last,
                        int &rule) {
    const std::int32_t next = t.rows[row + t.column_of[0x01]];
    if (next < 0) return false;
    row = next;
    ++cp;
    if (const std::int32_t r = t.rows[row + accept_column]) {
        last = cp;
        rule = r;
    }
    return true;
}

struct match {
    int length; // 0 when no rule matches
    int rule;
};

// The token at the start of `bytes[0..n)` in start condition `condition`,
// taking the bytes as the whole input (NUL bytes are data); `bytes[n]` must
// be a NUL byte, which marks the end as in the scan buffer. For tests and
// benchmarks of the automaton alone; the scanner has its own loop around
// advance() because it must refill.
match longest_match(const dfa &d, int condition, const char *bytes, std::size_t n);

} // namespace cnvrt::scanner
