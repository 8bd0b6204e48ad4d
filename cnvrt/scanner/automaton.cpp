// Builds the automaton from the rows: the subset construction over the
// positions of the patterns, per start condition, with the bytes grouped
// into classes that every pattern item treats alike.
#include "cnvrt/scanner/automaton.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unordered_map>

namespace cnvrt::scanner {
namespace {

// A position is a rule and how many of its items have been matched; a
// state of the automaton is the set of positions it stands for, kept as a
// sorted list of their numbers (a state holds few of them).
struct position {
    int rule_index;
    int matched;
};
using position_set = std::vector<int>;

struct set_hash {
    std::size_t operator()(const position_set &s) const {
        std::size_t h = s.size();
        for (const int p : s)
            h = h * 1000003u ^ static_cast<std::size_t>(p);
        return h;
    }
};

struct builder {
    const rule_set &set;
    int condition;
    std::vector<position> positions;
    std::vector<int> first_position; // by rule index
    position_set start;

    std::vector<position_set> states;
    std::unordered_map<position_set, int, set_hash> numbers;

    std::vector<unsigned char> representative; // one byte per class

    builder(const rule_set &s, int c) : set(s), condition(c) {}

    bool active(int rule_index) const {
        return (set.rules[static_cast<std::size_t>(rule_index)].conditions >> condition) & 1u;
    }
    const pattern &pattern_of(int rule_index) const {
        return set.rules[static_cast<std::size_t>(rule_index)].pat;
    }

    void number_positions() {
        const int rules = static_cast<int>(set.rules.size());
        first_position.assign(static_cast<std::size_t>(rules), 0);
        for (int r = 0; r < rules; ++r) {
            first_position[static_cast<std::size_t>(r)] = static_cast<int>(positions.size());
            if (!active(r)) continue;
            start.push_back(static_cast<int>(positions.size()));
            for (int j = 0; j <= pattern_of(r).length; ++j)
                positions.push_back({r, j});
        }
    }

    // Bytes that every item of every active rule treats alike share a class.
    // The NUL byte has a column of its own, which stops the automaton.
    void classify(std::uint16_t *column_of) {
        std::vector<std::vector<bool>> signatures;
        for (unsigned b = 1; b < 256; ++b) {
            std::vector<bool> sig;
            for (int r = 0; r < static_cast<int>(set.rules.size()); ++r) {
                if (!active(r)) continue;
                const pattern &p = pattern_of(r);
                for (int i = 0; i < p.length; ++i)
                    sig.push_back(p.items[static_cast<std::size_t>(i)].set.has(b));
            }
            std::size_t k = 0;
            while (k < signatures.size() && signatures[k] != sig)
                ++k;
            if (k == signatures.size()) {
                signatures.push_back(std::move(sig));
                representative.push_back(static_cast<unsigned char>(b));
            }
            column_of[b] = static_cast<std::uint16_t>(first_class_column + k);
        }
        column_of[0] = nul_column;
    }

    position_set step(const position_set &from, unsigned char b) const {
        position_set to;
        for (const int p : from) {
            const auto [r, j] = positions[static_cast<std::size_t>(p)];
            const pattern &pat = pattern_of(r);
            const int first = first_position[static_cast<std::size_t>(r)];
            if (j < pat.length && pat.items[static_cast<std::size_t>(j)].set.has(b))
                to.push_back(first + j + 1);
            if (j >= 1 && pat.items[static_cast<std::size_t>(j - 1)].plus &&
                pat.items[static_cast<std::size_t>(j - 1)].set.has(b))
                to.push_back(p);
        }
        std::sort(to.begin(), to.end());
        to.erase(std::unique(to.begin(), to.end()), to.end());
        return to;
    }

    int accepting_rule(const position_set &s) const {
        for (const int p : s) { // in rule order: the lowest number first
            const auto [r, j] = positions[static_cast<std::size_t>(p)];
            if (j == pattern_of(r).length) return set.rules[static_cast<std::size_t>(r)].number;
        }
        return 0;
    }

    int state_of(const position_set &s) {
        const auto [it, added] = numbers.try_emplace(s, static_cast<int>(states.size()));
        if (added) states.push_back(s);
        return it->second;
    }

