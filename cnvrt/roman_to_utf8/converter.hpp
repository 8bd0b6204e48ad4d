// roman_to_utf8: the Roman rules of roman_to_iscii, as they are, in a stage
// of their own, feeding the writing rules of one script (cnvrt/utf8), which
// the yy scanner runs into the program's standard output.
//
//   input -> copied runs carried -> Roman rules (stage) -> ISCII -> copy
//   escapes -> writing rules (yy) -> UTF-8
//
// In Gurmukhi the ISCII is marked between the two (utf8::marked_reader) and
// the yy scanner runs the rules for marked text, which write what the
// writing rules write with a fraction of their states (cnvrt/utf8/writing.hpp).
//
// Bytes that are not ASCII are copied to the output as they are, and act on
// the Roman rules as any byte that is not a letter does: a pending consonant
// gets its halant in front of them, and the Roman rules go on behind them
// with no consonant pending; on the writing rules, as the end of a token
// that nothing continues (a Gurmukhi anusvara after a copied character is
// bindi, as after any code that is not a letter). Each run of them travels
// through both scanners as tokens that copy it, so that a run costs what its
// bytes cost and no end of either scanner's input: through the Roman rules
// as roman_rules.hpp carries it, through the writing rules as copy escapes
// (utf8::copying_writing_rules), which the converter writes in between.
#pragma once

#include <cstddef>
#include <cstdio>

namespace cnvrt::roman_to_utf8 {

// Where the bytes come from: as the engine's input source (0 at the end, or
// scanner::input_paused when a read would wait).
using input_source = std::size_t (*)(char *buf, std::size_t max);

// Converts everything `source` delivers into UTF-8 text of script `script`
// (an index of utf8::scripts), written to `out` through the program's
// output block. Starts afresh: nothing of an earlier call is kept. Returns
// true at the end of the input; false when the source paused for good
// (scanner::stages_stopping, a read of standard input failed), after the
// tokens held whole are written.
bool convert(int script, input_source source, FILE *out);

} // namespace cnvrt::roman_to_utf8
