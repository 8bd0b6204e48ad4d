// ISCII text with everything, built from the fuzz bytes by the shared
// generator, through iscii_to_roman and then roman_to_iscii. Both rule sets
// run in this one process, one after the other, on the one yy scanner, each
// on the plain engine and with the accelerator (which must agree).
//
// The list of what does not come back by design (tests/support/by_design)
// must tell the outcome: text in which it finds no case comes back byte for
// byte, and text in which it finds one does not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cnvrt/iscii_to_roman/rules.hpp"
#include "cnvrt/roman_to_iscii/rules.hpp"
#include "fuzz/harness.hpp"
#include "tests/support/by_design.hpp"
#include "tests/support/text.hpp"

const cnvrt::scanner::rule_set *yy_rules = &cnvrt::iscii_to_roman::rules;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace cnvrt;
    // The first byte sets how often a unit may be one that cannot come back.
    const unsigned by_design_percent = size == 0 ? 0 : data[0] % 64;
    test::byte_choices in(size == 0 ? data : data + 1, size == 0 ? 0 : size - 1);
    test::iscii_text gen(in, {.by_design_percent = by_design_percent});
    std::string iscii;
    while (!in.done())
        gen.unit(iscii);

    const std::string roman = fuzz::convert_checked(iscii_to_roman::rules, iscii);
    const std::string back = fuzz::convert_checked(roman_to_iscii::rules, roman);
    const auto found = test::by_design::first_case(iscii);
    if (!found && back != iscii)
        fuzz::fail("ISCII without a case of what does not come back did not come back",
                   {{"iscii", iscii}, {"roman", roman}, {"back", back}});
    if (found && back == iscii) {
        const std::string what = std::string("ISCII came back though it holds ") +
                                 found->what->name + " at byte " + std::to_string(found->offset);
        fuzz::fail(what.c_str(), {{"iscii", iscii}, {"roman", roman}, {"back", back}});
    }
    return 0;
}
