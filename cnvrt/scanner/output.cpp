/*
 * Collects output bytes in a block of 64 KiB and passes them to the stream's deliver function when
 * the next write does not fit. For the program's standard output that is an fwrite to the bound
 * stdio stream. Binding registers the exit hook once, so that a last partial block is drained and
 * flushed on exit.
 */
#include "cnvrt/scanner/output.hpp"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace cnvrt::output {
namespace {

[[noreturn]] void write_failed(int error) {
    std::fprintf(stderr, "write error: %s\n", std::strerror(error));
    // The output is lost already; leave without another attempt to flush it.
    _exit(2);
}

bool exit_hook_set = false;

void at_exit() {
    flush();
}

} // namespace

stream out = {out.data, out.data + capacity, &to_file, nullptr, nullptr, {}};

void to_file(stream &s, const char *bytes, std::size_t n) {
    if (s.file == nullptr) bind(stdout);
    // Cleared first, so that a failure that leaves errno alone is reported as EIO and not as some
    // earlier error.
    errno = 0;
    if (std::fwrite(bytes, 1, n, s.file) != n) write_failed(errno ? errno : EIO);
}

void bind(FILE *file) {
    out.file = file;
    if (!exit_hook_set) {
        exit_hook_set = true;
        std::atexit(at_exit);
    }
}

void open(stream &s, deliver_fn deliver, void *owner) {
    s.pos = s.data;
    s.end = s.data + capacity;
    s.deliver = deliver;
    s.file = nullptr;
    s.owner = owner;
}

void drain(stream &s) {
    const std::size_t n = static_cast<std::size_t>(s.pos - s.data);
    // The bytes stay in place after this reset, so deliver must take them before anything new is
    // put into s.
    s.pos = s.data;
    if (n != 0) s.deliver(s, s.data, n);
}

void flush() {
    drain(out);
    if (out.file == nullptr) return; // nothing was ever written
    errno = 0;
    if (std::fflush(out.file) != 0 || std::ferror(out.file)) write_failed(errno ? errno : EIO);
}

void write_long(stream &s, const char *bytes, std::size_t n) {
    drain(s);
    // The block is empty now: 65535 bytes are copied in, 65536 or more go straight to deliver.
    if (n < capacity) {
        std::memcpy(s.pos, bytes, n);
        s.pos += n;
        return;
    }
    s.deliver(s, bytes, n);
}

void print(const char *format, ...) {
    std::va_list args;
    va_start(args, format);
    char small[256];
    std::va_list again;
    // The first formatting uses up args; the long path needs its own copy.
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return;
    }
    // n leaves out the NUL: 255 characters fit, 256 were cut short.
    if (static_cast<std::size_t>(n) < sizeof small) {
        va_end(again);
        write(out, small, static_cast<std::size_t>(n));
        return;
    }
    // A long result is formatted straight into the stdio stream, behind
    // everything collected so far.
    drain(out);
    if (out.file == nullptr) bind(stdout);
    errno = 0;
    const int written = std::vfprintf(out.file, format, again);
    va_end(again);
    if (written < 0) write_failed(errno ? errno : EIO);
}

} // namespace cnvrt::output
