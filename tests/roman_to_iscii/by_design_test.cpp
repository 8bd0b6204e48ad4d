// The test for what does not come back, in process: where it finds a case,
// which one when two end at the same byte, and the texts next to a case
// that it must leave alone. Whether its verdicts are those of the programs
// is the round-trip tests' part (program_test.cpp).
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "by_design.hpp"
#include "bytes.hpp"

using namespace cnvrt::test;

namespace {

struct verdict {
    std::string iscii;
    const char *name; // nullptr: clean
    std::size_t offset = 0, length = 0;
};

TEST(by_design, finds_the_first_case_and_where_it_is) {
    const std::vector<verdict> table = {
        {"", nullptr},
        {b({0xB3, 0xE8}), nullptr},             // a dead consonant at the end
        {b({0xB3, 0xE9, 0xE8, 0xB3}), nullptr}, // nukta and halant on a plain consonant
        {b({0xC7, 0xE8, 0xC7, 0xE9}), nullptr}, // a marked consonant with halant, with nukta
        {b({'1', 0xB3}), nullptr},              // digits alone before an ISCII letter
        {b({'a', 'b', ' ', '1', 0xB3}), nullptr},
        {b({'a', 'b', 0xD9, '@', ' ', '@', 0xD9}), nullptr}, // raw bytes after letters, '@'
        {b({'a', 'b', 0xE8}), "lone_halant", 2, 1},          // '_' does not merge
        {b({0xB3, 0xDA, 0xDA}), "lone_vowel_sign", 2, 1},
        {b({0xB3, 0xE9, 0xE8, 0xDA}), "vowel_after_halant", 2, 2},
        {b({0xB3, 0xDB, 0xE9}), "vocalic_rr_l", 1, 2},
        {b({' ', 0xD3, 0xE9, 0xE8}), "marked_nukta_halant", 1, 3},
        {b({'1', 'x', '2', 0xB3}), "letters_before_iscii", 1, 3},
        {b({'x', 'y', '1', '2', 0xE9}), "lone_nukta", 4, 1}, // earlier in the list
        {b({'@', 0xDA}), "lone_vowel_sign", 1, 1},           // earlier in the list
        {b({'@', 0xA2}), "at_before_iscii", 0, 2},
        {b({'a', '@', 'b', 0xE8}), "at_before_alnum", 1, 2}, // the first to end
        {b({0xE8, '@', 'a'}), "lone_halant", 0, 1},
    };
    for (const verdict &v : table) {
        const auto found = by_design::first_case(v.iscii);
        if (v.name == nullptr) {
            EXPECT_FALSE(found) << hex(v.iscii) << " found as " << found->what->name;
            continue;
        }
        ASSERT_TRUE(found) << hex(v.iscii) << " found clean, not as " << v.name;
        EXPECT_STREQ(found->what->name, v.name) << hex(v.iscii);
        EXPECT_EQ(found->offset, v.offset) << hex(v.iscii);
        EXPECT_EQ(found->length, v.length) << hex(v.iscii);
    }
}

TEST(by_design, names_are_unique_and_short) {
    const auto cases = by_design::cases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(std::string(cases[i].name).find_first_of(" \t"), std::string::npos);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_STRNE(cases[i].name, cases[j].name);
    }
}

} // namespace
