// utf8_to_roman's entry: the command line, then the conversion of the files
// named (or standard input) through its three scanners (converter.hpp).
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/scanner.hpp"
#include "cnvrt/scanner/support/command_line.hpp"
#include "cnvrt/scanner/support/input_files.hpp"
#include "cnvrt/utf8_to_roman/converter.hpp"

// The conversion sets the yy scanner's rules.
const cnvrt::scanner::rule_set *yy_rules = nullptr;

int main(int argc, char **argv) {
    using namespace cnvrt;
    const auto &program = command_line::this_program;
    input_files::set_operands(program.name, command_line::operands(argc, argv, program));
    input_files::pause_before_waiting();
    if (!utf8_to_roman::convert(&input_files::read, stdout) || input_files::stdin_failed()) {
        output::flush();
        yy_fatal_error("input in scanner failed");
    }
    return input_files::failed() ? 2 : 0;
}
