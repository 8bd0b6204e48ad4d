// The scanner engine, written once and instantiated per program. An instance
// type names the public globals the engine works through and its settings:
//
//   static constexpr bool fixed_buffer;   the scan buffer never grows
//   static constexpr bool tests_terminal; binding a stream asks whether it is
//                                         a terminal (only the default input
//                                         source reads that answer)
//   static constexpr bool fast_loop;      tokens go through the fast loop; an
//                                         instance whose input comes a byte
//                                         or two per call, where setting up
//                                         a pass costs more than it saves,
//                                         leaves it out and runs the token
//                                         cycle alone
//   static constexpr bool one_string;     each call's input is what the
//                                         source delivers at its first read
//                                         (a short string), and the source
//                                         has nothing more until the next
//                                         call: the call reads once, takes
//                                         the tokens and ends the input
//                                         without the refills of the token
//                                         cycle
//   static FILE *&in(), *&out();          the input and output streams
//   static void set_token(char *, int);   publishes the token to the actions
//   static const char *token_text();      the token as the actions see it
//   static int token_length();
//   static std::size_t read(char *, std::size_t);  the input source
//   static int wrap();                    the wrap hook
//   static const rule_set &rules();       the program's rule set
//
// Matching: longest match, lowest rule number among equal lengths, going
// back to the last accepting position; a NUL data byte is matched as 0x01
// would be. The automaton comes from the rule rows at the first call.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "cnvrt/scanner/buffer.hpp"
#include "cnvrt/scanner/dfa.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/rules.hpp"

[[noreturn]] void yy_fatal_error(const char *msg);

