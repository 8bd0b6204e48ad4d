// Where a rule set writes its input unchanged: worked out from its rows, so
// that a stage (stage.hpp) can hand such stretches on without scanning
// them. Made for a rule set of one start condition whose rewriting rules
// are few among rules that write their token as it is (the composing rules
// of utf8_to_roman, which rewrite neighbours that make one character).
//
// A stretch that starts where a token starts is written unchanged when it
// ends with a byte that ends every token (a cut) and holds no token of a
// rule that rewrites it. Every token of such a rule ends with a byte of its
// pattern's last item, and, with two items or more, the byte before that
// one is a byte of the item before (or of the last item, when that is a
// run): a stretch without such a pair, and without the last byte of a
// one-item rewriting rule, holds none. A byte is a cut when no pattern has
// it anywhere but in its last item, and there not in a run: no token goes
// on past it, and no token has to go back over it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "cnvrt/scanner/rules.hpp"

namespace cnvrt::scanner {

struct pass_through {
    bool usable = false; // false: the rows leave nothing to hand on
    // By byte: the flags below.
    std::array<std::uint8_t, 256> flags{};
    // By byte with pair_ends: the bytes before it that make the pair.
    std::array<byte_set, 256> before{};

    static constexpr std::uint8_t cut = 1;        // ends every token
    static constexpr std::uint8_t ends_alone = 2; // may end a rewritten token, whatever precedes
    static constexpr std::uint8_t pair_ends = 4;  // may, after a byte of before[]
    static constexpr std::uint8_t rewrites = ends_alone | pair_ends;

    // Whether the byte at p[i] may end a rewritten token.
    bool ends_rewritten(const unsigned char *p, std::size_t i) const {
        const std::uint8_t f = flags[p[i]];
        return (f & ends_alone) != 0 ||
               ((f & pair_ends) != 0 && i > 0 && before[p[i]].has(p[i - 1]));
    }

    // The length of the longest start of [p, p + n) that is written
    // unchanged: up to and with its last cut before the first byte that may
    // end a rewritten token. p starts a token; what came before it is
    // written already (so a pair cannot start before p).
    std::size_t unchanged(const unsigned char *p, std::size_t n) const {
        std::size_t i = 0;
        for (;;) {
            // Eight bytes at a time while none of them may end a rewritten
            // token: most of the bytes.
            while (i + 8 <= n &&
                   ((flags[p[i]] | flags[p[i + 1]] | flags[p[i + 2]] | flags[p[i + 3]] |
                     flags[p[i + 4]] | flags[p[i + 5]] | flags[p[i + 6]] | flags[p[i + 7]]) &
                    rewrites) == 0)
                i += 8;
            // Then one by one, as far as the next eight.
            const std::size_t next = std::min(n, i + 8);
            for (; i < next; ++i)
                if (ends_rewritten(p, i)) break;
            if (i < next || i == n) break;
        }
        while (i > 0 && (flags[p[i - 1]] & cut) == 0)
            --i;
        return i;
    }
};

namespace pass_through_rows {

// A NUL data byte is matched as 0x01 is.
constexpr unsigned matched_as(unsigned b) {
    return b == 0 ? 1u : b;
}

// Whether rule `r` writes every token it matches as it is: the default
// rule's ECHO, or items that give back the token's bytes in order (a
// literal where its item matches that byte alone, a look-up that maps each
// byte of its item to itself, the tail), in its one condition.
constexpr bool writes_token(const rule &r) {
    if (r.act != nullptr) return false;
    if (!r.has_out) return true;
    const pattern &p = r.pat;
    int k = 0; // the token byte the next item must give
    for (int i = 0; i < r.out.count; ++i) {
        const out_item &it = r.out.items[static_cast<std::size_t>(i)];
        switch (it.kind) {
        case out_item::enter:
            if (it.value != INITIAL) return false;
            break;
        case out_item::marks:
            return false;
        case out_item::literal: {
            if (k >= p.length || p.items[static_cast<std::size_t>(k)].plus) return false;
            const byte_set &s = p.items[static_cast<std::size_t>(k)].set;
            // 0x01 stands for NUL data too, which the literal would not give.
            if (!(s == lit(it.value)) || it.value <= 1) return false;
            ++k;
            break;
        }
        case out_item::code: {
            if (it.value != k || k >= p.length || p.items[static_cast<std::size_t>(k)].plus)
                return false;
            const byte_set &s = p.items[static_cast<std::size_t>(k)].set;
            for (unsigned b = 0; b < 256; ++b)
                if (s.has(b) && (it.map(b) & 0xFF) != b) return false;
            if (s.has(1) && (it.map(0) & 0xFF) != 0) return false;
            ++k;
            break;
        }
        case out_item::tail:
            if (it.value != k) return false;
            k = p.length;
            break;
        }
    }
    return k == p.length;
}

} // namespace pass_through_rows

// The table of `rules` (of `conditions` start conditions): not usable
// unless the set has one condition and its rules give no procedural
// action a chance to change it.
constexpr pass_through pass_through_of(std::span<const rule> rules, int conditions) {
    using namespace pass_through_rows;
    pass_through t;
    if (conditions != 1) return t;
    byte_set inner; // bytes that a token may go on after
    for (const rule &r : rules) {
        if (r.act != nullptr) return t;
        const pattern &p = r.pat;
        for (int i = 0; i < p.length; ++i) {
            const item &it = p.items[static_cast<std::size_t>(i)];
            if (i + 1 < p.length || it.plus) inner = inner | it.set;
        }
        if (writes_token(r)) continue;
        const item &last = p.items[static_cast<std::size_t>(p.length - 1)];
        byte_set prior;
        bool alone = p.length == 1;
        if (last.plus) prior = last.set;
        if (p.length >= 2) prior = prior | p.items[static_cast<std::size_t>(p.length - 2)].set;
        for (unsigned b = 0; b < 256; ++b) {
            if (!last.set.has(matched_as(b))) continue;
            if (alone) {
                t.flags[b] |= pass_through::ends_alone;
                continue;
            }
            t.flags[b] |= pass_through::pair_ends;
            for (unsigned a = 0; a < 256; ++a)
                if (prior.has(matched_as(a))) t.before[b].add(a);
        }
    }
    bool any_cut = false;
    for (unsigned b = 0; b < 256; ++b)
        if (!inner.has(matched_as(b))) {
            t.flags[b] |= pass_through::cut;
            any_cut = true;
        }
    t.usable = any_cut;
    return t;
}

} // namespace cnvrt::scanner
