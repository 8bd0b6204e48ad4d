// utf8_to_roman's conversion: three scanners, each feeding the next.
//
//   input -> reading rules (stage) -> composing rules (stage) -> ISCII,
//   escapes -> the rules of iscii_to_roman (yy) -> Roman, escapes -> the
//   escapes' bytes again -> output
//
// The reading rules turn UTF-8 into the ISCII that iscii_to_roman reads and
// what has no code into escapes; the composing rules join neighbours that
// make one character; iscii_to_roman's rules, unchanged, run under the yy
// names; the escapes become the bytes they stand for on the way out.
#pragma once

#include <cstddef>
#include <cstdio>

namespace cnvrt::utf8_to_roman {

// Where the bytes come from: as the engine's input source (0 at the end, or
// scanner::input_paused when a read would wait).
using input_source = std::size_t (*)(char *buf, std::size_t max);

// Converts everything `source` delivers into the Roman transliteration,
// written to `out` through the program's output block, which is flushed at
// each pause of the source (what the scanners held goes out before a read
// waits). Starts afresh: nothing of an earlier call is kept. Returns true
// at the end of the input; false when the source paused for good
// (scanner::stages_stopping, a read of standard input failed), after the
// tokens held whole are written.
bool convert(input_source source, FILE *out);

} // namespace cnvrt::utf8_to_roman
