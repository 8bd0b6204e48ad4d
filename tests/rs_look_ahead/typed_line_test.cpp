// The line typed with --live, in process: the keys through the keystroke
// conversion with its backspaces applied, a key taken back by making the
// line again from the keys before it, and the line written in a script.
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "bytes.hpp"
#include "cnvrt/rs_look_ahead/typed_line.hpp"
#include "model.hpp"

namespace {

using cnvrt::rs_look_ahead::press;
using cnvrt::rs_look_ahead::start_over;
using cnvrt::rs_look_ahead::take_back;
using cnvrt::rs_look_ahead::typed_line;
using cnvrt::rs_look_ahead::written;
using cnvrt::test::hex;

// Types `keys` on a new line; '\x7f' takes back the key before it and
// '\x15' the whole line, as the keyboard's Backspace and Ctrl-U do.
typed_line typed(const std::string &keys) {
    typed_line line;
    start_over(line);
    for (const char k : keys) {
        if (k == '\x7f')
            take_back(line);
        else if (k == '\x15')
            start_over(line);
        else
            press(line, k);
    }
    return line;
}

struct line_case {
    const char *keys;
    const char *iscii; // in hex
};

const line_case line_cases[] = {
    {"n", "c6"},
    {"na", "c6 a4"},
    // the 'a' taken out by the backspace of the pair
    {"naI", "c6 a7"},
    {"aai", "a4 a6"},
    {"ak", "a4 b3"},
    {"xil_lI", "c4 db d1 e8 d1 dc"},
    // back over a pair: the 'a' stands again, and pairs again with the
    // vowel typed after it
    {"naI\x7f", "c6 a4"},
    {"naI\x7fu", "c6 a8"},
    {"naI\x7f\x7f", "c6"},
    // back over a consonant, and over a consonant after an 'a'
    {"xil\x7f", "c4 db"},
    {"kal\x7f", "b3 a4"},
    {"kal\x7fi", "b3 a6"},
    // a key taken back leaves no 'a' for the next key to pair with
    {"a\x7fi", "db"},
    {"\x7f", ""},
    {"k\x7f\x7fk", "b3"},
    // the whole line, and the line after it begins afresh
    {"ka\x15i", "db"},
    {"a ", "a4 20"},
};

TEST(typed_line, keys_to_iscii) {
    for (const line_case &c : line_cases) {
        SCOPED_TRACE(hex(c.keys));
        EXPECT_EQ(hex(typed(c.keys).iscii), c.iscii);
    }
}

TEST(typed_line, keeps_the_keys_not_taken_back) {
    EXPECT_EQ(typed("naI\x7fu").keys, "nau");
    EXPECT_EQ(typed("ka\x15ki").keys, "ki");
}

// What the plain program writes for `keys`, shown on a display that moves
// back one position on each backspace.
std::string shown_by_model(const std::string &keys) {
    std::string shown;
    for (const std::string &out : rs_model::per_byte(keys))
        for (const char c : out) {
            if (c == '\b') {
                if (!shown.empty()) shown.pop_back();
            } else {
                shown += c;
            }
        }
    return shown;
}

// Random keys with keys taken back among them: the line is always what the
// plain conversion of the keys left shows.
TEST(typed_line, taking_back_is_typing_the_keys_left) {
    const std::string alphabet = "aaaakAiIuUeEoOqQnmlrsx_ HMz1.";
    std::mt19937 random(20260101);
    for (int round = 0; round < 500; ++round) {
        typed_line line;
        start_over(line);
        std::string left;
        const int n = static_cast<int>(random() % 24);
        for (int i = 0; i < n; ++i) {
            if (random() % 4 == 0) {
                take_back(line);
                if (!left.empty()) left.pop_back();
            } else {
                const char k = alphabet[random() % alphabet.size()];
                press(line, k);
                left += k;
            }
            ASSERT_EQ(hex(line.iscii), hex(shown_by_model(left))) << "keys left: " << left;
        }
    }
}

struct writing_case {
    const char *script; // the index's name, for the trace
    int index;
    std::string iscii;
    std::string text;
};

const writing_case writing_cases[] = {
    {"devanagari", 0, "\xC6\xA7", "नई"},
    {"devanagari", 0, "\xC4\xDB\xD1\xE8\xD1\xDC", "दिल्ली"},
    {"devanagari", 0, "\xC6\xA4 1.", "नअ 1."},
    {"bengali", 1, "\xC6\xA7", "নঈ"},
    {"tamil", 5, "\xC6\xA7", "நஈ"},
    {"devanagari", 0, "", ""},
};

TEST(typed_line, written_in_a_script) {
    for (const writing_case &c : writing_cases) {
        SCOPED_TRACE(std::string(c.script) + " " + hex(c.iscii));
        EXPECT_EQ(written(c.index, c.iscii), c.text);
    }
}

// A line longer than the block between the writing rules and their reader.
TEST(typed_line, long_line_written_whole) {
    std::string iscii, text;
    for (int i = 0; i < 40000; ++i) {
        iscii += "\xB3\xDA";
        text += "का";
    }
    EXPECT_EQ(written(0, iscii), text);
    // and the next line afresh
    EXPECT_EQ(written(0, "\xC6\xA7"), "नई");
}

} // namespace
