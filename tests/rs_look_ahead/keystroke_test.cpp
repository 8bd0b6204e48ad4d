// The keystroke scanner in-process: one call of rslex per keystroke string in
// `buffer`, the keystroke output in `buffer1`, a newline written straight to
// standard output.
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "bytes.hpp"
#include "cnvrt/rs_look_ahead/rs_d8_c.hpp"
#include "cnvrt/rs_look_ahead/sub_rs.hpp"
#include "cnvrt/scanner/output.hpp"
#include "model.hpp"

namespace {

using cnvrt::test::hex;

// What reaches standard output while `fn` runs.
template <class F> std::string written_by(F fn) {
    std::fflush(stdout);
    FILE *tmp = std::tmpfile();
    if (tmp == nullptr) {
        ADD_FAILURE() << "no temporary file";
        return {};
    }
    const int saved = dup(STDOUT_FILENO);
    dup2(fileno(tmp), STDOUT_FILENO);
    fn();
    cnvrt::output::flush();
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::rewind(tmp);
    std::string s;
    for (int c; (c = std::fgetc(tmp)) != EOF;)
        s += static_cast<char>(c);
    std::fclose(tmp);
    return s;
}

std::string text(const char (&s)[3]) {
    return std::string(s, strnlen(s, sizeof s));
}

struct call_result {
    int returned = -1;
    std::string buffer_after; // should be empty
    std::string appended;     // the keystroke output
};

// One call of rslex with the keystroke string `s`, as the driver makes it.
call_result call(std::string_view s) {
    call_result r;
    std::memcpy(buffer, s.data(), s.size());
    buffer[s.size()] = '\0';
    buffer1[0] = '\0';
    r.returned = rslex();
    r.buffer_after = text(buffer);
    r.appended = text(buffer1);
    return r;
}

struct edge_case {
    std::string_view keys;
    std::string_view appended; // in hex
    std::string_view echoed;   // in hex
};

const edge_case edge_cases[] = {
    {"k", "b3", ""},     {"K", "b4", ""},     {"h", "d8", ""},     {"H", "a3", ""},
    {"M", "a2", ""},     {"z", "a1", ""},     {"_", "e8", ""},     {"i", "db", ""},
    {"A", "da", ""},     {"Q", "51", ""},     {"a", "a4", ""},     {"ai", "a6", ""},
    {"aA", "a5", ""},    {"aq", "aa", ""},    {"ak", "a4 b3", ""}, {"aa", "a4 a4", ""},
    {"a_", "a4 e8", ""}, {"aH", "a4 a3", ""}, {"aQ", "a4 51", ""}, {"a\n", "a4", "0a"},
    {"\n", "", "0a"},    {"Z", "5a", ""},     {"L", "4c", ""},     {"V", "56", ""},
    {"Y", "59", ""},     {" ", "20", ""},     {"7", "37", ""},     {"\xe8", "e8", ""},
    {"\xff", "ff", ""},  {"", "", ""},
};

TEST(rslex, one_call_per_keystroke_string) {
    for (const edge_case &e : edge_cases) {
        SCOPED_TRACE("keystroke string " + hex(e.keys));
        call_result r;
        const std::string echoed = written_by([&] { r = call(e.keys); });
        EXPECT_EQ(r.returned, 0);
        EXPECT_EQ(hex(r.buffer_after), "");
        EXPECT_EQ(hex(r.appended), e.appended);
        EXPECT_EQ(hex(echoed), e.echoed);
    }
}

TEST(rslex, no_pairing_across_calls) {
    call_result first, second;
    const std::string echoed = written_by([&] {
        first = call("a");
        second = call("i");
    });
    EXPECT_EQ(hex(first.appended), "a4");
    EXPECT_EQ(hex(second.appended), "db");
    EXPECT_EQ(hex(echoed), "");
}

// Every keystroke string the driver hands over: each byte but NUL alone, and
// 'a' followed by each byte but NUL. (No assertion runs while standard output
// is diverted: its report would land in the file.)
TEST(rslex, every_keystroke_string_against_the_model) {
    std::vector<std::string> strings;
    for (int after_a = 0; after_a < 2; ++after_a)
        for (int b = 1; b < 256; ++b) {
            std::string keys(after_a ? "a" : "");
            keys += static_cast<char>(b);
            strings.push_back(keys);
        }
    std::vector<call_result> got;
    const std::string echoed = written_by([&] {
        for (const std::string &keys : strings)
            got.push_back(call(keys));
    });
    std::string want_echoed;
    for (std::size_t i = 0; i < strings.size(); ++i) {
        const rs_model::keystroke_result want = rs_model::keystroke(strings[i]);
        want_echoed += want.echoed;
        EXPECT_EQ(got[i].returned, 0) << hex(strings[i]);
        EXPECT_EQ(hex(got[i].buffer_after), "") << hex(strings[i]);
        EXPECT_EQ(hex(got[i].appended), hex(want.appended)) << hex(strings[i]);
    }
    EXPECT_EQ(hex(echoed), hex(want_echoed));
}

} // namespace