namespace cnvrt::scanner {

// Outcomes of the refill step.
inline constexpr int EOB_ACT_CONTINUE_SCAN = 0; // more input
inline constexpr int EOB_ACT_END_OF_FILE = 1;   // end of input, no token open
inline constexpr int EOB_ACT_LAST_MATCH = 2;    // end of input inside a token

// The fast loop cuts passes of at least this many bytes in two, at a byte
// found at most max_cut_search bytes after the middle.
inline constexpr std::ptrdiff_t min_split = 256;
inline constexpr std::ptrdiff_t max_cut_search = 1024;

template <class I> struct engine {
    // ---- The engine's state: one scanner per program, held here alone. ----
    struct globals {
        int yy_init = 1;                             // first-call flag
        int yy_start = INITIAL;                      // current start condition
        YY_BUFFER_STATE yy_current_buffer = nullptr; // the scan buffer in use
        char *yy_c_buf_p = nullptr;                  // first byte not yet in a token
        char *yy_token_start = nullptr;              // start of the open token
        char yy_hold_char = 0;                       // the byte the token's NUL replaced
        std::int32_t yy_n_chars = 0;                 // data bytes held
        const rule_set *built_from = nullptr;        // the rules `tables` were built from
        programs actions;                            // by rule number
        dfa tables;
        stream_table stream;
    };
    static inline globals g;

    static int lex() {
        if constexpr (I::one_string) {
            // Kept apart from the rest, so that a call that takes this way
            // alone does not set up for all of it.
            if (!g.yy_init) {
                char *op = output::out.pos;
                if (one_string(op)) return 0;
                output::out.pos = op;
            }
        }
        return lex_cycle();
    }

    [[gnu::noinline]] static int lex_cycle() {
        if (g.yy_init) start_up();
        // The output position lives in a register while tokens are matched;
        // it goes back to the output block before anything else may write,
        // flush or end the program.
        char *op = output::out.pos;
        if constexpr (!I::fast_loop) {
            while (one_token(op)) {
            }
            return 0;
        }
        for (;;) {
            // The fast loop: one step per byte through the stream of
            // states, storing the open token's output word after every
            // byte (a longer match overwrites it), until a byte that it
            // does not take itself.
            char *const pass_start = g.yy_c_buf_p;
            lane l{pass_start, g.stream.start[g.yy_start], 0, op, pass_start, g.yy_start};
            // Each byte writes at most max_fixed_output bytes past the
            // output so far; a second lane needs that much room again.
            const char *const stop =
                l.cp + (output::out.end - op - 2 * max_fixed_output) / max_fixed_output;
            two_lanes(l, stop);
            const char *const cp = l.cp;
            const char *const tok = token_start(l);
            const stream_step *const s = l.s;
            op = l.op;
            // The open token [tok, cp) is in state s; its provisional output
            // starts at op, or in front of it when part of it is stored.
            const stream_state &r = g.stream.state_of(s);
            if (r.run) op -= r.stored_before + (cp - tok);
            g.yy_start = r.condition;
            char *bp = g.yy_c_buf_p + (tok - g.yy_c_buf_p);
            g.yy_c_buf_p = bp;
            if (cp < stop && *cp != '\0' && r.rule != 0 && cp != tok &&
                g.tables.by_condition[r.condition]
                        .rows[r.row + g.tables.by_condition[r.condition]
                                          .column_of[static_cast<unsigned char>(*cp)]] < 0) {
                // The token ends here and its rule needs more than the fast
                // loop does: a procedural action, or an output it can't
                // follow.
                char *end = bp + (cp - tok);
                g.yy_c_buf_p = end;
                settle(op, bp, end, r.rule);
                continue;
            }
            if (cp >= stop) { // no room for the next bytes' output
                output::out.pos = op;
                output::drain();
                op = output::out.pos;
                if (bp != pass_start) continue;
            }
            // A NUL byte (the end of the held bytes or NUL data), a token
            // that needs going back, one whose output the fast loop can't
            // follow, or a token longer than one pass can take: the token
            // cycle takes one token.
            if (!one_token(op)) return 0;
        }
    }

    // The call of a scanner whose input comes as one string per call.
    // Does what the token cycle would do with it: the read at the first
    // refill, the tokens (each settled at the end of the string with the
    // match so far, since the source has no more), the end of input. False
    // when the scan buffer is not as an end of input leaves it, or the wrap
    // hook reports more input: the token cycle goes on from there.
    static bool one_string(char *&op) {
        YY_BUFFER_STATE b = g.yy_current_buffer;
        char *const buf = b->yy_ch_buf;
        if (b->yy_buffer_status != YY_BUFFER_NEW || g.yy_c_buf_p != buf || b->yy_n_chars != 0)
            return false;
        b->yy_input_file = I::in();
        b->yy_buffer_status = YY_BUFFER_NORMAL;
        std::size_t room = b->yy_buf_size - 1;
        if (room > YY_READ_BUF_SIZE) room = YY_READ_BUF_SIZE;
        output::out.pos = op;
        const std::size_t count = I::read(buf, room);
        op = output::out.pos;
        const auto n = static_cast<std::int32_t>(count);
        g.yy_n_chars = n;
        b->yy_n_chars = n;
        buf[n] = '\0';
        buf[n + 1] = '\0';
        const char *const end = buf + n;
        for (char *bp = buf; bp < end; bp = g.yy_c_buf_p) {
            const dfa_table &t = g.tables.by_condition[g.yy_start];
            std::int32_t row = t.start;
            const char *cp = bp;
            const char *last = bp;
            int rule = 0;
            do
                advance(t, row, cp, last, rule);
            while (cp < end && *cp == '\0' && advance_nul(t, row, cp, last, rule));
            if (rule == 0) no_action(); // the default rule matches every byte
            char *const e = bp + (last - bp);
            g.yy_c_buf_p = e;
            settle(op, bp, e, rule);
        }
        output::out.pos = op;
        // As restart(I::in()) would; when the buffer is bound to that stream
        // already, binding it anew loads its state, once.
        if (b == g.yy_current_buffer && b->yy_input_file == I::in())
            init_buffer(b, I::in());
        else
            restart(I::in());
        if (!I::wrap()) return false;
        g.yy_c_buf_p = g.yy_current_buffer->yy_ch_buf;
        if (const action at_end = I::rules().end_of_input[g.yy_start]) at_end();
        return true;
    }

    // One pass of the fast loop over some bytes: the next byte, the state,
    // the output word and where it is stored; and where and in which
    // condition the pass started, a token boundary.
    struct lane {
        const char *cp;
        const stream_step *s;
        std::uint64_t word;
        char *op;
        const char *from;
        int condition;
    };

    // Takes the byte at l.cp; false when the fast loop does not take it.
    [[gnu::always_inline]] static bool take(lane &l) {
        const stream_step &st = l.s[static_cast<unsigned char>(*l.cp)];
        if (st.next == nullptr) return false;
        l.op += st.advance;
        l.word = (l.word & st.keep) + st.delta;
        std::memcpy(l.op, &l.word, sizeof l.word);
        l.s = st.next;
        ++l.cp;
        return true;
    }

    [[gnu::always_inline]] static void run(lane &l, const char *end) {
        while (l.cp < end && take(l)) {
        }
    }

    // Where the open token of a lane starts. The loop does not keep it
    // (it would cost a select per byte); it is found by going the steps
    // again from behind the last byte before it that ends every token, or
    // from where the lane started.
    static const char *token_start(const lane &l) {
        // The byte before the open token's last one at most: the last byte
        // may end the token, but the token is still open.
        const char *q = l.cp > l.from ? l.cp - 1 : l.cp;
        while (q > l.from && g.stream.sync[static_cast<unsigned char>(q[-1])] == 0)
            --q;
        const int condition =
            q == l.from ? l.condition : g.stream.sync[static_cast<unsigned char>(q[-1])] - 1;
        const stream_step *s = g.stream.start[condition];
        const char *tok = q;
        for (const char *p = q; p < l.cp; ++p) {
            const stream_step &st = s[static_cast<unsigned char>(*p)];
            if (st.boundary) tok = p;
            s = st.next;
        }
        return tok;
    }

    // A pass up to `stop` (or the first byte the loop does not take). Each
    // step waits for the state that the step before it loaded, so a long
    // pass is cut in two at a byte after which every token starts in the
    // same condition, and the halves go through the loop side by side, the
    // second one's output some way behind the first's, moved up to it when
    // the first half is done.
    static void two_lanes(lane &l, const char *stop) {
        const char *const held = g.yy_current_buffer->yy_ch_buf + g.yy_n_chars;
        const char *const limit = held < stop ? held : stop;
        const std::ptrdiff_t size = limit - l.cp;
        const char *cut = nullptr;
        if (size >= min_split) {
            const char *p = l.cp + size / 2;
            const char *const last = std::min(limit - 1, p + max_cut_search);
            while (p < last && g.stream.sync[static_cast<unsigned char>(*p)] == 0)
                ++p;
            if (p < last) cut = p + 1;
        }
        if (cut == nullptr) {
            run(l, stop);
            return;
        }
        const int condition = g.stream.sync[static_cast<unsigned char>(cut[-1])] - 1;
        char *const behind = l.op + max_fixed_output * (cut - l.cp + 1);
        lane m{cut, g.stream.start[condition], 0, behind, cut, condition};
        for (std::ptrdiff_t n = std::min(cut - l.cp, limit - cut); n > 0; --n) {
            if (!take(l)) return; // the second half is taken again later
            if (!take(m)) break;  // the second half ends early; the first goes on
        }
        run(l, cut);
        if (l.cp != cut) return;
        // The first half's last token ends at the cut, and its output with it.
        char *const joined = l.op + g.stream.state_of(l.s).length;
        std::memmove(joined, behind, static_cast<std::size_t>(m.op - behind));
        m.op = joined + (m.op - behind);
        l = m;
        run(l, stop);
    }

    // Runs rule `rule` on the token [bp, end).
    static void settle(char *&op, char *bp, char *end, int rule) {
        const rule_program &p = g.actions.by_rule[rule];
        if (p.act == nullptr) {
            if (output::out.end - op < max_fixed_output) {
                output::out.pos = op;
                output::drain();
                op = output::out.pos;
            }
            const auto *u = reinterpret_cast<const unsigned char *>(bp);
            const std::uint64_t word = p.piece[0][u[0]] | p.piece[1][u[1]] | p.piece[2][u[2]];
            std::memcpy(op, &word, sizeof word);
            const int marks = static_cast<int>(end - bp) - 1;
            op[p.mark_at] = static_cast<char>(op[p.mark_at] + p.mark_factor * marks);
            op += p.length;
            if (p.tail_from >= 0) {
                const std::size_t n = static_cast<std::size_t>(end - bp - p.tail_from);
                output::out.pos = op;
                output::write(bp + p.tail_from, n);
                op = output::out.pos;
            }
            if (p.enter >= 0) g.yy_start = p.enter;
            return;
        }
        // A procedural action sees the token NUL-terminated; the held byte
        // goes back as soon as it returns.
        output::out.pos = op;
        g.yy_hold_char = *end;
        *end = '\0';
        I::set_token(bp, static_cast<int>(end - bp));
        p.act();
        *end = g.yy_hold_char;
        op = output::out.pos;
    }

    // The token cycle for one token at yy_c_buf_p, with the refill of the
    // scan buffer; false at the end of input.
    static bool one_token(char *&op) {
        for (;;) {
            char *bp = g.yy_c_buf_p;
            const dfa_table &t = g.tables.by_condition[g.yy_start];
            std::int32_t row = t.start;
            const char *cp = bp;
            const char *last = bp;
            int rule = 0;
            for (;;) {
                // At a NUL byte there is nothing to advance over; a token
                // cycle that starts at the end of the held bytes (every one
                // of rs_look_ahead's strings) goes straight to the refill.
                if (*cp != '\0') advance(t, row, cp, last, rule);
                if (*cp != '\0') break; // a byte that continues no match
                YY_BUFFER_STATE b = g.yy_current_buffer;
                if (b->yy_buffer_status == YY_BUFFER_NEW) {
                    g.yy_n_chars = b->yy_n_chars;
                    b->yy_input_file = I::in();
                    b->yy_buffer_status = YY_BUFFER_NORMAL;
                }
                if (cp < b->yy_ch_buf + g.yy_n_chars) { // NUL data
                    if (advance_nul(t, row, cp, last, rule)) continue;
                    break;
                }
                // The end of the held bytes. When no byte could lengthen the
                // open token, settle it without asking for more: from a
                // terminal that would wait for the next line first.
                if (cp != bp && t.rows[row + dead_column]) break;
                const std::ptrdiff_t last_offset = last - bp;
                g.yy_token_start = bp;
                g.yy_c_buf_p = bp + (cp - bp);
                output::out.pos = op;
                const int outcome = yy_get_next_buffer();
                op = output::out.pos;
                bp = g.yy_token_start;
                cp = g.yy_c_buf_p;
                last = bp + last_offset;
                if (outcome == EOB_ACT_CONTINUE_SCAN) continue;
                if (outcome == EOB_ACT_LAST_MATCH) break;
                // EOB_ACT_END_OF_FILE: the buffer has been restarted.
                if (I::wrap()) {
                    g.yy_c_buf_p = g.yy_current_buffer->yy_ch_buf;
                    if (const action at_end = I::rules().end_of_input[g.yy_start]) at_end();
                    return false;
                }
                op = output::out.pos;
                break; // more input follows: the token cycle asks the source again
            }
            if (rule == 0) continue; // only after a wrap hook that reports more input
            char *end = bp + (last - bp);
            g.yy_c_buf_p = end;
            settle(op, bp, end, rule);
            return true;
        }
    }

    static void begin(int condition) { g.yy_start = condition; }
    static int start_condition() { return g.yy_start; }

    static void echo() {
        output::write(I::token_text(), static_cast<std::size_t>(I::token_length()));
    }

    // The refill step: moves the open token to the front of the buffer and
    // appends what the input source delivers behind it.
    static int yy_get_next_buffer() {
        YY_BUFFER_STATE b = g.yy_current_buffer;
        char *buf = b->yy_ch_buf;
        if (g.yy_c_buf_p > buf + g.yy_n_chars)
            yy_fatal_error("fatal scanner internal error--end of buffer missed");

        const std::size_t m = static_cast<std::size_t>(g.yy_c_buf_p - g.yy_token_start);
        if (m > 0 && g.yy_token_start != buf) std::memmove(buf, g.yy_token_start, m);

        std::size_t count = 0;
        if (b->yy_buffer_status != YY_BUFFER_EOF_PENDING) {
            std::int64_t room = std::int64_t{b->yy_buf_size} - static_cast<std::int64_t>(m) - 1;
            while (room <= 0) {
                grow(b);
                buf = b->yy_ch_buf;
                room = std::int64_t{b->yy_buf_size} - static_cast<std::int64_t>(m) - 1;
            }
            if (room > YY_READ_BUF_SIZE) room = YY_READ_BUF_SIZE;
            count = I::read(buf + m, static_cast<std::size_t>(room));
        }

        int outcome = EOB_ACT_CONTINUE_SCAN;
        if (count == 0 && m == 0) {
            outcome = EOB_ACT_END_OF_FILE;
            restart(I::in());
        } else if (count == 0) {
            outcome = EOB_ACT_LAST_MATCH;
            b->yy_buffer_status = YY_BUFFER_EOF_PENDING;
        }
        // Through locals: a store of a byte may alias any field, which
        // would make every field be loaded again after it.
        buf = b->yy_ch_buf;
        const auto n = static_cast<std::int32_t>(m + count);
        g.yy_n_chars = n;
        b->yy_n_chars = n;
        g.yy_token_start = buf;
        g.yy_c_buf_p = buf + m;
        buf[n] = '\0';
        buf[n + 1] = '\0';
        return outcome;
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
        if constexpr (I::tests_terminal)
            b->yy_is_interactive = file != nullptr && isatty(fileno(file)) > 0;
        else
            b->yy_is_interactive = 0;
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
        g.yy_token_start = g.yy_c_buf_p = pos;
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

  private:
    static void start_up() {
        g.yy_init = 0;
        g.yy_start = INITIAL;
        if (I::in() == nullptr) I::in() = stdin;
        if (I::out() == nullptr) I::out() = stdout;
        output::bind(I::out());
        if (g.built_from != &I::rules()) build();
        if (g.yy_current_buffer == nullptr)
            g.yy_current_buffer = create_buffer(I::in(), YY_BUF_SIZE);
        else
            init_buffer(g.yy_current_buffer, I::in()); // kept by reset(): bind it as if new
        load_buffer_state();
    }

    static void no_action() { yy_fatal_error("fatal scanner internal error--no action found"); }

    static void build() {
        const rule_set &rules = I::rules();
        build_dfa(rules, g.tables);
        build_programs(rules, g.actions);
        // Rule numbers without a rule: the internal check of the token cycle.
        for (int n = static_cast<int>(rules.rules.size()) + 1; n <= max_rules; ++n)
            g.actions.by_rule[n].act = &no_action;
        g.actions.by_rule[0].act = &no_action;
        if constexpr (I::fast_loop) build_stream(rules, g.tables, g.actions, g.stream);
        g.built_from = &rules;
    }

    // Room for a long open token: the capacity doubles (by an eighth once
    // doubling leaves the signed 32-bit range, and not past that range,
    // since a token's length is a signed 32-bit number).
    static void grow(YY_BUFFER_STATE b) {
        if constexpr (I::fixed_buffer) {
            yy_fatal_error(
                "input buffer overflow, can't enlarge buffer because scanner uses a fixed buffer");
        } else {
            const std::uint64_t s = b->yy_buf_size;
            std::uint64_t bigger = 2 * s;
            if (static_cast<std::int32_t>(static_cast<std::uint32_t>(bigger)) <= 0)
                bigger = s + s / 8;
            if (bigger > INT32_MAX - 2)
                yy_fatal_error("fatal error - scanner input buffer overflow");
            auto *p = static_cast<char *>(std::realloc(b->yy_ch_buf, bigger + 2));
            if (p == nullptr) yy_fatal_error("fatal error - scanner input buffer overflow");
            b->yy_ch_buf = p;
            b->yy_buf_size = static_cast<std::uint32_t>(bigger);
        }
    }
};

} // namespace cnvrt::scanner
