#include "cnvrt/scanner/dfa.hpp"

#include <algorithm>
#include <bit>
#include <bitset>
#include <cstring>
#include <new>

#include "cnvrt/scanner/scanner.hpp"

namespace cnvrt::scanner {
namespace {

constexpr int max_positions = max_rules * (max_items + 1);
using position_set = std::bitset<max_positions>;

// A position is a rule and how many of its items have been matched.
struct position {
    int rule_index;
    int matched;
};

struct builder {
    const rule_set &set;
    int condition;
    std::array<position, max_positions> positions{};
    std::array<int, max_rules> first_position{};
    int position_count = 0;
    position_set start;

    std::array<position_set, max_states> states{};
    int state_count = 0;

    std::array<unsigned char, max_columns> representative{}; // one byte per class
    int class_count = 0;

    builder(const rule_set &s, int c) : set(s), condition(c) {}

    bool active(int rule_index) const {
        return (set.rules[rule_index].conditions >> condition) & 1u;
    }

    void number_positions() {
        for (int r = 0; r < static_cast<int>(set.rules.size()); ++r) {
            first_position[r] = position_count;
            if (!active(r)) continue;
            start.set(position_count);
            for (int j = 0; j <= set.rules[r].pat.length; ++j)
                positions[position_count++] = {r, j};
        }
    }

    // Bytes that every item of every active rule treats alike share a class.
    void classify(dfa_table &t) {
        std::array<std::bitset<max_rules * max_items>, max_columns> signatures{};
        for (unsigned b = 1; b < 256; ++b) {
            std::bitset<max_rules * max_items> sig;
            for (int r = 0; r < static_cast<int>(set.rules.size()); ++r) {
                if (!active(r)) continue;
                const pattern &p = set.rules[r].pat;
                for (int i = 0; i < p.length; ++i)
                    if (p.items[i].set.has(b)) sig.set(r * max_items + i);
            }
            int k = 0;
            while (k < class_count && signatures[k] != sig)
                ++k;
            if (k == class_count) {
                if (first_class_column + class_count >= max_columns)
                    yy_fatal_error("fatal scanner internal error--rule set too large");
                signatures[k] = sig;
                representative[k] = static_cast<unsigned char>(b);
                ++class_count;
            }
            t.column_of[b] = static_cast<std::uint8_t>(first_class_column + k);
        }
        t.column_of[0] = nul_column;
    }

    position_set step(const position_set &from, unsigned char b) const {
        position_set to;
        for (int p = 0; p < position_count; ++p) {
            if (!from.test(p)) continue;
            const auto [r, j] = positions[p];
            const pattern &pat = set.rules[r].pat;
            if (j < pat.length && pat.items[j].set.has(b)) to.set(first_position[r] + j + 1);
            if (j >= 1 && pat.items[j - 1].plus && pat.items[j - 1].set.has(b)) to.set(p);
        }
        return to;
    }

    int accepting_rule(const position_set &s) const {
        for (int p = 0; p < position_count; ++p) {
            const auto [r, j] = positions[p];
            if (s.test(p) && j == set.rules[r].pat.length) return set.rules[r].number;
        }
        return 0;
    }

    int state_of(const position_set &s) {
        for (int i = 0; i < state_count; ++i)
            if (states[i] == s) return i;
        if (state_count == max_states)
            yy_fatal_error("fatal scanner internal error--rule set too large");
        states[state_count] = s;
        return state_count++;
    }

