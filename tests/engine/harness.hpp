// Drives the yy scanner in this process and records each token through the
// scanner's token observer: its rule, its bytes and the start condition it
// was matched in and left. The rules' own actions run as they do in a
// program. Input comes from a source that hands out a given number of bytes
// per refill, so that the same input can arrive whole or a byte at a time.
#pragma once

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

// What one scan gave.
struct scan_result {
    std::vector<token> tokens;
    std::vector<int> ends;             // the start condition at each end of input
    std::vector<std::size_t> asked;    // the room each refill offered the source
    std::vector<std::size_t> supplied; // what the source delivered each time
    int returned = -1;                 // what yylex returned
};

// Starts afresh: scanner reset, rules bound, output to `sink` (or a null
// device), input from a feed of `chunk` bytes at most per refill. With
// `condition` other than INITIAL an empty first scan takes place and the
// condition is entered before `input` is scanned by a further call of yylex.
// Tokens are recorded through the observer, so the accelerator rests.
scan_result scan(const scanner::rule_set &rules, std::string_view input,
                 std::size_t chunk = static_cast<std::size_t>(-1), int condition = 0,
                 FILE *sink = nullptr);

// Scans what the feed supplies next with the scanner as the last scan left
// it (no reset): a further call of yylex.
scan_result scan_more(std::string_view input, std::size_t chunk = static_cast<std::size_t>(-1));

// Scans with yyin on `stream` and the default input source, observing each
// refill.
scan_result scan_stream(const scanner::rule_set &rules, FILE *stream, FILE *sink = nullptr);

// The output alone, without an observer: the accelerator takes what it
// can, unless `plain`. Input in pieces of `chunk` bytes per refill.
std::string output_of(const scanner::rule_set &rules, std::string_view input,
                      std::size_t chunk = static_cast<std::size_t>(-1), bool plain = false);

// The output of the yy scanner with `rules` over what `source` delivers
// (which may pause the scan: the scanner is called until its input ends).
std::string output_through(const scanner::rule_set &rules,
                           std::size_t (*source)(char *buf, std::size_t max));

// A temporary file, emptied, to collect output (the same file each time;
// it must not be closed); `contents` flushes the scanner's output and reads
// back everything written so far.
FILE *output_file();
std::string contents(FILE *file);

} // namespace cnvrt::test
