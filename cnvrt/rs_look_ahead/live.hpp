// rs_look_ahead --live: typing at a terminal with the line shown in one of
// the nine scripts as each key is pressed.
//
// The terminal is switched to pass each key on at once and to echo nothing;
// every key goes through the keystroke conversion (sub_rs), the line's ISCII
// is kept with the conversion's backspaces applied, and after every key the
// line is drawn again, in UTF-8, over the one drawn before: a carriage
// return, the line, and an erase to the end of the terminal's line. Enter
// writes the finished line to standard output (UTF-8, or ISCII) and a new
// line begins. Where standard output is not the terminal itself, the drawing
// goes to the terminal (/dev/tty) and only the finished lines to standard
// output.
//
// The keys:
//   letters, digits, punctuation, the blank   through the conversion
//   Backspace (0x7F or 0x08)   takes back the last key of the line
//   Enter (0x0D or 0x0A)       ends the line
//   Ctrl-U                     takes back the whole line
//   Ctrl-D                     ends the line if it has keys, then the program
//   Ctrl-C                     ends the program, the line unwritten, with
//                              exit status 130 (as a shell reports a
//                              program that Ctrl-C interrupted)
//   Ctrl-Z                     suspends the program, as in a shell
//   escape sequences (arrows, function keys, Alt with a key), every other
//   control byte and every byte above 0x7F: nothing
//
// The terminal's mode is put back on every way out: the end, Ctrl-C, a
// signal that ends the program (SIGTERM, SIGHUP and the others whose
// default is to end it), a write that fails, and every exit() (the engine's
// fatal errors); and while the program is suspended.
#pragma once

namespace cnvrt::rs_look_ahead::live {

struct settings {
    bool on = false; // --live
    int script = 0;  // --script: an index of the writing layer's scripts
    bool script_given = false;
    bool iscii = false; // --iscii: the finished lines in ISCII
};

// What the command line asked for.
extern settings chosen;

// Reads keys from standard input, which must be a terminal (else the
// command line is refused, exit status 2), until Ctrl-D or Ctrl-C; does not
// return.
[[noreturn]] void run(const settings &s);

} // namespace cnvrt::rs_look_ahead::live
