#include "cnvrt/rs_look_ahead/sub_rs.hpp"

#include <cstring>

#include "cnvrt/rs_look_ahead/rs_d8_c.hpp"
#include "cnvrt/scanner/output.hpp"

char buffer[3];
char buffer1[3];

namespace {
int vowel_a = 0; // the byte before the current one was 'a'
}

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
    std::strcpy(buffer, inp); // up to the first NUL: a NUL byte adds nothing
    rslex();
    std::strcpy(oup, buffer1);
    if (back_space == 1) cnvrt::output::put('\b');
    cnvrt::output::write(oup, std::strlen(oup));
    vowel_a = c == 'a' ? 1 : 0;
}

void sub_rs_reset() { vowel_a = 0; }
