// Small helpers for byte strings in tests.
#pragma once

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

namespace cnvrt::test {

// Bytes as "b3 e8 0a", for messages.
inline std::string hex(std::string_view bytes) {
    std::string s;
    char b[4];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02x", c);
        if (!s.empty()) s += ' ';
        s += b;
    }
    return s;
}

// Bytes written as a list of numbers: b({0xB3, 0xE8}).
inline std::string b(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes)
        s += static_cast<char>(c);
    return s;
}

// A whole file's bytes.
inline std::string slurp(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace cnvrt::test
