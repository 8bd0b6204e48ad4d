// roman_to_utf8's entry: the command line, then the conversion of the files
// named (or standard input) through its two scanners.
#include "cnvrt/roman_to_utf8/converter.hpp"
#include "cnvrt/roman_to_utf8/usage.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/scanner.hpp"
#include "cnvrt/scanner/support/command_line.hpp"
#include "cnvrt/scanner/support/input_files.hpp"

// The conversion sets the yy scanner's rules: the writing rules of the
// script asked for.
const cnvrt::scanner::rule_set *yy_rules = nullptr;

int main(int argc, char **argv) {
    using namespace cnvrt;
    const auto &program = command_line::this_program;
    input_files::set_operands(program.name, command_line::operands(argc, argv, program));
    // What the scanners hold reaches the output before a read waits, and a
    // failed read of standard input lets them write it before the program
    // stops.
    input_files::pause_before_waiting();
    if (!roman_to_utf8::convert(roman_to_utf8::chosen_script, &input_files::read, stdout) ||
        input_files::stdin_failed()) {
        output::flush();
        yy_fatal_error("input in scanner failed");
    }
    return input_files::failed() ? 2 : 0;
}