    void build(dfa_table &t, std::int32_t *cells) {
        number_positions();
        classify(t);
        t.stride = first_class_column + class_count;
        state_of(start);
        for (int i = 0; i < state_count; ++i) { // state_count grows as states are found
            std::int32_t *row = cells + i * t.stride;
            row[accept_column] = accepting_rule(states[i]);
            row[nul_column] = -1;
            bool dead = true;
            for (int k = 0; k < class_count; ++k) {
                const position_set next = step(states[i], representative[k]);
                std::int32_t target = -1;
                if (next.any()) {
                    target = state_of(next) * t.stride;
                    dead = false;
                }
                row[first_class_column + k] = target;
            }
            row[dead_column] = dead;
        }
        t.states = state_count;
        t.start = 0;
        t.rows = cells;
    }
};

} // namespace

void build_dfa(const rule_set &rules, dfa &out) {
    if (static_cast<int>(rules.rules.size()) > max_rules || rules.conditions < 1 ||
        rules.conditions > max_conditions)
        yy_fatal_error("fatal scanner internal error--rule set too large");
    std::int32_t *cells = out.cells.data();
    const std::int32_t *end = cells + out.cells.size();
    for (int c = 0; c < rules.conditions; ++c) {
        builder b(rules, c);
        b.build(out.by_condition[c], cells);
        cells += out.by_condition[c].states * out.by_condition[c].stride;
        if (cells > end) yy_fatal_error("fatal scanner internal error--rule set too large");
    }
    out.conditions = rules.conditions;
}

namespace {

// The 8-byte word with `value` at output offset `offset`.
std::uint64_t placed(unsigned value, int offset) {
    const int shift = std::endian::native == std::endian::little ? 8 * offset : 8 * (7 - offset);
    return std::uint64_t{value & 0xFFu} << shift;
}

// The bytes that can stand at token index k: those of item k and, after a
// run item, of the items before it; a NUL data byte wherever 0x01 can.
byte_set bytes_at(const pattern &p, int k) {
    byte_set s;
    bool run_before = false;
    for (int j = 0; j <= k && j < p.length; ++j) {
        run_before = run_before || p.items[j].plus;
        if (j == k || run_before) s = s | p.items[j].set;
    }
    if (s.has(0x01)) s.add(0x00);
    return s;
}

int add_piece(programs &out, const std::array<std::uint64_t, 256> &piece) {
    for (int i = 0; i < out.pieces; ++i)
        if (std::equal(piece.begin(), piece.end(), out.pool.begin() + i * 256)) return i;
    if (out.pieces == max_pieces)
        yy_fatal_error("fatal scanner internal error--rule set too large");
    std::copy(piece.begin(), piece.end(), out.pool.begin() + out.pieces * 256);
    return out.pieces++;
}

} // namespace

void build_programs(const rule_set &rules, programs &out) {
    out.pool.fill(0);
    out.pieces = 1;
    out.by_rule.fill(rule_program{});
    for (const rule &r : rules.rules) {
        rule_program &p = out.by_rule[r.number];
        for (auto &piece : p.piece)
            piece = out.pool.data();
        if (r.act != nullptr) {
            p.act = r.act;
            continue;
        }
        std::array<std::array<std::uint64_t, 256>, 3> pieces{};
        int offset = 0;
        p.from.fill(-1);
        if (!r.has_out) { // ECHO of the default rule's one byte
            for (unsigned b = 0; b < 256; ++b)
                pieces[0][b] = placed(b, 0);
            p.from[0] = 0;
            p.map[0] = &same_byte;
            offset = 1;
        }
        for (int i = 0; r.has_out && i < r.out.count; ++i) {
            const out_item &it = r.out.items[i];
            switch (it.kind) {
            case out_item::literal:
                if (offset >= max_fixed_output)
                    yy_fatal_error("fatal scanner internal error--rule set too large");
                for (auto &w : pieces[0])
                    w |= placed(static_cast<unsigned>(it.value), offset);
                p.literal[offset] = static_cast<std::uint8_t>(it.value);
                ++offset;
                break;
            case out_item::code: {
                if (it.map == nullptr)
                    yy_fatal_error("fatal scanner internal error--no action found");
                if (offset >= max_fixed_output)
                    yy_fatal_error("fatal scanner internal error--rule set too large");
                const byte_set s = bytes_at(r.pat, it.value);
                for (unsigned b = 0; b < 256; ++b)
                    if (s.has(b)) pieces[it.value][b] |= placed(it.map(b), offset);
                p.from[offset] = static_cast<std::int8_t>(it.value);
                p.map[offset] = it.map;
                ++offset;
                break;
            }
            case out_item::marks:
                p.mark_at = static_cast<std::uint8_t>(offset - 1);
                p.mark_factor = static_cast<std::int8_t>(it.value);
                break;
            case out_item::tail:
                p.tail_from = static_cast<std::int8_t>(it.value);
                break;
            case out_item::enter:
                p.enter = static_cast<std::int8_t>(it.value);
                break;
            }
        }
        if (offset > max_fixed_output)
            yy_fatal_error("fatal scanner internal error--rule set too large");
        p.length = static_cast<std::uint8_t>(offset);
        for (int k = 0; k < 3; ++k)
            p.piece[k] = out.pool.data() + 256 * add_piece(out, pieces[k]);
    }
}

namespace {

// How many bytes a token has when the automaton is in a state: bit n for n
// bytes, the top bit for that many or more.
using depth_set = std::uint32_t;
constexpr int depth_cap = 31;

depth_set deeper(depth_set d) {
    const depth_set top = d & (depth_set{1} << depth_cap);
    return (d << 1) | top;
}

std::array<depth_set, max_states> depths(const dfa_table &t) {
    std::array<depth_set, max_states> d{};
    d[static_cast<std::size_t>(t.start / t.stride)] = 1;
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < t.states; ++i) {
            const std::int32_t *row = t.rows + i * t.stride;
            for (int c = first_class_column; c < t.stride; ++c) {
                if (row[c] < 0) continue;
                depth_set &to = d[static_cast<std::size_t>(row[c] / t.stride)];
                const depth_set more = to | deeper(d[static_cast<std::size_t>(i)]);
                changed = changed || more != to;
                to = more;
            }
        }
    }
    return d;
}

