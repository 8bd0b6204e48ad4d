#include "cnvrt/roman_to_utf8/converter.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "cnvrt/roman_to_utf8/roman_rules.hpp"
#include "cnvrt/scanner/buffer.hpp"
#include "cnvrt/scanner/engine.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/scanner.hpp"
#include "cnvrt/scanner/stage.hpp"
#include "cnvrt/utf8/writing.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cnvrt::roman_to_utf8 {
namespace {

struct roman_tag;
using roman_stage = scanner::stage<roman_tag>;

constexpr bool ascii(char c) {
    return (static_cast<unsigned char>(c) & 0x80) == 0;
}

// A byte that the stage writes only to carry a run or a computed code
// (roman_rules.hpp).
constexpr bool marker(char c) {
    return static_cast<unsigned char>(c) >= computed_code;
}
static_assert(copied_run > computed_code);

#if defined(__SSE2__)
// Bit j: byte j of `v` is not ASCII (`markers`: is a marker).
template <bool markers> unsigned stops(__m128i v) {
    if constexpr (markers)
        return static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(static_cast<char>(computed_code))), v)));
    else
        return static_cast<unsigned>(_mm_movemask_epi8(v));
}
#endif

template <bool markers> constexpr bool goes(char c) {
    return markers ? !marker(c) : ascii(c);
}

// How many of the `n` bytes at `p` come before the first that is not ASCII
// (`markers`: before the first marker), 16 at a time where the processor
// compares 16 at once.
template <bool markers> std::size_t prefix(const char *p, std::size_t n) {
    std::size_t k = 0;
#if defined(__SSE2__)
    for (; k + 16 <= n; k += 16)
        if (const unsigned bits =
                stops<markers>(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k))))
            return k + static_cast<std::size_t>(std::countr_zero(bits));
#endif
    while (k < n && goes<markers>(p[k]))
        ++k;
    return k;
}

std::size_t ascii_prefix(const char *p, std::size_t n) {
    return prefix<false>(p, n);
}

// Copies the bytes at `from` to `to` up to the first that is not ASCII
// (`markers`: the first marker) or the n-th, and says how many. Text of
// short runs between few bytes is most of what goes this way: the first
// eight bytes one by one, then 16 at once where they all go.
template <bool markers> std::size_t copy_prefix(char *to, const char *from, std::size_t n) {
    std::size_t k = 0;
    for (; k < std::min<std::size_t>(n, 8); ++k) {
        if (!goes<markers>(from[k])) return k;
        to[k] = from[k];
    }
#if defined(__SSE2__)
    for (; k + 16 <= n; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + k));
        if (stops<markers>(v) != 0) break;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + k), v);
    }
#endif
    for (; k < n && goes<markers>(from[k]); ++k)
        to[k] = from[k];
    return k;
}

// ------------------------------------------------ into the Roman stage

// A run of at least this many bytes that are not ASCII is copied by itself,
// in front of the Roman stage's end of input and the writing scanner's,
// which cost about as much as its bytes would cost as tokens.
constexpr std::size_t long_run = 64;
static_assert(long_run <= max_run_chunk);

// What a read brought from its first byte that is not ASCII on (`raw`), and
// how it is handed to the Roman stage (`coded`): each run of such bytes as
// the Roman rules carry it (roman_rules.hpp), at most twice as many bytes
// and two for the last run; in front of a long run the stage's input ends,
// and the run is copied (copy_long_run()).
struct roman_input {
    input_source source = nullptr;
    char raw[YY_READ_BUF_SIZE];
    std::size_t raw_pos = 0;
    std::size_t raw_end = 0;
    char coded[2 * YY_READ_BUF_SIZE + 2];
    std::size_t pos = 0;
    std::size_t end = 0;
    bool paused = false; // the stage has paused before the read now due
};
roman_input in;

// How many of the `n` bytes at `p` are not ASCII before the first that is.
std::size_t run_length(const char *p, std::size_t n) {
    std::size_t k = 0;
    while (k < n && !ascii(p[k]))
        ++k;
    return k;
}

