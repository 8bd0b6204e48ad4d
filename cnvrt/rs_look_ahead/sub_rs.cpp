#include "cnvrt/rs_look_ahead/sub_rs.hpp"

#include <cstddef>

#include "cnvrt/rs_look_ahead/rs_d8_c.hpp"
#include "cnvrt/scanner/output.hpp"

char buffer[3];
char buffer1[3];

namespace {
int vowel_a = 0; // the byte before the current one was 'a'

// Copies the string `from` (at most two bytes and its NUL) into `to` and
// gives its length: the strings here are too short for a library call to
// pay.
std::size_t copy_string(char (&to)[3], const char (&from)[3]) {
    std::size_t n = 0;
    while (n < 2 && from[n] != '\0') {
        to[n] = from[n];
        ++n;
    }
    to[n] = '\0';
    return n;
}
} // namespace

void sub_rs(char c) {
    char inp[3];
    char oup[3];
    int back_space;

    buffer[0] = '\0';
    buffer1[0] = '\0';
    if (vowel_a == 1) { // the look-ahead string: 'a' and this byte
        inp[0] = 'a';
        inp[1] = c;
        inp[2] = '\0';
        back_space = 1;
    } else {
        inp[0] = c;
        inp[1] = '\0';
        back_space = 0;
    }
    copy_string(buffer, inp); // up to the first NUL: a NUL byte adds nothing
    rslex();
    const std::size_t n = copy_string(oup, buffer1);
    // The backspace and the output, at most three bytes, in one reservation.
    char *p = cnvrt::output::reserve(3);
    *p = '\b';
    p += back_space;
    for (std::size_t i = 0; i < n; ++i)
        p[i] = oup[i];
    cnvrt::output::commit(p + n);
    vowel_a = c == 'a' ? 1 : 0;
}

void sub_rs_reset() {
    vowel_a = 0;
}