// What the fast loop's word holds in a state.
//   none:  nothing the loop relies on (no rule, a procedural action, or an
//          output it can't follow); the token cycle writes the output.
//   fixed: the whole output of the open token, `length` bytes, each a
//          literal or a look-up of one token byte, with the marks.
//   run:   a rule with a tail whose token can grow without end: all of the
//          output but the last byte is stored already (the fixed part and
//          the tail up to the byte before), the word holds the last byte.
struct shape {
    enum kind_t { none, fixed, run } kind = none;
    int length = 0;
    std::array<int, max_fixed_output> from{}; // -1: a literal
    std::array<unsigned, max_fixed_output> literal{};
    std::array<code_map, max_fixed_output> map{};
    int mark_at = -1; // the byte the marks change; -1: none
    int mark_factor = 0;
    const rule_program *rule = nullptr; // run: whose output
};

bool exact(depth_set d) {
    return std::popcount(d) == 1 && d != (depth_set{1} << depth_cap);
}

// The output of rule `r` for a token of `n` bytes as a fixed shape: its
// fixed bytes, then the tail bytes, which must fit the word.
shape fixed_layout(const rule_program &r, int n) {
    shape s;
    s.rule = &r;
    s.kind = shape::fixed;
    const int tail = r.tail_from < 0 ? 0 : n - r.tail_from;
    s.length = r.length + tail;
    for (int at = 0; at < r.length; ++at) {
        s.from[at] = r.from[at];
        s.literal[at] = r.literal[at];
        s.map[at] = r.map[at];
    }
    for (int j = 0; j < tail; ++j) {
        s.from[r.length + j] = r.tail_from + j;
        s.map[r.length + j] = &same_byte;
    }
    if (r.mark_factor != 0) {
        s.mark_at = r.mark_at;
        s.mark_factor = r.mark_factor;
    }
    return s;
}

shape shape_of(const programs &p, int rule, depth_set d) {
    shape s;
    if (rule == 0 || p.by_rule[rule].act != nullptr) return s;
    const rule_program &r = p.by_rule[rule];
    const int n = std::countr_zero(d); // bytes of the token (the least, if not exact)
    const int tail = r.tail_from < 0 ? 0 : n - r.tail_from;
    if (r.tail_from < 0 || (exact(d) && r.length + tail <= max_fixed_output))
        return fixed_layout(r, n);
    if (r.mark_factor == 0) {
        s.rule = &r;
        s.kind = shape::run;
        s.length = 1;
    }
    return s;
}

