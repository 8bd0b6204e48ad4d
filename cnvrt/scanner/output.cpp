#include "cnvrt/scanner/output.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace cnvrt::output {

block out = {out.data, out.data + capacity, nullptr, {}};

namespace {

bool exit_hook_set = false;

[[noreturn]] void write_failed(int error) {
    std::fprintf(stderr, "write error: %s\n", std::strerror(error));
    // The output is lost already; leave without another attempt to flush it.
    _exit(2);
}

void at_exit() {
    flush();
}

FILE *sink() {
    if (out.sink == nullptr) bind(stdout);
    return out.sink;
}

} // namespace

void bind(FILE *stream) {
    out.sink = stream;
    if (!exit_hook_set) {
        exit_hook_set = true;
        std::atexit(at_exit);
    }
}

void drain() {
    const std::size_t n = static_cast<std::size_t>(out.pos - out.data);
    out.pos = out.data;
    if (n == 0) return;
    errno = 0;
    if (std::fwrite(out.data, 1, n, sink()) != n) write_failed(errno ? errno : EIO);
}

void flush() {
    drain();
    if (out.sink == nullptr) return; // nothing was ever written
    errno = 0;
    if (std::fflush(out.sink) != 0 || std::ferror(out.sink)) write_failed(errno ? errno : EIO);
}

void write_long(const char *bytes, std::size_t n) {
    drain();
    if (n < capacity) {
        std::memcpy(out.pos, bytes, n);
        out.pos += n;
        return;
    }
    errno = 0;
    if (std::fwrite(bytes, 1, n, sink()) != n) write_failed(errno ? errno : EIO);
}

} // namespace cnvrt::output
