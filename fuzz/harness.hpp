// What the fuzz targets share: running the yy scanner over one input through
// its default input source, on the plain engine and with the accelerator,
// catching its output in memory, and reporting a failed property with a
// reproducer before aborting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/scanner.hpp"

namespace cnvrt::fuzz {

// Where the output block points between inputs, so that the flush at exit
// never meets a closed stream.
inline FILE *idle_sink() {
    static FILE *sink = std::fopen("/dev/null", "w");
    if (sink == nullptr) std::abort();
    return sink;
}

// Bytes caught from a stream opened on memory.
struct caught {
    char *data = nullptr;
    std::size_t size = 0;
    FILE *stream = nullptr;

    caught() : stream(open_memstream(&data, &size)) {
        if (stream == nullptr) std::abort();
    }
    caught(const caught &) = delete;
    caught &operator=(const caught &) = delete;
    // The bytes so far: the output block and the stream both flushed.
    std::string bytes() {
        output::flush();
        return std::string(data, size);
    }
    std::size_t length() {
        output::flush();
        return size;
    }
    std::string_view since(std::size_t start) {
        output::flush();
        return std::string_view(data + start, size - start);
    }
    ~caught() {
        output::flush();
        output::bind(idle_sink());
        std::fclose(stream);
        std::free(data);
    }
};

// Runs the scanner with `rules` over `input` as a program would over its
// standard input: a fresh start, `yyin` a stream on the bytes, `yyout` the
// sink. Switching the rule set makes the engine rebuild its automaton.
inline void scan(const scanner::rule_set &rules, std::string_view input, FILE *sink) {
    static char empty[1];
    yy_rules = &rules;
    yy_reset();
    FILE *in =
        fmemopen(input.empty() ? empty : const_cast<char *>(input.data()), input.size(), "r");
    if (in == nullptr) std::abort();
    yyin = in;
    yyout = sink;
    output::out.deliver = &output::to_file;
    yylex();
    output::flush();
    output::bind(idle_sink());
    std::fclose(in);
    yyin = nullptr;
    yyout = nullptr;
}

inline std::string convert(const scanner::rule_set &rules, std::string_view input) {
    caught out;
    scan(rules, input, out.stream);
    return out.bytes();
}

inline std::string hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (!s.empty()) s += ' ';
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Reports a property that failed, with the bytes needed to reproduce it
// ("label: hex" lines), and aborts so that the fuzzer keeps the input.
[[noreturn]] inline void
fail(const char *what, std::initializer_list<std::pair<const char *, std::string_view>> parts) {
    output::flush();
    std::fprintf(stderr, "property failed: %s\n", what);
    for (const auto &[label, bytes] : parts)
        std::fprintf(stderr, "  %s (%zu bytes): %s\n", label, bytes.size(), hex(bytes).c_str());
    std::fflush(stderr);
    std::abort();
}

// Runs `scan` once on the plain engine alone (CNVRT_ACCELERATOR=none, read
// when a scan starts) and once as the programs run, accelerator and all.
template <class scan> void with_plain_engine(bool plain, scan &&run) {
    if (plain) setenv("CNVRT_ACCELERATOR", "none", 1);
    run();
    if (plain) unsetenv("CNVRT_ACCELERATOR");
}

// The output of `rules` over `input`, the same on the plain engine as with
// the accelerator.
inline std::string convert_checked(const scanner::rule_set &rules, std::string_view input) {
    std::string plain, fast;
    with_plain_engine(true, [&] { plain = convert(rules, input); });
    with_plain_engine(false, [&] { fast = convert(rules, input); });
    if (plain != fast)
        fail("the plain engine and the accelerator differ",
             {{"input", input}, {"plain engine", plain}, {"accelerator", fast}});
    return fast;
}

// Fails unless `got` is what the reference model gives for `input`.
inline void check_model(std::string_view input, std::string_view got, std::string_view want) {
    if (got != want)
        fail("the rules and the reference model differ",
             {{"input", input}, {"rules", got}, {"model", want}});
}

// Converting text whole gives the same bytes as converting it in pieces cut
// after newlines and joining the outputs: neither converter carries anything
// across a newline.
inline void check_line_aligned(const scanner::rule_set &rules, std::string_view input,
                               const std::string &whole) {
    std::string joined;
    std::size_t start = 0;
    while (start < input.size()) {
        std::size_t end = input.find('\n', start);
        end = end == std::string_view::npos ? input.size() : end + 1;
        joined += convert(rules, input.substr(start, end - start));
        start = end;
    }
    if (joined != whole)
        fail("whole and line-aligned pieces differ",
             {{"input", input}, {"whole", whole}, {"pieces", joined}});
}

// Whether `s` is UTF-8: no stray or missing continuation byte, no overlong
// form, no surrogate, nothing above U+10FFFF.
inline bool valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int more;
        char32_t cp, least;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            more = 1, cp = b & 0x1F, least = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2, cp = b & 0x0F, least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3, cp = b & 0x07, least = 0x10000;
        } else {
            return false;
        }
        for (int k = 1; k <= more; ++k) {
            if (i + static_cast<std::size_t>(k) >= s.size()) return false;
            const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) return false;
            cp = cp << 6 | (c & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

} // namespace cnvrt::fuzz
