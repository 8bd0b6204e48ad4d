/*
 * Repoints an automaton, and optionally the layouts and stream steps, from their own vectors to
 * constant arrays, which must outlive them.
 */
#include "cnvrt/scanner/compiled.hpp"

namespace cnvrt::scanner {

void use_compiled(const compiled_parts &p, automaton &a, fast::layouts *l, fast::stream_table *s) {
    a.cells.clear();
    a.cells.shrink_to_fit();
    a.columns.clear();
    a.columns.shrink_to_fit();
    // Entries from p.conditions up stay empty, so no pointer into the cleared vectors survives.
    a.by_condition.fill(condition_table{});
    for (int c = 0; c < p.conditions; ++c) {
        const condition_extent &e = p.extents[c];
        condition_table &t = a.by_condition[static_cast<std::size_t>(c)];
        t.column_of = p.columns + static_cast<std::size_t>(c) * 256;
        t.start = e.start;
        t.stride = e.stride;
        t.states = e.states;
        // Row offsets, start included, count from the condition's own first cell: with first_cell
        // 500, offset 12 is cell 512.
        t.rows = p.cells + e.first_cell;
    }
    a.conditions = p.conditions;
    if (l != nullptr) {
        l->built.clear();
        l->built.shrink_to_fit();
        l->by_rule = p.layouts;
        l->count = p.layout_count;
    }
    if (s != nullptr) {
        s->built_blocks.clear();
        s->built_blocks.shrink_to_fit();
        s->built_states.clear();
        s->built_states.shrink_to_fit();
        s->blocks = p.blocks;
        s->change_count = p.change_count;
        s->states = p.states;
        s->state_count = p.state_count;
        s->stop = p.stop;
        // Runs to max_conditions, not p.conditions, so p.start needs that many entries even for
        // fewer conditions.
        for (int c = 0; c < max_conditions; ++c)
            s->start[static_cast<std::size_t>(c)] = p.start[c];
        s->sync = p.sync;
    }
}

// Where no tables are compiled in: the engine builds them from the rows. A
// program's generated tables (cnvrt_make_tables) replace this.
[[gnu::weak]] bool compiled_tables(const rule_set &, automaton &, fast::layouts *,
                                   fast::stream_table *) {
    // Leaves the arguments untouched.
    return false;
}

} // namespace cnvrt::scanner
