// The action programs: for each rule given as data, the layout of its
// output as the stream steps need it. Each fixed byte is a literal or a
// look-up of one token byte; the marks change one of them; the tail and the
// start condition to enter follow. The plain engine does not use these: it
// reads the rule's own output items.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

#include "cnvrt/scanner/rules.hpp"

namespace cnvrt::scanner::fast {

// The output word of the open token: a rule whose fixed output is longer is
// left to the plain engine.
inline constexpr int word_bytes = 8;

struct rule_layout {
    bool procedural = true;                     // an action of code (or no rule of this number)
    std::uint8_t length = 0;                    // bytes of the fixed part
    std::uint8_t mark_at = 0;                   // the byte that the marks change
    std::int8_t mark_factor = 0;                // +1, -1, or 0: no marks
    std::int8_t tail_from = -1;                 // the tail's first token byte; -1: none
    std::int8_t enter = -1;                     // the condition entered; -1: none
    std::array<std::int8_t, word_bytes> from{}; // -1: a literal; else a token byte
    std::array<std::uint8_t, word_bytes> literal{};
    // A look-up's output item in the rule's row, which names its map: the
    // layouts hold no pointers, so that compiled into the program they are
    // plain read-only data.
    std::array<std::uint8_t, word_bytes> item{};
};

// The map of look-up `at` of the layout of rule `number` of `rules`.
inline code_map map_of(const rule_set &rules, int number, const rule_layout &p, int at) {
    const rule &r = rules.rules[static_cast<std::size_t>(number - 1)];
    return r.out.items[p.item[static_cast<std::size_t>(at)]].map;
}

struct layouts {
    const rule_layout *by_rule = nullptr; // by rule number; entry 0 is no rule
    std::size_t count = 0;                // entries of by_rule
    std::vector<rule_layout> built;       // what build_layouts makes

    layouts() = default;
    layouts(const layouts &) = delete; // by_rule points into `built`
    layouts &operator=(const layouts &) = delete;
    const rule_layout &of(int number) const { return by_rule[static_cast<std::size_t>(number)]; }
};

// Lays out the output of every rule of `rules`; ECHO (the default rule's,
// and that of any row given neither action nor output) is the token as a
// tail.
void build_layouts(const rule_set &rules, layouts &out);

void describe(const layouts &l, std::ostream &os);

} // namespace cnvrt::scanner::fast
