#include "cnvrt/rs_look_ahead/sub_rs.hpp"

#include <cstddef>

#include "cnvrt/rs_look_ahead/rs_d8_c.hpp"
#include "cnvrt/scanner/output.hpp"

char buffer[3];
char buffer1[3];

namespace {
int vowel_a = 0; // the byte before the current one was 'a'
} // namespace

// The strings here are one or two bytes, copied a byte at a time: a wider
// load of bytes that were just stored one by one would wait for the stores
// to reach the cache, which costs more than the bytes' own copies.
void sub_rs(char c) {
    // The keystroke string: 'a' and this byte after an 'a', else the byte.
    // A string stops at its first NUL, so a NUL byte adds nothing.
    const int back_space = vowel_a;
    buffer[0] = back_space ? 'a' : c;
    buffer[1] = back_space ? c : '\0';
    buffer[2] = '\0';
    // Each keystroke rule writes at most one byte, none of them NUL: the
    // output of a string has at most two.
    cnvrt::rs_look_ahead::keystroke_output k;
    cnvrt::rs_look_ahead::scan(k);
    const std::size_t n = k.count;
    // The backspace and the output, at most three bytes, in one reservation.
    char *p = cnvrt::output::reserve(3);
    *p = '\b';
    p += back_space;
    p[0] = k.bytes[0];
    if (n == 2) p[1] = k.bytes[1];
    cnvrt::output::commit(p + n);
    vowel_a = c == 'a' ? 1 : 0;
}

void sub_rs_reset() {
    vowel_a = 0;
}
