// The properties of the script tables that the code reading them relies on,
// checked when the tables are compiled: every entry in range, the lists
// sorted for binary search, each block where script_of says it is.
#include <cstddef>

#include "cnvrt/utf8/script_tables.hpp"

namespace cnvrt::utf8 {
namespace {

constexpr bool blocks_in_order() {
    for (int s = 0; s < script_count; ++s) {
        const char32_t block = scripts[s].block;
        if (block != 0x0900 + static_cast<char32_t>(s) * block_size) return false;
        // Both ends of the block are tried, so a script_of that is off by one at either edge fails
        // here.
        if (script_of(block) != s || script_of(block + block_size - 1) != s) return false;
    }
    // The neighbours just outside must give -1: 0x08FF is one below the first block, and 0x0D80 is
    // 0x0900 + 9 * 0x80, one past the ninth.
    return script_of(0x08FF) == -1 && script_of(0x0D80) == -1;
}

// Size and bytes must agree with how the character is read: only reads::code may carry bytes, one
// or two of them, each 0xA1 or above and so never ASCII.
constexpr bool readings_well_formed() {
    int addaks = 0;
    for (int s = 0; s < script_count; ++s)
        for (std::size_t o = 0; o < block_size; ++o) {
            const reading &r = to_iscii[s][o];
            if (r.how == reads::code) {
                if (r.size < 1 || r.size > 2) return false;
                for (int k = 0; k < r.size; ++k)
                    if (r.bytes[k] < 0xA1) return false;
            } else if (r.size != 0) {
                return false;
            }
            // Bytes past the size must be zero, for every kind of reading.
            for (std::size_t k = r.size; k < r.bytes.size(); ++k)
                if (r.bytes[k] != 0) return false;
            if (r.how == reads::addak) ++addaks;
        }
    // Exactly one addak may exist, at offset 0x71 of script 2: 0x0A00 + 0x71 is U+0A71.
    return addaks == 1 && to_iscii[2][0x71].how == reads::addak;
}

constexpr bool writing_well_formed(const writing &w) {
    if (w.size < 1 || w.size > 3) return false;
    // Compares two truths: a code point is nonzero exactly when its index is below the size. With
    // size 2, the first two must be set and the rest zero, so U+0000 can't be part of a text.
    for (std::size_t k = 0; k < w.cps.size(); ++k)
        if ((k < w.size) != (w.cps[k] != 0)) return false;
    return w.from != written_from::replacement || (w.size == 1 && w.cps[0] == 0xFFFD);
}

constexpr bool writings_well_formed() {
    for (int s = 0; s < script_count; ++s)
        for (int c = 0; c < table_codes; ++c)
            if (!writing_well_formed(from_iscii[s][c])) return false;
    for (const pair_writing &p : from_iscii_pairs)
        if (p.script >= script_count || p.first < first_table_code || !writing_well_formed(p.text))
            return false;
    return true;
}

constexpr bool pairs_sorted() {
    for (std::size_t k = 1; k < std::size(from_iscii_pairs); ++k) {
        const pair_writing &a = from_iscii_pairs[k - 1], &b = from_iscii_pairs[k];
        // Packs script, first and second code into one number, compared in that order: script 2
        // with 0xC0 0xE9 gives 0x2C0E9.
        const unsigned ka = a.script << 16 | a.first << 8 | a.second;
        const unsigned kb = b.script << 16 | b.first << 8 | b.second;
        // Equal keys fail too, so no pair is listed twice.
        if (ka >= kb) return false;
    }
    return true;
}

// Compares neighbours by key with a strict less-than, so duplicates fail as well as disorder.
template <typename T, std::size_t n, typename Key>
constexpr bool sorted_by(const T (&items)[n], Key key) {
    for (std::size_t k = 1; k < n; ++k)
        if (!(key(items[k - 1]) < key(items[k]))) return false;
    return true;
}

constexpr bool in_blocks(char32_t cp) {
    return script_of(cp) >= 0;
}

constexpr bool normalisation_in_blocks() {
    for (const combining_class &c : combining_classes)
        if (!in_blocks(c.cp) || c.ccc == 0) return false;
    for (const composition &c : decompositions)
        if (!in_blocks(c.first) || !in_blocks(c.second) || !in_blocks(c.composite)) return false;
    for (const composition &c : read_compositions)
        if (!in_blocks(c.first) || !in_blocks(c.second) || !in_blocks(c.composite)) return false;
    return true;
}

static_assert(blocks_in_order());
static_assert(readings_well_formed());
static_assert(writings_well_formed());
static_assert(pairs_sorted());
static_assert(sorted_by(combining_classes, [](const combining_class &c) { return c.cp; }));
static_assert(sorted_by(decompositions, [](const composition &c) { return c.composite; }));
static_assert(sorted_by(read_compositions, [](const composition &c) {
    // The cast comes before the shift because shifting a 32-bit value by 32 is undefined; the
    // first code point then outranks the second.
    return static_cast<unsigned long long>(c.first) << 32 | c.second;
}));
static_assert(sorted_by(gurmukhi_addak_consonants, [](unsigned char c) { return c; }));
static_assert(sorted_by(gurmukhi_tippi_after, [](unsigned char c) { return c; }));
static_assert(normalisation_in_blocks());

} // namespace
} // namespace cnvrt::utf8
