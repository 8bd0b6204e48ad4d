/*
 * Turns a rule set into the table of byte layouts that build_stream reads, and prints such a table
 * as text. build_layouts gathers each rule's output items in scratch arrays and copies them into
 * the rule's entry only if they fit the output word. describe reads through by_rule and count, so
 * these must be set first.
 */
#include "cnvrt/scanner/fast/layout.hpp"

namespace cnvrt::scanner::fast {

void build_layouts(const rule_set &rules, layouts &out) {
    out.built.assign(rules.rules.size() + 1, rule_layout{});
    // Taken after assign, which may move the storage.
    out.by_rule = out.built.data();
    out.count = out.built.size();
    for (const rule &r : rules.rules) {
        rule_layout &p = out.built[static_cast<std::size_t>(r.number)];
        // The entry keeps its default, procedural.
        if (r.act != nullptr) continue;
        p.procedural = false;
        std::array<std::int8_t, max_fixed_output> from;
        std::array<std::uint8_t, max_fixed_output> literal{};
        std::array<std::uint8_t, max_fixed_output> item{};
        // Zero would mean a look-up of the token's first byte.
        from.fill(-1);
        int offset = 0;
        if (!r.has_out) p.tail_from = 0; // ECHO: the whole token
        for (int i = 0; r.has_out && i < r.out.count; ++i) {
            const out_item &it = r.out.items[static_cast<std::size_t>(i)];
            switch (it.kind) {
            case out_item::literal:
                literal[static_cast<std::size_t>(offset++)] = static_cast<std::uint8_t>(it.value);
                break;
            case out_item::code:
                from[static_cast<std::size_t>(offset)] = static_cast<std::int8_t>(it.value);
                // The item's index can run ahead of the offset, since marks, tail and enter take
                // no byte: in code, marks, code the last has i = 2 at offset 1.
                item[static_cast<std::size_t>(offset++)] = static_cast<std::uint8_t>(i);
                break;
            case out_item::marks:
                // Marks change the byte laid just before them, so one must precede them.
                p.mark_at = static_cast<std::uint8_t>(offset - 1);
                p.mark_factor = static_cast<std::int8_t>(it.value);
                break;
            case out_item::tail:
                p.tail_from = static_cast<std::int8_t>(it.value);
                break;
            case out_item::enter:
                p.enter = static_cast<std::int8_t>(it.value);
                break;
            }
        }
        p.length = static_cast<std::uint8_t>(offset);
        // The scratch arrays may hold more than word_bytes; the entry's arrays can't.
        if (offset > word_bytes) { // more than the word holds
            p.procedural = true;
            continue;
        }
        for (int at = 0; at < offset; ++at) {
            const auto k = static_cast<std::size_t>(at);
            p.from[k] = from[k];
            p.literal[k] = literal[k];
            p.item[k] = item[k];
        }
    }
}

void describe(const layouts &l, std::ostream &os) {
    for (std::size_t n = 1; n < l.count; ++n) {
        const rule_layout &p = l.by_rule[n];
        os << "rule " << n << ":";
        if (p.procedural) {
            os << " procedural\n";
            continue;
        }
        for (int at = 0; at < p.length; ++at) {
            const auto i = static_cast<std::size_t>(at);
            if (p.from[i] < 0)
                os << " lit(0x" << std::hex << unsigned{p.literal[i]} << std::dec << ")";
            else
                os << " map(c" << int{p.from[i]} + 1 << ")";
            if (p.mark_factor != 0 && at == p.mark_at) os << (p.mark_factor > 0 ? "+n" : "-n");
        }
        // Token bytes count from 0 but print from 1: tail_from 0 gives c1.
        if (p.tail_from >= 0) os << " tail(c" << int{p.tail_from} + 1 << "..)";
        if (p.enter >= 0) os << " enter " << int{p.enter};
        os << "\n";
    }
}

} // namespace cnvrt::scanner::fast
