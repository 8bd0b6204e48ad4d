// The stream accelerator: one step per input byte through the stream of
// states (stream_steps.hpp), storing the open token's output word after
// every byte, so that a run of tokens costs no restart per token. It takes
// whole tokens only and hands everything it does not take back to the plain
// engine (accelerator.hpp).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "cnvrt/scanner/accelerator.hpp"
#include "cnvrt/scanner/fast/layout.hpp"
#include "cnvrt/scanner/fast/stream_steps.hpp"

namespace cnvrt::scanner::fast {

// A pass of at least this many bytes is cut in two, at a byte found at most
// max_cut_search bytes after its middle.
inline constexpr std::ptrdiff_t min_split = 256;
inline constexpr std::ptrdiff_t max_cut_search = 1024;

struct stream_accelerator {
    static constexpr bool present = true;
    layouts actions;
    stream_table steps;

    void build(const rule_set &rules, const automaton &a) {
        build_layouts(rules, actions);
        build_stream(rules, a, actions, steps);
    }

    void take(held_bytes &h, output::stream &out) const {
        char *op = out.pos;
        for (;;) {
            char *const pass_start = h.pos;
            // Each byte writes at most word_bytes bytes past the
            // output so far; a second lane needs that much room again.
            const std::ptrdiff_t room = (out.end - op - 2 * word_bytes) / word_bytes;
            const std::ptrdiff_t held = h.end - pass_start;
            const std::ptrdiff_t length = std::min(room, held);
            lane l{pass_start, steps.start[static_cast<std::size_t>(h.condition)],
                   0,          op,
                   pass_start, h.condition};
            two_lanes(l, length);
            const char *const tok = token_start(l);
            const stream_state &r = steps.state_of(l.s);
            op = l.op;
            // The open token [tok, l.cp) is in state l.s; its provisional
            // output starts at op, or in front of it when part of it is
            // stored already.
            if (r.run) op -= r.stored_before + (l.cp - tok);
            h.condition = r.condition;
            h.pos = pass_start + (tok - pass_start);
            if (length == room && l.cp - pass_start >= length && h.pos != pass_start) {
                // The output block is full: hand it on and go on.
                out.pos = op;
                output::drain(out);
                op = out.pos;
                continue;
            }
            break;
        }
        out.pos = op;
    }

  private:
    // One pass over some bytes: the next byte, the state, the output word
    // and where it is stored; and where and in which condition the pass
    // started, a token boundary.
    struct lane {
        const char *cp;
        const stream_step *s;
        std::uint64_t word;
        char *op;
        const char *from;
        int condition;
        // Where the lane was, with the state before that byte, every
        // checkpoint_every bytes of a long stretch: the last two places.
        const char *mark_cp = nullptr;
        const stream_step *mark_s = nullptr;
        const char *older_cp = nullptr;
        const stream_step *older_s = nullptr;
    };

    // A stretch without a byte that ends every token would otherwise be
    // stepped twice when a pass ends inside it: the open token's start is
    // found by stepping again from the last checkpoint.
    static constexpr std::ptrdiff_t checkpoint_every = 256;

    // Takes the byte at l.cp; false when the loop does not take it. The
    // next state is as far from this one as the step says: one add to the
    // state, as a load of it would be.
    [[gnu::always_inline]] static bool step(lane &l) {
        const stream_step &st = l.s[static_cast<unsigned char>(*l.cp)];
        if (st.next == no_next) return false;
        l.op += st.advance;
        l.word = (l.word & st.keep) + st.delta;
        std::memcpy(l.op, &l.word, sizeof l.word);
        l.s = reinterpret_cast<const stream_step *>(reinterpret_cast<const char *>(l.s) + st.next);
        ++l.cp;
        return true;
    }

    // Steps until `n` bytes after `from` or the first byte not taken,
    // leaving a checkpoint every checkpoint_every bytes.
    [[gnu::always_inline]] static void step_through(lane &l, const char *from, std::ptrdiff_t n) {
        for (;;) {
            const std::ptrdiff_t block = std::min(n, (l.cp - from) + checkpoint_every);
            while (l.cp - from < block && step(l)) {
            }
            if (l.cp - from != block || block == n) return;
            l.older_cp = l.mark_cp;
            l.older_s = l.mark_s;
            l.mark_cp = l.cp;
            l.mark_s = l.s;
        }
    }

