// The string accelerator: for a scanner that is called on a short string at
// a time (the keystroke scanner, one or two bytes a call), where a stream of
// steps would find no run of tokens to pay for its start. It walks the
// automaton's rows for each token, a byte at a time, and writes the token's
// output from its rule's layout, so that a call costs the walk and the
// bytes written and not the token cycle's set-up, refills and action call.
// It takes whole tokens only and hands everything it does not take back to
// the plain engine (accelerator.hpp): a NUL byte, a token the held bytes do
// not decide, a rule with an action of code.
#pragma once

#include <cstdint>

#include "cnvrt/scanner/accelerator.hpp"
#include "cnvrt/scanner/automaton.hpp"
#include "cnvrt/scanner/fast/layout.hpp"
#include "cnvrt/scanner/output.hpp"

namespace cnvrt::scanner::fast {

struct string_accelerator {
    static constexpr bool present = true;
    layouts actions;

    // Tables built from the rows: the layouts; the automaton is the
    // engine's.
    void build(const rule_set &r, const automaton &a) {
        build_layouts(r, actions);
        bind(r, a);
    }
    // The automaton and the rows (which name the maps of the look-ups),
    // built or compiled in.
    void bind(const rule_set &r, const automaton &a) {
        rules = &r;
        tables = &a;
    }

    void take(held_bytes &h, output::stream &out) const {
        const condition_table *t = &tables->by_condition[static_cast<std::size_t>(h.condition)];
        const char *const end = h.end;
        while (h.pos != end) {
            const char *const tok = h.pos;
            std::int32_t row = t->start;
            const char *cp = tok;
            const char *last = tok;
            int rule = 0;
            // Every NUL byte stops the walk: it has no transition.
            while (cp != end) {
                const std::int32_t next = t->next(row, static_cast<unsigned char>(*cp));
                if (next < 0) break;
                row = next;
                ++cp;
                if (const int r = t->rule_at(row)) {
                    last = cp;
                    rule = r;
                }
            }
            if (cp == end) {
                // The end of the held bytes decides the token when nothing
                // follows them, or when no byte could lengthen it.
                if (!h.ends_input && !t->dead_at(row)) return;
            } else if (*cp == '\0') {
                return; // NUL data, which the plain engine matches as 0x01
            }
            if (rule == 0) return; // no rule matches: the plain engine's error
            const rule_layout &p = actions.of(rule);
            if (p.procedural) return;
            if (p.length == 1 && p.from[0] < 0 && p.mark_factor == 0 && p.tail_from < 0)
                output::put(out, static_cast<char>(p.literal[0])); // one byte of its row
            else
                write(p, rule, tok, static_cast<int>(last - tok), out);
            h.pos += last - tok;
            if (p.enter >= 0) {
                h.condition = p.enter;
                t = &tables->by_condition[static_cast<std::size_t>(h.condition)];
            }
        }
    }

  private:
    const rule_set *rules = nullptr;
    const automaton *tables = nullptr;

    // The token's output as the plain engine writes its rule's items: the
    // fixed bytes, the marks on one of them, the tail.
    void write(const rule_layout &p, int rule, const char *tok, int length,
               output::stream &out) const {
        char *op = output::reserve(out, word_bytes);
        for (int at = 0; at < p.length; ++at) {
            const auto i = static_cast<std::size_t>(at);
            if (p.from[i] < 0)
                op[at] = static_cast<char>(p.literal[i]);
            else
                op[at] = static_cast<char>(
                    map_of(*rules, rule, p, at)(static_cast<unsigned char>(tok[p.from[i]])));
        }
        if (p.mark_factor != 0)
            op[p.mark_at] = static_cast<char>(static_cast<unsigned char>(op[p.mark_at]) +
                                              static_cast<unsigned>(p.mark_factor * (length - 1)));
        output::commit(out, op + p.length);
        if (p.tail_from >= 0)
            output::write(out, tok + p.tail_from, static_cast<std::size_t>(length - p.tail_from));
    }
};

} // namespace cnvrt::scanner::fast
