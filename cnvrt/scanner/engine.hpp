// The scanner engine, written once and instantiated per scanner. An instance
// type names the streams, hooks and settings the engine works through:
//
//   using accelerator = ...;              no_accelerator, or one that takes
//                                         whole tokens off the engine's hands
//                                         (accelerator.hpp): the stream
//                                         accelerator for long input, the
//                                         string accelerator for a short
//                                         string a call
//   static constexpr bool grows;          the scan buffer grows to hold a long
//                                         token; without, it is fixed
//   static FILE *&in(), *&out();          the input and output streams
//   static output::stream &sink();        where ECHO and rules given as data
//                                         write; bound at the first call
//   static void bind_sink();
//   static void before_action(char *, int);  publishes the token to a
//                                         procedural action
//   static void after_token(int rule, const char *, int, int condition);
//                                         sees every token the plain engine
//                                         takes, after its action, and the
//                                         end of the input as rule 0 (a
//                                         test's observer); while it
//                                         observes, the accelerator rests
//   static bool observing();
//   static std::size_t read(char *, std::size_t);  the input source
//   static constexpr bool reads_whole_input;  optional: true when a read
//                                         that gives bytes gives all the
//                                         source has, so that the read after
//                                         it would give none (a string
//                                         source); the scan then ends at the
//                                         end of those bytes without that read
//   static bool is_terminal(FILE *);      the terminal test of binding
//   static int wrap();                    the wrap hook
//   static const rule_set &rules();       the scanner's rule set
//
// Matching: longest match, lowest rule number among equal lengths, going
// back to the last accepting position; a NUL data byte is matched as 0x01
// would be. The tables are those compiled into the program, or built from
// the rule rows at the first call.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

#include "cnvrt/scanner/accelerator.hpp"
#include "cnvrt/scanner/automaton.hpp"
#include "cnvrt/scanner/buffer.hpp"
#include "cnvrt/scanner/compiled.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/rules.hpp"

[[noreturn]] void yy_fatal_error(const char *msg);

