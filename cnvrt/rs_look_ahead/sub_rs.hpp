// The per-byte conversion of rs_look_ahead.
#pragma once

// The keystroke string (the byte, or 'a' and the byte after an 'a') and the
// keystroke output as rslex() leaves it (sub_rs takes it from the scanner
// directly); each holds at most two bytes and a NUL.
extern char buffer[3];
extern char buffer1[3];

// Converts one input byte and writes its result: after an 'a' a backspace
// and the result for the pair.
void sub_rs(char c);

// Forgets the 'a' of the previous byte (for tests and fuzzing).
void sub_rs_reset();
