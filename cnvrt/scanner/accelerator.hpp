// What an accelerator may do for the plain engine, and the accelerator that
// does nothing.
//
// Between two tokens the engine hands an accelerator the held bytes from the
// start of the next token to the end of the held bytes, the current start
// condition and the output stream. The accelerator may take whole tokens
// only: a token whose end the held bytes already decide (a byte after it
// that continues no match, or a state from which no byte can), matched
// exactly as the plain engine matches it, with exactly the output that the
// plain engine writes for it, in order, and the start condition its rule
// leaves current. It stops in front of the first token it does not take
// that way (a NUL byte it does not handle, a token that needs going back, a
// procedural action, an output it cannot follow, a token that the held bytes
// do not decide) and hands everything from there back: the plain engine
// takes that token, refilling the buffer when it must, and then offers the
// rest again. It never reads at or beyond the end of the held bytes, never
// refills, never runs an action's code and never ends the input. When the
// source has ended, the end of the held bytes decides the token open there
// as well, as the plain engine settles it: the longest match so far.
#pragma once

#include "cnvrt/scanner/automaton.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/rules.hpp"

namespace cnvrt::scanner {

struct held_bytes {
    char *pos;               // the start of the next token; moved past the tokens taken
    const char *end;         // the end of the held bytes
    int condition;           // the current start condition; changed as the tokens leave it
    bool ends_input = false; // the source has ended: nothing follows the held bytes
};

// The plain engine alone.
struct no_accelerator {
    static constexpr bool present = false;
    void build(const rule_set &, const automaton &) {}
    void take(held_bytes &, output::stream &) {}
};

} // namespace cnvrt::scanner