// Carries the raw bytes into in.coded, ASCII as it is and each run of other
// bytes as a copied run (shorter than long_run, and so than max_run_chunk),
// as far as the next long run.
void carry() {
    const char *const p = in.raw;
    const std::size_t n = in.raw_end;
    std::size_t k = in.raw_pos;
    char *c = in.coded;
    while (k < n) {
        if (ascii(p[k])) {
            const std::size_t a = copy_prefix<false>(c, p + k, n - k);
            c += a;
            k += a;
            continue;
        }
        // A run of one byte (text of such runs between single ASCII bytes
        // costs its bytes): the copied run at once.
        if (k + 1 == n || ascii(p[k + 1])) {
            c[0] = static_cast<char>(copied_run);
            c[1] = static_cast<char>(0x80 | 1);
            c[2] = p[k++];
            c += 3;
            continue;
        }
        // A run: one copied run, or none in front of a long run.
        const std::size_t start = k;
        char *const head = c;
        c += 2;
        const std::size_t limit = std::min(n, start + long_run);
        while (k < limit && !ascii(p[k]))
            *c++ = p[k++];
        if (k - start == long_run) {
            c = head;
            k = start;
            break;
        }
        head[0] = static_cast<char>(copied_run);
        head[1] = static_cast<char>(0x80 | (k - start));
    }
    in.raw_pos = k;
    in.pos = 0;
    in.end = static_cast<std::size_t>(c - in.coded);
}

// The Roman stage's input source. Reads go straight into the stage's
// buffer; from the first byte that is not ASCII on, the bytes wait in `in`
// and are carried and handed on from there; 0 (the end of the stage's
// input) in front of a long run.
//
// Before a read the stage pauses once when it holds output, so that the
// writing scanner takes what the Roman rules have written so far: when the
// program has to stop while the Roman stage holds a long token (its buffer
// cannot grow), all of the text before that token has reached the output.
// (A pause sets the open token back to its start: while a long token grows
// nothing is written, and nothing stops it for a pause.)
std::size_t roman_source(char *buf, std::size_t max) {
    for (;;) {
        if (in.pos < in.end) {
            const std::size_t n = std::min(max, in.end - in.pos);
            std::memcpy(buf, in.coded + in.pos, n);
            in.pos += n;
            return n;
        }
        if (in.raw_pos < in.raw_end) {
            carry();
            if (in.pos == in.end) return 0; // a long run
            continue;
        }
        if (!in.paused && roman_stage::holds_output()) {
            in.paused = true;
            return scanner::input_paused;
        }
        in.paused = false;
        const std::size_t n = in.source(buf, std::min<std::size_t>(max, YY_READ_BUF_SIZE));
        if (n == 0 || n == scanner::input_paused) return n;
        const std::size_t k = ascii_prefix(buf, n);
        if (k == n) return n;
        std::memcpy(in.raw, buf + k, n - k);
        in.raw_pos = 0;
        in.raw_end = n - k;
        if (k > 0) return k;
    }
}

// After both scanners' inputs ended: copies the long run in front of the
// raw bytes to the output; false when there is none, which means the end of
// the input.
bool copy_long_run() {
    if (in.raw_pos == in.raw_end) return false;
    const std::size_t n = run_length(in.raw + in.raw_pos, in.raw_end - in.raw_pos);
    output::write(output::out, in.raw + in.raw_pos, n);
    in.raw_pos += n;
    return true;
}

// ------------------------------------------------ out of the Roman stage

// The Roman stage's output as the writing rules read it
// (copying_writing_rules): each copied byte as copy_escape and the byte
// less 0x80, a letter's code copy_escape as copy_escape twice, computed_code
// taken off the code after it. From the first marker in a block of the
// stage's output on, the bytes are written in `coded` (at most twice as
// many) and handed on from there.
struct writing_input {
    char coded[2 * YY_READ_BUF_SIZE];
    std::size_t pos = 0;
    std::size_t end = 0;
    enum { letters, computed, run_length, run } in = letters; // where the last block left off
    unsigned run_left = 0;
};
writing_input out;

// Writes the `m` copied bytes at `p` at `c` as copy escapes; the end.
char *escaped(char *c, const char *p, std::size_t m) {
    for (std::size_t j = 0; j < m; ++j) {
        c[2 * j] = static_cast<char>(utf8::copy_escape);
        c[2 * j + 1] = static_cast<char>(static_cast<unsigned char>(p[j]) - 0x80);
    }
    return c + 2 * m;
}