struct step_change {
    bool possible = true;
    std::uint32_t advance = 0; // bytes of the word that are stored for good
    std::uint64_t keep = 0;
    std::uint64_t delta = 0;
};

bool same_item(const shape &a, int at_a, const shape &b, int at_b) {
    return a.from[at_a] == b.from[at_b] &&
           (b.from[at_b] < 0 ? a.literal[at_a] == b.literal[at_b] : a.map[at_a] == b.map[at_b]);
}

// The step that takes the word from state shape `from` (reached by a token
// of `d` bytes, exactly when `d` has one bit) to shape `to` by token byte
// `b`, or that it cannot be done in one step.
step_change change(const shape &from, depth_set d, const shape &to, unsigned b) {
    step_change c;
    const bool known = exact(d);
    const int i = std::countr_zero(d); // the new byte's index (the least, if not exact)
    if (from.kind == shape::run) {
        // The stored bytes are the run's own: only the same run goes on.
        if (to.kind != shape::run || to.rule != from.rule) return {false};
        c.advance = 1;
        c.delta = placed(b, 0);
        return c;
    }
    if (to.kind == shape::none) return c; // the word is not used
    if (to.kind == shape::run) {
        // All of the output but this byte must be in the word already.
        if (!known || from.kind != shape::fixed) return {false};
        const int stored = to.rule->length + (i - to.rule->tail_from);
        if (stored > from.length || from.mark_at >= 0) return {false};
        const shape before = fixed_layout(*to.rule, i); // the run's output so far
        for (int at = 0; at < stored; ++at)
            if (!same_item(from, at, before, at)) return {false};
        c.advance = static_cast<std::uint32_t>(stored);
        c.delta = placed(b, 0);
        return c;
    }
    constexpr bool carry_up = std::endian::native == std::endian::little;
    for (int at = 0; at < to.length; ++at) {
        const int want = at == to.mark_at ? to.mark_factor : 0;
        const bool had =
            from.kind == shape::fixed && at < from.length && same_item(from, at, to, at);
        const int cur = had && at == from.mark_at ? from.mark_factor : 0;
        int value = 0;
        bool kept = false;
        const bool afresh = to.from[at] < 0 ? want == 0 || known : known && to.from[at] == i;
        if (afresh) {
            // Written afresh: the literal, or the look-up of this byte, and
            // all the marks of the token so far.
            value = (to.from[at] < 0 ? static_cast<int>(to.literal[at])
                                     : static_cast<int>(to.map[at](b) & 0xFF)) +
                    want * i;
        } else if (had && (to.from[at] < 0 || to.from[at] < i)) {
            // Kept: the marks counted so far change by what is still to count.
            kept = true;
            if (want == cur)
                value = cur;
            else if (known)
                value = want * i - cur * (i - 1);
            else
                return {false};
            // A change may carry into the next byte, which must not be one
            // of the rule's.
            if ((value & 0xFF) != 0 && (at != to.length - 1 || !carry_up)) return {false};
        } else {
            return {false};
        }
        const int shift = std::endian::native == std::endian::little ? 8 * at : 8 * (7 - at);
        if (kept) c.keep |= std::uint64_t{0xFF} << shift;
        c.delta |= placed(static_cast<unsigned>(value), at);
    }
    return c;
}

} // namespace

