// Tables compiled into a program. cnvrt_make_tables runs the builders over
// each rule set when the program is built and writes what they make as
// constants: the automaton's cells, column maps and conditions, the action
// layouts, and the stream steps, word changes, states, start states and
// sync bytes. None
// of them holds a pointer, so that they sit in read-only data as they are,
// with nothing to relocate or build when the program starts; the engine
// points its tables at them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cnvrt/scanner/automaton.hpp"
#include "cnvrt/scanner/fast/layout.hpp"
#include "cnvrt/scanner/fast/stream_steps.hpp"
#include "cnvrt/scanner/rules.hpp"

namespace cnvrt::scanner {

// A condition of a compiled automaton: its table without the pointers; its
// column map is entry `condition` of 256 each.
struct condition_extent {
    std::int32_t start;      // offset of the start state's row in the condition's rows
    std::int32_t stride;     // cells per row
    std::int32_t states;     // rows
    std::int32_t first_cell; // where the condition's rows begin in the cells
};

// A rule set's compiled tables, as its generated file hands them over.
struct compiled_parts {
    int conditions;
    const condition_extent *extents; // by condition
    const std::uint16_t *columns;    // 256 per condition
    const std::int32_t *cells;
    const fast::rule_layout *layouts; // by rule number
    std::size_t layout_count;
    const fast::stream_block *blocks; // by state
    std::size_t change_count;
    const fast::stream_state *states; // the last is the stop state
    std::size_t state_count;
    std::uint32_t stop;
    const std::uint32_t *start; // by condition: its start state's first step
    const std::uint8_t *sync;   // by byte
};

// Points `a`, and `l` and `s` unless they are null, at `p`.
void use_compiled(const compiled_parts &p, automaton &a, fast::layouts *l, fast::stream_table *s);

// The tables compiled into the program for `rules`: true when the program
// has them, with the tables pointed at them; false when the engine has to
// build them from the rows (the tests, the fuzz targets and the tools, which
// build from whatever rows they scan).
bool compiled_tables(const rule_set &rules, automaton &a, fast::layouts *l, fast::stream_table *s);

} // namespace cnvrt::scanner