    void build(condition_table &t, std::uint16_t *column_of, std::vector<std::int32_t> &cells) {
        number_positions();
        classify(column_of);
        t.stride = first_class_column + static_cast<int>(representative.size());
        state_of(start);
        std::vector<std::int32_t> rows;
        for (std::size_t i = 0; i < states.size(); ++i) { // states grows as they are found
            rows.resize(rows.size() + static_cast<std::size_t>(t.stride));
            const position_set here = states[i]; // states may move as they grow
            std::int32_t *row = rows.data() + i * static_cast<std::size_t>(t.stride);
            row[accept_column] = accepting_rule(here);
            row[nul_column] = -1;
            bool dead = true;
            for (std::size_t k = 0; k < representative.size(); ++k) {
                const position_set next = step(here, representative[k]);
                std::int32_t target = -1;
                if (!next.empty()) {
                    target = state_of(next) * t.stride;
                    dead = false;
                }
                row = rows.data() + i * static_cast<std::size_t>(t.stride); // rows may have moved
                row[first_class_column + static_cast<std::ptrdiff_t>(k)] = target;
            }
            row[dead_column] = dead;
        }
        t.states = static_cast<int>(states.size());
        t.start = 0;
        cells.insert(cells.end(), rows.begin(), rows.end());
    }
};

} // namespace

bool build_automaton(const rule_set &rules, automaton &out) {
    if (static_cast<int>(rules.rules.size()) > max_rules || rules.conditions < 1 ||
        rules.conditions > max_conditions)
        return false;
    out.cells.clear();
    out.columns.assign(static_cast<std::size_t>(rules.conditions) * 256, 0);
    out.by_condition.fill(condition_table{});
    std::array<std::size_t, max_conditions> offset{};
    for (int c = 0; c < rules.conditions; ++c) {
        offset[static_cast<std::size_t>(c)] = out.cells.size();
        builder b(rules, c);
        b.build(out.by_condition[static_cast<std::size_t>(c)],
                out.columns.data() + static_cast<std::size_t>(c) * 256, out.cells);
    }
    // The cells are in place once every condition is built.
    for (int c = 0; c < rules.conditions; ++c) {
        condition_table &t = out.by_condition[static_cast<std::size_t>(c)];
        t.rows = out.cells.data() + offset[static_cast<std::size_t>(c)];
        t.column_of = out.columns.data() + static_cast<std::size_t>(c) * 256;
    }
    out.conditions = rules.conditions;
    return true;
}

namespace {

void byte_name(std::ostream &os, unsigned b) {
    char s[8];
    if (b > 0x20 && b < 0x7F && b != '\'')
        std::snprintf(s, sizeof s, "'%c'", static_cast<char>(b));
    else
        std::snprintf(s, sizeof s, "0x%02X", b);
    os << s;
}

} // namespace

void describe(const automaton &a, std::ostream &os) {
    for (int c = 0; c < a.conditions; ++c) {
        const condition_table &t = a.by_condition[static_cast<std::size_t>(c)];
        os << "condition " << c << ": " << t.states << " states, " << t.stride - first_class_column
           << " byte classes\n";
        for (int s = 0; s < t.states; ++s) {
            const std::int32_t row = s * t.stride;
            os << "  state " << s;
            if (t.rule_at(row)) os << " accepts rule " << t.rule_at(row);
            if (t.dead_at(row)) os << " (dead)";
            os << "\n";
            // Runs of bytes with the same next state.
            for (unsigned b = 1; b < 256;) {
                const std::int32_t to = t.next(row, static_cast<unsigned char>(b));
                unsigned e = b;
                while (e + 1 < 256 && t.next(row, static_cast<unsigned char>(e + 1)) == to)
                    ++e;
                if (to >= 0) {
                    os << "    ";
                    byte_name(os, b);
                    if (e != b) {
                        os << "..";
                        byte_name(os, e);
                    }
                    os << " -> " << t.state_of(to) << "\n";
                }
                b = e + 1;
            }
        }
    }
}

match longest_match(const automaton &a, int condition, const char *bytes, std::size_t n) {
    const condition_table &t = a.by_condition[static_cast<std::size_t>(condition)];
    std::int32_t row = t.start;
    const char *cp = bytes;
    const char *last = bytes;
    const char *const end = bytes + n;
    int rule = 0;
    for (;;) {
        consume(t, row, cp, last, rule); // stops at the latest at the NUL behind the bytes
        // Only a NUL data byte goes on as 0x01; any other byte stopped the
        // automaton because no match continues with it.
        if (cp >= end || *cp != '\0' || !consume_nul(t, row, cp, last, rule)) break;
    }
    return {static_cast<int>(last - bytes), rule};
}

} // namespace cnvrt::scanner
