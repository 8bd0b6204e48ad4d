// Tables of conversions, grouped by kind, that both the in-process tests and
// the tests of the whole program check.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace cnvrt::test {

// Bytes given by their values, so that a code is never glued to a letter
// after it as a longer escape.
inline std::string x(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes)
        s += static_cast<char>(c);
    return s;
}

struct conversion {
    const char *what;
    std::string in;
    std::string out;
};

struct group {
    const char *name;
    std::vector<conversion> cases;
    // Each case also through a run of the program of its own, where the end
    // of the input is what ends the last token.
    bool each_alone = false;
};

// The example of every rule, numbered as the rules are, and the worked
// example.
const group &rule_examples();

// The groups of cases by kind.
const std::vector<group> &groups();

} // namespace cnvrt::test
