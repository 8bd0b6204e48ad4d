// The scanner engine under its plain names, as iscii_to_roman and
// roman_to_iscii use it: the entry, the token, the streams, the
// start-condition switch, the input-source and wrap hooks and the scan
// buffer. The program supplies the rule set (yy_rules).
#pragma once

#include <cstddef>
#include <cstdio>
#include <ostream>

#include "cnvrt/scanner/buffer.hpp"
#include "cnvrt/scanner/rules.hpp"

// Entry: matches tokens and runs their actions until the end of input, then
// returns 0. (An input source that pauses makes it return earlier, with
// cnvrt::scanner::scan_paused; the default one never does.)
int yylex();

// The token of a procedural action, valid while it runs: `yyleng` bytes at
// `yytext`, followed by a NUL byte. Rules given as data read their token
// themselves, so neither way through the engine sets these for them: after
// such a rule they still name the last procedural action's token.
extern char *yytext;
extern int yyleng;

// The streams; both null until the first call of yylex, which sets them to
// standard input and standard output.
extern FILE *yyin;
extern FILE *yyout;

// Start-condition switch: the condition applies from the next token on.
void yy_begin(int condition);
int yy_start_condition();

// ECHO: writes the token to yyout. The default rule's action.
void yy_echo();

// Wrap hook, called at the end of input: nonzero means no further input.
int yywrap();

// Input-source hook: places up to `max` bytes at `buf` and returns how many;
// 0 is the end of input. Initially yy_default_input, which reads yyin a line
// at a time from a terminal and in blocks otherwise.
using yy_input_source = std::size_t (*)(char *buf, std::size_t max);
extern yy_input_source yy_input;
std::size_t yy_default_input(char *buf, std::size_t max);

// The program's rule set.
extern const cnvrt::scanner::rule_set *yy_rules;

// An observer of the tokens, for tests: when set, it sees every token after
// its action has run (its rule, its bytes and the start condition it was
// matched in), and the accelerator rests so that every token passes by it.
using yy_token_observer = void (*)(int rule, const char *text, int length, int condition);
extern yy_token_observer yy_observer;

// The scan buffer.
void yyrestart(FILE *input_file);
YY_BUFFER_STATE yy_create_buffer(FILE *file, int size);
void yy_init_buffer(YY_BUFFER_STATE b, FILE *file);
void yy_flush_buffer(YY_BUFFER_STATE b);
void yy_load_buffer_state();

// Writes `msg` and a newline to standard error and exits with status 2.
[[noreturn]] void yy_fatal_error(const char *msg);

// Puts the scanner back in its state at program start, keeping its scan
// buffer, so that one process can scan several independent inputs (the
// tests and fuzz targets do).
void yy_reset();

// Prints the automaton, the action programs and the stream states that the
// scanner built from its rule set.
void yy_describe_tables(std::ostream &os);
