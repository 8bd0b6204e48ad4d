#include "cnvrt/utf8_to_roman/converter.hpp"

#include <new>

#include "cnvrt/iscii_to_roman/rules.hpp"
#include "cnvrt/scanner/engine.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/scanner.hpp"
#include "cnvrt/scanner/stage.hpp"
#include "cnvrt/utf8/escape.hpp"
#include "cnvrt/utf8/reading.hpp"

namespace cnvrt::utf8_to_roman {
namespace {
struct reading_stage;
struct composing_stage;
using reading = scanner::stage<reading_stage>;
using composing = scanner::stage<composing_stage>;
} // namespace

bool convert(input_source source, FILE *out) {
    // Memory that runs out, from the first allocation on, ends the program
    // with the engine's message.
    std::set_new_handler(&scanner::out_of_memory);
    reading::open(utf8::reading_rules, source);
    composing::open(utf8::composing_rules, &reading::take, &utf8::composing_unchanged);
    yy_reset();
    yy_rules = &iscii_to_roman::rules;
    yy_input = &composing::take;
    yyout = out;
    output::out.deliver = &utf8::deliver_unescaped;
    // A pause comes when the input has nothing for the moment: what the
    // scanners held has reached the output, which goes out before the wait.
    while (yylex() != 0) {
        if (scanner::stages_stopping) return false;
        output::flush();
    }
    return true;
}

} // namespace cnvrt::utf8_to_roman
