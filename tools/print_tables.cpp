// Prints what the scanner builds from a program's rule rows when it starts:
// the automaton of each start condition, the action programs and the stream
// states of the stream accelerator.
//
//   cnvrt_print_tables iscii_to_roman|roman_to_iscii|rs_look_ahead|utf8_reading|
//                      utf8_composing
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cnvrt/iscii_to_roman/rules.hpp"
#include "cnvrt/roman_to_iscii/rules.hpp"
#include "cnvrt/rs_look_ahead/rs_d8_c.hpp"
#include "cnvrt/scanner/scanner.hpp"
#include "cnvrt/utf8/reading.hpp"

const cnvrt::scanner::rule_set *yy_rules = nullptr;
int yywrap() {
    return 1;
}

int main(int argc, char **argv) {
    const struct {
        const char *name;
        const cnvrt::scanner::rule_set &rules;
    } sets[] = {{"iscii_to_roman", cnvrt::iscii_to_roman::rules},
                {"roman_to_iscii", cnvrt::roman_to_iscii::rules},
                {"rs_look_ahead", cnvrt::rs_look_ahead::rules},
                {"utf8_reading", cnvrt::utf8::reading_rules},
                {"utf8_composing", cnvrt::utf8::composing_rules}};
    for (const auto &s : sets)
        if (argc == 2 && std::strcmp(argv[1], s.name) == 0) {
            yy_rules = &s.rules;
            yy_describe_tables(std::cout);
            std::cout.flush();
            return std::cout ? 0 : 2;
        }
    std::fprintf(stderr, "usage: cnvrt_print_tables iscii_to_roman|roman_to_iscii|rs_look_ahead|"
                         "utf8_reading|utf8_composing\n");
    return 2;
}
