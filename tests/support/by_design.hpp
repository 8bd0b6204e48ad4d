// What does not come back, by design, when ISCII text goes through
// iscii_to_roman and then roman_to_iscii: the list of cases, and a test that
// finds them in a text. Any ISCII text that holds none of them comes back
// byte for byte, and any text that holds one does not; the round-trip tests
// and the fuzz target hold the list to that. The README's list, the manual
// pages' and the real-text test's reasons are this list.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cnvrt::test::by_design {

struct case_info {
    const char *name;                  // a short name, for counts and messages
    const char *description;           // as the README lists it (Markdown)
    std::vector<std::string> examples; // ISCII texts that hold this case alone
};

// The cases, in the order of the README. Where two cases end at the same
// byte, the earlier one in this list is the one found.
std::span<const case_info> cases();

struct finding {
    const case_info *what;
    std::size_t offset; // where the bytes of the case begin
    std::size_t length; // and how many there are
};

// The case that ends first in `iscii`, if any.
std::optional<finding> first_case(std::string_view iscii);

} // namespace cnvrt::test::by_design
