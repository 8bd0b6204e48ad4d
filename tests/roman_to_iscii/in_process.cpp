#include "in_process.hpp"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "cnvrt/roman_to_iscii/rules.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/scanner.hpp"

const cnvrt::scanner::rule_set *yy_rules = &cnvrt::roman_to_iscii::rules;

// One input per scan: the end of input is the end.
int yywrap() {
    return 1;
}

namespace in_process {
namespace {

std::string_view unread;

std::size_t from_memory(char *buf, std::size_t max) {
    const std::size_t n = unread.size() < max ? unread.size() : max;
    std::memcpy(buf, unread.data(), n);
    unread.remove_prefix(n);
    return n;
}

// All outputs go to one memory stream that lives as long as the process
// (the output block keeps the stream it is bound to), each output after the
// previous one.
struct sink {
    FILE *stream = nullptr;
    char *data = nullptr;
    std::size_t size = 0;
    FILE *no_terminal = nullptr; // the scanner's input stream: never a terminal
};

sink &the_sink() {
    static sink s = [] {
        sink n;
        n.stream = open_memstream(&n.data, &n.size);
        n.no_terminal = std::fopen("/dev/null", "rb");
        if (n.stream == nullptr || n.no_terminal == nullptr)
            throw std::runtime_error("cannot open the output stream");
        return n;
    }();
    return s;
}

} // namespace

std::string convert(std::string_view input) {
    sink &s = the_sink();
    const std::size_t before = s.size;
    yy_reset();
    unread = input;
    yy_input = &from_memory;
    yyin = s.no_terminal;
    yyout = s.stream;
    yylex();
    cnvrt::output::flush();
    return std::string(s.data + before, s.size - before);
}

} // namespace in_process
