#include "cnvrt/scanner/fast/stream_steps.hpp"

#include <algorithm>
#include <bit>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace cnvrt::scanner::fast {
namespace {

// The 8-byte word with `value` at output offset `offset`.
std::uint64_t placed(unsigned value, int offset) {
    const int shift = std::endian::native == std::endian::little ? 8 * offset : 8 * (7 - offset);
    return std::uint64_t{value & 0xFFu} << shift;
}

} // namespace

namespace {

// How many bytes a token has when the automaton is in a state: bit n for n
// bytes, the top bit for that many or more.
using depth_set = std::uint32_t;
constexpr int depth_cap = 31;

depth_set deeper(depth_set d) {
    const depth_set top = d & (depth_set{1} << depth_cap);
    return (d << 1) | top;
}

std::vector<depth_set> depths(const condition_table &t) {
    std::vector<depth_set> d(static_cast<std::size_t>(t.states));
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
//          output it can't follow); the plain engine writes the output.
//   fixed: the whole output of the open token, `length` bytes, each a
//          literal or a look-up of one token byte, with the marks.
//   run:   a rule with a tail whose token can grow without end: all of the
//          output but the last byte is stored already (the fixed part and
//          the tail up to the byte before), the word holds the last byte.
struct shape {
    enum kind_t { none, fixed, run } kind = none;
    int length = 0;
    std::array<int, word_bytes> from{}; // -1: a literal
    std::array<unsigned, word_bytes> literal{};
    std::array<code_map, word_bytes> map{};
    int mark_at = -1; // the byte the marks change; -1: none
    int mark_factor = 0;
    const rule_layout *rule = nullptr; // run: whose output
    const rule_set *rules = nullptr;   // and the rows it comes from
    int number = 0;                    // the rule's number
};

bool exact(depth_set d) {
    return std::popcount(d) == 1 && d != (depth_set{1} << depth_cap);
}

// The output of rule `r` for a token of `n` bytes as a fixed shape: its
// fixed bytes, then the tail bytes, which must fit the word.
shape fixed_layout(const rule_set &rules, int number, const rule_layout &r, int n) {
    shape s;
    s.rule = &r;
    s.rules = &rules;
    s.number = number;
    s.kind = shape::fixed;
    const int tail = r.tail_from < 0 ? 0 : n - r.tail_from;
    s.length = r.length + tail;
    for (int at = 0; at < r.length; ++at) {
        s.from[at] = r.from[at];
        s.literal[at] = r.literal[at];
        if (r.from[at] >= 0) s.map[at] = map_of(rules, number, r, at);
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

shape shape_of(const rule_set &rules, const layouts &p, int rule, depth_set d) {
    shape s;
    if (rule == 0 || p.of(rule).procedural) return s;
    const rule_layout &r = p.of(rule);
    const int n = std::countr_zero(d); // bytes of the token (the least, if not exact)
    const int tail = r.tail_from < 0 ? 0 : n - r.tail_from;
    if (r.tail_from < 0 || (exact(d) && r.length + tail <= word_bytes))
        return fixed_layout(rules, rule, r, n);
    if (r.mark_factor == 0) {
        s.rule = &r;
        s.rules = &rules;
        s.number = rule;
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
        const shape before =
            fixed_layout(*to.rules, to.number, *to.rule, i); // the run's output so far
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

// The steps as they are built: the word's change in full and the next
// state by number (-1: the loop stops), before the states are merged and
// the changes shared.
struct wide_step {
    std::uint64_t keep = 0;
    std::uint64_t delta = 0;
    std::int32_t next = -1;
    std::uint32_t advance = 0;
    std::uint32_t boundary = 0;
};

struct wide_table {
    std::vector<wide_step> steps;     // steps_per_state per state
    std::vector<stream_state> states; // by state number
    std::array<std::int32_t, max_conditions> start{};
};

// Merges the stream states that the loop cannot tell apart: the same facts
// for the end of a pass and, byte for byte, the same steps into states that
// are themselves alike (the partition refinement of minimising an
// automaton). The automaton of the plain engine has a state for each rule
// that a token can end in; here the states of tokens that end at once and
// leave the same condition with the same length of output are one.
void merge_alike(wide_table &t) {
    const std::size_t n = t.states.size();
    const auto index_of = [&](std::int32_t next) {
        return next < 0 ? std::size_t{n} : static_cast<std::size_t>(next);
    };
    std::vector<std::size_t> cls(n), next_cls(n);
    // First by what the end of a pass reads of a state.
    {
        std::map<std::array<std::int32_t, 6>, std::size_t> first;
        for (std::size_t i = 0; i < n; ++i) {
            const stream_state &s = t.states[i];
            const std::array<std::int32_t, 6> key{
                s.condition, s.run, s.stored_before, s.length, s.next_condition, s.ends_at_once};
            cls[i] = first.try_emplace(key, first.size()).first->second;
        }
    }
    // Two states stay in one class while their classes and their steps,
    // byte for byte, are the same, the steps' next states by class.
    const auto alike = [&](std::size_t a, std::size_t b) {
        if (cls[a] != cls[b]) return false;
        const wide_step *x = t.steps.data() + a * steps_per_state;
        const wide_step *y = t.steps.data() + b * steps_per_state;
        for (int k = 0; k < steps_per_state; ++k) {
            const std::size_t u = index_of(x[k].next), v = index_of(y[k].next);
            if ((u == n) != (v == n)) return false;
            if (u == n) continue;
            if (cls[u] != cls[v] || x[k].keep != y[k].keep || x[k].delta != y[k].delta ||
                x[k].advance != y[k].advance || x[k].boundary != y[k].boundary)
                return false;
        }
        return true;
    };
    const auto hash = [&](std::size_t a) {
        std::uint64_t h = cls[a] * 0x9E3779B97F4A7C15u;
        const wide_step *x = t.steps.data() + a * steps_per_state;
        for (int k = 0; k < steps_per_state; ++k) {
            const std::size_t u = index_of(x[k].next);
            h = (h ^ (u == n ? ~std::uint64_t{0} : cls[u])) * 0x100000001B3u;
            if (u != n) h = (h ^ x[k].delta ^ (x[k].keep << 1) ^ x[k].advance) * 0x100000001B3u;
        }
        return h;
    };
    std::size_t classes = 0;
    for (;;) {
        std::unordered_map<std::uint64_t, std::vector<std::size_t>> by_hash; // class members
        std::vector<std::size_t> representative;
        for (std::size_t i = 0; i < n; ++i) {
            std::vector<std::size_t> &group = by_hash[hash(i)];
            std::size_t found = n;
            for (const std::size_t c : group)
                if (alike(representative[c], i)) found = c;
            if (found == n) {
                found = representative.size();
                representative.push_back(i);
                group.push_back(found);
            }
            next_cls[i] = found;
        }
        const std::size_t now = representative.size();
        cls.swap(next_cls);
        if (now == classes) break;
        classes = now;
    }
    // One state for each class: the first of its members.
    std::vector<std::size_t> first_member(classes, n);
    for (std::size_t i = 0; i < n; ++i)
        if (first_member[cls[i]] == n) first_member[cls[i]] = i;
    std::vector<wide_step> steps(classes * steps_per_state);
    std::vector<stream_state> states(classes);
    for (std::size_t c = 0; c < classes; ++c) {
        const std::size_t i = first_member[c];
        states[c] = t.states[i];
        for (int b = 0; b < steps_per_state; ++b) {
            wide_step st = t.steps[i * steps_per_state + static_cast<std::size_t>(b)];
            if (st.next >= 0) st.next = static_cast<std::int32_t>(cls[index_of(st.next)]);
            steps[c * steps_per_state + static_cast<std::size_t>(b)] = st;
        }
    }
    for (std::int32_t &start : t.start)
        if (start >= 0) start = static_cast<std::int32_t>(cls[index_of(start)]);
    t.steps.swap(steps);
    t.states.swap(states);
}

// Numbers the states condition by condition, each in the order a
// depth-first walk from its start state meets them within the condition,
// the bytes of each state in order, so that the states a text visits lie
// close together: those of one script's characters follow each other. The
// loop reads the steps where they are in the program's file, and the memory
// a run holds grows with the pages it touches of them.
void order_by_walk(wide_table &t) {
    const std::size_t n = t.states.size();
    std::vector<std::size_t> number(n, n);
    std::size_t next_number = 0;
    std::vector<std::size_t> stack;
    const auto walk = [&](std::size_t root, bool within) {
        stack.push_back(root);
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            if (number[i] != n) continue;
            number[i] = next_number++;
            for (int b = steps_per_state - 1; b >= 0; --b) { // the lowest byte first
                const std::int32_t to =
                    t.steps[i * steps_per_state + static_cast<std::size_t>(b)].next;
                if (to < 0) continue;
                const auto j = static_cast<std::size_t>(to);
                if (number[j] == n && (!within || t.states[j].condition == t.states[i].condition))
                    stack.push_back(j);
            }
        }
    };
    for (const std::int32_t start : t.start)
        if (start >= 0) walk(static_cast<std::size_t>(start), true);
    for (std::size_t i = 0; i < n; ++i)
        walk(i, false);
    std::vector<wide_step> steps(t.steps.size());
    std::vector<stream_state> states(n);
    for (std::size_t i = 0; i < n; ++i) {
        states[number[i]] = t.states[i];
        for (std::size_t b = 0; b < steps_per_state; ++b) {
            wide_step st = t.steps[i * steps_per_state + b];
            if (st.next >= 0)
                st.next = static_cast<std::int32_t>(number[static_cast<std::size_t>(st.next)]);
            steps[number[i] * steps_per_state + b] = st;
        }
    }
    for (std::int32_t &start : t.start)
        if (start >= 0) start = static_cast<std::int32_t>(number[static_cast<std::size_t>(start)]);
    t.steps.swap(steps);
    t.states.swap(states);
}

// The merged steps in the loop's form (stream_block): a state's steps, each
// the next state's value, and the changes of the steps into it. A state that
// more than changes_per_state different changes lead into becomes several
// copies of itself, each taking the steps into it with changes_per_state of
// them, the copies side by side where the walk put the state. Behind the
// states, the stop state.
void pack(const wide_table &w, stream_table &out) {
    const std::size_t n = w.states.size();
    struct change_hash {
        std::size_t operator()(const word_change &c) const {
            std::uint64_t h = 0x9E3779B97F4A7C15u;
            for (const std::uint64_t v : {c.keep, c.delta, c.advance, c.boundary})
                h = (h ^ v) * 0x100000001B3u;
            return static_cast<std::size_t>(h ^ (h >> 29));
        }
    };
    const auto change_of = [](const wide_step &st) {
        return word_change{st.keep, st.delta, st.advance, st.boundary};
    };
    // The different changes into each state, in the order of the steps
    // (hashed: a rule set of many states has steps by the hundred thousand).
    std::vector<std::unordered_map<word_change, std::size_t, change_hash>> place(n);
    std::vector<std::vector<word_change>> into(n);
    std::unordered_set<word_change, change_hash> different;
    for (const wide_step &st : w.steps) {
        if (st.next < 0) continue;
        const auto to = static_cast<std::size_t>(st.next);
        const word_change c = change_of(st);
        if (place[to].try_emplace(c, into[to].size()).second) into[to].push_back(c);
        different.insert(c);
    }
    std::vector<std::size_t> first_copy(n + 1);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t copies =
            std::max<std::size_t>(1, (into[i].size() + changes_per_state - 1) / changes_per_state);
        first_copy[i + 1] = first_copy[i] + copies;
    }
    const std::size_t states = first_copy[n] + 1;
    // The copy of state `to` that holds the k-th change into it, and the
    // value of that change.
    const auto copy_for = [&](std::size_t to, std::size_t k) {
        return first_copy[to] + k / changes_per_state;
    };
    const auto value = [&](std::size_t to, std::size_t k) {
        return static_cast<std::uint32_t>(copy_for(to, k) * block_slots +
                                          k % changes_per_state * place_unit);
    };
    out.stop = static_cast<std::uint32_t>((states - 1) * block_slots);
    out.built_states.assign(states, stream_state{});
    stream_block empty{};
    for (stream_step &st : empty.step)
        st.next = out.stop;
    out.built_blocks.assign(states, empty);
    out.built_blocks.back().change[0] = {~std::uint64_t{0}, 0, 0, 0}; // the stop state's: none
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < into[i].size(); ++k)
            out.built_blocks[copy_for(i, k)].change[k % changes_per_state] = into[i][k];
        stream_block &first = out.built_blocks[first_copy[i]];
        for (std::size_t b = 0; b < steps_per_state; ++b) {
            const wide_step &st = w.steps[i * steps_per_state + b];
            if (st.next < 0) continue;
            const auto to = static_cast<std::size_t>(st.next);
            first.step[b] = {value(to, place[to].at(change_of(st)))};
        }
        std::fill(out.built_states.begin() + static_cast<std::ptrdiff_t>(first_copy[i]),
                  out.built_states.begin() + static_cast<std::ptrdiff_t>(first_copy[i + 1]),
                  w.states[i]);
        for (std::size_t copy = first_copy[i] + 1; copy < first_copy[i + 1]; ++copy)
            std::copy(std::begin(first.step), std::end(first.step), out.built_blocks[copy].step);
    }
    for (int c = 0; c < max_conditions; ++c) {
        const std::int32_t s = w.start[static_cast<std::size_t>(c)];
        out.start[static_cast<std::size_t>(c)] =
            s < 0
                ? out.stop
                : static_cast<std::uint32_t>(first_copy[static_cast<std::size_t>(s)] * block_slots);
    }
    out.blocks = out.built_blocks.data();
    out.change_count = different.size() + 1;
    out.states = out.built_states.data();
    out.state_count = out.built_states.size();
}
} // namespace

void build_stream(const rule_set &rules, const automaton &d, const layouts &progs,
                  stream_table &out) {
    const int conditions = rules.conditions;
    std::array<int, max_conditions + 1> base{};
    for (int c = 0; c < conditions; ++c)
        base[c + 1] = base[c] + d.by_condition[c].states;
    const auto total = static_cast<std::size_t>(base[conditions]);
    wide_table w;
    w.steps.assign(total * steps_per_state, wide_step{});
    w.states.assign(total, stream_state{});
    w.start.fill(-1); // the conditions the rule set leaves out have none
    const auto number = [&](int c, std::int32_t row) {
        return static_cast<std::size_t>(base[c] + row / d.by_condition[c].stride);
    };
    const auto steps_of = [&](int c, std::int32_t row) {
        return w.steps.data() + number(c, row) * steps_per_state;
    };
    const auto index = [&](int c, std::int32_t row) {
        return static_cast<std::int32_t>(number(c, row));
    };
    std::array<std::vector<depth_set>, max_conditions> depth{};
    for (int c = 0; c < conditions; ++c)
        depth[c] = depths(d.by_condition[c]);
    const auto shape_at = [&](int c, std::int32_t row) {
        const condition_table &t = d.by_condition[c];
        return shape_of(rules, progs, t.rows[row + accept_column],
                        depth[c][static_cast<std::size_t>(row / t.stride)]);
    };
    for (int c = 0; c < conditions; ++c) {
        const condition_table &t = d.by_condition[c];
        w.start[c] = index(c, t.start);
        for (int i = 0; i < t.states; ++i) {
            const std::int32_t *row = t.rows + i * t.stride;
            const int rule = row[accept_column];
            const shape now = shape_at(c, i * t.stride);
            const rule_layout &p = progs.of(rule);
            stream_state &info = w.states[number(c, i * t.stride)];
            info.rule = rule;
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
            const condition_table &n = d.by_condition[next_condition];
            wide_step *steps = steps_of(c, i * t.stride);
            const depth_set deep = depth[c][static_cast<std::size_t>(i)];
            for (unsigned b = 0; b < 256; ++b) {
                // A NUL data byte goes where 0x01 would, and is itself
                // written where the rule writes the byte.
                const unsigned as = b == 0 ? 0x01 : b;
                wide_step &st = steps[b];
                const std::int32_t to = row[t.column_of[as]];
                if (to >= 0) {
                    const step_change k = change(now, deep, shape_at(c, to), b);
                    if (k.possible) st = {k.keep, k.delta, index(c, to), k.advance, 0};
                } else if (settles) {
                    const std::int32_t first = n.rows[n.start + n.column_of[as]];
                    if (first < 0) continue;
                    const step_change k = change(shape{}, 1, shape_at(next_condition, first), b);
                    if (k.possible)
                        st = {0, k.delta, index(next_condition, first),
                              static_cast<std::uint32_t>(now.length), 1};
                }
            }
        }
    }
    merge_alike(w);
    order_by_walk(w);
    pack(w, out);
    for (unsigned b = 0; b < 256; ++b) {
        int after = -1;
        bool same = true;
        for (std::size_t i = 0; i < out.state_count && same; ++i) {
            const std::uint32_t next = out.blocks[i].step[b].next;
            if (next == out.stop) continue; // the pass ends before the byte
            const stream_state &to = out.state_at(next);
            same = to.ends_at_once && (after < 0 || after == to.next_condition);
            after = to.next_condition;
        }
        out.built_sync[b] = same && after >= 0 ? static_cast<std::uint8_t>(after + 1) : 0;
    }
    out.sync = out.built_sync.data();
}

void describe(const stream_table &t, std::ostream &os) {
    // The copies that pack laid out for the changes into a state follow it,
    // with its steps: one line for all of them, numbered as one state.
    const auto copy_of_previous = [&](std::size_t i) {
        if (i == 0 || i * block_slots == t.stop) return false;
        const stream_step *x = t.blocks[i - 1].step;
        return t.states[i - 1] == t.states[i] &&
               std::equal(x, x + steps_per_state, t.blocks[i].step);
    };
    std::size_t number = 0;
    for (std::size_t i = 0; i < t.state_count; ++number) {
        const stream_state &s = t.states[i];
        if (i * block_slots == t.stop) {
            os << "stream state " << number << ": the stop state\n";
            ++i;
            continue;
        }
        std::size_t copies = 1;
        while (i + copies < t.state_count && copy_of_previous(i + copies))
            ++copies;
        int taken = 0, boundaries = 0;
        for (std::size_t b = 0; b < steps_per_state; ++b) {
            const std::uint32_t next = t.blocks[i].step[b].next;
            taken += next != t.stop;
            boundaries += next != t.stop && t.change_into(next).boundary;
        }
        os << "stream state " << number << ": condition " << s.condition;
        if (s.rule) os << ", rule " << s.rule;
        if (s.run) os << ", a growing tail with " << s.stored_before << " bytes stored before";
        os << ", word " << int{s.length} << " bytes";
        if (s.ends_at_once) os << ", ends at once";
        os << "; takes " << taken << " bytes (" << boundaries << " start a new token)";
        if (copies > 1) os << "; in " << copies << " copies for the changes into it";
        os << "\n";
        i += copies;
    }
    os << "word changes: " << t.change_count << "\n";
    os << "sync bytes:";
    for (unsigned b = 0; b < 256; ++b)
        if (t.sync[b]) os << " 0x" << std::hex << b << std::dec << "->" << t.sync[b] - 1;
    os << "\n";
}

} // namespace cnvrt::scanner::fast