// Writes the `n` bytes of the stage's output at `p` into out.coded as the
// writing rules read them.
void rewrite(const char *p, std::size_t n) {
    char *c = out.coded;
    std::size_t k = 0;
    while (k < n) {
        if (out.in == writing_input::letters) { // letters' codes as they are
            const std::size_t m = copy_prefix<true>(c, p + k, n - k);
            c += m;
            k += m;
            if (k == n) break;
            if (static_cast<unsigned char>(p[k]) == copied_run && k + 1 < n) {
                // A run whose length is in the block: as far as the block goes.
                const std::size_t length = static_cast<unsigned char>(p[k + 1]) & 0x7F;
                if (length == 1 && k + 2 < n) { // a run of one byte, whole in the block
                    c = escaped(c, p + k + 2, 1);
                    k += 3;
                    continue;
                }
                const std::size_t m = std::min(length, n - k - 2);
                c = escaped(c, p + k + 2, m);
                k += 2 + m;
                out.run_left = static_cast<unsigned>(length - m);
                if (out.run_left > 0) out.in = writing_input::run;
                continue;
            }
            out.in = static_cast<unsigned char>(p[k++]) == computed_code
                         ? writing_input::computed
                         : writing_input::run_length;
        } else if (out.in == writing_input::computed) {
            const auto b = static_cast<unsigned char>(p[k++]);
            if (b == utf8::copy_escape) *c++ = static_cast<char>(utf8::copy_escape);
            *c++ = static_cast<char>(b);
            out.in = writing_input::letters;
        } else if (out.in == writing_input::run_length) {
            out.run_left = static_cast<unsigned char>(p[k++]) & 0x7F;
            out.in = out.run_left > 0 ? writing_input::run : writing_input::letters;
        } else {
            const std::size_t m = std::min<std::size_t>(out.run_left, n - k);
            c = escaped(c, p + k, m);
            k += m;
            out.run_left -= static_cast<unsigned>(m);
            if (out.run_left == 0) out.in = writing_input::letters;
        }
    }
    out.pos = 0;
    out.end = static_cast<std::size_t>(c - out.coded);
}

// The writing scanner's source (or the marked reader's): the Roman stage's
// output, as the writing rules read it. Most of it is letters' codes alone,
// which stay where the stage put them.
std::size_t writing_source(char *buf, std::size_t max) {
    while (out.pos == out.end) {
        const std::size_t n = roman_stage::take(buf, std::min<std::size_t>(max, YY_READ_BUF_SIZE));
        if (n == 0 || n == scanner::input_paused) return n;
        std::size_t k = 0;
        if (out.in == writing_input::letters) {
            k = prefix<true>(buf, n);
            if (k == n) return n;
        }
        rewrite(buf + k, n - k);
        if (k > 0) return k;
    }
    const std::size_t n = std::min(max, out.end - out.pos);
    std::memcpy(buf, out.coded + out.pos, n);
    out.pos += n;
    return n;
}

// Between the stages and the writing scanner, in a script whose text is
// marked before it is written.
utf8::marked_reader marked;

std::size_t take_marked(char *buf, std::size_t max) {
    return marked.take(buf, max);
}

} // namespace

bool convert(int script, input_source source, FILE *out_file) {
    // Memory that runs out, from the first allocation on, ends the program
    // with the engine's message.
    std::set_new_handler(&scanner::out_of_memory);
    in.source = source;
    in.pos = in.end = 0;
    in.raw_pos = in.raw_end = 0;
    in.paused = false;
    out.pos = out.end = 0;
    out.in = writing_input::letters;
    out.run_left = 0;
    roman_stage::open(roman_rules, &roman_source);
    yy_reset();
    const bool marks = utf8::writes_marked(script);
    marked.open(script, &writing_source);
    yy_rules = &utf8::copying_writing_rules(script);
    yy_input = marks ? &take_marked : &writing_source;
    yyout = out_file;
    output::out.deliver = &output::to_file;
    for (;;) {
        const int scanned = yylex();
        // The writing scanner reads the Roman stage, never a stream: with no
        // stream bound to it (its first scan binds standard input), ending
        // its input in front of a mark or a long run costs no terminal test.
        yyin = nullptr;
        if (scanned == scanner::scan_paused) {
            if (scanner::stages_stopping) return false;
            continue;
        }
        // The writing scanner's input has ended in front of a mark that was
        // in the text; or both scanners' inputs have ended: in front of a
        // long run, or at the end of the input.
        if (marks && marked.write_mark(output::out)) continue;
        if (!copy_long_run()) return true;
        roman_stage::reopen();
        marked.reopen();
    }
}

} // namespace cnvrt::roman_to_utf8
