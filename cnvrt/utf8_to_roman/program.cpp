// utf8_to_roman: UTF-8 text in, the Roman transliteration out. Three
// scanners, each feeding the next: the reading rules (UTF-8 into ISCII,
// escapes for what is copied), the composing rules (neighbours that make one
// character), and the rules of iscii_to_roman, unchanged, under the yy
// names; the escapes become their bytes again on the way out.
#include "cnvrt/iscii_to_roman/rules.hpp"
#include "cnvrt/scanner/engine.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/scanner.hpp"
#include "cnvrt/scanner/stage.hpp"
#include "cnvrt/scanner/support/command_line.hpp"
#include "cnvrt/scanner/support/input_files.hpp"
#include "cnvrt/utf8/escape.hpp"
#include "cnvrt/utf8/reading.hpp"

const cnvrt::scanner::rule_set *yy_rules = &cnvrt::iscii_to_roman::rules;

namespace {
struct reading_stage;
struct composing_stage;
} // namespace

int main(int argc, char **argv) {
    using namespace cnvrt;
    using reading = scanner::stage<reading_stage>;
    using composing = scanner::stage<composing_stage>;
    const auto &program = command_line::this_program;
    input_files::set_operands(program.name, command_line::operands(argc, argv, program));
    input_files::pause_before_waiting();
    reading::open(utf8::reading_rules, &input_files::read);
    composing::open(utf8::composing_rules, &reading::take);
    yy_input = &composing::take;
    output::out.deliver = &utf8::deliver_unescaped;
    // A pause comes when the input has nothing for the moment: what the
    // scanners held has reached the output, which goes out before the wait.
    while (yylex() != 0) {
        if (scanner::stages_stopping) break;
        output::flush();
    }
    if (input_files::stdin_failed()) {
        output::flush();
        yy_fatal_error("input in scanner failed");
    }
    return input_files::failed() ? 2 : 0;
}
