// rs_look_ahead: Roman transliteration to ISCII one input byte at a time, for
// text typed at a terminal. Every byte value is data; only the end of the
// input stops the loop. The input is the files named on the command line,
// or standard input. With --live, the keys typed at the terminal, each line
// shown in a script as it is typed (live.hpp).
#include <utility>

#include "cnvrt/rs_look_ahead/live.hpp"
#include "cnvrt/rs_look_ahead/sub_rs.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/support/command_line.hpp"
#include "cnvrt/scanner/support/input_files.hpp"

int main(int argc, char **argv) {
    const auto &program = cnvrt::command_line::this_program;
    auto names = cnvrt::command_line::operands(argc, argv, program);
    const auto &live = cnvrt::rs_look_ahead::live::chosen;
    if (live.on) {
        if (!names.empty())
            cnvrt::command_line::refuse(program, "--live reads the keys typed at the terminal, "
                                                 "not FILEs");
        cnvrt::rs_look_ahead::live::run(live);
    }
    if (live.script_given || live.iscii)
        cnvrt::command_line::refuse(program, live.iscii ? "--iscii goes with --live"
                                                        : "--script goes with --live");
    cnvrt::input_files::set_operands(program.name, std::move(names));
    cnvrt::output::bind(stdout);
    static char block[1 << 16];
    // Each read gives what has come (a line from a terminal); what it gave
    // is shown before a read waits for more.
    while (const std::size_t n = cnvrt::input_files::read(block, sizeof block)) {
        for (std::size_t i = 0; i < n; ++i)
            sub_rs(block[i]);
    }
    return cnvrt::input_files::failed() ? 2 : 0;
}
