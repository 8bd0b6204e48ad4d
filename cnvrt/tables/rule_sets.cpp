/*
 * Builds a new list on each call, pairing the address of each rule set with the C++ text by which
 * generated code names the same object. Six fixed entries come first, then those made for the
 * scripts in three loops. Text and address must agree: only the address is compiled here, the text
 * not before it stands in a generated file.
 */
#include "cnvrt/tables/rule_sets.hpp"

#include "cnvrt/iscii_to_roman/rules.hpp"
#include "cnvrt/roman_to_iscii/rules.hpp"
#include "cnvrt/roman_to_utf8/roman_rules.hpp"
#include "cnvrt/rs_look_ahead/rs_d8_c.hpp"
#include "cnvrt/utf8/reading.hpp"
#include "cnvrt/utf8/script_tables.hpp"
#include "cnvrt/utf8/writing.hpp"

namespace cnvrt::tables {

std::vector<named_rule_set> rule_sets() {
    std::vector<named_rule_set> sets = {
        {"iscii_to_roman", "cnvrt::iscii_to_roman::rules", "cnvrt/iscii_to_roman/rules.hpp",
         &iscii_to_roman::rules},
        {"roman_to_iscii", "cnvrt::roman_to_iscii::rules", "cnvrt/roman_to_iscii/rules.hpp",
         &roman_to_iscii::rules},
        {"rs_look_ahead", "cnvrt::rs_look_ahead::rules", "cnvrt/rs_look_ahead/rs_d8_c.hpp",
         &rs_look_ahead::rules},
        {"roman_to_utf8_roman", "cnvrt::roman_to_utf8::roman_rules",
         "cnvrt/roman_to_utf8/roman_rules.hpp", &roman_to_utf8::roman_rules},
        {"utf8_reading", "cnvrt::utf8::reading_rules", "cnvrt/utf8/reading.hpp",
         &utf8::reading_rules},
        {"utf8_composing", "cnvrt::utf8::composing_rules", "cnvrt/utf8/reading.hpp",
         &utf8::composing_rules},
    };
    // The index goes into the text as a number: script 0 gives cnvrt::utf8::writing_rules(0). The
    // script's iso ends the name, so it must fit in an identifier.
    for (int s = 0; s < utf8::script_count; ++s)
        sets.push_back(
            {"utf8_writing_" + std::string(utf8::scripts[static_cast<std::size_t>(s)].iso),
             "cnvrt::utf8::writing_rules(" + std::to_string(s) + ")", "cnvrt/utf8/writing.hpp",
             &utf8::writing_rules(s)});
    // A script for which writes_marked is false gets no entry, so asking for its marked tables by
    // name fails.
    for (int s = 0; s < utf8::script_count; ++s)
        if (utf8::writes_marked(s))
            sets.push_back(
                {"utf8_marked_" + std::string(utf8::scripts[static_cast<std::size_t>(s)].iso),
                 "cnvrt::utf8::marked_writing_rules(" + std::to_string(s) + ")",
                 "cnvrt/utf8/writing.hpp", &utf8::marked_writing_rules(s)});
    for (int s = 0; s < utf8::script_count; ++s)
        sets.push_back(
            {"utf8_copying_" + std::string(utf8::scripts[static_cast<std::size_t>(s)].iso),
             "cnvrt::utf8::copying_writing_rules(" + std::to_string(s) + ")",
             "cnvrt/utf8/writing.hpp", &utf8::copying_writing_rules(s)});
    return sets;
}

} // namespace cnvrt::tables
