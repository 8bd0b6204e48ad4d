// Rule sets as data: byte sets, pattern items, rule rows and the checks that
// the rows of a rule set are well formed. Everything here is usable in
// constant expressions, so a program's table is checked when it is compiled.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace cnvrt::scanner {

// Start conditions are numbers below this; a rule set declares how many it
// uses.
inline constexpr int max_conditions = 16;

// A set of byte values 0x00..0xFF.
struct byte_set {
    std::array<std::uint64_t, 4> bits{};

    constexpr bool has(unsigned value) const {
        return (bits[(value >> 6) & 3] >> (value & 63)) & 1u;
    }
    constexpr byte_set &add(unsigned value) {
        bits[(value >> 6) & 3] |= std::uint64_t{1} << (value & 63);
        return *this;
    }
    constexpr bool empty() const { return (bits[0] | bits[1] | bits[2] | bits[3]) == 0; }
    constexpr int size() const {
        int n = 0;
        for (unsigned v = 0; v < 256; ++v)
            n += has(v);
        return n;
    }
    friend constexpr byte_set operator|(byte_set a, const byte_set &b) {
        for (int i = 0; i < 4; ++i)
            a.bits[i] |= b.bits[i];
        return a;
    }
    friend constexpr byte_set operator~(byte_set a) {
        for (auto &w : a.bits)
            w = ~w;
        return a;
    }
    friend constexpr bool operator==(const byte_set &, const byte_set &) = default;
};

// The bytes lo..hi, both included.
constexpr byte_set bytes(unsigned lo, unsigned hi) {
    byte_set s;
    for (unsigned v = lo; v <= hi; ++v)
        s.add(v);
    return s;
}

// One byte, written as a character ('@') or a code (0xE8).
constexpr byte_set lit(int value) {
    return byte_set{}.add(static_cast<unsigned>(value) & 0xFF);
}
constexpr byte_set lit(char value) {
    return lit(static_cast<int>(static_cast<unsigned char>(value)));
}
constexpr byte_set lit(unsigned value) {
    return byte_set{}.add(value & 0xFF);
}
constexpr byte_set lit(unsigned char value) {
    return byte_set{}.add(value);
}

