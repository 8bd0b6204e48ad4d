#include "cnvrt/roman_to_utf8/converter.hpp"

#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "cnvrt/roman_to_iscii/rules.hpp"
#include "cnvrt/scanner/buffer.hpp"
#include "cnvrt/scanner/engine.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/scanner.hpp"
#include "cnvrt/scanner/stage.hpp"
#include "cnvrt/utf8/writing.hpp"

namespace cnvrt::roman_to_utf8 {
namespace {

struct roman_tag;
using roman_stage = scanner::stage<roman_tag>;

// The input between the reads and the Roman stage: what a read brought
// from its first byte that is not ASCII on, until it is handed on.
struct segments {
    input_source source = nullptr;
    char held[YY_READ_BUF_SIZE];
    std::size_t pos = 0;
    std::size_t end = 0;
    bool paused = false; // the stage has paused before the read now due
};
segments in;

constexpr bool ascii(char c) {
    return (static_cast<unsigned char>(c) & 0x80) == 0;
}

// How many of the `n` bytes at `p` are ASCII before the first that is not.
std::size_t ascii_prefix(const char *p, std::size_t n) {
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + k, sizeof word);
        if (word & 0x8080808080808080u) break;
    }
    while (k < n && ascii(p[k]))
        ++k;
    return k;
}

// The Roman stage's input source: ASCII bytes up to the next byte that is
// not ASCII, and 0 (the end of the stage's input) in front of it. Reads go
// straight into the stage's buffer; what follows such a byte waits in `in`.
//
// Before a read the stage pauses once when it holds output, so that the
// writing scanner takes what the Roman rules have written so far: when the
// program has to stop while the Roman stage holds a long token (its buffer
// cannot grow), all of the text before that token has reached the output.
// (A pause sets the open token back to its start: while a long token grows
// nothing is written, and nothing stops it for a pause.)
std::size_t ascii_segment(char *buf, std::size_t max) {
    if (in.pos == in.end) {
        if (!in.paused && roman_stage::holds_output()) {
            in.paused = true;
            return scanner::input_paused;
        }
        in.paused = false;
        const std::size_t n = in.source(buf, max);
        if (n == 0 || n == scanner::input_paused) return n;
        const std::size_t k = ascii_prefix(buf, n);
        if (k < n) {
            std::memcpy(in.held, buf + k, n - k);
            in.pos = 0;
            in.end = n - k;
        }
        return k;
    }
    const std::size_t n = ascii_prefix(in.held + in.pos, std::min(max, in.end - in.pos));
    std::memcpy(buf, in.held + in.pos, n);
    in.pos += n;
    return n;
}

// Copies the bytes that are not ASCII in front of the held input to the
// output; false when nothing is held, which after the end of the stage's
// input means the end of the input.
bool copy_run() {
    if (in.pos == in.end) return false;
    std::size_t n = 0;
    while (in.pos + n < in.end && !ascii(in.held[in.pos + n]))
        ++n;
    output::write(output::out, in.held + in.pos, n);
    in.pos += n;
    return true;
}

// Between the Roman stage and the writing scanner, in a script whose text
// is marked before it is written.
utf8::marked_reader marked;

std::size_t take_marked(char *buf, std::size_t max) {
    return marked.take(buf, max);
}

} // namespace

bool convert(int script, input_source source, FILE *out) {
    // Memory that runs out, from the first allocation on, ends the program
    // with the engine's message.
    std::set_new_handler(&scanner::out_of_memory);
    in.source = source;
    in.pos = in.end = 0;
    in.paused = false;
    roman_stage::open(roman_to_iscii::rules, &ascii_segment);
    yy_reset();
    const bool marks = utf8::writes_marked(script);
    marked.open(script, &roman_stage::take);
    yy_rules = &utf8::marked_writing_rules(script);
    yy_input = marks ? &take_marked : &roman_stage::take;
    yyout = out;
    output::out.deliver = &output::to_file;
    for (;;) {
        const int scanned = yylex();
        // The writing scanner reads the Roman stage, never a stream: with no
        // stream bound to it (its first scan binds standard input), ending
        // its input in front of each copied run costs no terminal test.
        yyin = nullptr;
        if (scanned == scanner::scan_paused) {
            if (scanner::stages_stopping) return false;
            continue;
        }
        // The writing scanner's input has ended in front of a mark that was
        // in the text; or both scanners' inputs have ended: at the end of
        // the input, or in front of bytes that are not ASCII.
        if (marks && marked.write_mark(output::out)) continue;
        if (!copy_run()) return true;
        roman_stage::reopen();
        marked.reopen();
    }
}

} // namespace cnvrt::roman_to_utf8
