// The line being typed with `rs_look_ahead --live`: the keys pressed since
// the line began, and the ISCII that the keystroke conversion made of them,
// with the conversion's backspaces applied (the 0xA4 of an 'a' that a vowel
// letter pairs with is taken out again), so that it is the text a display
// drawing each byte would show.
#pragma once

#include <string>
#include <string_view>

namespace cnvrt::rs_look_ahead {

struct typed_line {
    std::string keys;
    std::string iscii;
};

// One key through sub_rs. The keystroke conversion follows the line from
// its start: whoever begins a line calls start_over() first.
void press(typed_line &line, char key);

// Takes back the last key: the line is made again from the keys before it,
// from the start of the line, through the same conversion. Nothing happens
// to an empty line.
void take_back(typed_line &line);

// An empty line, and the conversion back at its start (no 'a' before).
void start_over(typed_line &line);

// The line's ISCII written in script `script` (an index of the writing
// layer's scripts) as UTF-8, by the writing rules.
std::string written(int script, std::string_view iscii);

} // namespace cnvrt::rs_look_ahead
