// The writing layer of the UTF-8 programs: ISCII codes in, the text of one of
// the nine scripts out, in UTF-8 and NFC. Each script's writing is a rule set
// on the scanner engine, made from the script tables when the program is
// compiled (writing.cpp): whatever ISCII a scanner holds (roman_to_iscii's
// output in roman_to_utf8, a line typed at a terminal) is written by running
// these rules over it.
//
// The rows, by the tables' rules for writing (script_tables.hpp):
// - every code alone writes its table text (0x00..0xA0 their own code
//   points), a handful of rows per script, the codes grouped by the length
//   of their UTF-8;
// - a pair of codes written as one unit is a row of its own, which longest
//   match takes before the two codes alone;
// - Gurmukhi: a consonant, halant and the same consonant again is a row
//   that writes addak and the consonant (and, where the second consonant
//   begins a pair, addak and the pair); a code that the anusvara is tippi
//   after, with the anusvara, is a row that writes the code and tippi, and
//   an anusvara that is a token of its own writes bindi.
// The rules keep nothing between tokens (one start condition): two scans of
// them, with something else written between, write what each would alone.
//
// Gurmukhi's addak rows cost the automaton two states per consonant (the
// consonant, and the consonant and halant, each waiting for that consonant
// again), and the stream accelerator a table of steps for each: a text's
// steps run over many times the states of another script's, out of the
// processor's first cache. A writer that has the ISCII a block at a time
// marks it instead (mark()): the halant of each addak pair becomes the
// addak mark, which follows the first consonant only where the second is
// the same, so that the rules for marked text (marked_writing_rules) have
// one state where the writing rules have one per consonant. The long pair
// (0xC0 0xE9, RRA, virama and HA), whose text is longer than the stream
// accelerator's word and which would send each of its tokens to the plain
// engine, becomes two marks, each with a part of its text. A mark that is
// in the text itself (the marks are codes that roman_to_iscii writes only
// for marks beyond the end of the code table) is written by the writer
// (mark_text), with the scan ended in front of it and started again behind
// it: the rules keep nothing between tokens.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "cnvrt/scanner/buffer.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/rules.hpp"

namespace cnvrt::utf8 {

// The rules that write ISCII as text of script `script` (an index of
// scripts[] in script_tables.hpp: 0 Devanagari .. 8 Malayalam).
const scanner::rule_set &writing_rules(int script);

// The rules for marked text of script `script`: for Gurmukhi the writing
// rules less the addak rows, with rows for the marks; for the other scripts
// the writing rules themselves (their text is never marked).
const scanner::rule_set &marked_writing_rules(int script);

// Whether text of script `script` is marked before it is written.
bool writes_marked(int script);

// The rules of marked_writing_rules(script) with two rows more, for a
// scanner whose input carries bytes to be copied as they are among the
// codes: copy_escape and a byte 0x00..0x7F write the byte 0x80 higher;
// copy_escape twice writes what the code copy_escape writes. Whoever feeds
// such a scanner writes every code copy_escape of its text as the pair.
inline constexpr unsigned char copy_escape = 0xFF;
const scanner::rule_set &copying_writing_rules(int script);

// Marks the `n` ISCII bytes at `p`, which a token of the writing rules
// begins (`before` is the byte in front of p[0] in the same scan, 0 at its
// start), as far as the first mark in them or the first bytes that the
// bytes after them decide, and says where that is: {at, true}, a mark at
// p[at] (the marked rules read bytes up to it, the writer writes it); {at,
// false}, with `more` (the bytes go on after the n), the bytes from p[at]
// on may begin a pair that their marking needs the bytes after them for;
// {n, false}, all of them. Bytes from `at` on are left as they were.
struct marking {
    std::size_t at;
    bool mark;
};
marking mark(int script, char *p, std::size_t n, unsigned before, bool more);

// What the writing rules write for a mark found in the text.
std::string_view mark_text(int script, unsigned code);

// The input source of a scanner that runs marked_writing_rules(script):
// what `source` delivers, marked, handed on up to the first mark that was
// in it, where the scan's input ends; write_mark() then writes the mark's
// text and the scan goes on behind it. Bytes that may begin a pair wait for
// the bytes that decide it, as the writing rules would hold them in an open
// token; a pause of the source goes on to the scanner.
class marked_reader {
  public:
    using input_source = std::size_t (*)(char *buf, std::size_t max);

    // A new scan of what `source` delivers, in script `script`.
    void open(int script, input_source source);
    // After the source's input ended: a new scan of what it delivers next.
    void reopen() { open(script_, source_); }

    // Up to `max` bytes of marked text; 0 at the end of the source's input
    // and in front of a mark that was in the text; input_paused when the
    // source paused.
    std::size_t take(char *buf, std::size_t max);

    // When the scan's input ended in front of a mark that was in the text:
    // writes its text to `out` and goes on behind it (true).
    bool write_mark(output::stream &out);

  private:
    static constexpr std::size_t room = 2 * YY_READ_BUF_SIZE;
    int script_ = 0;
    input_source source_ = nullptr;
    char held_[room];
    std::size_t pos_ = 0, end_ = 0; // taken from the source, not handed on
    unsigned before_ = 0;           // the byte in front of held_[pos_] in this scan; 0 at its start
    marking next_{0, false};        // in held_[pos_, end_), `at` counted from pos_
    bool known_ = false;            // next_ is up to date: held_[pos_, pos_ + next_.at) is marked
    bool ended_ = false;            // the source's input has ended
    bool due_ = false;              // held_[pos_] is a mark for write_mark()
};

// The index of the script with this English name or ISO 15924 code, in any
// case ("Devanagari", "deva", "TAML"), or -1.
int script_named(std::string_view name);

// The names of the scripts as a user may give them, for messages:
// "devanagari (deva), bengali (beng), ..., malayalam (mlym)".
std::string script_names();

} // namespace cnvrt::utf8
