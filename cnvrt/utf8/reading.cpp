// The rule rows of the reading side, made from the script tables when the
// program is compiled: the tables say what each character is, the rows are
// the patterns of its UTF-8 bytes and the output of its kind. A character
// of the blocks is E0, a lead byte (one per half block of 64 characters:
// 0xA4 + the half's number from U+0900 on) and a last byte; its rows go by
// kind over the last bytes of one half block.
#include "cnvrt/utf8/reading.hpp"

#include <array>
#include <utility>

#include "cnvrt/utf8/escape.hpp"
#include "cnvrt/utf8/script_tables.hpp"

namespace cnvrt::utf8 {
namespace {

using scanner::byte_set;
using scanner::bytes;
using scanner::code;
using scanner::emit;
using scanner::emit_spec;
using scanner::enter;
using scanner::in;
using scanner::INITIAL;
using scanner::lit;
using scanner::pattern;
using scanner::rule;

constexpr int halves = script_count * 2;
constexpr unsigned lead_of(int half) {
    return 0xA4 + static_cast<unsigned>(half);
}
constexpr char32_t cp_of(int half, unsigned last) {
    return 0x0900 + static_cast<char32_t>(half) * 64 + (last & 0x3F);
}
constexpr const reading &read_of(char32_t cp) {
    return to_iscii[(cp - 0x0900) / block_size][(cp - 0x0900) % block_size];
}
constexpr int half_of(char32_t cp) {
    return static_cast<int>((cp - 0x0900) / 64);
}
constexpr unsigned last_of(char32_t cp) {
    return 0x80 + (cp & 0x3F);
}

// ---------------------------------------------------------------- tags
//
// The second character of every pair that reads as one: a byte of its own
// between the two rule sets, which the composing rules turn into the
// composed code, or into the character's own code or escape.

constexpr int max_tags = 20;
// Bytes that no character reads as, and that are not escapes.
constexpr std::array<unsigned char, max_tags> tag_bytes = {0xA0, 0xD9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE,
                                                           0xEF, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5,
                                                           0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB};

constexpr bool read_as_code_byte(unsigned b) {
    for (const auto &script : to_iscii)
        for (const reading &r : script)
            if (r.how == reads::code)
                for (int k = 0; k < r.size; ++k)
                    if (r.bytes[static_cast<std::size_t>(k)] == b) return true;
    return false;
}
constexpr bool tags_are_free() {
    for (const unsigned char t : tag_bytes)
        if (read_as_code_byte(t) || t < 0xA0 || is_escape_marker(t)) return false;
    return true;
}
static_assert(tags_are_free());

struct tag_list {
    std::array<char32_t, max_tags> cps{};
    int count = 0;
};
constexpr tag_list make_tags() {
    tag_list t;
    for (const composition &c : read_compositions) {
        bool seen = false;
        for (int k = 0; k < t.count; ++k)
            seen = seen || t.cps[static_cast<std::size_t>(k)] == c.second;
        if (!seen) t.cps[static_cast<std::size_t>(t.count++)] = c.second;
    }
    return t;
}
constexpr tag_list tags = make_tags();
static_assert(tags.count <= max_tags);

constexpr int tag_index(char32_t cp) {
    for (int k = 0; k < tags.count; ++k)
        if (tags.cps[static_cast<std::size_t>(k)] == cp) return k;
    return -1;
}

// ---------------------------------------------------------------- conditions
//
// After the first half of a pair that reads as one, the second half of the
// same script is a tag, which the composing rules compose with it; a
// second half anywhere else, also after a letter of another script (which
// canonical equivalence never composes with it), reads as itself. The
// composing rules see codes only, and the scripts share codes: so each
// script with such pairs has a condition of its own, after one of its first
// halves.

constexpr bool is_first(char32_t cp) {
    for (const composition &c : read_compositions)
        if (c.first == cp) return true;
    return false;
}
constexpr bool has_firsts(int script) {
    for (const composition &c : read_compositions)
        if (half_of(c.first) / 2 == script) return true;
    return false;
}
// The condition after a first half of each script; -1 where it has none.
constexpr std::array<int, script_count> make_first_conditions() {
    std::array<int, script_count> c{};
    int next = COPIED + 1;
    for (int s = 0; s < script_count; ++s)
        c[static_cast<std::size_t>(s)] = has_firsts(s) ? next++ : -1;
    return c;
}
constexpr std::array<int, script_count> first_condition = make_first_conditions();
constexpr int condition_count = [] {
    int n = COPIED + 1;
    for (const int c : first_condition)
        n += c >= 0;
    return n;
}();
static_assert(condition_count <= scanner::max_conditions);

constexpr unsigned I = in(INITIAL);
constexpr unsigned C = in(COPIED);
// After a first half of the script of half block `half`; 0 when it has none.
constexpr unsigned after_first(int half) {
    const int c = first_condition[static_cast<std::size_t>(half / 2)];
    return c < 0 ? 0u : in(c);
}
constexpr unsigned F = [] {
    unsigned f = 0;
    for (int h = 0; h < script_count * 2; h += 2)
        f |= after_first(h);
    return f;
}();
constexpr unsigned IF = I | F; // all but COPIED
constexpr unsigned ALL = IF | C;

// ---------------------------------------------------------------- kinds

// A second half whose composed character is itself a first half (Kannada e
// and uu make o, which the length mark makes oo).
constexpr bool makes_first(char32_t cp) {
    for (const composition &c : read_compositions)
        if (c.second == cp && is_first(c.composite)) return true;
    return false;
}
constexpr bool is_virama(char32_t cp) {
    for (const combining_class &c : combining_classes)
        if (c.cp == cp) return c.ccc == 9;
    return false;
}

enum class kind {
    code1,       // one code
    code2,       // two codes
    sign1,       // one code, a sign of the letter before
    sign2,       // two codes, the first a sign
    first_code1, // one code, and a second half after it composes with it
    first_sign1, // the same, a sign
    virama,      // a sign1 that keeps a first half's condition (canonical order)
    tag_code,    // a second half with a code of its own
    tag_partner, // the same, and what it composes to is a first half
    tag_copied,  // a second half without a code
    copied,
    addak,
};

constexpr kind kind_of(char32_t cp) {
    const reading &r = read_of(cp);
    if (tag_index(cp) >= 0) {
        if (r.how != reads::code) return kind::tag_copied;
        return makes_first(cp) ? kind::tag_partner : kind::tag_code;
    }
    if (r.how == reads::addak) return kind::addak;
    if (r.how != reads::code) return kind::copied;
    const bool sign = is_sign_code(r.bytes[0]);
    if (is_first(cp) && r.size == 1) return sign ? kind::first_sign1 : kind::first_code1;
    if (is_virama(cp) && r.size == 1 && sign && has_firsts(half_of(cp) / 2)) return kind::virama;
    if (r.size == 1) return sign ? kind::sign1 : kind::code1;
    return sign ? kind::sign2 : kind::code2;
}

// The kind of every character of the blocks, worked out once.
constexpr std::array<kind, script_count * block_size> make_kinds() {
    std::array<kind, script_count * block_size> k{};
    for (std::size_t i = 0; i < k.size(); ++i)
        k[i] = kind_of(0x0900 + static_cast<char32_t>(i));
    return k;
}
constexpr std::array<kind, script_count *block_size> kinds = make_kinds();

// Every first half reads as one code, which the composing rules take.
constexpr bool firsts_read_as_one_code() {
    for (const composition &c : read_compositions)
        if (read_of(c.first).how != reads::code || read_of(c.first).size != 1) return false;
    return true;
}
static_assert(firsts_read_as_one_code());

constexpr byte_set last_bytes(int half, kind k) {
    byte_set s;
    for (unsigned t = 0x80; t <= 0xBF; ++t)
        if (kinds[cp_of(half, t) - 0x0900] == k) s.add(t);
    return s;
}
// A sign in the reading's sense: a code that belongs to the letter before,
// or a second half (signs and nuktas).
constexpr byte_set sign_bytes(int half) {
    return last_bytes(half, kind::sign1) | last_bytes(half, kind::sign2) |
           last_bytes(half, kind::first_sign1) | last_bytes(half, kind::virama) |
           last_bytes(half, kind::tag_code) | last_bytes(half, kind::tag_partner) |
           last_bytes(half, kind::tag_copied);
}

// ---------------------------------------------------------------- maps

template <int H> constexpr unsigned first_code(unsigned last) {
    return read_of(cp_of(H, last)).bytes[0];
}
template <int H> constexpr unsigned second_code(unsigned last) {
    return read_of(cp_of(H, last)).bytes[1];
}
template <int H> constexpr unsigned tag_of(unsigned last) {
    const int k = tag_index(cp_of(H, last));
    return k < 0 ? 0 : tag_bytes[static_cast<std::size_t>(k)];
}
constexpr unsigned marker(unsigned b) {
    return escape_marker(b);
}
constexpr unsigned payload(unsigned b) {
    return escape_payload(b);
}

template <std::size_t... H> constexpr auto first_codes(std::index_sequence<H...>) {
    return std::array<scanner::code_map, halves>{&first_code<static_cast<int>(H)>...};
}
template <std::size_t... H> constexpr auto second_codes(std::index_sequence<H...>) {
    return std::array<scanner::code_map, halves>{&second_code<static_cast<int>(H)>...};
}
template <std::size_t... H> constexpr auto tag_maps(std::index_sequence<H...>) {
    return std::array<scanner::code_map, halves>{&tag_of<static_cast<int>(H)>...};
}
constexpr auto first_code_of = first_codes(std::make_index_sequence<halves>());
constexpr auto second_code_of = second_codes(std::make_index_sequence<halves>());
constexpr auto tag_of_half = tag_maps(std::make_index_sequence<halves>());

// The escapes of a token's bytes from `from` on (n of them), and of fixed
// bytes.
constexpr scanner::out_item M(int k) {
    return code(k, &marker);
}
constexpr scanner::out_item P(int k) {
    return code(k, &payload);
}
constexpr unsigned char m(unsigned b) {
    return static_cast<unsigned char>(escape_marker(b));
}
constexpr unsigned char p(unsigned b) {
    return static_cast<unsigned char>(escape_payload(b));
}

constexpr emit_spec escape1(int enter_condition) {
    return emit(M(0), P(0), enter(enter_condition));
}
constexpr emit_spec escape2() {
    return emit(M(0), P(0), M(1), P(1), enter(COPIED));
}
constexpr emit_spec escape3(int enter_condition) {
    return emit(M(0), P(0), M(1), P(1), M(2), P(2), enter(enter_condition));
}
constexpr emit_spec escape4() {
    return emit(M(0), P(0), M(1), P(1), M(2), P(2), M(3), P(3), enter(COPIED));
}
// The escape of a character of the blocks, not a token's bytes.
constexpr emit_spec escape_of(char32_t cp) {
    return emit(m(0xE0), p(0xE0), m(lead_of(half_of(cp))), p(lead_of(half_of(cp))), m(last_of(cp)),
                p(last_of(cp)));
}

// What a character reads as by itself, outside COPIED: its code, or its
// escape; a second half after a first half of its script, its tag.
constexpr emit_spec reading_of(char32_t cp, bool after_its_first) {
    const reading &r = read_of(cp);
    if (after_its_first && tag_index(cp) >= 0)
        return emit(static_cast<int>(tag_bytes[static_cast<std::size_t>(tag_index(cp))]));
    if (r.how == reads::code && r.size == 1) return emit(static_cast<int>(r.bytes[0]));
    if (r.how == reads::code)
        return emit(static_cast<int>(r.bytes[0]), static_cast<int>(r.bytes[1]));
    return escape_of(cp);
}
// Two outputs one after the other, then a condition to enter.
constexpr emit_spec then(const emit_spec &a, const emit_spec &b, int condition) {
    emit_spec e = a;
    for (int i = 0; i < b.count; ++i)
        e.items[static_cast<std::size_t>(e.count++)] = b.items[static_cast<std::size_t>(i)];
    e.items[static_cast<std::size_t>(e.count++)] = enter(condition);
    return e;
}

// ---------------------------------------------------------------- rows

constexpr byte_set CONT = bytes(0x80, 0xBF);
constexpr unsigned char E0 = 0xE0;
constexpr unsigned char HALANT = 0xE8;

// The Gurmukhi addak and the consonants it doubles.
constexpr bool doubled(unsigned code) {
    for (const unsigned char c : gurmukhi_addak_consonants)
        if (c == code) return true;
    return false;
}
constexpr char32_t decomposed_base(char32_t cp) {
    for (const composition &c : decompositions)
        if (c.composite == cp) return c.first;
    return 0;
}
constexpr bool is_nukta(char32_t cp) {
    for (const combining_class &c : combining_classes)
        if (c.cp == cp) return c.ccc == 7;
    return false;
}
// A Gurmukhi character that the addak before it doubles: it reads as one
// code of the list.
constexpr bool doubles_alone(char32_t cp) {
    const reading &r = read_of(cp);
    return r.how == reads::code && r.size == 1 && doubled(r.bytes[0]);
}
// A precomposed nukta letter that reads as its decomposition, whose base
// the addak doubles: the addak doubles the base and the nukta follows.
constexpr bool doubles_base(char32_t cp) {
    const char32_t base = decomposed_base(cp);
    if (base == 0 || !doubles_alone(base)) return false;
    const reading &r = read_of(cp);
    return r.how == reads::code && r.size == 2 && r.bytes[1] == 0xE9;
}

constexpr int gurmukhi = 2;

template <class Add> constexpr void each_row(Add &&add) {
    // The characters of the blocks, half a block at a time.
    for (int h = 0; h < halves; ++h) {
        const unsigned char lead = static_cast<unsigned char>(lead_of(h));
        const auto row = [&](unsigned conditions, kind k, const emit_spec &e) {
            const byte_set s = last_bytes(h, k);
            if (!s.empty() && conditions != 0) add(conditions, pattern{lit(E0), lit(lead), s}, e);
        };
        // After a first half of this script, and everywhere else but COPIED.
        const unsigned own = after_first(h);
        const unsigned elsewhere = IF & ~own;
        const int first_of_script = first_condition[static_cast<std::size_t>(h / 2)];
        const auto b0 = code(2, first_code_of[static_cast<std::size_t>(h)]);
        const auto b1 = code(2, second_code_of[static_cast<std::size_t>(h)]);
        const auto tag = code(2, tag_of_half[static_cast<std::size_t>(h)]);
        row(ALL, kind::code1, emit(b0, enter(INITIAL)));
        row(ALL, kind::code2, emit(b0, b1, enter(INITIAL)));
        row(IF, kind::sign1, emit(b0, enter(INITIAL)));
        row(IF, kind::sign2, emit(b0, b1, enter(INITIAL)));
        if (first_of_script >= 0) {
            row(ALL, kind::first_code1, emit(b0, enter(first_of_script)));
            row(IF, kind::first_sign1, emit(b0, enter(first_of_script)));
            // A nukta after the virama goes before it (canonical order), and
            // composes with the first half before both.
            row(own, kind::virama, emit(b0, enter(first_of_script)));
            row(elsewhere, kind::virama, emit(b0, enter(INITIAL)));
            row(own, kind::tag_partner, emit(tag, enter(first_of_script)));
        }
        row(own, kind::tag_code, emit(tag, enter(INITIAL)));
        row(elsewhere, kind::tag_code, emit(b0, enter(INITIAL)));
        row(elsewhere, kind::tag_partner, emit(b0, enter(INITIAL)));
        row(own, kind::tag_copied, emit(tag, enter(INITIAL)));
        row(elsewhere, kind::tag_copied, escape3(COPIED));
        if (const byte_set s = sign_bytes(h); !s.empty())
            add(C, pattern{lit(E0), lit(lead), s}, escape3(COPIED));
        row(ALL, kind::copied, escape3(COPIED));
        row(ALL, kind::addak, escape3(COPIED)); // where it doubles nothing
    }
    // The addak before a consonant it doubles: that consonant and a halant,
    // then the consonant; before a precomposed nukta letter, its base so,
    // then the nukta; and before a consonant that a nukta after it makes a
    // letter of the list, that letter so.
    const char32_t addak = gurmukhi_addak;
    for (int h = 2 * gurmukhi; h < 2 * gurmukhi + 2; ++h) {
        byte_set alone, base;
        for (unsigned t = 0x80; t <= 0xBF; ++t) {
            if (doubles_alone(cp_of(h, t))) alone.add(t);
            if (doubles_base(cp_of(h, t))) base.add(t);
        }
        const auto c = code(5, first_code_of[static_cast<std::size_t>(h)]);
        const pattern before{lit(E0), lit(lead_of(half_of(addak))), lit(last_of(addak)), lit(E0),
                             lit(lead_of(h))};
        if (!alone.empty())
            add(ALL,
                pattern{before.items[0], before.items[1], before.items[2], lit(E0), lit(lead_of(h)),
                        alone},
                emit(c, HALANT, c, enter(INITIAL)));
        if (!base.empty()) {
            const auto d = code(5, first_code_of[static_cast<std::size_t>(h)]);
            add(ALL,
                pattern{before.items[0], before.items[1], before.items[2], lit(E0), lit(lead_of(h)),
                        base},
                emit(d, HALANT, d, 0xE9, enter(INITIAL)));
        }
    }
    for (const composition &k : read_compositions) {
        if (half_of(k.first) / 2 != gurmukhi || !is_nukta(k.second)) continue;
        if (!doubles_alone(k.first) || !doubles_alone(k.composite)) continue;
        const unsigned composed = read_of(k.composite).bytes[0];
        add(ALL,
            pattern{lit(E0), lit(lead_of(half_of(addak))), lit(last_of(addak)), lit(E0),
                    lit(lead_of(half_of(k.first))), lit(last_of(k.first)), lit(E0),
                    lit(lead_of(half_of(k.second))), lit(last_of(k.second))},
            emit(static_cast<int>(composed), HALANT, static_cast<int>(composed), enter(INITIAL)));
    }
    // Canonical order for the marks without a code (stress signs, length
    // marks, the sandhi mark): a mark of the same script and of a lower
    // class after one of them goes first; and after a copied character, a
    // nukta after a virama.
    for (const combining_class &x : combining_classes) {
        if (read_of(x.cp).how == reads::code) continue;
        for (const combining_class &y : combining_classes) {
            if (y.ccc >= x.ccc || half_of(y.cp) / 2 != half_of(x.cp) / 2) continue;
            const pattern both{lit(E0), lit(lead_of(half_of(x.cp))), lit(last_of(x.cp)),
                               lit(E0), lit(lead_of(half_of(y.cp))), lit(last_of(y.cp))};
            add(C, both, then(escape_of(y.cp), escape_of(x.cp), COPIED));
            const unsigned own = after_first(half_of(x.cp));
            if (own != 0) add(own, both, then(reading_of(y.cp, true), escape_of(x.cp), COPIED));
            add(IF & ~own, both, then(reading_of(y.cp, false), escape_of(x.cp), COPIED));
        }
    }
    for (const combining_class &x : combining_classes)
        for (const combining_class &y : combining_classes)
            if (x.ccc == 9 && y.ccc == 7 && half_of(x.cp) / 2 == half_of(y.cp) / 2 &&
                read_of(x.cp).how == reads::code)
                add(C,
                    pattern{lit(E0), lit(lead_of(half_of(x.cp))), lit(last_of(x.cp)), lit(E0),
                            lit(lead_of(half_of(y.cp))), lit(last_of(y.cp))},
                    then(escape_of(y.cp), escape_of(x.cp), COPIED));
    // After a copied character, a sign and the one that makes one sign with
    // it are copied as that one sign.
    for (const composition &k : read_compositions) {
        if (!is_sign_code(read_of(k.first).bytes[0]) || read_of(k.first).how != reads::code)
            continue;
        add(C,
            pattern{lit(E0), lit(lead_of(half_of(k.first))), lit(last_of(k.first)), lit(E0),
                    lit(lead_of(half_of(k.second))), lit(last_of(k.second))},
            escape_of(k.composite));
    }
    // Everything else: ASCII as it is, the rest of UTF-8 and the bytes that
    // are not UTF-8 as escapes.
    add(ALL, pattern{bytes(0x00, 0x7F)}, emit(scanner::byte_at(0), enter(INITIAL)));
    add(ALL, pattern{bytes(0xC2, 0xDF), CONT}, escape2());
    add(ALL, pattern{lit(E0), bytes(0xA0, 0xA3) | bytes(lead_of(halves), 0xBF), CONT},
        escape3(COPIED));
    add(ALL, pattern{bytes(0xE1, 0xEC) | bytes(0xEE, 0xEF), CONT, CONT}, escape3(COPIED));
    add(ALL, pattern{lit(0xED), bytes(0x80, 0x9F), CONT}, escape3(COPIED));
    add(ALL, pattern{lit(0xF0), bytes(0x90, 0xBF), CONT, CONT}, escape4());
    add(ALL, pattern{bytes(0xF1, 0xF3), CONT, CONT, CONT}, escape4());
    add(ALL, pattern{lit(0xF4), bytes(0x80, 0x8F), CONT, CONT}, escape4());
    // The first bytes of a UTF-8 sequence that the input cuts short: each of
    // them is a byte that is not UTF-8, and so is copied as itself; as one
    // token, whose escape grows byte by byte as the whole sequence's does,
    // the token never has to go back to its lead byte, and each byte of a
    // run of them costs one step like any other.
    add(ALL, pattern{lit(E0), bytes(0xA0, 0xBF)}, escape2());
    add(ALL, pattern{bytes(0xE1, 0xEC) | bytes(0xEE, 0xEF), CONT}, escape2());
    add(ALL, pattern{lit(0xED), bytes(0x80, 0x9F)}, escape2());
    add(ALL, pattern{lit(0xF0), bytes(0x90, 0xBF)}, escape2());
    add(ALL, pattern{lit(0xF0), bytes(0x90, 0xBF), CONT}, escape3(COPIED));
    add(ALL, pattern{bytes(0xF1, 0xF3), CONT}, escape2());
    add(ALL, pattern{bytes(0xF1, 0xF3), CONT, CONT}, escape3(COPIED));
    add(ALL, pattern{lit(0xF4), bytes(0x80, 0x8F)}, escape2());
    add(ALL, pattern{lit(0xF4), bytes(0x80, 0x8F), CONT}, escape3(COPIED));
    add(ALL, pattern{bytes(0x80, 0xFF)}, escape1(COPIED)); // not UTF-8
}

struct counter {
    int n = 0;
    constexpr void operator()(unsigned, const pattern &, const emit_spec &) { ++n; }
};
constexpr int row_count() {
    counter c;
    each_row(c);
    return c.n + 1; // and the default rule
}
constexpr int rule_count = row_count();

template <int N> struct filler {
    std::array<rule, N> rows;
    int n = 0;
    constexpr filler() : rows{} {}
    constexpr void operator()(unsigned conditions, const pattern &p, const emit_spec &e) {
        rows[static_cast<std::size_t>(n)] = rule{n + 1, conditions, p, e};
        ++n;
    }
};
constexpr std::array<rule, rule_count> make_rows() {
    filler<rule_count> f;
    each_row(f);
    f.rows[static_cast<std::size_t>(f.n)] = scanner::default_rule(f.n + 1);
    return f.rows;
}
constexpr std::array<rule, rule_count> rows = make_rows();
static_assert(scanner::well_formed(rows, condition_count));

// ---------------------------------------------------------------- composing

constexpr unsigned tag_byte(char32_t cp) {
    return tag_bytes[static_cast<std::size_t>(tag_index(cp))];
}
// What a tag stands for alone: its character's code, or its escape.
constexpr emit_spec alone(char32_t cp) {
    const reading &r = read_of(cp);
    if (r.how == reads::code && r.size == 1) return emit(static_cast<int>(r.bytes[0]));
    return escape_of(cp);
}

template <class Add> constexpr void each_composing_row(Add &&add) {
    const unsigned all = scanner::all_conditions;
    for (const composition &k : read_compositions) {
        const unsigned first = read_of(k.first).bytes[0];
        const unsigned composed = read_of(k.composite).bytes[0];
        add(all, pattern{lit(first), lit(tag_byte(k.second))}, emit(static_cast<int>(composed)));
        // A composed character that takes a further part.
        for (const composition &l : read_compositions)
            if (l.first == k.composite)
                add(all, pattern{lit(first), lit(tag_byte(k.second)), lit(tag_byte(l.second))},
                    emit(static_cast<int>(read_of(l.composite).bytes[0])));
    }
    // Canonical order: a nukta goes before the halant in front of it, and
    // then composes with the letter before both. The letters that compose
    // with a nukta take the halant after them as part of their token, so
    // that no token has to go back.
    for (const composition &k : read_compositions) {
        if (!is_nukta(k.second)) continue;
        const unsigned first = read_of(k.first).bytes[0];
        bool seen = false;
        for (const composition &l : read_compositions) {
            if (&l == &k) break;
            seen = seen || (is_nukta(l.second) && read_of(l.first).bytes[0] == first);
        }
        if (seen) continue;
        add(all, pattern{lit(first), lit(HALANT)}, emit(static_cast<int>(first), HALANT));
        for (int t = 0; t < tags.count; ++t) {
            const char32_t nukta = tags.cps[static_cast<std::size_t>(t)];
            if (!is_nukta(nukta)) continue;
            unsigned composed = 0;
            for (const composition &l : read_compositions)
                if (l.second == nukta && read_of(l.first).bytes[0] == first)
                    composed = read_of(l.composite).bytes[0];
            const pattern pat{lit(first), lit(HALANT), lit(tag_byte(nukta))};
            if (composed != 0)
                add(all, pat, emit(static_cast<int>(composed), HALANT));
            else
                add(all, pat, emit(static_cast<int>(first), 0xE9, HALANT));
        }
    }
    for (int t = 0; t < tags.count; ++t) {
        const char32_t nukta = tags.cps[static_cast<std::size_t>(t)];
        if (is_nukta(nukta))
            add(all, pattern{lit(HALANT), lit(tag_byte(nukta))}, emit(0xE9, HALANT));
    }
    add(all, pattern{lit(HALANT), lit(0xE9)}, emit(0xE9, HALANT)); // a nukta without a tag
    for (int t = 0; t < tags.count; ++t) {
        const char32_t cp = tags.cps[static_cast<std::size_t>(t)];
        add(all, pattern{lit(tag_bytes[static_cast<std::size_t>(t)])}, alone(cp));
    }
}

constexpr int composing_count() {
    counter c;
    each_composing_row(c);
    return c.n + 1;
}
constexpr int composing_rule_count = composing_count();
constexpr std::array<rule, composing_rule_count> make_composing_rows() {
    filler<composing_rule_count> f;
    each_composing_row(f);
    f.rows[static_cast<std::size_t>(f.n)] = scanner::default_rule(f.n + 1);
    return f.rows;
}
constexpr std::array<rule, composing_rule_count> composing_rows = make_composing_rows();
static_assert(scanner::well_formed(composing_rows, 1));

} // namespace

const scanner::rule_set reading_rules{rows, condition_count, {}, {}};
const scanner::rule_set composing_rules{composing_rows, 1, {}, {}};
constinit const scanner::pass_through composing_unchanged =
    scanner::pass_through_of(composing_rows, 1);

} // namespace cnvrt::utf8
