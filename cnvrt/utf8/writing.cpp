// The writing rules of the nine scripts, made from the script tables at
// compile time: constant tables of the UTF-8 that each code writes, read by
// code maps (one per script and byte of the output), and rule rows that a
// constant expression lists in priority order.
#include "cnvrt/utf8/writing.hpp"

#include <array>
#include <cctype>
#include <cstddef>
#include <utility>

#include "cnvrt/utf8/script_tables.hpp"

namespace cnvrt::utf8 {
namespace {

using scanner::code_map;
using scanner::emit_spec;
using scanner::in;
using scanner::lit;
using scanner::out_item;
using scanner::pattern;
using scanner::rule;

constexpr int gurmukhi = 2;
constexpr unsigned halant = 0xE8;
constexpr unsigned anusvara = 0xA2;

// ------------------------------------------------------------ the texts

// UTF-8 bytes, as many as a rule writes at most.
struct utf8_text {
    int size = 0;
    std::array<unsigned char, scanner::max_fixed_output> bytes{};
};

constexpr void append(utf8_text &t, char32_t cp) {
    const auto put = [&t](unsigned b) { t.bytes[static_cast<std::size_t>(t.size++)] = b & 0xFF; };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | cp >> 6);
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | cp >> 12);
        put(0x80 | (cp >> 6 & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | cp >> 18);
        put(0x80 | (cp >> 12 & 0x3F));
        put(0x80 | (cp >> 6 & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

constexpr void append(utf8_text &t, const writing &w) {
    for (int k = 0; k < w.size; ++k)
        append(t, w.cps[static_cast<std::size_t>(k)]);
}

constexpr void append(utf8_text &t, const utf8_text &more) {
    for (int k = 0; k < more.size; ++k)
        t.bytes[static_cast<std::size_t>(t.size++)] = more.bytes[static_cast<std::size_t>(k)];
}

// What code `code` writes alone in script `s`: the codes below the table
// their own code points (as ICU has them), the others the table's text.
constexpr utf8_text single_text(int s, unsigned code) {
    utf8_text t;
    if (code < first_table_code)
        append(t, static_cast<char32_t>(code));
    else
        append(t, from_iscii[s][code - first_table_code]);
    return t;
}

using code_texts = std::array<utf8_text, 256>;

constexpr std::array<code_texts, script_count> make_singles() {
    std::array<code_texts, script_count> all{};
    for (int s = 0; s < script_count; ++s)
        for (unsigned code = 0; code < 256; ++code)
            all[static_cast<std::size_t>(s)][code] = single_text(s, code);
    return all;
}

constexpr std::array<code_texts, script_count> singles = make_singles();

// Byte k of what a code writes alone in script S: the code maps of the rows
// that write single codes.
template <int S, int K> unsigned single_byte(unsigned code) {
    return singles[S][code & 0xFF].bytes[K];
}

template <int S, std::size_t... K>
constexpr std::array<code_map, sizeof...(K)> byte_maps(std::index_sequence<K...>) {
    return {&single_byte<S, static_cast<int>(K)>...};
}

template <std::size_t N> constexpr bool listed(const unsigned char (&list)[N], unsigned code) {
    for (const unsigned char c : list)
        if (c == code) return true;
    return false;
}

// The condition after a code written alone (not the second consonant of an
// addak pair nor the end of a pair, after which the anusvara is bindi).
constexpr int after(int s, unsigned code) {
    return s == gurmukhi && listed(gurmukhi_tippi_after, code) ? after_tippi_letter : after_other;
}

constexpr utf8_text text_of(char32_t cp) {
    utf8_text t;
    append(t, cp);
    return t;
}

// ------------------------------------------------------------ the rows

// An output of literal bytes, then the condition to enter.
constexpr emit_spec literal(const utf8_text &t, int condition) {
    emit_spec e;
    for (int k = 0; k < t.size; ++k)
        e.items[static_cast<std::size_t>(e.count++)] =
            out_item(static_cast<int>(t.bytes[static_cast<std::size_t>(k)]));
    e.items[static_cast<std::size_t>(e.count++)] = scanner::enter(condition);
    return e;
}

constexpr pattern bytes_pattern(std::initializer_list<unsigned> codes) {
    pattern p{};
    for (const unsigned c : codes)
        p.items[static_cast<std::size_t>(p.length++)] = lit(static_cast<int>(c));
    return p;
}

template <int S> struct script_rows {
    static constexpr int conditions = S == gurmukhi ? 2 : 1;
    static constexpr unsigned everywhere = in(after_other) | in(after_tippi_letter);
    static constexpr std::array<code_map, scanner::max_fixed_output> maps =
        byte_maps<S>(std::make_index_sequence<scanner::max_fixed_output>{});

    // A row before it is numbered.
    struct row_spec {
        unsigned where = everywhere;
        pattern pat{};
        emit_spec out{};
    };
    static constexpr std::size_t room = 192;
    struct row_list {
        std::array<row_spec, room> rows{};
        std::size_t count = 0;
    };

    // The rows in priority order; the default rule follows them.
    static constexpr row_list list() {
        row_list l;
        const auto add = [&l](unsigned where, const pattern &p, const emit_spec &e) {
            l.rows[l.count++] = row_spec{where, p, e};
        };
        if constexpr (S == gurmukhi) {
            // A consonant, halant and the same consonant: addak and the
            // consonant, or addak and the pair that the second consonant
            // begins; longest match takes the pair first.
            for (const unsigned char c : gurmukhi_addak_consonants)
                for (const pair_writing &p : from_iscii_pairs)
                    if (p.script == S && p.first == c) {
                        utf8_text t = text_of(gurmukhi_addak);
                        append(t, p.text);
                        add(everywhere, bytes_pattern({c, halant, c, p.second}),
                            literal(t, after_other));
                    }
            for (const unsigned char c : gurmukhi_addak_consonants) {
                utf8_text t = text_of(gurmukhi_addak);
                append(t, singles[S][c]);
                add(everywhere, bytes_pattern({c, halant, c}), literal(t, after_other));
            }
            // Such a consonant and a halant before anything else: the two
            // codes as they write alone, or the consonant and the pair that
            // the halant begins. With these rows a token never has to go
            // back from the halant to the consonant alone, which only the
            // plain engine does; conjuncts are most of what a Gurmukhi text
            // has.
            for (int length = 1; length <= scanner::max_fixed_output; ++length) {
                scanner::byte_set codes;
                for (const unsigned char c : gurmukhi_addak_consonants)
                    if (singles[S][c].size == length) codes.add(c);
                if (codes.empty()) continue;
                const auto row = [&](unsigned second, const utf8_text &rest) {
                    emit_spec e;
                    for (int k = 0; k < length; ++k)
                        e.items[static_cast<std::size_t>(e.count++)] =
                            scanner::code(0, maps[static_cast<std::size_t>(k)]);
                    for (int k = 0; k < rest.size; ++k)
                        e.items[static_cast<std::size_t>(e.count++)] =
                            out_item(static_cast<int>(rest.bytes[static_cast<std::size_t>(k)]));
                    e.items[static_cast<std::size_t>(e.count++)] = scanner::enter(after_other);
                    pattern p{codes, lit(static_cast<int>(halant))};
                    if (second != 0)
                        p.items[static_cast<std::size_t>(p.length++)] =
                            lit(static_cast<int>(second));
                    add(everywhere, p, e);
                };
                row(0, singles[S][halant]);
                for (const pair_writing &p : from_iscii_pairs)
                    if (p.script == S && p.first == halant) {
                        utf8_text t;
                        append(t, p.text);
                        row(p.second, t);
                    }
            }
        }
        // Two codes written as one unit, before the codes alone; the
        // anusvara after a pair is bindi.
        for (const pair_writing &p : from_iscii_pairs)
            if (p.script == S) {
                utf8_text t;
                append(t, p.text);
                add(everywhere, bytes_pattern({p.first, p.second}), literal(t, after_other));
            }
        if constexpr (S == gurmukhi) {
            add(in(after_other), bytes_pattern({anusvara}),
                literal(text_of(gurmukhi_bindi), after(S, anusvara)));
            add(in(after_tippi_letter), bytes_pattern({anusvara}),
                literal(text_of(gurmukhi_tippi), after(S, anusvara)));
        }
        // Every other code alone: one row for the codes whose text has the
        // same length and that leave the same condition behind.
        for (int length = 1; length <= scanner::max_fixed_output; ++length)
            for (int condition = 0; condition < conditions; ++condition) {
                scanner::byte_set codes;
                for (unsigned code = 0; code < 256; ++code)
                    if (singles[S][code].size == length && after(S, code) == condition &&
                        !(S == gurmukhi && code == anusvara))
                        codes.add(code);
                if (codes.empty()) continue;
                emit_spec e;
                for (int k = 0; k < length; ++k)
                    e.items[static_cast<std::size_t>(e.count++)] =
                        scanner::code(0, maps[static_cast<std::size_t>(k)]);
                e.items[static_cast<std::size_t>(e.count++)] = scanner::enter(condition);
                add(everywhere, pattern{codes}, e);
            }
        return l;
    }

    static constexpr row_list listed_rows = list();

    static constexpr rule numbered(std::size_t i) {
        if (i == listed_rows.count) return scanner::default_rule(static_cast<int>(i) + 1);
        const row_spec &r = listed_rows.rows[i];
        return rule{static_cast<int>(i) + 1, r.where, r.pat, r.out};
    }

    template <std::size_t... I>
    static constexpr std::array<rule, sizeof...(I)> make(std::index_sequence<I...>) {
        return {numbered(I)...};
    }

    static_assert(listed_rows.count < room, "more rows than a rule set holds");
    static constexpr std::array<rule, listed_rows.count + 1> rows =
        make(std::make_index_sequence<listed_rows.count + 1>{});
    static_assert(scanner::well_formed(rows, conditions));
};

// Every byte is written by some row other than the default rule: no byte of
// the ISCII reaches the output as it is, unless it is ASCII.
template <int S> constexpr bool every_code_written() {
    for (unsigned code = 0; code < 256; ++code) {
        bool found = false;
        for (const rule &r : script_rows<S>::rows)
            if (r.has_out && r.pat.length == 1 && r.pat.items[0].set.has(code)) found = true;
        if (!found) return false;
    }
    return true;
}

template <std::size_t... S>
constexpr std::array<scanner::rule_set, script_count> make_rule_sets(std::index_sequence<S...>) {
    static_assert((every_code_written<S>() && ...));
    return {scanner::rule_set{script_rows<S>::rows, script_rows<S>::conditions, {}, {}}...};
}

const std::array<scanner::rule_set, script_count> rule_sets =
    make_rule_sets(std::make_index_sequence<script_count>{});

bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) !=
            std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    return true;
}

} // namespace

const scanner::rule_set &writing_rules(int script) {
    return rule_sets[static_cast<std::size_t>(script)];
}

int script_named(std::string_view name) {
    for (int s = 0; s < script_count; ++s) {
        const script_info &info = scripts[static_cast<std::size_t>(s)];
        if (same_letters(name, info.name) || same_letters(name, info.iso)) return s;
    }
    return -1;
}

std::string script_names() {
    std::string names;
    for (const script_info &info : scripts) {
        if (!names.empty()) names += ", ";
        names += std::string(info.name) + " (" + std::string(info.iso) + ")";
    }
    return names;
}

} // namespace cnvrt::utf8
