// The keystroke scanner of rs_look_ahead: the engine under the rs names,
// reading the keystroke string in `buffer` and appending its output to
// `buffer1`.
#pragma once

#include <cstddef>
#include <cstdio>

#include "cnvrt/scanner/buffer.hpp"
#include "cnvrt/scanner/rules.hpp"

inline constexpr int YYLMAX = 8192;

int rslex();
extern char rstext[YYLMAX]; // a copy of the token, NUL-terminated
extern int rsleng;
extern FILE *rsin;
extern FILE *rsout;
int rswrap();
void rsrestart(FILE *input_file);
YY_BUFFER_STATE rs_create_buffer(FILE *file, int size);
void rs_init_buffer(YY_BUFFER_STATE b, FILE *file);
void rs_flush_buffer(YY_BUFFER_STATE b);
void rs_load_buffer_state();

// The input source: delivers the keystroke string once and empties it.
std::size_t rs_string_input(char *buf, std::size_t max);

namespace cnvrt::rs_look_ahead {
extern const scanner::rule_set rules;

// The keystroke output of one call: its bytes stay where they are until the
// next call.
struct keystroke_output {
    const char *bytes;
    std::size_t count;
};
// rslex, with the keystroke output handed over as it is instead of appended
// to buffer1 (the driver writes it straight on).
int scan(keystroke_output &out);

// Back to the state at program start (for tests and fuzzing).
void reset_scanner();
} // namespace cnvrt::rs_look_ahead