namespace cnvrt::scanner {

// The input source's answer when it has nothing at the moment but the input
// is not over: the scan stops where it is, keeping the open token, and the
// next call of the scanner asks the source again.
inline constexpr std::size_t input_paused = static_cast<std::size_t>(-1);

// What the scanner's entry returns when its source paused; 0 is the end of
// the input.
inline constexpr int scan_paused = -1;

// Outcomes of the refill step.
inline constexpr int EOB_ACT_CONTINUE_SCAN = 0; // more input
inline constexpr int EOB_ACT_END_OF_FILE = 1;   // end of input, no token open
inline constexpr int EOB_ACT_LAST_MATCH = 2;    // end of input inside a token
inline constexpr int EOB_ACT_PAUSED = 3;        // nothing yet, the input goes on

// The longest token a growing scan buffer holds: a token's length is a
// signed 32-bit number, and the buffer keeps two end markers behind it.
inline constexpr std::uint64_t max_token = INT32_MAX - 2;

// Two lines on standard error and exit status 2: the engine's message, then
// what it met.
[[noreturn]] void fatal_with_detail(const char *msg, const char *detail);

// Ends the program with the engine's message for memory it cannot get; the
// handler of failed allocations, so that none of them ends in an exception
// (which, with the memory gone, may not even be thrown).
[[noreturn]] void out_of_memory();

// Whether the programs' accelerators may run ("CNVRT_ACCELERATOR=none" in the
// environment leaves them out, so that the plain engine alone can be tested
// on any input).
bool accelerators_allowed();

template <class I> struct engine {
    static constexpr bool reads_whole_input = [] {
        if constexpr (requires { I::reads_whole_input; })
            return I::reads_whole_input;
        else
            return false;
    }();

    // ---- The engine's state: one scanner per instance, held here alone. ----
    struct globals {
        int yy_init = 1;                             // first-call flag
        int yy_start = INITIAL;                      // current start condition
        YY_BUFFER_STATE yy_current_buffer = nullptr; // the scan buffer in use
        char *yy_c_buf_p = nullptr;                  // first byte not yet in a token
        char yy_hold_char = 0;                       // the byte a token's NUL replaced
        std::int32_t yy_n_chars = 0;                 // data bytes held
        const rule_set *built_from = nullptr;        // the rules the tables come from
        automaton tables;
        typename I::accelerator fast;
        bool accelerate = false;  // the accelerator may run in this scan
        bool end_actions = false; // the rules do something at the end of input
    };
    static inline globals g;

    // Matches tokens and runs their actions until the end of the input (0)
    // or until the input source pauses (scan_paused).
    static int lex() {
        if (g.yy_init) start_up();
        const bool fast = I::accelerator::present && g.accelerate && !I::observing();
        if constexpr (I::accelerator::present && reads_whole_input) {
            // A source that gives all it has in one read is read before the
            // accelerator's first look, so that it sees the whole input and
            // not an empty buffer.
            if (fast && g.yy_current_buffer->yy_buffer_status == YY_BUFFER_NEW) {
                switch (read_whole_input()) {
                case token_taken:
                    break;
                case input_ended:
                    return 0;
                case source_paused:
                    return scan_paused;
                }
            }
        }
        for (;;) {
            if constexpr (I::accelerator::present) {
                if (fast) {
                    YY_BUFFER_STATE b = g.yy_current_buffer;
                    char *const end = b->yy_ch_buf + g.yy_n_chars;
                    const bool ended = b->yy_buffer_status == YY_BUFFER_EOF_PENDING;
                    held_bytes h{g.yy_c_buf_p, end, g.yy_start, ended};
                    g.fast.take(h, I::sink());
                    g.yy_c_buf_p = h.pos;
                    g.yy_start = h.condition;
                    // All taken and nothing follows: the end of the input,
                    // as the token cycle would find it there.
                    if (ended && h.pos == end && input_over()) return 0;
                }
            }
            switch (next_token()) {
            case token_taken:
                continue;
            case input_ended:
                return 0;
            case source_paused:
                return scan_paused;
            }
        }
    }

    // Whether input waits in the scan buffer: bytes not yet matched, or an
    // open token.
    static bool holds_input() {
        const YY_BUFFER_STATE b = g.yy_current_buffer;
        return b != nullptr && g.yy_c_buf_p != b->yy_ch_buf + g.yy_n_chars;
    }

    static void begin(int condition) { g.yy_start = condition; }
    static int start_condition() { return g.yy_start; }

  private:
    enum cycle_outcome { token_taken, input_ended, source_paused };

    // The first read of a source that gives all it has in one read, into a
    // new buffer, as the token cycle makes it at the buffer's first end.
    static cycle_outcome read_whole_input() {
        YY_BUFFER_STATE b = g.yy_current_buffer;
        g.yy_n_chars = b->yy_n_chars;
        b->yy_input_file = I::in();
        b->yy_buffer_status = YY_BUFFER_NORMAL;
        char *const buf = b->yy_ch_buf;
        if (g.yy_c_buf_p - buf < g.yy_n_chars) return token_taken; // bytes held already
        // The refill of an empty buffer (yy_get_next_buffer with no token
        // open and nothing held): one read at the front.
        std::size_t room = std::size_t{b->yy_buf_size} - 1;
        if (room > YY_READ_BUF_SIZE) room = YY_READ_BUF_SIZE;
        std::size_t count = I::read(buf, room);
        // An empty source: the end of the input, unless the wrap hook
        // reports more (which the token cycle then reads).
        if (count == 0) return input_over() ? input_ended : token_taken;
        const bool paused = count == input_paused;
        if (paused)
            count = 0;
        else
            b->yy_buffer_status = YY_BUFFER_EOF_PENDING; // the next read would give nothing
        const auto n = static_cast<std::int32_t>(count);
        g.yy_n_chars = n;
        b->yy_n_chars = n;
        g.yy_c_buf_p = buf;
        buf[n] = '\0';
        buf[n + 1] = '\0';
        return paused ? source_paused : token_taken;
    }

    // The end of the held bytes with the source ended and no token open:
    // true when the input is over (the wrap hook reports no more), with
    // the end-of-input action run; false when more input follows, which
    // the token cycle reads into the buffer, emptied here.
    static bool input_over() {
        YY_BUFFER_STATE b = g.yy_current_buffer;
        end_of_buffer(b);
        if (!I::wrap()) return false;
        g.yy_c_buf_p = b->yy_ch_buf;
        end_of_input();
        return true;
    }

    // One token cycle: the token at the current position by longest match,
    // with the refills it needs, and its action.
    static cycle_outcome next_token() {
        for (;;) {
            char *bp = g.yy_c_buf_p; // the token start
            const condition_table &t = g.tables.by_condition[g.yy_start];
            std::int32_t row = t.start;
            const char *cp = bp;
            const char *last = bp;
            int rule = 0;
            for (;;) {
                consume(t, row, cp, last, rule);
                if (*cp != '\0') break; // a byte that continues no match
                // A NUL byte: NUL data or the end of the held bytes. When no
                // byte could lengthen the open token, settle it without
                // looking further: neither NUL data nor more input would
                // (and from a terminal a refill would wait for the next
                // line first). A new buffer holds no bytes, so an open token
                // is never in one.
                if (cp != bp && t.dead_at(row)) break;
                YY_BUFFER_STATE b = g.yy_current_buffer;
                if (b->yy_buffer_status == YY_BUFFER_NEW) {
                    g.yy_n_chars = b->yy_n_chars;
                    b->yy_input_file = I::in();
                    b->yy_buffer_status = YY_BUFFER_NORMAL;
                }
                if (cp - b->yy_ch_buf < g.yy_n_chars) { // a NUL data byte
                    if (consume_nul(t, row, cp, last, rule)) continue;
                    break;
                }
                // The end of the held bytes. When the source has ended, the
                // open token is the match so far, as the refill would find.
                if (cp != bp && b->yy_buffer_status == YY_BUFFER_EOF_PENDING) break;
                // The refill may move the open token; the automaton's
                // state after its bytes stays what it was.
                const std::ptrdiff_t read_so_far = cp - bp;
                const std::ptrdiff_t last_offset = last - bp;
                const int outcome = yy_get_next_buffer(bp, read_so_far);
                if (outcome == EOB_ACT_PAUSED) {
                    g.yy_c_buf_p = bp;
                    return source_paused;
                }
                if (outcome == EOB_ACT_END_OF_FILE) {
                    if (I::wrap()) {
                        g.yy_c_buf_p = bp;
                        if (I::observing()) I::after_token(0, bp, 0, g.yy_start);
                        end_of_input();
                        return input_ended;
                    }
                    break; // more input follows: the cycle asks the source again
                }
                cp = bp + read_so_far;
                last = bp + last_offset;
                if (outcome == EOB_ACT_LAST_MATCH) break;
            }
            if (cp == bp) continue; // only after a wrap hook that reports more input
            if (rule == 0) yy_fatal_error("fatal scanner internal error--no action found");
            char *const end = bp + (last - bp);
            g.yy_c_buf_p = end;
            const int condition = g.yy_start;
            run_action(rule, bp, end);
            if (I::observing()) I::after_token(rule, bp, static_cast<int>(end - bp), condition);
            return token_taken;
        }
    }

    // Runs rule `number` on the token [bp, end).
    static void run_action(int number, char *bp, char *end) {
        const rule &r = I::rules().rules[static_cast<std::size_t>(number - 1)];
        const int length = static_cast<int>(end - bp);
        if (r.act != nullptr) {
            // A procedural action sees the token NUL-terminated; the held
            // byte goes back as soon as it returns.
            g.yy_hold_char = *end;
            *end = '\0';
            I::before_action(bp, length);
            r.act();
            *end = g.yy_hold_char;
        } else if (!r.has_out) {
            output::write(I::sink(), bp, static_cast<std::size_t>(length)); // ECHO
        } else {
            write_items(r.out, bp, length);
        }
    }

    // The end-of-input action of the current condition: its output as data,
    // or its code.
    static void end_of_input() {
        if (!g.end_actions) return;
        const rule_set &rules = I::rules();
        const auto c = static_cast<std::size_t>(g.yy_start);
        if (rules.end_output[c].count > 0)
            write_end_output(rules.end_output[c]);
        else if (const action at_end = rules.end_of_input[c])
            at_end();
    }
    // Apart, so that a scanner that ends its input at every call (the
    // keystroke scanner) does not set up the output items' frame each time.
    [[gnu::noinline]] static void write_end_output(const emit_spec &e) {
        write_items(e, nullptr, 0);
    }

    // The output of a rule given as data, item by item: literals, look-ups
    // of token bytes, the marks (the token's length minus one) added to or
    // taken from the byte written last, the tail of the token, and the start
    // condition to enter from the next token on.
    static void write_items(const emit_spec &e, const char *tok, int length) {
        char fixed[max_fixed_output];
        int n = 0;
        int tail_from = -1;
        for (int i = 0; i < e.count; ++i) {
            const out_item &it = e.items[static_cast<std::size_t>(i)];
            switch (it.kind) {
            case out_item::literal:
                fixed[n++] = static_cast<char>(it.value);
                break;
            case out_item::code:
                fixed[n++] = static_cast<char>(it.map(static_cast<unsigned char>(tok[it.value])));
                break;
            case out_item::marks:
                fixed[n - 1] = static_cast<char>(static_cast<unsigned char>(fixed[n - 1]) +
                                                 static_cast<unsigned>(it.value * (length - 1)));
                break;
            case out_item::tail:
                tail_from = it.value;
                break;
            case out_item::enter:
                g.yy_start = it.value;
                break;
            }
        }
        output::stream &s = I::sink();
        output::write(s, fixed, static_cast<std::size_t>(n));
        if (tail_from >= 0)
            output::write(s, tok + tail_from, static_cast<std::size_t>(length - tail_from));
    }

  public:
    // ---- The scan buffer (yy_* functions of the record). ----

    // The refill step: appends what the input source delivers behind the
    // open token [token_start, token_start + m), which it moves to the front
    // of the buffer when the room behind the held bytes is short of a full
    // read (and always when no token is open, which costs nothing), so that
    // a long token is moved once and not at every read. `token_start` is
    // where the token is afterwards.
    static int yy_get_next_buffer(char *&token_start, std::ptrdiff_t m) {
        YY_BUFFER_STATE b = g.yy_current_buffer;
        char *buf = b->yy_ch_buf;
        if (m == 0 && b->yy_buffer_status == YY_BUFFER_EOF_PENDING) {
            // The source has ended and no token is open: the end of input
            // (as below, without the bytes' bookkeeping first).
            end_of_buffer(b);
            token_start = b->yy_ch_buf;
            return EOB_ACT_END_OF_FILE;
        }
        auto at = static_cast<std::size_t>(token_start - buf);
        const auto kept = static_cast<std::size_t>(m);
        if (at + kept > static_cast<std::size_t>(g.yy_n_chars))
            yy_fatal_error("fatal scanner internal error--end of buffer missed");
        if (kept == 0) {
            at = 0; // nothing to move
        } else if (at > 0 && std::size_t{b->yy_buf_size} - (at + kept) - 1 < YY_READ_BUF_SIZE) {
            std::memmove(buf, token_start, kept);
            at = 0;
        }

        std::size_t count = 0;
        bool paused = false;
        if (b->yy_buffer_status != YY_BUFFER_EOF_PENDING) {
            std::int64_t room =
                std::int64_t{b->yy_buf_size} - static_cast<std::int64_t>(at + kept) - 1;
            while (room <= 0) { // only with the token at the front
                grow(b, kept);
                room = std::int64_t{b->yy_buf_size} - static_cast<std::int64_t>(kept) - 1;
            }
            if (room > YY_READ_BUF_SIZE) room = YY_READ_BUF_SIZE;
            buf = b->yy_ch_buf;
            count = I::read(buf + at + kept, static_cast<std::size_t>(room));
            if (count == input_paused) {
                paused = true;
                count = 0;
            }
        }

        int outcome = EOB_ACT_CONTINUE_SCAN;
        if (paused) {
            outcome = EOB_ACT_PAUSED;
        } else if (count == 0 && kept == 0) {
            end_of_buffer(b);
            token_start = b->yy_ch_buf;
            return EOB_ACT_END_OF_FILE;
        } else if (count == 0) {
            outcome = EOB_ACT_LAST_MATCH;
            b->yy_buffer_status = YY_BUFFER_EOF_PENDING;
        } else if (reads_whole_input) {
            b->yy_buffer_status = YY_BUFFER_EOF_PENDING; // the next read would give nothing
        }
        buf = b->yy_ch_buf;
        const auto n = static_cast<std::int32_t>(at + kept + count);
        g.yy_n_chars = n;
        b->yy_n_chars = n;
        token_start = buf + at;
        g.yy_c_buf_p = buf + at + kept;
        buf[n] = '\0';
        buf[n + 1] = '\0';
        return outcome;
    }

    // The current buffer `b` at the end of the input, as restart(I::in())
    // leaves it: init_buffer() and load_buffer_state() in one, with the
    // stores of the end markers last, so that nothing is loaded again after
    // them (a scanner that ends its input at every call goes through this
    // at every call).
    static void end_of_buffer(YY_BUFFER_STATE b) {
        FILE *const in = I::in();
        char *const buf = b->yy_ch_buf;
        b->yy_input_file = in;
        b->yy_n_chars = 0;
        b->yy_buf_pos = buf;
        b->yy_at_bol = 1;
        b->yy_buffer_status = YY_BUFFER_NEW;
        b->yy_fill_buffer = 1;
        b->yy_is_interactive = in != nullptr && I::is_terminal(in);
        g.yy_n_chars = 0;
        g.yy_c_buf_p = buf;
        g.yy_hold_char = '\0';
        buf[0] = '\0';
        buf[1] = '\0';
    }

    static YY_BUFFER_STATE create_buffer(FILE *file, int size) {
        auto *b = static_cast<YY_BUFFER_STATE>(std::malloc(sizeof(yy_buffer_state)));
        if (b == nullptr) yy_fatal_error("out of dynamic memory in yy_create_buffer()");
        b->yy_buf_size = static_cast<std::uint32_t>(size);
        b->yy_ch_buf = static_cast<char *>(std::malloc(static_cast<std::size_t>(size) + 2));
        if (b->yy_ch_buf == nullptr) yy_fatal_error("out of dynamic memory in yy_create_buffer()");
        b->yy_is_our_buffer = 1;
        init_buffer(b, file);
        return b;
    }

    static void init_buffer(YY_BUFFER_STATE b, FILE *file) {
        flush_buffer(b);
        b->yy_input_file = file;
        b->yy_fill_buffer = 1;
        b->yy_is_interactive = file != nullptr && I::is_terminal(file);
    }

    static void flush_buffer(YY_BUFFER_STATE b) {
        if (b == nullptr) return;
        char *const buf = b->yy_ch_buf;
        b->yy_n_chars = 0;
        b->yy_buf_pos = buf;
        b->yy_at_bol = 1;
        b->yy_buffer_status = YY_BUFFER_NEW;
        buf[0] = '\0';
        buf[1] = '\0';
        if (b == g.yy_current_buffer) load_buffer_state();
    }

    static void load_buffer_state() {
        YY_BUFFER_STATE b = g.yy_current_buffer;
        char *const pos = b->yy_buf_pos;
        g.yy_n_chars = b->yy_n_chars;
        g.yy_c_buf_p = pos;
        I::in() = b->yy_input_file;
        g.yy_hold_char = *pos;
    }

    static void restart(FILE *file) {
        if (g.yy_current_buffer == nullptr)
            g.yy_current_buffer = create_buffer(I::in(), YY_BUF_SIZE);
        init_buffer(g.yy_current_buffer, file);
        load_buffer_state();
    }

    // The default input source: a terminal a line at a time, anything else
    // in one block read.
    static std::size_t default_read(char *buf, std::size_t max) {
        FILE *in = I::in();
        if (g.yy_current_buffer->yy_is_interactive) {
            // Whoever types sees the answer to the lines so far before the
            // scanner waits for the next one.
            output::flush();
            std::size_t n = 0;
            int c = '*';
            while (n < max && (c = std::getc(in)) != EOF && c != '\n')
                buf[n++] = static_cast<char>(c);
            if (c == '\n') buf[n++] = static_cast<char>(c);
            if (c == EOF && std::ferror(in)) yy_fatal_error("input in scanner failed");
            return n;
        }
        const std::size_t n = std::fread(buf, 1, max, in);
        if (n == 0 && std::ferror(in)) yy_fatal_error("input in scanner failed");
        return n;
    }

    // Back to the state at program start, keeping the scan buffer.
    static void reset() {
        g.yy_init = 1;
        g.yy_start = INITIAL;
        I::in() = nullptr;
        I::out() = nullptr;
        if (g.yy_current_buffer) {
            g.yy_current_buffer->yy_input_file = nullptr;
            flush_buffer(g.yy_current_buffer);
        }
    }

    // The tables as built, for the tools that print them.
    static const automaton &tables() {
        build_if_needed();
        return g.tables;
    }
    static const typename I::accelerator &accelerator() {
        build_if_needed();
        return g.fast;
    }

  private:
    static void start_up() {
        g.yy_init = 0;
        g.yy_start = INITIAL;
        if (I::in() == nullptr) I::in() = stdin;
        if (I::out() == nullptr) I::out() = stdout;
        I::bind_sink();
        build_if_needed();
        g.accelerate = I::accelerator::present && accelerators_allowed();
        if (g.yy_current_buffer == nullptr)
            g.yy_current_buffer = create_buffer(I::in(), YY_BUF_SIZE);
        else
            init_buffer(g.yy_current_buffer, I::in()); // kept by reset(): bind it as if new
        load_buffer_state();
    }

    // The tables compiled into the program, used where they are; or, for
    // rows it has none for, tables built from them. Every table built comes
    // from the heap; without the memory the program stops as it does
    // without memory for its scan buffer (out_of_memory() is the
    // allocator's handler from program start on).
    static void build_if_needed() {
        const rule_set &rules = I::rules();
        if (g.built_from == &rules) return;
        bool compiled = false;
        if constexpr (I::accelerator::present)
            compiled = compiled_tables(rules, g.tables, layouts_of(g.fast), steps_of(g.fast));
        else
            compiled = compiled_tables(rules, g.tables, nullptr, nullptr);
        if (!compiled) {
            if (!build_automaton(rules, g.tables))
                yy_fatal_error("fatal scanner internal error--rule set too large");
            if constexpr (I::accelerator::present) g.fast.build(rules, g.tables);
        }
        // An accelerator that walks the automaton itself is told where it is.
        if constexpr (requires { g.fast.bind(rules, g.tables); }) g.fast.bind(rules, g.tables);
        g.end_actions = false;
        for (int c = 0; c < max_conditions; ++c) {
            const auto i = static_cast<std::size_t>(c);
            if (rules.end_output[i].count > 0 || rules.end_of_input[i] != nullptr)
                g.end_actions = true;
        }
        g.built_from = &rules;
    }

    // The compiled tables an accelerator uses: its action layouts and its
    // stream steps, where it has them.
    template <class A> static fast::layouts *layouts_of(A &a) {
        if constexpr (requires { a.actions; })
            return &a.actions;
        else
            return nullptr;
    }
    template <class A> static fast::stream_table *steps_of(A &a) {
        if constexpr (requires { a.steps; })
            return &a.steps;
        else
            return nullptr;
    }

    // Room for a long open token of `kept` bytes: the capacity doubles (by
    // an eighth once doubling leaves the signed 32-bit range, and not past
    // that range, since a token's length is a signed 32-bit number).
    static void grow(YY_BUFFER_STATE b, std::size_t kept) {
        if constexpr (!I::grows) {
            yy_fatal_error(
                "input buffer overflow, can't enlarge buffer because scanner uses a fixed buffer");
        } else {
            const std::uint64_t s = b->yy_buf_size;
            std::uint64_t bigger = 2 * s;
            if (static_cast<std::int32_t>(static_cast<std::uint32_t>(bigger)) <= 0)
                bigger = s + s / 8;
            char detail[160];
            if (bigger > max_token) {
                std::snprintf(detail, sizeof detail,
                              "the longest token the scanner holds is %llu bytes; this one has "
                              "grown to %zu bytes",
                              static_cast<unsigned long long>(s - 1), kept);
                fatal_with_detail("fatal error - scanner input buffer overflow", detail);
            }
            auto *p = static_cast<char *>(std::realloc(b->yy_ch_buf, bigger + 2));
            if (p == nullptr) {
                std::snprintf(detail, sizeof detail,
                              "no memory for %llu bytes to hold a token of %zu bytes",
                              static_cast<unsigned long long>(bigger + 2), kept);
                fatal_with_detail("fatal error - scanner input buffer overflow", detail);
            }
            b->yy_ch_buf = p;
            b->yy_buf_size = static_cast<std::uint32_t>(bigger);
        }
    }
};

} // namespace cnvrt::scanner
