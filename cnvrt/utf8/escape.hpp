// How text that is copied unchanged crosses the ISCII rules of
// iscii_to_roman. A copied character (one outside the nine blocks, one
// without an ISCII code, a byte that is not UTF-8) must come out as it went
// in, and must act on the rules as a byte that none of them takes does: it
// ends the syllable or the letter run before it. So each of its bytes (all
// of them 0x80 or above) is written as two escape bytes, a marker 0xFC..0xFF
// and a payload 0x80..0x9F, which iscii_to_roman copies one by one, as it
// copies every byte of those ranges; and the decoder behind iscii_to_roman
// turns each pair back into the byte. iscii_to_roman itself writes nothing
// above 0x7F but what it copies, so every such byte of its output belongs
// to an escape.
#pragma once

#include <cstddef>

#include "cnvrt/scanner/output.hpp"

namespace cnvrt::utf8 {

constexpr unsigned escape_marker(unsigned b) {
    return 0xFC + ((b >> 5) & 3);
}
constexpr unsigned escape_payload(unsigned b) {
    return 0x80 + (b & 0x1F);
}
constexpr bool is_escape_marker(unsigned b) {
    return b >= 0xFC;
}
constexpr unsigned unescaped(unsigned marker, unsigned payload) {
    return 0x80 + ((marker - 0xFC) << 5) + (payload - 0x80);
}
static_assert(unescaped(escape_marker(0x80), escape_payload(0x80)) == 0x80);
static_assert(unescaped(escape_marker(0xFF), escape_payload(0xFF)) == 0xFF);
static_assert(unescaped(escape_marker(0xE0), escape_payload(0xE0)) == 0xE0);

// The delivery of the program's standard output when what is written to it
// holds escapes: each pair becomes its byte again, then the bytes go to
// the file as the standard delivery sends them. A marker that ends one
// block waits for its payload in the next.
void deliver_unescaped(output::stream &s, const char *bytes, std::size_t n);

} // namespace cnvrt::utf8
