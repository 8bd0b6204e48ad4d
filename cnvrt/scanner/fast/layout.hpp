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
    std::array<code_map, word_bytes> map{};
};

struct layouts {
    std::vector<rule_layout> by_rule; // by rule number; entry 0 is no rule
};

// Lays out the output of every rule of `rules`; ECHO (the default rule's,
// and that of any row given neither action nor output) is the token as a
// tail.
void build_layouts(const rule_set &rules, layouts &out);

void describe(const layouts &l, std::ostream &os);

} // namespace cnvrt::scanner::fast
