// The writing rules of the nine scripts, made from the script tables at
// compile time: constant tables of the UTF-8 that each code writes, read by
// code maps (one per script and byte of the output), and rule rows that a
// constant expression lists in priority order.
#include "cnvrt/utf8/writing.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

#include "cnvrt/scanner/engine.hpp"
#include "cnvrt/utf8/script_tables.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// ------------------------------------------------------------ marked text

constexpr unsigned nukta = 0xE9;
constexpr unsigned tippi_pair_first = 0xF0; // 0xF0 0xBF writes tippi
constexpr unsigned tippi_pair_second = 0xBF;

// The marks of Gurmukhi's marked text (writing.hpp): the halant of an addak
// pair, and the two codes of the long pair, 0xC0 0xE9.
constexpr unsigned addak_mark = 0x80;
constexpr unsigned long_pair_first = 0xC0;
constexpr unsigned long_head_mark = 0x81;
constexpr unsigned long_last_mark = 0x82;

constexpr bool is_mark(unsigned code) {
    return code == addak_mark || code == long_head_mark || code == long_last_mark;
}

// The index in from_iscii_pairs of the Gurmukhi pair of these two codes, or
// no_pair. (An index, not a pointer: compared with null, a pointer into the
// table is no constant under the sanitizers.)
constexpr std::size_t no_pair = std::size(from_iscii_pairs);
constexpr std::size_t gurmukhi_pair(unsigned first, unsigned second) {
    for (std::size_t i = 0; i < no_pair; ++i) {
        const pair_writing &p = from_iscii_pairs[i];
        if (p.script == gurmukhi && p.first == first && p.second == second) return i;
    }
    return no_pair;
}

constexpr utf8_text pair_text(const pair_writing &p) {
    utf8_text t;
    append(t, p.text);
    return t;
}

// The long pair's text in two: its code points but the last (the head mark
// writes them), and the last (the other mark).
constexpr utf8_text long_pair_part(bool head) {
    const writing &w = from_iscii_pairs[gurmukhi_pair(long_pair_first, nukta)].text;
    utf8_text t;
    for (int k = 0; k < w.size; ++k)
        if ((k < w.size - 1) == head) append(t, w.cps[static_cast<std::size_t>(k)]);
    return t;
}

// A byte that a run copied through the rules stands for: the escape's
// second byte, which is ASCII (the escape's bytes are then none that the
// marking looks at).
unsigned copied_byte(unsigned payload) {
    return (payload + 0x80) & 0xFF;
}

