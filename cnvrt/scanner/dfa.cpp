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
        if (!r.has_out) { // ECHO of the default rule's one byte
            for (unsigned b = 0; b < 256; ++b)
                pieces[0][b] = placed(b, 0);
            offset = 1;
        }
        for (int i = 0; r.has_out && i < r.out.count; ++i) {
            const out_item &it = r.out.items[i];
            switch (it.kind) {
            case out_item::literal:
                for (auto &w : pieces[0])
                    w |= placed(static_cast<unsigned>(it.value), offset);
                ++offset;
                break;
            case out_item::code: {
                if (it.map == nullptr)
                    yy_fatal_error("fatal scanner internal error--no action found");
                const byte_set s = bytes_at(r.pat, it.value);
                for (unsigned b = 0; b < 256; ++b)
                    if (s.has(b)) pieces[it.value][b] |= placed(it.map(b), offset);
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

void build_stream(const rule_set &rules, const dfa &d, const programs &progs, stream_table &out) {
    const int conditions = rules.conditions;
    // Joint classes: bytes that every condition's automaton treats alike.
    std::array<int, 256> joint{};
    std::array<unsigned char, 256> representative{};
    int joint_count = 0;
    for (unsigned b = 0; b < 256; ++b) {
        unsigned k = 0;
        while (static_cast<int>(k) < joint_count) {
            bool same = true;
            for (int c = 0; c < conditions; ++c)
                same = same && d.by_condition[c].column_of[b] ==
                                   d.by_condition[c].column_of[representative[k]];
            if (same) break;
            ++k;
        }
        if (static_cast<int>(k) == joint_count)
            representative[joint_count++] = static_cast<unsigned char>(b);
        joint[b] = static_cast<int>(k);
    }
    const std::size_t record =
        (sizeof(stream_state) + 4 * static_cast<std::size_t>(joint_count) + 7) / 8 * 8;
    std::array<int, max_conditions + 1> base{};
    for (int c = 0; c < conditions; ++c)
        base[c + 1] = base[c] + d.by_condition[c].states;
    if (static_cast<std::size_t>(base[conditions]) * record > out.records.size())
        yy_fatal_error("fatal scanner internal error--rule set too large");
    const auto offset_of = [&](int c, std::int32_t row) {
        return static_cast<std::int32_t>(
            static_cast<std::size_t>(base[c] + row / d.by_condition[c].stride) * record);
    };
    for (unsigned b = 0; b < 256; ++b)
        out.column_offset[b] = static_cast<std::uint32_t>(sizeof(stream_state) + 4 * joint[b]);
    out.records.fill(0);
    for (int c = 0; c < conditions; ++c) {
        const dfa_table &t = d.by_condition[c];
        out.start[c] = static_cast<std::uint32_t>(offset_of(c, t.start));
        for (int i = 0; i < t.states; ++i) {
            const std::int32_t *row = t.rows + i * t.stride;
            char *rec = out.records.data() + offset_of(c, i * t.stride);
            stream_state st{};
            st.rule = row[accept_column];
            st.condition = static_cast<std::uint8_t>(c);
            for (auto &piece : st.piece)
                piece = progs.pool.data();
            const rule_program &p = progs.by_rule[st.rule];
            const bool settles = st.rule != 0 && p.act == nullptr && p.tail_from < 0;
            if (st.rule != 0 && p.act == nullptr) {
                st.piece = p.piece;
                st.length = p.length;
                st.mark_factor = p.mark_factor;
                st.mark_shift = static_cast<std::uint8_t>(std::endian::native == std::endian::little
                                                              ? 8 * p.mark_at
                                                              : 8 * (7 - p.mark_at));
            }
            new (rec) stream_state(st);
            const int next_condition = p.enter >= 0 ? p.enter : c;
            for (int k = 0; k < joint_count; ++k) {
                const unsigned char rb = representative[k];
                std::int32_t e = -1;
                if (rb != 0) {
                    const std::int32_t to = row[t.column_of[rb]];
                    if (to >= 0) {
                        e = offset_of(c, to);
                    } else if (settles) {
                        const dfa_table &n = d.by_condition[next_condition];
                        const std::int32_t first = n.rows[n.start + n.column_of[rb]];
                        if (first >= 0) e = offset_of(next_condition, first) | 1;
                    }
                }
                std::memcpy(rec + sizeof(stream_state) + 4 * k, &e, sizeof e);
            }
        }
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
