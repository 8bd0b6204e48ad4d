#include "in_process.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "cnvrt/iscii_to_roman/rules.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/scanner.hpp"

// The pieces a program brings to the engine: its rules and the wrap hook.
const cnvrt::scanner::rule_set *yy_rules = &cnvrt::iscii_to_roman::rules;
int yywrap() {
    return 1;
}

namespace cnvrt::test {

namespace {

struct source {
    std::string_view input;
    std::size_t pos = 0;
    const scan_options *options = nullptr;
    char *written = nullptr; // the output so far, in the memory stream
    std::size_t written_size = 0;
};
source current;

std::size_t read_input(char *buf, std::size_t max) {
    source &s = current;
    if (s.options->on_read) {
        output::flush();
        s.options->on_read(s.pos, std::string_view(s.written, s.written_size));
    }
    const std::size_t n = std::min({max, s.options->bytes_per_read, s.input.size() - s.pos});
    std::memcpy(buf, s.input.data() + s.pos, n);
    s.pos += n;
    return n;
}

} // namespace

std::string convert(std::string_view input, const scan_options &options) {
    current = source{input, 0, &options};
    FILE *sink = open_memstream(&current.written, &current.written_size);
    if (sink == nullptr) throw std::runtime_error("open_memstream failed");
    yy_reset();
    yy_input = &read_input;
    yyout = sink;
    while (yylex() != 0) {
    }
    output::flush();
    // Unbound again, so that nothing is left pointing at the memory stream
    // once it is closed, and the flush at exit has no stream to flush.
    output::out.file = nullptr;
    yyout = nullptr;
    std::fclose(sink);
    std::string out(current.written, current.written_size);
    std::free(current.written);
    current = source{};
    return out;
}

} // namespace cnvrt::test
