// The matcher: a deterministic automaton built from a rule set's rows when
// the scanner starts, one table per start condition. A table has a map from
// byte to column and a flat array of rows, one row per state:
//
//   row[accept_column]  the lowest-numbered rule that the bytes read so far
//                       match in full, 0 when they match none
//   row[dead_column]    1 when no byte can continue any match from here
//   row[nul_column]     always -1: a NUL byte stops the automaton, so that the
//                       scanner can tell its end marker from NUL data
//   row[c], c >= first_class_column
//                       offset of the next state's row for a byte of the
//                       class of column c, or -1 when no match continues
//
// States are numbered in the order the builder finds them; state 0 is the
// start state, and a state's row begins at its number times the stride.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "cnvrt/scanner/rules.hpp"

namespace cnvrt::scanner {

inline constexpr int accept_column = 0;
inline constexpr int dead_column = 1;
inline constexpr int nul_column = 2;
inline constexpr int first_class_column = 3;

inline constexpr int max_rules = 256;

// A condition's table as the engine reads it: its column map and its rows
// are where the automaton keeps them, made by build_automaton or compiled
// into the program (compiled.hpp).
struct condition_table {
    const std::uint16_t *column_of = nullptr; // by byte
    std::int32_t start = 0;                   // offset of the start state's row
    int stride = 0;                           // cells per row
    int states = 0;
    const std::int32_t *rows = nullptr;

    int state_of(std::int32_t row) const { return row / stride; }
    int rule_at(std::int32_t row) const { return rows[row + accept_column]; }
    bool dead_at(std::int32_t row) const { return rows[row + dead_column] != 0; }
    // The next state's row after byte `b`, or -1; a NUL byte always gives -1.
    std::int32_t next(std::int32_t row, unsigned char b) const { return rows[row + column_of[b]]; }
};

struct automaton {
    std::array<condition_table, max_conditions> by_condition{};
    int conditions = 0;
    // What build_automaton makes: the rows of every condition, and their
    // column maps, 256 entries per condition. Tables compiled into the
    // program leave these empty.
    std::vector<std::int32_t> cells;
    std::vector<std::uint16_t> columns;

    automaton() = default;
    automaton(const automaton &) = delete; // the tables point into the vectors
    automaton &operator=(const automaton &) = delete;
};

// Builds the automaton of every start condition of `rules` into `out`.
// False when the rule set has more rules or conditions than it can hold.
bool build_automaton(const rule_set &rules, automaton &out);

// The states of each condition in readable form: for each state its rule,
// whether it is dead, and its transitions by byte ranges.
void describe(const automaton &a, std::ostream &os);

// Consumes bytes from `cp` for as long as a transition exists, recording in
// `last` and `rule` the end and the rule of the longest match seen. Stops in
// front of the first byte without a transition; every NUL byte is such a
// byte.
inline void consume(const condition_table &t, std::int32_t &row, const char *&cp, const char *&last,
                    int &rule) {
    for (;;) {
        const std::int32_t next = t.next(row, static_cast<unsigned char>(*cp));
        if (next < 0) return;
        row = next;
        ++cp;
        if (const int r = t.rule_at(row)) {
            last = cp;
            rule = r;
        }
    }
}

// Tries a NUL data byte at `cp` as the byte 0x01 would be tried. Returns
// false when no match continues with it.
inline bool consume_nul(const condition_table &t, std::int32_t &row, const char *&cp,
                        const char *&last, int &rule) {
    const std::int32_t next = t.next(row, 0x01);
    if (next < 0) return false;
    row = next;
    ++cp;
    if (const int r = t.rule_at(row)) {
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
// benchmarks of the automaton alone.
match longest_match(const automaton &a, int condition, const char *bytes, std::size_t n);

} // namespace cnvrt::scanner
