// Microbenchmarks of the engine without process start-up and without the
// costs of reading and writing files:
//
//   match/<program>  the automaton alone: build_automaton from the program's rows,
//                    then cut an in-memory text into tokens with
//                    longest_match, every token in INITIAL;
//   scan/<program>   the whole scanner with the program's actions, reading
//                    the text from memory through the input-source hook and
//                    writing to /dev/null.
//
// The texts are the files named by CNVRT_BENCH_ISCII and CNVRT_BENCH_ROMAN
// (the corpus that bench/make_corpus writes), or else the bundled samples,
// repeated to 4 MiB. Throughput is given per input byte.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "cnvrt/iscii_to_roman/rules.hpp"
#include "cnvrt/roman_to_iscii/rules.hpp"
#include "cnvrt/rs_look_ahead/rs_d8_c.hpp"
#include "cnvrt/rs_look_ahead/sub_rs.hpp"
#include "cnvrt/scanner/automaton.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/scanner.hpp"

const cnvrt::scanner::rule_set *yy_rules = &cnvrt::iscii_to_roman::rules;
int yywrap() {
    return 1;
}

namespace {

constexpr std::size_t text_size = 4 << 20;

std::string load(const char *variable, const char *sample) {
    const char *named = std::getenv(variable);
    std::ifstream f(named && *named ? named : sample, std::ios::binary);
    std::string s{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    if (s.empty()) {
        std::fprintf(stderr, "matcher_bench: no text in %s\n", named ? named : sample);
        std::exit(1);
    }
    std::string text;
    text.reserve(text_size + s.size());
    while (text.size() < text_size)
        text += s;
    text.resize(text_size);
    return text;
}

const std::string &iscii_text() {
    static const std::string t = load("CNVRT_BENCH_ISCII", CNVRT_SAMPLES "/sample.isc");
    return t;
}
const std::string &roman_text() {
    static const std::string t = load("CNVRT_BENCH_ROMAN", CNVRT_SAMPLES "/sample.rom");
    return t;
}

void match(benchmark::State &state, const cnvrt::scanner::rule_set &rules,
           const std::string &text) {
    static auto tables = std::make_unique<cnvrt::scanner::automaton>();
    if (!cnvrt::scanner::build_automaton(rules, *tables)) std::exit(1);
    const char *const end = text.data() + text.size(); // a NUL follows
    std::size_t tokens = 0;
    for (auto _ : state) {
        unsigned rules_seen = 0;
        for (const char *p = text.data(); p < end;) {
            const cnvrt::scanner::match m = cnvrt::scanner::longest_match(
                *tables, cnvrt::scanner::INITIAL, p, static_cast<std::size_t>(end - p));
            p += m.length;
            rules_seen += static_cast<unsigned>(m.rule);
            ++tokens;
        }
        benchmark::DoNotOptimize(rules_seen);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["bytes/token"] = benchmark::Counter(
        static_cast<double>(state.iterations() * text.size()) / static_cast<double>(tokens));
}

// The input source of the scan benchmarks: the text, in blocks as large as
// the scanner asks for.
const std::string *source = nullptr;
std::size_t source_pos = 0;

std::size_t from_memory(char *buf, std::size_t max) {
    const std::size_t n = std::min(max, source->size() - source_pos);
    std::memcpy(buf, source->data() + source_pos, n);
    source_pos += n;
    return n;
}

FILE *null_stream() {
    static FILE *f = std::fopen("/dev/null", "w");
    return f;
}

void scan(benchmark::State &state, const cnvrt::scanner::rule_set &rules, const std::string &text) {
    yy_reset();
    yy_rules = &rules;
    yyout = null_stream();
    yy_input = &from_memory;
    source = &text;
    for (auto _ : state) {
        source_pos = 0;
        yylex();
        cnvrt::output::drain();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void scan_keystrokes(benchmark::State &state) {
    const std::string &text = roman_text();
    cnvrt::rs_look_ahead::reset_scanner();
    rsout = null_stream(); // the scanner binds the output to it at its first call
    cnvrt::output::bind(null_stream());
    sub_rs_reset();
    for (auto _ : state) {
        for (const char c : text)
            sub_rs(c);
        cnvrt::output::drain();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void match_iscii_to_roman(benchmark::State &s) {
    match(s, cnvrt::iscii_to_roman::rules, iscii_text());
}
void match_roman_to_iscii(benchmark::State &s) {
    match(s, cnvrt::roman_to_iscii::rules, roman_text());
}
void match_rs_look_ahead(benchmark::State &s) {
    match(s, cnvrt::rs_look_ahead::rules, roman_text());
}
void scan_iscii_to_roman(benchmark::State &s) {
    scan(s, cnvrt::iscii_to_roman::rules, iscii_text());
}
void scan_roman_to_iscii(benchmark::State &s) {
    scan(s, cnvrt::roman_to_iscii::rules, roman_text());
}

} // namespace

BENCHMARK(match_iscii_to_roman)->Name("match/iscii_to_roman")->Unit(benchmark::kMillisecond);
BENCHMARK(match_roman_to_iscii)->Name("match/roman_to_iscii")->Unit(benchmark::kMillisecond);
BENCHMARK(match_rs_look_ahead)->Name("match/rs_look_ahead")->Unit(benchmark::kMillisecond);
BENCHMARK(scan_iscii_to_roman)->Name("scan/iscii_to_roman")->Unit(benchmark::kMillisecond);
BENCHMARK(scan_roman_to_iscii)->Name("scan/roman_to_iscii")->Unit(benchmark::kMillisecond);
BENCHMARK(scan_keystrokes)->Name("scan/rs_look_ahead")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