// The characters of a string literal.
constexpr byte_set chars(const char *text) {
    byte_set s;
    for (; *text; ++text)
        s.add(static_cast<unsigned char>(*text));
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
constexpr item plus(const byte_set &s) {
    return item{s, true};
}

inline constexpr int max_items = 9;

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

// An action given as data: the bytes it writes, in order, each a literal or
// a table look-up of one token byte, optionally followed by the token's
// bytes from some index on, and optionally a start condition to enter. The
// plain engine interprets the items one by one; the stream accelerator
// compiles them into steps of its own.
using code_map = unsigned (*)(unsigned byte); // a token byte -> the byte written

struct out_item {
    enum kind_t : std::uint8_t { literal, code, marks, tail, enter };
    kind_t kind = literal;
    int value = 0; // literal: the byte; code, tail: token index; marks: +1/-1;
                   // enter: the start condition
    code_map map = nullptr;
    constexpr out_item() = default;
    constexpr out_item(kind_t k, int v, code_map m = nullptr) : kind(k), value(v), map(m) {}
    // A literal byte, written as a character ('a') or a code (0xE8).
    constexpr out_item(char c) : value(static_cast<unsigned char>(c)) {}
    constexpr out_item(int code) : value(code & 0xFF) {}
    constexpr out_item(unsigned char code) : value(code) {}
};

// map(token byte k), taken modulo 256.
constexpr out_item code(int k, code_map map) {
    return {out_item::code, k, map};
}
// The token byte k itself.
constexpr unsigned same_byte(unsigned b) {
    return b;
}
constexpr out_item byte_at(int k) {
    return code(k, &same_byte);
}
// Adds (token length - 1) to the byte written just before, or subtracts it:
// the run of mark letters after the first byte of the token.
inline constexpr out_item plus_marks{out_item::marks, +1};
inline constexpr out_item minus_marks{out_item::marks, -1};
// The token's bytes from index k to its end.
constexpr out_item tail(int k) {
    return {out_item::tail, k};
}
// Makes `condition` current from the next token on.
constexpr out_item enter(int condition) {
    return {out_item::enter, condition};
}

// Bytes of literals and look-ups per rule. The stream accelerator holds the
// output of a token in one 8-byte word: a rule with more is left to the
// plain engine.
inline constexpr int max_fixed_output = 16;
inline constexpr int max_out_items = 18;

struct emit_spec {
    std::array<out_item, max_out_items> items{};
    int count = 0;
};

template <class... Items> constexpr emit_spec emit(Items... items) {
    static_assert(sizeof...(items) <= max_out_items, "too many output items");
    emit_spec e;
    ((e.items[e.count++] = out_item(items)), ...);
    return e;
}

// How many of a pattern's first items match one byte each: token byte k is
// the byte that item k matched when k is below this count, and the first
// byte of item k's run when k equals it.
constexpr int fixed_prefix(const pattern &p) {
    int k = 0;
    while (k < p.length && k < max_items && !p.items[k].plus)
        ++k;
    return k;
}

// The checks on an emitted output: at most max_fixed_output bytes besides the
// tail, look-ups of token bytes at fixed places, marks only after the last
// fixed byte, the tail last.
constexpr bool emit_well_formed(const emit_spec &e, const pattern &p) {
    int fixed = 0;
    bool tail_seen = false;
    // A token byte has a fixed place when no run comes before it.
    const int placed = fixed_prefix(p) + (fixed_prefix(p) < p.length ? 1 : 0);
    for (int i = 0; i < e.count; ++i) {
        const out_item &it = e.items[i];
        if (tail_seen && it.kind != out_item::enter) return false;
        switch (it.kind) {
        case out_item::literal:
            ++fixed;
            break;
        case out_item::code:
            if (it.value < 0 || it.value >= placed) return false;
            ++fixed;
            break;
        case out_item::marks:
            if (fixed == 0 || (it.value != 1 && it.value != -1)) return false;
            for (int j = i + 1; j < e.count; ++j) // the marks change the last fixed byte
                if (e.items[j].kind == out_item::literal || e.items[j].kind == out_item::code)
                    return false;
            break;
        case out_item::tail:
            if (it.value < 0 || it.value >= placed) return false;
            tail_seen = true;
            break;
        case out_item::enter:
            if (it.value < 0 || it.value >= max_conditions) return false;
            break;
        }
    }
    return fixed <= max_fixed_output;
}

// An end-of-input output has no token to look at: literals and the
// condition to enter only.
constexpr bool end_output_well_formed(const emit_spec &e) {
    int fixed = 0;
    for (int i = 0; i < e.count; ++i) {
        const out_item &it = e.items[i];
        if (it.kind == out_item::literal)
            ++fixed;
        else if (it.kind != out_item::enter || it.value < 0 || it.value >= max_conditions)
            return false;
    }
    return fixed <= max_fixed_output;
}

// Start conditions are small numbers; a rule names the ones it is active in
// as a bit mask.
inline constexpr int INITIAL = 0;
constexpr unsigned in(int condition) {
    return 1u << condition;
}
inline constexpr unsigned all_conditions = (1u << max_conditions) - 1;

struct rule {
    int number;
    unsigned conditions; // bit mask: in(INITIAL) | in(...)
    pattern pat;
    action act;      // nullptr: the output in `out`, or ECHO for the default rule
    emit_spec out{}; // the action as data, when `act` is nullptr
    bool has_out = false;

    // An empty row, to be filled in: rule sets made of tables.
    constexpr rule() : number(0), conditions(0), pat{}, act(nullptr) {}
    constexpr rule(int n, unsigned c, pattern p, action a)
        : number(n), conditions(c), pat(p), act(a) {}
    constexpr rule(int n, unsigned c, pattern p, emit_spec e)
        : number(n), conditions(c), pat(p), act(nullptr), out(e), has_out(true) {}
    // A rule set with INITIAL alone leaves the condition out.
    constexpr rule(int n, pattern p, action a) : rule(n, in(INITIAL), p, a) {}
    constexpr rule(int n, pattern p, emit_spec e) : rule(n, in(INITIAL), p, e) {}
};

// The default rule: any single byte, every start condition, ECHO.
constexpr rule default_rule(int number) {
    return rule{number, all_conditions, {any_byte}, nullptr};
}

struct rule_set {
    std::span<const rule> rules;
    int conditions = 1; // INITIAL and the ones the set declares
    // One end-of-input action per start condition; nullptr just ends the
    // scan. Either way the scanner then returns 0.
    std::array<action, max_conditions> end_of_input{};
    // Or the end-of-input action as data, as a rule's output is given
    // (literals only, and the condition to enter): used where it has items.
    std::array<emit_spec, max_conditions> end_output{};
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
    if (last.act != nullptr || last.conditions != all_conditions || last.pat.length != 1)
        return false;
    if (last.pat.items[0].plus || !(last.pat.items[0].set == any_byte)) return false;
    if (last.has_out) return false;
    for (std::size_t i = 0; i + 1 < rules.size(); ++i)
        if (rules[i].act == nullptr && !rules[i].has_out)
            return false; // only the default rule echoes by itself
    return true;
}

constexpr bool patterns_well_formed(std::span<const rule> rules, int conditions) {
    const unsigned declared = (1u << conditions) - 1;
    for (const rule &r : rules) {
        if (r.pat.length < 1 || r.pat.length > max_items) return false;
        for (int i = 0; i < r.pat.length; ++i)
            if (r.pat.items[i].set.empty()) return false;
        if ((r.conditions & declared) == 0) return false;
        if (r.has_out && !emit_well_formed(r.out, r.pat)) return false;
        if (r.has_out)
            for (int i = 0; i < r.out.count; ++i)
                if (r.out.items[i].kind == out_item::enter && r.out.items[i].value >= conditions)
                    return false;
    }
    return true;
}

constexpr bool well_formed(std::span<const rule> rules, int conditions) {
    return numbered_without_gaps(rules) && default_rule_last(rules) &&
           patterns_well_formed(rules, conditions);
}

} // namespace cnvrt::scanner
