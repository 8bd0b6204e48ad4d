/*
 * Runs yylex in the test process with its input, output and observer replaced by functions that
 * record into a scan_result. A scan goes through start, which resets the scanner and binds rules
 * and output, then takes an input source and runs under run_scan, which attaches the observer for
 * that one call. The feed, the result pointer and the output file are shared by the whole process,
 * so scans must run one after another.
 */
#include "harness.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/scanner.hpp"

// The test binary supplies what a program supplies: the rule set and the
// wrap hook.
const cnvrt::scanner::rule_set *yy_rules = nullptr;
// By the lex convention a nonzero answer means that no further input follows, so the scan ends
// there.
int yywrap() {
    return 1;
}

namespace cnvrt::test {

std::ostream &operator<<(std::ostream &os, const token &t) {
    os << "{rule " << t.rule << " in " << t.condition << "->" << t.after << ": ";
    for (unsigned char c : t.text) {
        if (c >= 0x21 && c < 0x7F)
            os << c;
        else {
            // An escape takes four characters and the terminator, so 8 bytes are enough; a newline
            // prints as \x0a. A space is escaped too, as the plain range starts at 0x21.
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02x", c);
            os << b;
        }
    }
    return os << "}";
}

namespace {

struct feed {
    std::string data;
    std::size_t pos = 0;
    std::size_t chunk = static_cast<std::size_t>(-1);
};

// Set only while run_scan is active; when it is null, observe and feed_source record nothing.
scan_result *result = nullptr;
feed the_feed;

void observe(int rule, const char *text, int length, int condition) {
    if (result == nullptr) return;
    if (rule == 0) { // the end of the input
        result->ends.push_back(condition);
        return;
    }
    // Every token is at least one byte.
    EXPECT_GE(length, 1);
    result->tokens.push_back({rule, std::string(text, static_cast<std::size_t>(length)), condition,
                              yy_start_condition()});
}

// Delivers the least of the chunk, the room and what is left. Ten bytes with a chunk of 4 arrive
// as 4, 4, 2 and then 0, which marks the end of input.
std::size_t feed_source(char *buf, std::size_t max) {
    feed &f = the_feed;
    std::size_t n = std::min({f.chunk, max, f.data.size() - f.pos});
    std::memcpy(buf, f.data.data() + f.pos, n);
    f.pos += n;
    if (result) {
        result->asked.push_back(max);
        result->supplied.push_back(n);
    }
    return n;
}

std::size_t observed_default_source(char *buf, std::size_t max) {
    const std::size_t n = yy_default_input(buf, max);
    result->asked.push_back(max);
    result->supplied.push_back(n);
    return n;
}

FILE *null_sink() {
    static FILE *f = std::fopen("/dev/null", "w");
    return f;
}

// Scans until yylex returns, into `r`.
void run_scan(scan_result &r) {
    // The pointer refers to the caller's object, so it is cleared before returning, lest a later
    // scan record into a result that is gone.
    result = &r;
    yy_observer = &observe;
    r.returned = yylex();
    output::flush();
    yy_observer = nullptr;
    result = nullptr;
}

void start(const scanner::rule_set &rules, FILE *sink) {
    yy_reset();
    yy_rules = &rules;
    yyout = sink ? sink : null_sink();
}

} // namespace

scan_result scan(const scanner::rule_set &rules, std::string_view input, std::size_t chunk,
                 int condition, FILE *sink) {
    start(rules, sink);
    yy_input = &feed_source;
    the_feed = feed{};
    the_feed.chunk = chunk;
    // The feed is still empty here, so this first scan may yield no token. Its record is dropped,
    // and scan_more does not reset the scanner, so the condition entered here holds for the real
    // input.
    if (condition != scanner::INITIAL) {
        scan_result first;
        run_scan(first);
        EXPECT_TRUE(first.tokens.empty());
        yy_begin(condition);
    }
    return scan_more(input, chunk);
}

scan_result scan_more(std::string_view input, std::size_t chunk) {
    the_feed.data = std::string(input);
    the_feed.pos = 0;
    the_feed.chunk = chunk;
    scan_result r;
    run_scan(r);
    return r;
}

scan_result scan_stream(const scanner::rule_set &rules, FILE *stream, FILE *sink) {
    start(rules, sink);
    yyin = stream;
    yy_input = &observed_default_source;
    scan_result r;
    run_scan(r);
    return r;
}

std::string output_of(const scanner::rule_set &rules, std::string_view input, std::size_t chunk,
                      bool plain) {
    FILE *f = output_file();
    // The scanner reads the setting when it starts a scan.
    if (plain)
        setenv("CNVRT_ACCELERATOR", "none", 1);
    else
        unsetenv("CNVRT_ACCELERATOR");
    start(rules, f);
    yy_input = &feed_source;
    the_feed = feed{std::string(input), 0, chunk};
    yylex();
    unsetenv("CNVRT_ACCELERATOR");
    return contents(f);
}

// A nonzero return from yylex is taken as a pause, and only 0 ends the loop.
std::string output_through(const scanner::rule_set &rules,
                           std::size_t (*source)(char *buf, std::size_t max)) {
    FILE *f = output_file();
    start(rules, f);
    yy_input = source;
    while (yylex() != 0) {
    }
    return contents(f);
}

FILE *output_file() {
    // One file for all: the output stays bound to it until the next scan
    // and is flushed once more at exit, so it is never closed.
    static FILE *f = std::tmpfile();
    if (f == nullptr) throw std::runtime_error("tmpfile");
    // Pending output is flushed before the file is cut, or bytes of an earlier scan would land in
    // the emptied file. The rewind is needed because ftruncate leaves the file position where it
    // was.
    output::flush();
    std::fflush(f);
    if (ftruncate(fileno(f), 0) != 0) throw std::runtime_error("ftruncate");
    std::rewind(f);
    return f;
}

std::string contents(FILE *file) {
    // Two buffers lie before the file: the scanner's output goes to the stream first, then the
    // stream to the file.
    output::flush();
    std::fflush(file);
    std::string s;
    std::rewind(file);
    char block[4096];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0)
        s.append(block, n);
    return s;
}

} // namespace cnvrt::test
