// The stream accelerator: one step per input byte through the stream of
// states (stream_steps.hpp), storing the open token's output word after
// every byte, so that a run of tokens costs no restart per token. It takes
// whole tokens only and hands everything it does not take back to the plain
// engine (accelerator.hpp).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cnvrt/scanner/accelerator.hpp"
#include "cnvrt/scanner/fast/layout.hpp"
#include "cnvrt/scanner/fast/stream_steps.hpp"

namespace cnvrt::scanner::fast {

// A pass of at least 3 * min_split bytes is cut in three (of 2 * min_split,
// in two), at bytes found after a third and two thirds of it (after its
// middle): at most cut_reach times as many bytes after them as the first
// lane has taken alone, and at most max_cut_search.
inline constexpr std::ptrdiff_t min_split = 16;
inline constexpr std::ptrdiff_t cut_reach = 4;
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
            // output so far; each later lane needs that much room again.
            const std::ptrdiff_t room = (out.end - op - 3 * word_bytes) / word_bytes;
            const std::ptrdiff_t held = h.end - pass_start;
            const std::ptrdiff_t length = std::min(room, held);
            lane l{pass_start, steps.start[static_cast<std::size_t>(h.condition)],
                   0,          op,
                   pass_start, h.condition};
            three_lanes(l, length, {reinterpret_cast<const char *>(steps.blocks), steps.stop});
            const char *const tok = token_start(l);
            const stream_state &r = steps.state_at(l.s);
            op = l.op;
            // The open token [tok, l.cp) is in state l.s; its provisional
            // output starts at op, or in front of it when part of it is
            // stored already.
            if (r.run) op -= r.stored_before + (l.cp - tok);
            h.condition = r.condition;
            h.pos = pass_start + (tok - pass_start);
            if (length == room && l.cp - pass_start >= length && h.pos != pass_start) {
                // The pass ended for want of room, which counts word_bytes
                // of output a byte where text has one or two: the block is
                // handed on once half of it is taken (not at every pass:
                // blocks of a few KiB would cost a write each, and a block
                // as large as a pipe's buffer waits for the reader to empty
                // it), and the next pass goes on in the room left.
                if (out.end - op < static_cast<std::ptrdiff_t>(output::capacity / 2)) {
                    out.pos = op;
                    output::drain(out);
                    op = out.pos;
                }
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
    static constexpr std::size_t no_state = SIZE_MAX;

    struct lane {
        const char *cp;
        std::size_t s; // the state's value
        std::uint64_t word;
        char *op;
        const char *from;
        int condition;
        // Where the lane was, with the state before that byte, every
        // checkpoint_every bytes of a long stretch: the last two places.
        const char *mark_cp = nullptr;
        std::size_t mark_s = no_state;
        const char *older_cp = nullptr;
        std::size_t older_s = no_state;
    };

    // The table the loop reads, through a plain pointer to its first byte
    // (a local copy, which the stores of output cannot alias).
    struct tables {
        const char *blocks;
        std::size_t stop; // the stop state's value
    };

    // A step's value by its index (step_at), and the change of the step
    // whose value is `v`: by their offsets in bytes, as the loop reads them.
    [[gnu::always_inline]] static std::uint32_t next_at(tables t, std::size_t at) {
        std::uint32_t v;
        std::memcpy(&v, t.blocks + at * sizeof(stream_step), sizeof v);
        return v;
    }
    [[gnu::always_inline]] static const word_change &change_at(tables t, std::uint32_t v) {
        return *reinterpret_cast<const word_change *>(t.blocks + offsetof(stream_block, change) +
                                                      std::size_t{v} * sizeof(stream_step));
    }

    // Bytes a lane takes before it looks whether it stopped.
    static constexpr std::ptrdiff_t group = 16;

    // A stretch without a byte that ends every token would otherwise be
    // stepped twice when a pass ends inside it: the open token's start is
    // found by stepping again from the last checkpoint.
    static constexpr std::ptrdiff_t checkpoint_every = 256;

    // A step to `next`: the word's change, its store, the state after.
    [[gnu::always_inline]] static void apply(lane &l, tables t, std::uint32_t next) {
        // Everything the step needs is read before the store of output,
        // which may alias any table.
        const word_change &c = change_at(t, next);
        l.op += c.advance;
        l.word = (l.word & c.keep) + c.delta;
        std::memcpy(l.op, &l.word, sizeof l.word);
        l.s = next;
    }

    // Takes the byte at l.cp; false when the loop does not take it.
    [[gnu::always_inline]] static bool step(lane &l, tables t) {
        const std::uint32_t next = next_at(t, step_at(l.s, static_cast<unsigned char>(*l.cp)));
        if (next == t.stop) return false;
        apply(l, t, next);
        ++l.cp;
        return true;
    }

    // Takes the byte `k` bytes after l.cp whether or not the loop takes it:
    // once a step leads to the stop state, the lane stays there and its
    // output stays as it was.
    [[gnu::always_inline]] static void step_blind(lane &l, tables t, std::ptrdiff_t k) {
#if defined(__x86_64__) && !defined(CNVRT_SANITIZED)
        // The same steps in the instructions that the compilers do not
        // choose themselves. A state's steps begin at a multiple of 256
        // steps, so that its step for a byte is the byte written into the
        // low 8 bits of the value of the step that led to it (no load of the
        // byte into a register of its own and add); each read of a step and
        // of a change names the table, the value, the scale and the change's
        // offset behind the steps in place, where the compilers would first
        // work out the address in a register, one instruction more each
        // (and with three lanes a register they do not have). The table is
        // constant while the loop runs. The sanitizers see the plain form.
        static_assert(steps_per_state == 256 && sizeof(stream_step) == 4 &&
                      offsetof(stream_block, change) == 1024);
        asm("movb %[byte], %b[s]\n\t"
            "movl (%[blocks],%[s],4), %k[s]\n\t"
            "addq 1024+16(%[blocks],%[s],4), %[op]\n\t"
            "andq 1024(%[blocks],%[s],4), %[word]\n\t"
            "addq 1024+8(%[blocks],%[s],4), %[word]"
            : [s] "+r"(l.s), [op] "+r"(l.op), [word] "+r"(l.word)
            : [byte] "m"(l.cp[k]), [blocks] "r"(t.blocks));
        static_assert(offsetof(word_change, keep) == 0 && offsetof(word_change, delta) == 8 &&
                      offsetof(word_change, advance) == 16);
        std::memcpy(l.op, &l.word, sizeof l.word);
#else
        apply(l, t, next_at(t, step_at(l.s, static_cast<unsigned char>(l.cp[k]))));
#endif
    }

    // After a group of blind steps from state `s` that ended in the stop
    // state: the byte the lane stopped at, found by going the states again
    // (the output is where the stop left it).
    [[gnu::always_inline]] static void find_stop(lane &l, tables t, std::size_t s) {
        const char *p = l.cp - group;
        for (;;) {
            const std::size_t next = next_at(t, step_at(s, static_cast<unsigned char>(*p)));
            if (next == t.stop) break;
            s = next;
            ++p;
        }
        l.cp = p;
        l.s = s;
    }

    // A group of blind steps; false when the lane stopped in it.
    [[gnu::always_inline]] static bool step_group(lane &l, tables t) {
        const std::size_t s = l.s;
        for (std::ptrdiff_t k = 0; k < group; ++k)
            step_blind(l, t, k);
        l.cp += group;
        if (l.s != t.stop) return true;
        find_stop(l, t, s);
        return false;
    }

    // Steps until `n` bytes after `from` or the first byte not taken,
    // leaving a checkpoint every checkpoint_every bytes.
    [[gnu::always_inline]] static void step_through(lane &l, const char *from, std::ptrdiff_t n,
                                                    tables t) {
        for (;;) {
            const std::ptrdiff_t block = std::min(n, (l.cp - from) + checkpoint_every);
            while (block - (l.cp - from) >= group)
                if (!step_group(l, t)) return;
            while (l.cp - from < block && step(l, t)) {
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
            std::size_t s;
        } starts[] = {{l.mark_cp, l.mark_s}, {l.older_cp, l.older_s}, {l.from, no_state}};
        for (const auto &start : starts) {
            if (start.cp == nullptr) continue;
            // The byte before the open token's last one at most: the last
            // byte may end the token, but the token is still open.
            const char *q = l.cp > start.cp ? l.cp - 1 : l.cp;
            while (q > start.cp && steps.sync[static_cast<unsigned char>(q[-1])] == 0)
                --q;
            std::size_t s = start.s;
            const char *tok = nullptr;
            if (q > start.cp || start.s == no_state) { // from a token boundary
                const int condition = q == l.from && q == start.cp
                                          ? l.condition
                                          : steps.sync[static_cast<unsigned char>(q[-1])] - 1;
                s = steps.start[static_cast<std::size_t>(condition)];
                tok = q;
            }
            for (const char *p = q; p < l.cp; ++p) {
                s = steps.next(s, static_cast<unsigned char>(*p));
                if (steps.change_into(static_cast<std::uint32_t>(s)).boundary) tok = p;
            }
            if (tok != nullptr) return tok;
            // The token began before the checkpoint: an earlier one.
        }
        return l.from;
    }

    // The offset just behind the first byte at offset `p` or later (looking
    // at most `reach` bytes, and before `limit - 1`) after which every token
    // starts afresh in one condition; -1 when there is none.
    std::ptrdiff_t cut_near(const char *begin, std::ptrdiff_t p, std::ptrdiff_t limit,
                            std::ptrdiff_t reach) const {
        const std::ptrdiff_t last = std::min(limit - 1, p + reach);
        while (p < last && steps.sync[static_cast<unsigned char>(begin[p])] == 0)
            ++p;
        return p < last ? p + 1 : -1;
    }

    // A lane that starts at a cut, its output at `behind`.
    lane at_cut(const char *at, char *behind) const {
        const int condition = steps.sync[static_cast<unsigned char>(at[-1])] - 1;
        return {at, steps.start[static_cast<std::size_t>(condition)], 0, behind, at, condition};
    }

    // When lane `l` ended at the cut where `m` started, the last token of l
    // ends at the cut, and its output with it: m's output, from `behind`, is
    // moved up to it and l goes on as m. The word of m's open token goes
    // with it: a later step that ends that token takes its bytes as stored.
    bool join(lane &l, lane &m, char *behind) const {
        if (l.cp != m.from) return false;
        char *const joined = l.op + steps.state_at(l.s).length;
        std::memmove(joined, behind, static_cast<std::size_t>(m.op - behind) + word_bytes);
        m.op = joined + (m.op - behind);
        l = m;
        return true;
    }

    // A pass of at most `length` bytes (or up to the first byte the loop
    // does not take). Each step waits for the state that the step before it
    // loaded, so a long pass is cut in three at bytes after which every
    // token starts in the same condition, and the thirds go through the loop
    // side by side, each one's output some way behind the one before, moved
    // up to it when that one is done (in two halves where there is only one
    // cut). The cuts are looked for once the pass has gone min_split bytes
    // on one lane (a pass is a few KiB, and what one lane takes alone costs
    // three times as long), no further than cut_reach times the bytes it
    // took, so that the search costs no more than a few times those bytes,
    // however soon passes end. Inlined into take() whatever
    // the number of scanners of the program, so that the lanes stay in
    // registers: out of line, every store of output (through a char pointer,
    // which may alias them) reloads them.
    [[gnu::always_inline]] void three_lanes(lane &l, std::ptrdiff_t length, tables t) const {
        const char *const begin = l.cp;
        if (length < 3 * min_split) {
            two_lanes(l, length, t);
            return;
        }
        step_through(l, begin, min_split, t);
        const std::ptrdiff_t done = l.cp - begin;
        if (done < min_split) return; // the pass ended early
        const std::ptrdiff_t third = (length - done) / 3;
        const std::ptrdiff_t reach = std::min(max_cut_search, cut_reach * done);
        const std::ptrdiff_t cut1 = cut_near(begin, done + third, length, reach);
        const std::ptrdiff_t cut2 =
            cut1 < 0 ? -1 : cut_near(begin, std::max(cut1, done + 2 * third), length, reach);
        if (cut2 < 0) {
            two_lanes(l, length - done, t);
            return;
        }
        char *const behind1 = l.op + word_bytes * (cut1 - done + 1);
        char *const behind2 = behind1 + word_bytes * (cut2 - cut1 + 1);
        lane m = at_cut(begin + cut1, behind1);
        lane r = at_cut(begin + cut2, behind2);
        std::ptrdiff_t n = std::min({cut1 - done, cut2 - cut1, length - cut2});
        for (; n >= group; n -= group) {
            const std::size_t ls = l.s, ms = m.s, rs = r.s;
#pragma GCC unroll 16
            for (std::ptrdiff_t k = 0; k < group; ++k) {
                step_blind(l, t, k);
                step_blind(m, t, k);
                step_blind(r, t, k);
            }
            l.cp += group;
            m.cp += group;
            r.cp += group;
            if (l.s == t.stop) {
                find_stop(l, t, ls);
                return; // the later thirds are taken again later
            }
            if (m.s == t.stop || r.s == t.stop) {
                // A later third ends early: the lanes go on one by one.
                if (m.s == t.stop) find_stop(m, t, ms);
                if (r.s == t.stop) find_stop(r, t, rs);
                n = 0;
                break;
            }
        }
        for (; n > 0; --n) {
            if (!step(l, t)) return;               // the later thirds are taken again later
            if (!step(m, t) || !step(r, t)) break; // a later third ends early
        }
        step_through(l, begin, cut1, t);
        if (!join(l, m, behind1)) return;
        step_through(l, begin, cut2, t);
        if (!join(l, r, behind2)) return;
        step_through(l, begin, length, t);
    }

    // The same in two halves: a pass of at most `length` bytes from l.cp.
    [[gnu::always_inline]] void two_lanes(lane &l, std::ptrdiff_t length, tables t) const {
        const char *const begin = l.cp;
        if (length < 2 * min_split) {
            step_through(l, begin, length, t);
            return;
        }
        step_through(l, begin, min_split, t);
        const std::ptrdiff_t done = l.cp - begin;
        if (done < min_split) return; // the pass ended early
        const std::ptrdiff_t cut = cut_near(begin, done + (length - done) / 2, length,
                                            std::min(max_cut_search, cut_reach * done));
        if (cut < 0) {
            step_through(l, begin, length, t);
            return;
        }
        char *const behind = l.op + word_bytes * (cut - done + 1);
        lane m = at_cut(begin + cut, behind);
        std::ptrdiff_t n = std::min(cut - done, length - cut);
        for (; n >= group; n -= group) {
            const std::size_t ls = l.s, ms = m.s;
#pragma GCC unroll 16
            for (std::ptrdiff_t k = 0; k < group; ++k) {
                step_blind(l, t, k);
                step_blind(m, t, k);
            }
            l.cp += group;
            m.cp += group;
            if (l.s == t.stop) {
                find_stop(l, t, ls);
                return; // the second half is taken again later
            }
            if (m.s == t.stop) {
                find_stop(m, t, ms); // the second half ends early; the first goes on
                n = 0;
                break;
            }
        }
        for (; n > 0; --n) {
            if (!step(l, t)) return; // the second half is taken again later
            if (!step(m, t)) break;  // the second half ends early; the first goes on
        }
        step_through(l, begin, cut, t);
        if (!join(l, m, behind)) return;
        step_through(l, begin, length, t);
    }
};

} // namespace cnvrt::scanner::fast
