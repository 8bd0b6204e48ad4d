#include <cstdio>
#include <cstdlib>

#include "cnvrt/scanner/engine.hpp"

// Shared by both scanner instances. exit() flushes the output written so far.
void yy_fatal_error(const char *msg) {
    std::fprintf(stderr, "%s\n", msg);
    std::exit(2);
}
