#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "cnvrt/scanner/engine.hpp"

// Shared by every scanner instance. exit() flushes the output written so far.
void yy_fatal_error(const char *msg) {
    std::fprintf(stderr, "%s\n", msg);
    std::exit(2);
}

namespace cnvrt::scanner {

void fatal_with_detail(const char *msg, const char *detail) {
    std::fprintf(stderr, "%s\n%s\n", msg, detail);
    std::exit(2);
}

void out_of_memory() {
    yy_fatal_error("out of dynamic memory in yy_create_buffer()");
}

namespace {
// From program start on, so that no allocation of a program that has the
// engine ends in an exception.
const bool handler_set = (std::set_new_handler(&out_of_memory), true);
} // namespace

bool accelerators_allowed() {
    const char *setting = std::getenv("CNVRT_ACCELERATOR");
    return setting == nullptr || std::strcmp(setting, "none") != 0;
}

} // namespace cnvrt::scanner
