// Tells, for each line of ISCII text on standard input, which case of what
// does not come back by design it holds: one line out per line in, empty
// when the line holds none, else the short name of the first case in it.
// With --list it prints the cases instead, one a line: the short name, a
// tab and the description, as the README lists them.
//
//   cnvrt_by_design [--list] < text
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "by_design.hpp"

int main(int argc, char **argv) {
    using namespace cnvrt::test;
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const by_design::case_info &c : by_design::cases())
            std::cout << c.name << '\t' << c.description << '\n';
        return std::cout.flush() ? 0 : 1;
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: cnvrt_by_design [--list] < text\n");
        return 2;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto found = by_design::first_case(line);
        if (found) std::cout << found->what->name;
        std::cout << '\n';
    }
    if (std::cin.bad()) {
        std::fprintf(stderr, "cnvrt_by_design: cannot read standard input\n");
        return 1;
    }
    return std::cout.flush() ? 0 : 1;
}
