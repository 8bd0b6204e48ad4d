// Prints what the scanner builds from a program's rule rows: the automaton
// of each start condition, the action programs and the stream states of the
// stream accelerator; with --embedded, the same tables as cnvrt_make_tables
// compiled them into the programs (the rule sets by the names of their
// tables, utf8_writing_deva and the other scripts among them).
//
//   cnvrt_print_tables iscii_to_roman|roman_to_iscii|roman_to_utf8_roman|
//                      rs_look_ahead|utf8_reading|utf8_composing|
//                      utf8_writing_<script>|utf8_marked_<script>|utf8_copying_<script>
//   cnvrt_print_tables --embedded NAME
//
// <script> is a script's ISO 15924 code or English name (utf8_writing_guru):
// its writing rules, its rules for marked text, or its writing rules with
// the rows of the copy escapes.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string_view>

#include "cnvrt/iscii_to_roman/rules.hpp"
#include "cnvrt/roman_to_iscii/rules.hpp"
#include "cnvrt/roman_to_utf8/roman_rules.hpp"
#include "cnvrt/rs_look_ahead/rs_d8_c.hpp"
#include "cnvrt/scanner/compiled.hpp"
#include "cnvrt/scanner/scanner.hpp"
#include "cnvrt/tables/registry.hpp"
#include "cnvrt/utf8/reading.hpp"
#include "cnvrt/utf8/writing.hpp"

const cnvrt::scanner::rule_set *yy_rules = nullptr;
int yywrap() {
    return 1;
}

namespace {

int print_embedded(const char *name) {
    for (const auto &s : cnvrt::tables::compiled_sets()) {
        if (std::strcmp(s.name, name) != 0) continue;
        cnvrt::scanner::automaton a;
        cnvrt::scanner::fast::layouts l;
        cnvrt::scanner::fast::stream_table t;
        cnvrt::scanner::use_compiled(s.parts, a, &l, &t);
        cnvrt::scanner::describe(a, std::cout);
        cnvrt::scanner::fast::describe(l, std::cout);
        cnvrt::scanner::fast::describe(t, std::cout);
        std::cout.flush();
        return std::cout ? 0 : 2;
    }
    std::fprintf(stderr, "cnvrt_print_tables: no embedded tables named %s; there are:", name);
    for (const auto &s : cnvrt::tables::compiled_sets())
        std::fprintf(stderr, " %s", s.name);
    std::fprintf(stderr, "\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "--embedded") == 0) return print_embedded(argv[2]);
    const struct {
        const char *name;
        const cnvrt::scanner::rule_set &rules;
    } sets[] = {{"iscii_to_roman", cnvrt::iscii_to_roman::rules},
                {"roman_to_iscii", cnvrt::roman_to_iscii::rules},
                {"roman_to_utf8_roman", cnvrt::roman_to_utf8::roman_rules},
                {"rs_look_ahead", cnvrt::rs_look_ahead::rules},
                {"utf8_reading", cnvrt::utf8::reading_rules},
                {"utf8_composing", cnvrt::utf8::composing_rules}};
    const cnvrt::scanner::rule_set *chosen = nullptr;
    for (const auto &s : sets)
        if (argc == 2 && std::strcmp(argv[1], s.name) == 0) chosen = &s.rules;
    constexpr std::string_view writing = "utf8_writing_", marked = "utf8_marked_",
                               copying = "utf8_copying_";
    const std::string_view name = argc == 2 ? argv[1] : "";
    if (name.starts_with(writing)) {
        const int script = cnvrt::utf8::script_named(name.substr(writing.size()));
        if (script >= 0) chosen = &cnvrt::utf8::writing_rules(script);
    } else if (name.starts_with(marked)) {
        const int script = cnvrt::utf8::script_named(name.substr(marked.size()));
        if (script >= 0) chosen = &cnvrt::utf8::marked_writing_rules(script);
    } else if (name.starts_with(copying)) {
        const int script = cnvrt::utf8::script_named(name.substr(copying.size()));
        if (script >= 0) chosen = &cnvrt::utf8::copying_writing_rules(script);
    }
    if (chosen != nullptr) {
        yy_rules = chosen;
        yy_describe_tables(std::cout);
        std::cout.flush();
        return std::cout ? 0 : 2;
    }
    std::fprintf(stderr, "usage: cnvrt_print_tables iscii_to_roman|roman_to_iscii|"
                         "roman_to_utf8_roman|rs_look_ahead|utf8_reading|utf8_composing|"
                         "utf8_writing_<script>|utf8_marked_<script>|utf8_copying_<script>\n"
                         "       cnvrt_print_tables --embedded NAME\n");
    return 2;
}
