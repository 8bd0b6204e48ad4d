// The scanner engine under its plain names, as iscii_to_roman and
// roman_to_iscii use it: the entry, the token, the streams, the
// start-condition switch, the input-source and wrap hooks and the scan
// buffer. The program supplies the rule set (yy_rules).
#pragma once

#include <cstddef>
#include <cstdio>

#include "cnvrt/scanner/buffer.hpp"
#include "cnvrt/scanner/rules.hpp"

// Entry: matches tokens and runs their actions until the end of input, then
// returns 0.
int yylex();

// The token, valid while an action runs: `yyleng` bytes at `yytext`,
// followed by a NUL byte.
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

// The scan buffer.
void yyrestart(FILE *input_file);
YY_BUFFER_STATE yy_create_buffer(FILE *file, int size);
void yy_init_buffer(YY_BUFFER_STATE b, FILE *file);
void yy_flush_buffer(YY_BUFFER_STATE b);
void yy_load_buffer_state();
int yy_get_next_buffer();

// Writes `msg` and a newline to standard error and exits with status 2.
[[noreturn]] void yy_fatal_error(const char *msg);

// Puts the scanner back in its state at program start, keeping its scan
// buffer, so that one process can scan several independent inputs (the
// tests and fuzz targets do).
void yy_reset();