    // Where the open token of a lane starts. The loop does not keep it
    // (it would cost a select per byte); it is found by going the steps
    // again from behind the last byte before it that ends every token, from
    // a checkpoint, or from where the lane started.
    const char *token_start(const lane &l) const {
        const struct {
            const char *cp;
            const stream_step *s;
        } starts[] = {{l.mark_cp, l.mark_s}, {l.older_cp, l.older_s}, {l.from, nullptr}};
        for (const auto &start : starts) {
            if (start.cp == nullptr) continue;
            // The byte before the open token's last one at most: the last
            // byte may end the token, but the token is still open.
            const char *q = l.cp > start.cp ? l.cp - 1 : l.cp;
            while (q > start.cp && steps.sync[static_cast<unsigned char>(q[-1])] == 0)
                --q;
            const stream_step *s = start.s;
            const char *tok = nullptr;
            if (q > start.cp || start.s == nullptr) { // from a token boundary
                const int condition = q == l.from && q == start.cp
                                          ? l.condition
                                          : steps.sync[static_cast<unsigned char>(q[-1])] - 1;
                s = steps.start[static_cast<std::size_t>(condition)];
                tok = q;
            }
            for (const char *p = q; p < l.cp; ++p) {
                const stream_step &st = s[static_cast<unsigned char>(*p)];
                if (st.boundary) tok = p;
                s = stream_table::next_of(s, st);
            }
            if (tok != nullptr) return tok;
            // The token began before the checkpoint: an earlier one.
        }
        return l.from;
    }

    // A pass of at most `length` bytes (or up to the first byte the loop
    // does not take). Each step waits for the state that the step before it
    // loaded, so a long pass is cut in two at a byte after which every token
    // starts in the same condition, and the halves go through the loop side
    // by side, the second one's output some way behind the first's, moved
    // up to it when the first half is done. The cut is looked for only once
    // the pass has gone min_split bytes on one lane, so that the search
    // costs no more than the bytes already taken, however soon passes end.
    // Inlined into take() whatever the number of scanners of the program, so
    // that the lanes stay in registers: out of line, every store of output
    // (through a char pointer, which may alias them) reloads them.
    [[gnu::always_inline]] void two_lanes(lane &l, std::ptrdiff_t length) const {
        const char *const begin = l.cp;
        if (length < 2 * min_split) {
            step_through(l, begin, length);
            return;
        }
        step_through(l, begin, min_split);
        const std::ptrdiff_t done = l.cp - begin;
        if (done < min_split) return; // the pass ended early
        std::ptrdiff_t cut = -1;      // offset from begin
        std::ptrdiff_t p = done + (length - done) / 2;
        const std::ptrdiff_t last = std::min(length - 1, p + max_cut_search);
        while (p < last && steps.sync[static_cast<unsigned char>(begin[p])] == 0)
            ++p;
        if (p < last) cut = p + 1;
        if (cut < 0) {
            step_through(l, begin, length);
            return;
        }
        const char *const at = begin + cut;
        const int condition = steps.sync[static_cast<unsigned char>(at[-1])] - 1;
        char *const behind = l.op + word_bytes * (cut - done + 1);
        lane m{at, steps.start[static_cast<std::size_t>(condition)], 0, behind, at, condition};
        for (std::ptrdiff_t n = std::min(cut - done, length - cut); n > 0; --n) {
            if (!step(l)) return; // the second half is taken again later
            if (!step(m)) break;  // the second half ends early; the first goes on
        }
        step_through(l, begin, cut);
        if (l.cp != at) return;
        // The first half's last token ends at the cut, and its output with it.
        char *const joined = l.op + steps.state_of(l.s).length;
        std::memmove(joined, behind, static_cast<std::size_t>(m.op - behind));
        m.op = joined + (m.op - behind);
        l = m;
        step_through(l, begin, length);
    }
};

} // namespace cnvrt::scanner::fast
