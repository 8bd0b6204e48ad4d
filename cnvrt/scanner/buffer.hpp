// The scan-buffer record: the bytes that the matcher scans, the stream they
// come from and where scanning resumes. Both scanner instances use it.
#pragma once

#include <cstdint>
#include <cstdio>

struct yy_buffer_state {
    FILE *yy_input_file;       // the stream the default input source reads
    char *yy_ch_buf;           // capacity + 2 bytes: data, then two NUL end markers
    char *yy_buf_pos;          // where scanning resumes when the matcher takes the buffer up
    std::uint32_t yy_buf_size; // capacity
    std::int32_t yy_n_chars;   // data bytes held (the matcher keeps the live count)
    int yy_is_our_buffer;      // 1: the engine allocated the storage and may enlarge it
    int yy_is_interactive;     // 1: the stream is a terminal, read a line at a time
    int yy_at_bol;             // start-of-line flag, set whenever the buffer is emptied
    int yy_fill_buffer;        // 1: refilled from the input source
    int yy_buffer_status;      // one of the statuses below
};

using YY_BUFFER_STATE = yy_buffer_state *;

// yy_buffer_status
inline constexpr int YY_BUFFER_NEW = 0;         // bound to its stream, end not yet reached
inline constexpr int YY_BUFFER_NORMAL = 1;      // in use
inline constexpr int YY_BUFFER_EOF_PENDING = 2; // the source ended while a token was open

// The capacity of the scan buffer when the scanner creates it, and the most
// that one block read asks for.
inline constexpr int YY_BUF_SIZE = 16384;
inline constexpr int YY_READ_BUF_SIZE = 8192;
