// Drives the yy scanner in this process over rule sets whose actions record
// each token: its rule, its bytes and the start condition it was matched in.
// Input comes from a source that hands out a given number of bytes per
// refill, so that the same input can arrive whole or a byte at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cnvrt/scanner/rules.hpp"

namespace cnvrt::test {

struct token {
    int rule;
    std::string text;
    int condition = 0; // the start condition the token was matched in
    int after = 0;     // the start condition its action left
    friend bool operator==(const token &a, const token &b) {
        return a.rule == b.rule && a.text == b.text && a.condition == b.condition &&
               a.after == b.after;
    }
};
std::ostream &operator<<(std::ostream &os, const token &t);

// A copy of a rule set whose rows keep their numbers, conditions and
// patterns but whose actions record the token first. With `run_actions` the
// original action runs after the recording (so the program's own start
// condition changes happen); without, a row whose action is empty echoes and
// the others do nothing more. Copies live until the process ends: the
// scanner tells rule sets apart by their address, so a new set must never
// take the place of a freed one.
struct recording_rules {
    std::vector<scanner::rule> rows;
    scanner::rule_set set;
    std::vector<scanner::action> originals; // by rule number
    std::array<scanner::action, scanner::max_conditions> original_ends{};
    bool run_actions = false;
};
const recording_rules &recording_copy(const scanner::rule_set &program, bool run_actions);

// What one scan gave.
struct scan_result {
    std::vector<token> tokens;
    std::vector<int> ends;             // the start condition at each end of input
    std::vector<std::size_t> asked;    // the room each refill offered the source
    std::vector<std::size_t> supplied; // what the source delivered each time
    int returned = -1;                 // what yylex returned
};

// The input source of the scans below: `chunk` bytes at most per refill.
struct feed {
    std::string data;
    std::size_t pos = 0;
    std::size_t chunk = static_cast<std::size_t>(-1);
};

// Starts afresh: scanner reset, rules bound, output to `sink` (or a null
// device), input from the feed. With `condition` other than INITIAL an
// empty first scan takes place and the condition is entered before `input`
// is scanned by a further call of yylex.
scan_result scan(const recording_rules &rules, std::string_view input,
                 std::size_t chunk = static_cast<std::size_t>(-1), int condition = 0,
                 FILE *sink = nullptr);

// Scans what the feed supplies next with the scanner as the last scan left
// it (no reset): a further call of yylex.
scan_result scan_more(std::string_view input, std::size_t chunk = static_cast<std::size_t>(-1));

// Scans with yyin on `stream` and the default input source, observing each
// refill.
scan_result scan_stream(const recording_rules &rules, FILE *stream, FILE *sink = nullptr);

// A temporary file, emptied, to collect output (the same file each time;
// it must not be closed); `contents` flushes the scanner's output and reads
// back everything written so far.
FILE *output_file();
std::string contents(FILE *file);

} // namespace cnvrt::test
