// Buffered output: the rule actions, ECHO and the drivers write through one
// stream, so that every byte leaves in the order it was produced. Bytes
// collect in one block and are handed on a block at a time: the program's
// standard output stream `out` hands them to the stdio stream it is bound to
// (a failed write ends the program with "write error: <reason>" and exit
// status 2, because a filter whose output was lost must not report
// success); a stream between two scanners of one program hands them to the
// next scanner.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace cnvrt::output {

inline constexpr std::size_t capacity = 1 << 16;

struct stream;
// Takes the bytes collected in `s` (from s.data, `n` of them).
using deliver_fn = void (*)(stream &s, const char *bytes, std::size_t n);

struct stream {
    char *pos;
    char *end;
    deliver_fn deliver;
    FILE *file;  // the stdio stream that `out` writes to; null until bound
    void *owner; // whatever a deliver function needs
    char data[capacity];
};

// The program's standard output.
extern stream out;

// Sends `out` to `file` from now on and makes sure that it is flushed, and
// its failure reported, when the program exits.
void bind(FILE *file);

// The delivery of `out`: the bytes to its stdio stream, a failed write
// ending the program.
void to_file(stream &s, const char *bytes, std::size_t n);

// A stream whose bytes go to `deliver`, for a scanner that feeds another.
void open(stream &s, deliver_fn deliver, void *owner);

// Hands the collected bytes on.
void drain(stream &s);
inline void drain() {
    drain(out);
}

// Drains `out` and flushes the stdio stream itself; reports a failure.
void flush();

// For writes longer than the room left.
void write_long(stream &s, const char *bytes, std::size_t n);

inline void put(stream &s, char c) {
    if (s.pos == s.end) drain(s);
    *s.pos++ = c;
}
inline void put(char c) {
    put(out, c);
}

inline void write(stream &s, const char *bytes, std::size_t n) {
    if (static_cast<std::size_t>(s.end - s.pos) < n) {
        write_long(s, bytes, n);
        return;
    }
    std::memcpy(s.pos, bytes, n);
    s.pos += n;
}
inline void write(const char *bytes, std::size_t n) {
    write(out, bytes, n);
}

// Formatted print into `out`, in order with everything else written to it.
[[gnu::format(printf, 1, 2)]] void print(const char *format, ...);

// Room for at least `n` more bytes (at most `capacity`), written directly
// through the pointer returned and then committed with commit().
inline char *reserve(stream &s, std::size_t n) {
    if (static_cast<std::size_t>(s.end - s.pos) < n) drain(s);
    return s.pos;
}
inline char *reserve(std::size_t n) {
    return reserve(out, n);
}
inline void commit(stream &s, char *new_pos) {
    s.pos = new_pos;
}
inline void commit(char *new_pos) {
    commit(out, new_pos);
}

} // namespace cnvrt::output
