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

constexpr utf8_text text_of(char32_t cp) {
    utf8_text t;
    append(t, cp);
    return t;
}

constexpr bool same(const utf8_text &a, const utf8_text &b) {
    if (a.size != b.size) return false;
    for (int k = 0; k < a.size; ++k)
        if (a.bytes[static_cast<std::size_t>(k)] != b.bytes[static_cast<std::size_t>(k)])
            return false;
    return true;
}

// The Gurmukhi anusvara alone is bindi; the rows below write tippi where the
// code before calls for it.
static_assert(same(singles[gurmukhi][anusvara], text_of(gurmukhi_bindi)));

// ------------------------------------------------------------ the rows

constexpr pattern bytes_pattern(std::initializer_list<unsigned> codes) {
    pattern p{};
    for (const unsigned c : codes)
        p.items[static_cast<std::size_t>(p.length++)] = lit(static_cast<int>(c));
    return p;
}

template <int S> struct script_rows {
    static constexpr std::array<code_map, scanner::max_fixed_output> maps =
        byte_maps<S>(std::make_index_sequence<scanner::max_fixed_output>{});

    // An output: what the token's first code writes alone (`length` bytes,
    // through the code maps), then literal bytes.
    static constexpr emit_spec output(int length, const utf8_text &then) {
        emit_spec e;
        for (int k = 0; k < length; ++k)
            e.items[static_cast<std::size_t>(e.count++)] =
                scanner::code(0, maps[static_cast<std::size_t>(k)]);
        for (int k = 0; k < then.size; ++k)
            e.items[static_cast<std::size_t>(e.count++)] =
                out_item(static_cast<int>(then.bytes[static_cast<std::size_t>(k)]));
        return e;
    }

    // The codes of `list` whose text alone has `length` bytes.
    template <std::size_t N>
    static constexpr scanner::byte_set of_length(const unsigned char (&list)[N], int length) {
        scanner::byte_set codes;
        for (const unsigned char c : list)
            if (singles[S][c].size == length) codes.add(c);
        return codes;
    }

    // A row before it is numbered.
    struct row_spec {
        pattern pat{};
        emit_spec out{};
    };
    static constexpr std::size_t room = 128;
    struct row_list {
        std::array<row_spec, room> rows{};
        std::size_t count = 0;
    };

    // The rows in priority order; the default rule follows them. Rows of
    // the same length never match the same bytes, so that longest match
    // alone decides between them.
    static constexpr row_list list() {
        row_list l;
        const auto add = [&l](const pattern &p, const emit_spec &e) {
            l.rows[l.count++] = row_spec{p, e};
        };
        if constexpr (S == gurmukhi) {
            // A consonant, halant and the same consonant: addak and the
            // consonant, or addak and the pair that the second consonant
            // begins.
            for (const unsigned char c : gurmukhi_addak_consonants)
                for (const pair_writing &p : from_iscii_pairs)
                    if (p.script == S && p.first == c) {
                        utf8_text t = text_of(gurmukhi_addak);
                        append(t, p.text);
                        add(bytes_pattern({c, halant, c, p.second}), output(0, t));
                    }
            for (const unsigned char c : gurmukhi_addak_consonants) {
                utf8_text t = text_of(gurmukhi_addak);
                append(t, singles[S][c]);
                add(bytes_pattern({c, halant, c}), output(0, t));
            }
            // Such a consonant and a halant before anything else: the two
            // codes as they write alone, or the consonant and the pair that
            // the halant begins. With these rows no token has to go back from
            // the halant to the consonant alone, which only the plain engine
            // does, at every conjunct of the text.
            for (int length = 1; length <= scanner::max_fixed_output; ++length) {
                const scanner::byte_set codes = of_length(gurmukhi_addak_consonants, length);
                if (codes.empty()) continue;
                add(pattern{codes, lit(static_cast<int>(halant))},
                    output(length, singles[S][halant]));
                for (const pair_writing &p : from_iscii_pairs)
                    if (p.script == S && p.first == halant) {
                        utf8_text t;
                        append(t, p.text);
                        add(pattern{codes, lit(static_cast<int>(halant)),
                                    lit(static_cast<int>(p.second))},
                            output(length, t));
                    }
            }
            // A code that the anusvara is tippi after, and the anusvara: the
            // code's text and tippi. An anusvara that is a token of its own
            // is bindi: after any other code, after a pair, after the second
            // consonant of an addak pair, at the start of a scan (after a
            // copied character).
            for (int length = 1; length <= scanner::max_fixed_output; ++length) {
                const scanner::byte_set codes = of_length(gurmukhi_tippi_after, length);
                if (codes.empty()) continue;
                add(pattern{codes, lit(static_cast<int>(anusvara))},
                    output(length, text_of(gurmukhi_tippi)));
            }
        }
        // Two codes written as one unit, before the codes alone.
        for (const pair_writing &p : from_iscii_pairs)
            if (p.script == S) {
                utf8_text t;
                append(t, p.text);
                add(bytes_pattern({p.first, p.second}), output(0, t));
            }
        // Every code alone: one row for the codes whose text has the same
        // length.
        for (int length = 1; length <= scanner::max_fixed_output; ++length) {
            scanner::byte_set codes;
            for (unsigned code = 0; code < 256; ++code)
                if (singles[S][code].size == length) codes.add(code);
            if (!codes.empty()) add(pattern{codes}, output(length, utf8_text{}));
        }
        return l;
    }

    static constexpr row_list listed_rows = list();

    static constexpr rule numbered(std::size_t i) {
        if (i == listed_rows.count) return scanner::default_rule(static_cast<int>(i) + 1);
        const row_spec &r = listed_rows.rows[i];
        return rule{static_cast<int>(i) + 1, r.pat, r.out};
    }

    template <std::size_t... I>
    static constexpr std::array<rule, sizeof...(I)> make(std::index_sequence<I...>) {
        return {numbered(I)...};
    }

    static_assert(listed_rows.count < room, "more rows than a rule set holds");
    static constexpr std::array<rule, listed_rows.count + 1> rows =
        make(std::make_index_sequence<listed_rows.count + 1>{});
    static_assert(scanner::well_formed(rows, 1));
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
    return {scanner::rule_set{script_rows<S>::rows, 1, {}, {}}...};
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
