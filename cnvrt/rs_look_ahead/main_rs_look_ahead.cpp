// rs_look_ahead: Roman transliteration to ISCII one input byte at a time, for
// text typed at a terminal. Every byte value is data; only the end of the
// input stops the loop.
#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "cnvrt/rs_look_ahead/sub_rs.hpp"
#include "cnvrt/scanner/output.hpp"

[[noreturn]] void yy_fatal_error(const char *msg);

int main(int, char **) {
    cnvrt::output::bind(stdout);
    static char block[1 << 16];
    for (;;) {
        // What the bytes so far gave is shown before waiting for more.
        cnvrt::output::flush();
        const ssize_t n = read(STDIN_FILENO, block, sizeof block);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // A failed read is not the end of the input.
            yy_fatal_error("input in scanner failed");
        }
        for (ssize_t i = 0; i < n; ++i)
            sub_rs(block[i]);
    }
    return 0;
}