void build_stream(const rule_set &rules, const dfa &d, const programs &progs, stream_table &out) {
    const int conditions = rules.conditions;
    std::array<int, max_conditions + 1> base{};
    for (int c = 0; c < conditions; ++c)
        base[c + 1] = base[c] + d.by_condition[c].states;
    const auto total = static_cast<std::size_t>(base[conditions]);
    out.steps.assign(total * steps_per_state, stream_step{0, 0, nullptr, 0, 0});
    out.states.assign(total, stream_state{});
    const auto number = [&](int c, std::int32_t row) {
        return static_cast<std::size_t>(base[c] + row / d.by_condition[c].stride);
    };
    const auto steps_of = [&](int c, std::int32_t row) {
        return out.steps.data() + number(c, row) * steps_per_state;
    };
    std::array<std::array<depth_set, max_states>, max_conditions> depth{};
    for (int c = 0; c < conditions; ++c)
        depth[c] = depths(d.by_condition[c]);
    const auto shape_at = [&](int c, std::int32_t row) {
        const dfa_table &t = d.by_condition[c];
        return shape_of(progs, t.rows[row + accept_column],
                        depth[c][static_cast<std::size_t>(row / t.stride)]);
    };
    for (int c = 0; c < conditions; ++c) {
        const dfa_table &t = d.by_condition[c];
        out.start[c] = steps_of(c, t.start);
        for (int i = 0; i < t.states; ++i) {
            const std::int32_t *row = t.rows + i * t.stride;
            const int rule = row[accept_column];
            const shape now = shape_at(c, i * t.stride);
            const rule_program &p = progs.by_rule[rule];
            stream_state &info = out.states[number(c, i * t.stride)];
            info.rule = rule;
            info.row = i * t.stride;
            info.condition = c;
            info.length = static_cast<std::uint8_t>(now.length);
            if (now.kind == shape::run) {
                info.run = true;
                info.stored_before = p.length - 1 - p.tail_from;
            }
            const bool settles = now.kind != shape::none;
            const int next_condition = p.enter >= 0 ? p.enter : c;
            info.next_condition = static_cast<std::uint8_t>(next_condition);
            info.ends_at_once = settles && row[dead_column] != 0;
            const dfa_table &n = d.by_condition[next_condition];
            stream_step *steps = steps_of(c, i * t.stride);
            const depth_set deep = depth[c][static_cast<std::size_t>(i)];
            for (unsigned b = 1; b < 256; ++b) {
                stream_step &st = steps[b];
                const std::int32_t to = row[t.column_of[b]];
                if (to >= 0) {
                    const step_change k = change(now, deep, shape_at(c, to), b);
                    if (k.possible) st = {k.keep, k.delta, steps_of(c, to), k.advance, 0};
                } else if (settles) {
                    const std::int32_t first = n.rows[n.start + n.column_of[b]];
                    if (first < 0) continue;
                    const step_change k = change(shape{}, 1, shape_at(next_condition, first), b);
                    if (k.possible)
                        st = {0, k.delta, steps_of(next_condition, first),
                              static_cast<std::uint32_t>(now.length), 1};
                }
            }
        }
    }
    for (unsigned b = 1; b < 256; ++b) {
        int after = -1;
        bool same = true;
        for (std::size_t i = 0; i < total && same; ++i) {
            const stream_step &st = out.steps[i * steps_per_state + b];
            if (st.next == nullptr) continue; // the pass ends before the byte
            const stream_state &to = out.state_of(st.next);
            same = to.ends_at_once && (after < 0 || after == to.next_condition);
            after = to.next_condition;
        }
        out.sync[b] = same && after >= 0 ? static_cast<std::uint8_t>(after + 1) : 0;
    }
}

match longest_match(const dfa &d, int condition, const char *bytes, std::size_t n) {
    const dfa_table &t = d.by_condition[condition];
    std::int32_t row = t.start;
    const char *cp = bytes;
    const char *last = bytes;
    const char *const end = bytes + n;
    int rule = 0;
    for (;;) {
        advance(t, row, cp, last, rule); // stops at the latest at the NUL behind the bytes
        // Only a NUL data byte goes on as 0x01; any other byte stopped the
        // automaton because no match continues with it.
        if (cp >= end || *cp != '\0' || !advance_nul(t, row, cp, last, rule)) break;
    }
    return {static_cast<int>(last - bytes), rule};
}

} // namespace cnvrt::scanner