// The rows of script S; `marked`, the rows for Gurmukhi's marked text:
// without the addak rows and the rows that they call for, with rows for
// the marks instead; `copying`, with the rows of the copy escapes too.
template <int S, bool marked = false, bool copying = false> struct script_rows {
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

    static constexpr scanner::byte_set addak_consonants() {
        scanner::byte_set codes;
        for (const unsigned char c : gurmukhi_addak_consonants)
            codes.add(c);
        return codes;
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
        if constexpr (copying) {
            // A copied byte, and the code copy_escape itself (writing.hpp).
            add(pattern{lit(static_cast<int>(copy_escape)), scanner::bytes(0x00, 0x7F)},
                scanner::emit(scanner::code(1, &copied_byte)));
            add(bytes_pattern({copy_escape, copy_escape}), output(0, singles[S][copy_escape]));
        }
        if constexpr (S == gurmukhi && marked) {
            // A consonant, the addak mark and the same consonant (the
            // marking has seen that it is the same): addak and the
            // consonant, or addak and the pair that the second consonant
            // begins.
            for (const unsigned char c : gurmukhi_addak_consonants)
                if (const std::size_t i = gurmukhi_pair(c, nukta); i != no_pair) {
                    utf8_text t = text_of(gurmukhi_addak);
                    append(t, pair_text(from_iscii_pairs[i]));
                    add(bytes_pattern({c, addak_mark, c, nukta}), output(0, t));
                }
            for (int length = 1; length <= scanner::max_fixed_output; ++length) {
                const scanner::byte_set codes = of_length(gurmukhi_addak_consonants, length);
                if (codes.empty()) continue;
                emit_spec e = output(0, text_of(gurmukhi_addak));
                for (int k = 0; k < length; ++k)
                    e.items[static_cast<std::size_t>(e.count++)] =
                        scanner::code(2, maps[static_cast<std::size_t>(k)]);
                add(pattern{addak_consonants(), lit(static_cast<int>(addak_mark)), codes}, e);
            }
            add(bytes_pattern({long_head_mark}), output(0, long_pair_part(true)));
            add(bytes_pattern({long_last_mark}), output(0, long_pair_part(false)));
        }
        if constexpr (S == gurmukhi && !marked) {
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
        }
        if constexpr (S == gurmukhi) {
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
        // length (in marked text, the marks of the long pair have theirs).
        for (int length = 1; length <= scanner::max_fixed_output; ++length) {
            scanner::byte_set codes;
            for (unsigned code = 0; code < 256; ++code)
                if (singles[S][code].size == length &&
                    !(marked && (code == long_head_mark || code == long_last_mark)))
                    codes.add(code);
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
template <int S, bool marked = false> constexpr bool every_code_written() {
    for (unsigned code = 0; code < 256; ++code) {
        bool found = false;
        for (const rule &r : script_rows<S, marked>::rows)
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

static_assert(every_code_written<gurmukhi, true>());
const scanner::rule_set gurmukhi_marked{script_rows<gurmukhi, true>::rows, 1, {}, {}};

// The copy escapes begin tokens of their own: copy_escape is the first or
// second code of no pair, no code that the Gurmukhi anusvara is tippi
// after, and no consonant of an addak pair; so with their rows every other
// token is what it is without them.
constexpr bool copy_escape_alone() {
    for (const pair_writing &p : from_iscii_pairs)
        if (p.first == copy_escape || p.second == copy_escape) return false;
    for (const unsigned char c : gurmukhi_tippi_after)
        if (c == copy_escape) return false;
    for (const unsigned char c : gurmukhi_addak_consonants)
        if (c == copy_escape) return false;
    return !is_mark(copy_escape) && copy_escape != halant && copy_escape != nukta;
}
static_assert(copy_escape_alone());

template <std::size_t... S>
constexpr std::array<scanner::rule_set, script_count> make_copying_sets(std::index_sequence<S...>) {
    return {scanner::rule_set{
        script_rows<static_cast<int>(S), static_cast<int>(S) == gurmukhi, true>::rows,
        1,
        {},
        {}}...};
}

const std::array<scanner::rule_set, script_count> copying_sets =
    make_copying_sets(std::make_index_sequence<script_count>{});

// ------------------------------------------------------------ the marking

template <std::size_t N>
constexpr std::array<bool, 256> code_flags(const unsigned char (&list)[N]) {
    std::array<bool, 256> flags{};
    for (const unsigned char c : list)
        flags[c] = true;
    return flags;
}

constexpr std::array<bool, 256> addak_consonant = code_flags(gurmukhi_addak_consonants);
constexpr std::array<bool, 256> tippi_after = code_flags(gurmukhi_tippi_after);

// What the marking relies on, from the tables: a consonant of an addak pair
// begins a token of the writing rules wherever no token takes it as a later
// byte, and the only such tokens are the addak pairs themselves and the
// pair 0xF0 0xBF (no other pair has a consonant second, and 0xF0 is the
// second code of none); the pairs that such a consonant begins have the
// nukta second, which begins none; no pair or tippi row has a mark in it, so
// that a mark in the text is a token of its own; the long pair is the one
// pair whose text is longer than the stream accelerator's word, and neither
// of its marks' texts is.
constexpr bool marking_assumptions() {
    for (const pair_writing &p : from_iscii_pairs) {
        if (p.script != gurmukhi) continue;
        if (addak_consonant[p.second] &&
            !(p.first == tippi_pair_first && p.second == tippi_pair_second))
            return false;
        if (p.second == tippi_pair_first || p.first == nukta) return false;
        if (addak_consonant[p.first] && p.second != nukta) return false;
        if (is_mark(p.first) || is_mark(p.second)) return false;
        if ((pair_text(p).size > 8) != (p.first == long_pair_first && p.second == nukta))
            return false;
    }
    for (const unsigned char c : gurmukhi_tippi_after)
        if (is_mark(c)) return false;
    return addak_consonant[long_pair_first] && !tippi_after[nukta] &&
           long_pair_part(true).size <= 8 && long_pair_part(false).size <= 8 &&
           singles[gurmukhi][addak_mark].size > 0;
}
static_assert(marking_assumptions());

std::string_view view(const utf8_text &t) {
    return {reinterpret_cast<const char *>(t.bytes.data()), static_cast<std::size_t>(t.size)};
}

unsigned byte(const char *p, std::size_t k) {
    return static_cast<unsigned char>(p[k]);
}

// The consonants that begin a pair with the nukta.
constexpr std::array<bool, 256> make_nukta_pair_first() {
    std::array<bool, 256> flags{};
    for (const unsigned char c : gurmukhi_addak_consonants)
        flags[c] = gurmukhi_pair(c, nukta) != no_pair;
    return flags;
}
constexpr std::array<bool, 256> nukta_pair_first = make_nukta_pair_first();

// The bytes that the marking looks at: a halant between two equal bytes, or
// at the end (an addak pair, maybe); a nukta after 0xC0 (the long pair,
// maybe); a mark (0x80..0x82, and 0x83 with them). Most halants and nuktas
// are none of them, and so are looked at no further.
bool looked_at(const char *p, std::size_t k, std::size_t n) {
    const unsigned b = byte(p, k);
    if ((b & 0xFC) == addak_mark) return true;
    if (k == 0) return false;
    if (b == nukta) return byte(p, k - 1) == long_pair_first;
    return b == halant && (k + 1 == n || p[k + 1] == p[k - 1]);
}
static_assert(is_mark(addak_mark) && (long_head_mark & 0xFC) == addak_mark &&
              (long_last_mark & 0xFC) == addak_mark);

// Bit j: p[j] is looked at, of the 16 bytes at p, with a byte before them
// and a byte after them.
std::uint32_t looked_at_16(const char *p) {
#if defined(__SSE2__)
    const auto load = [](const char *at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    };
    const auto all = [](unsigned b) { return _mm_set1_epi8(static_cast<char>(b)); };
    const __m128i v = load(p), before = load(p - 1), after = load(p + 1);
    const __m128i addak =
        _mm_and_si128(_mm_cmpeq_epi8(v, all(halant)), _mm_cmpeq_epi8(before, after));
    const __m128i long_pair =
        _mm_and_si128(_mm_cmpeq_epi8(v, all(nukta)), _mm_cmpeq_epi8(before, all(long_pair_first)));
    const __m128i marks = _mm_cmpeq_epi8(_mm_and_si128(v, all(0xFC)), all(addak_mark));
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(addak, long_pair), marks)));
#else
    std::uint32_t bits = 0;
    for (std::size_t j = 0; j < 16; ++j)
        bits |= std::uint32_t{looked_at(p - 1, j + 1, j + 3)} << j;
    return bits;
#endif
}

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

const scanner::rule_set &marked_writing_rules(int script) {
    return script == gurmukhi ? gurmukhi_marked : writing_rules(script);
}

bool writes_marked(int script) {
    return script == gurmukhi;
}

const scanner::rule_set &copying_writing_rules(int script) {
    return copying_sets[static_cast<std::size_t>(script)];
}

marking mark(int script, char *p, std::size_t n, unsigned before, bool more) {
    if (script != gurmukhi) return {n, false};
    // Every token that the marks stand for has the halant or the nukta
    // second; a consonant that a token before has taken begins none.
    std::size_t free_from = 0;
    const auto begins = [&](std::size_t at) {
        if (at < free_from || !addak_consonant[byte(p, at)]) return false;
        return byte(p, at) != tippi_pair_second ||
               (at > 0 ? byte(p, at - 1) : before) != tippi_pair_first;
    };
    // The bytes looked at, 16 at a time; k: the first byte not yet seen.
    std::size_t k = 0;
    for (std::size_t base = 0; base < n; base += 16) {
        std::uint32_t hits = 0;
        if (base > 0 && base + 17 <= n) {
            hits = looked_at_16(p + base);
        } else {
            for (std::size_t j = base; j < std::min(n, base + 16); ++j)
                hits |= std::uint32_t{looked_at(p, j, n)} << (j - base);
        }
        if (k > base) hits &= k - base >= 16 ? 0 : ~std::uint32_t{0} << (k - base);
        while (hits != 0) {
            k = base + static_cast<std::size_t>(std::countr_zero(hits));
            hits &= hits - 1;
            const unsigned b = byte(p, k);
            if (is_mark(b)) return {k, true};
            if (k == 0 || (b & 0xFE) != halant || !begins(k - 1)) continue;
            const unsigned c = byte(p, k - 1);
            if (b == halant) {
                if (k + 1 == n) {
                    if (more) return {k - 1, false};
                    continue;
                }
                if (byte(p, k + 1) != c) continue;
                const bool with_pair = nukta_pair_first[c];
                if (with_pair && k + 2 == n && more) return {k - 1, false};
                p[k] = static_cast<char>(addak_mark);
                // The second consonant is the pair's (and so is the nukta
                // of a pair it begins, after a consonant that begins none).
                free_from = k + 2;
                if (free_from - base < 16)
                    hits &= ~std::uint32_t{0} << (free_from - base);
                else
                    hits = 0;
                k = free_from;
            } else if (c == long_pair_first) {
                p[k - 1] = static_cast<char>(long_head_mark);
                p[k] = static_cast<char>(long_last_mark);
                free_from = k + 1;
            }
        }
        k = std::max(k, base + 16);
        if (free_from > k) k = free_from;
    }
    // A consonant at the end may begin a pair with what comes.
    if (more && n > 0 && begins(n - 1)) return {n - 1, false};
    return {n, false};
}

std::string_view mark_text(int script, unsigned code) {
    return script == gurmukhi && is_mark(code) ? view(singles[gurmukhi][code]) : std::string_view{};
}

void marked_reader::open(int script, input_source source) {
    script_ = script;
    source_ = source;
    pos_ = end_ = 0;
    before_ = 0;
    known_ = ended_ = due_ = false;
}

std::size_t marked_reader::take(char *buf, std::size_t max) {
    if (due_) return 0;
    for (;;) {
        if (!known_ && pos_ < end_) {
            next_ = mark(script_, held_ + pos_, end_ - pos_, before_, !ended_);
            known_ = true;
        }
        if (pos_ < end_ && next_.at > 0) {
            const std::size_t n = std::min(max, next_.at);
            std::memcpy(buf, held_ + pos_, n);
            pos_ += n;
            next_.at -= n;
            before_ = byte(buf, n - 1);
            return n;
        }
        if (pos_ < end_ && next_.mark) {
            due_ = true;
            return 0;
        }
        // Nothing held, or only bytes that wait for more (not marked yet).
        if (ended_) return 0;
        std::memmove(held_, held_ + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
        const std::size_t n = source_(held_ + end_, room - end_);
        if (n == scanner::input_paused) return n;
        if (n == 0)
            ended_ = true;
        else
            end_ += n;
        known_ = false;
    }
}

bool marked_reader::write_mark(output::stream &out) {
    if (!due_) return false;
    const unsigned code = byte(held_, pos_);
    const std::string_view text = mark_text(script_, code);
    output::write(out, text.data(), text.size());
    ++pos_;
    before_ = code;
    due_ = false;
    known_ = false;
    return true;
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
