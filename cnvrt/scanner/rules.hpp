// Rule sets as data: byte sets, pattern items, rule rows and the checks that
// the rows of a rule set are well formed. Everything here is usable in
// constant expressions, so a program's table is checked when it is compiled.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace cnvrt::scanner {

// A set of byte values 0x00..0xFF.
struct byte_set {
    std::array<std::uint64_t, 4> bits{};

    constexpr bool has(unsigned value) const { return (bits[(value >> 6) & 3] >> (value & 63)) & 1u; }
    constexpr byte_set &add(unsigned value) {
        bits[(value >> 6) & 3] |= std::uint64_t{1} << (value & 63);
        return *this;
    }
    constexpr bool empty() const { return (bits[0] | bits[1] | bits[2] | bits[3]) == 0; }
    constexpr int size() const {
        int n = 0;
        for (unsigned v = 0; v < 256; ++v) n += has(v);
        return n;
    }
    friend constexpr byte_set operator|(byte_set a, const byte_set &b) {
        for (int i = 0; i < 4; ++i) a.bits[i] |= b.bits[i];
        return a;
    }
    friend constexpr byte_set operator&(byte_set a, const byte_set &b) {
        for (int i = 0; i < 4; ++i) a.bits[i] &= b.bits[i];
        return a;
    }
    friend constexpr byte_set operator~(byte_set a) {
        for (auto &w : a.bits) w = ~w;
        return a;
    }
    friend constexpr bool operator==(const byte_set &, const byte_set &) = default;
};

// The bytes lo..hi, both included.
constexpr byte_set bytes(unsigned lo, unsigned hi) {
    byte_set s;
    for (unsigned v = lo; v <= hi; ++v) s.add(v);
    return s;
}

// One byte, written as a character ('@') or a code (0xE8).
constexpr byte_set lit(int value) { return byte_set{}.add(static_cast<unsigned>(value) & 0xFF); }
constexpr byte_set lit(char value) { return lit(static_cast<int>(static_cast<unsigned char>(value))); }

// The characters of a string literal.
constexpr byte_set chars(const char *text) {
    byte_set s;
    for (; *text; ++text) s.add(static_cast<unsigned char>(*text));
    return s;
}

inline constexpr byte_set any_byte = bytes(0x00, 0xFF);

// One item of a pattern: a byte of the set, or with `plus` a run of one or
// more such bytes.
struct item {
    byte_set set;
    bool plus = false;
    constexpr item() = default;
    constexpr item(const byte_set &s, bool p = false) : set(s), plus(p) {}
};

// The notation "X+": one or more bytes of X.
constexpr item plus(const byte_set &s) { return item{s, true}; }

inline constexpr int max_items = 4;

struct pattern {
    std::array<item, max_items> items{};
    int length = 0;
    constexpr pattern(std::initializer_list<item> list) {
        for (const item &i : list) {
            if (length < max_items) items[length] = i;
            ++length; // an over-long pattern is caught by well_formed()
        }
    }
};

using action = void (*)();

// Start conditions are small numbers; a rule names the ones it is active in
// as a bit mask.
inline constexpr int INITIAL = 0;
inline constexpr int max_conditions = 4;
constexpr unsigned in(int condition) { return 1u << condition; }
inline constexpr unsigned all_conditions = (1u << max_conditions) - 1;

struct rule {
    int number;
    unsigned conditions; // bit mask: in(INITIAL) | in(...)
    pattern pat;
    action act; // nullptr: ECHO, the action of the default rule

    constexpr rule(int n, unsigned c, pattern p, action a) : number(n), conditions(c), pat(p), act(a) {}
    // A rule set with INITIAL alone leaves the condition out.
    constexpr rule(int n, pattern p, action a) : rule(n, in(INITIAL), p, a) {}
};

// The default rule: any single byte, every start condition, ECHO.
constexpr rule default_rule(int number) { return rule{number, all_conditions, {any_byte}, nullptr}; }

struct rule_set {
    std::span<const rule> rules;
    int conditions = 1; // INITIAL and the ones the set declares
    // One end-of-input action per start condition; nullptr just ends the
    // scan. Either way the scanner then returns 0.
    std::array<action, max_conditions> end_of_input{};
};

// Checks on the rows, cheap enough to run at compile time.
constexpr bool numbered_without_gaps(std::span<const rule> rules) {
    for (std::size_t i = 0; i < rules.size(); ++i)
        if (rules[i].number != static_cast<int>(i) + 1) return false;
    return true;
}

constexpr bool default_rule_last(std::span<const rule> rules) {
    if (rules.empty()) return false;
    const rule &last = rules.back();
    if (last.act != nullptr || last.conditions != all_conditions || last.pat.length != 1) return false;
    if (last.pat.items[0].plus || !(last.pat.items[0].set == any_byte)) return false;
    for (std::size_t i = 0; i + 1 < rules.size(); ++i)
        if (rules[i].act == nullptr) return false; // only the default rule echoes by itself
    return true;
}

constexpr bool patterns_well_formed(std::span<const rule> rules, int conditions) {
    const unsigned declared = (1u << conditions) - 1;
    for (const rule &r : rules) {
        if (r.pat.length < 1 || r.pat.length > max_items) return false;
        for (int i = 0; i < r.pat.length; ++i)
            if (r.pat.items[i].set.empty()) return false;
        if ((r.conditions & declared) == 0) return false;
    }
    return true;
}

constexpr bool well_formed(std::span<const rule> rules, int conditions) {
    return numbered_without_gaps(rules) && default_rule_last(rules) &&
           patterns_well_formed(rules, conditions);
}

} // namespace cnvrt::scanner
