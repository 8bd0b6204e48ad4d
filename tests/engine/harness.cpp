#include "harness.hpp"

#include <array>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>
#include <utility>

#include "cnvrt/scanner/dfa.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/scanner.hpp"

// The test binary supplies what a program supplies: the rule set and the
// wrap hook.
const cnvrt::scanner::rule_set *yy_rules = nullptr;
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
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02x", c);
            os << b;
        }
    }
    return os << "}";
}

namespace {

const recording_rules *current = nullptr;
scan_result *result = nullptr;
feed the_feed;

template <int N> void record() {
    // Every action sees a NUL-terminated token of at least one byte.
    EXPECT_GE(yyleng, 1);
    EXPECT_EQ(yytext[yyleng], '\0') << "token of rule " << N << " not terminated";
    token t{N, std::string(yytext, static_cast<std::size_t>(yyleng)), yy_start_condition(), 0};
    const scanner::action original = current->originals[N];
    if (current->run_actions && original)
        original();
    else if (original == nullptr)
        yy_echo();
    t.after = yy_start_condition();
    result->tokens.push_back(std::move(t));
}

template <int C> void record_end() {
    result->ends.push_back(yy_start_condition());
    if (const scanner::action original = current->original_ends[C];
        current->run_actions && original)
        original();
}

template <std::size_t... N>
constexpr std::array<scanner::action, sizeof...(N)> recorders(std::index_sequence<N...>) {
    return {&record<static_cast<int>(N)>...};
}
constexpr auto recorder_of = recorders(std::make_index_sequence<scanner::max_rules + 1>());

std::array<scanner::action, scanner::max_conditions> end_recorders = {
    &record_end<0>, &record_end<1>, &record_end<2>, &record_end<3>};

std::size_t feed_source(char *buf, std::size_t max) {
    feed &f = the_feed;
    std::size_t n = std::min({f.chunk, max, f.data.size() - f.pos});
    std::memcpy(buf, f.data.data() + f.pos, n);
    f.pos += n;
    result->asked.push_back(max);
    result->supplied.push_back(n);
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
    result = &r;
    r.returned = yylex();
    output::flush();
    result = nullptr;
}

void start(const recording_rules &rules, FILE *sink) {
    yy_reset();
    current = &rules;
    yy_rules = &rules.set;
    yyout = sink ? sink : null_sink();
}

} // namespace

const recording_rules &recording_copy(const scanner::rule_set &program, bool run_actions) {
    static std::deque<recording_rules> kept;
    recording_rules *r = &kept.emplace_back();
    r->run_actions = run_actions;
    r->originals.assign(scanner::max_rules + 1, nullptr);
    for (const scanner::rule &row : program.rules) {
        if (row.number < 1 || row.number > scanner::max_rules)
            throw std::invalid_argument("rule number out of range");
        r->originals[static_cast<std::size_t>(row.number)] = row.act;
        scanner::rule copy = row;
        copy.act = recorder_of[static_cast<std::size_t>(row.number)];
        r->rows.push_back(copy);
    }
    r->set.rules = r->rows;
    r->set.conditions = program.conditions;
    r->original_ends = program.end_of_input;
    r->set.end_of_input = end_recorders;
    return *r;
}

scan_result scan(const recording_rules &rules, std::string_view input, std::size_t chunk,
                 int condition, FILE *sink) {
    start(rules, sink);
    yy_input = &feed_source;
    the_feed = feed{};
    the_feed.chunk = chunk;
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

scan_result scan_stream(const recording_rules &rules, FILE *stream, FILE *sink) {
    start(rules, sink);
    yyin = stream;
    yy_input = &observed_default_source;
    scan_result r;
    run_scan(r);
    return r;
}

FILE *output_file() {
    // One file for all: the output stays bound to it until the next scan
    // and is flushed once more at exit, so it is never closed.
    static FILE *f = std::tmpfile();
    if (f == nullptr) throw std::runtime_error("tmpfile");
    output::flush();
    std::fflush(f);
    if (ftruncate(fileno(f), 0) != 0) throw std::runtime_error("ftruncate");
    std::rewind(f);
    return f;
}

std::string contents(FILE *file) {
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
