// Buffered standard output shared by the rule actions, ECHO and the drivers,
// so that every byte leaves in the order it was produced. Bytes collect in one
// block and go to the stream a block at a time; a failed write ends the
// program with "write error: <reason>" and exit status 2, because a filter
// whose output was lost must not report success.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace cnvrt::output {

inline constexpr std::size_t capacity = 1 << 16;

struct block {
    char *pos;
    char *end;
    FILE *sink; // null until bound: then standard output
    char data[capacity];
};

extern block out; // the program's one output block

// Sends the output to `stream` from now on and makes sure that it is flushed,
// and its failure reported, when the program exits.
void bind(FILE *stream);

// Hands the collected bytes to the stream.
void drain();

// Drains and flushes the stream itself; reports a failure.
void flush();

// For writes longer than the room left.
void write_long(const char *bytes, std::size_t n);

inline void put(char c) {
    if (out.pos == out.end) drain();
    *out.pos++ = c;
}

inline void write(const char *bytes, std::size_t n) {
    if (static_cast<std::size_t>(out.end - out.pos) < n) {
        write_long(bytes, n);
        return;
    }
    std::memcpy(out.pos, bytes, n);
    out.pos += n;
}

// Room for at least `n` more bytes, written directly through the pointer
// returned and then committed with commit().
inline char *reserve(std::size_t n) {
    if (static_cast<std::size_t>(out.end - out.pos) < n) drain();
    return out.pos;
}
inline void commit(char *new_pos) {
    out.pos = new_pos;
}

} // namespace cnvrt::output
