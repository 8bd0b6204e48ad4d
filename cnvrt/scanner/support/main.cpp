// The default program entry: the command line, then scanning until yylex
// reports the end of the input, which is the files named, or standard
// input.
#include "cnvrt/scanner/scanner.hpp"
#include "cnvrt/scanner/support/command_line.hpp"
#include "cnvrt/scanner/support/input_files.hpp"

int main(int argc, char **argv) {
    const auto &program = cnvrt::command_line::this_program;
    cnvrt::input_files::set_operands(program.name,
                                     cnvrt::command_line::operands(argc, argv, program));
    yy_input = &cnvrt::input_files::read;
    while (yylex() != 0) {
    }
    return cnvrt::input_files::failed() ? 2 : 0;
}
