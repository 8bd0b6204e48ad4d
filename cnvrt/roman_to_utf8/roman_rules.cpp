#include "cnvrt/roman_to_utf8/roman_rules.hpp"

#include <array>
#include <cstddef>
#include <utility>

#include "cnvrt/roman_to_iscii/rows.hpp"

namespace cnvrt::roman_to_utf8 {
namespace {

using scanner::emit_spec;
using scanner::item;
using scanner::out_item;
using scanner::pattern;
using scanner::rule;
namespace syllable = roman_to_iscii::syllable;

// Marks that a token of a row of its own has at least: with fewer, the
// code written lies within 7 of a letter's code (0xA4..0xE6), so between
// 0x9D and 0xED, and never is computed_code or copied_run.
constexpr int long_marks = 8;
static_assert(long_marks + 1 == scanner::max_items);

constexpr bool has_marks(const rule &r) {
    if (!r.has_out) return false;
    for (int i = 0; i < r.out.count; ++i)
        if (r.out.items[static_cast<std::size_t>(i)].kind == out_item::marks) return true;
    return false;
}

constexpr std::size_t count_marked() {
    std::size_t n = 0;
    for (const rule &r : syllable::rows)
        n += has_marks(r);
    return n;
}
constexpr std::size_t marked_rows = count_marked();

// The row with marks `r`, for its tokens of long_marks marks or more: the
// same output with computed_code in front of the byte that the marks change.
constexpr rule long_form(const rule &r, int number) {
    pattern p{};
    p.items[0] = r.pat.items[0];
    for (int k = 1; k <= long_marks; ++k)
        p.items[static_cast<std::size_t>(k)] = item{r.pat.items[1].set, k == long_marks};
    p.length = long_marks + 1;
    int last_fixed = -1;
    for (int i = 0; i < r.out.count; ++i) {
        const auto kind = r.out.items[static_cast<std::size_t>(i)].kind;
        if (kind == out_item::literal || kind == out_item::code) last_fixed = i;
    }
    emit_spec e;
    for (int i = 0; i < r.out.count; ++i) {
        if (i == last_fixed) e.items[static_cast<std::size_t>(e.count++)] = out_item(computed_code);
        e.items[static_cast<std::size_t>(e.count++)] = r.out.items[static_cast<std::size_t>(i)];
    }
    return rule{number, r.conditions, p, e};
}

// The n-th row with marks.
constexpr const rule &marked_row(std::size_t n) {
    for (const rule &r : syllable::rows)
        if (has_marks(r) && n-- == 0) return r;
    return syllable::rows[0];
}

constexpr rule numbered(std::size_t i) {
    if (i < marked_rows) return long_form(marked_row(i), static_cast<int>(i) + 1);
    rule r = syllable::rows[i - marked_rows];
    r.number = static_cast<int>(i) + 1;
    return r;
}

template <std::size_t... I>
constexpr std::array<rule, sizeof...(I)> make(std::index_sequence<I...>) {
    return {numbered(I)...};
}

constexpr std::size_t row_count = marked_rows + std::size(syllable::rows);
constexpr std::array<rule, row_count> rows = make(std::make_index_sequence<row_count>{});
static_assert(marked_rows == 10);
static_assert(scanner::well_formed(rows, 2));

} // namespace

const scanner::rule_set roman_rules{rows, 2, {}, {scanner::emit(), syllable::end_in_consonant}};

} // namespace cnvrt::roman_to_utf8
