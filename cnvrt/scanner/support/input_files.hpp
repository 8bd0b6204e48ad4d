// The program's input: the files named on the command line, read in order
// as one stream (the bytes of the next file follow straight on the last
// byte of the one before, as `cat` joins them), or standard input when none
// is named. Reads go straight to the descriptors, so each call returns what
// one read(2) gives: a slow pipe or a terminal line is converted as it comes.
//
// A read that fails ends the input of its file at that point. With no file
// named, that is the whole input: the program stops with the engine's
// message "input in scanner failed" and exit status 2. A named file that
// cannot be opened or read is reported as "<program>: <file>: <reason>";
// the files after it follow, and failed() tells the program to end with
// status 2. A read interrupted by a signal is made again.
//
// Before a read that would wait for its descriptor, the output written so
// far is flushed, so that whoever feeds the input sees the answer to what
// came before.
//
// The converters take two options of the input, as od(1) takes them:
// --skip-bytes N leaves out the first N bytes of the joined input (moving
// past them in a regular file, reading them in a pipe), and --read-bytes N
// ends the input after N bytes more. So a part of a large file is converted
// straight from the file, with no pipe in front (cnvrt-dask runs its ranges
// so); the bytes outside the range are never read.
#pragma once

#include <cstddef>
#include <vector>

#include "cnvrt/scanner/support/command_line.hpp"

namespace cnvrt::input_files {

// --skip-bytes and --read-bytes, for a program's about::input_options.
extern const command_line::option range_options[2];

// The names to read, "-" for standard input; none: standard input alone.
// `program` names the messages.
void set_operands(const char *program, std::vector<const char *> names);

// Places up to `max` (at least 1) bytes at `buf` and returns how many; 0 at the end of
// the last input. The input-source hook of the scanner takes it as it is.
std::size_t read(char *buf, std::size_t max);

// True once a named file could not be opened or read.
bool failed();

// For a program whose input goes through several scanners, each feeding the
// next (stage.hpp): a read that would wait first pauses the scanners
// (read() gives the engine's input_paused) so that what they hold reaches
// the output before the wait; and a failed read of standard input alone
// stops them all (scanner::stages_stopping) instead of ending the program,
// so that the tokens they hold whole are written first. The program then
// ends with stdin_failed().
void pause_before_waiting();

// True once standard input, read alone, failed in that mode: the program
// ends with "input in scanner failed" and exit status 2.
bool stdin_failed();

} // namespace cnvrt::input_files
