// rs_look_ahead as a whole program: what each input byte writes, by the byte
// before it; every byte value and every pair of byte values against the
// model; read and write failures.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "model.hpp"
#include "process.hpp"

namespace fs = std::filesystem;
using namespace cnvrt::test;

namespace {

// "a4 08 a6" -> the three bytes.
std::string bytes(std::string_view hexes) {
    std::string s;
    for (std::size_t i = 0; i < hexes.size();) {
        if (hexes[i] == ' ') {
            ++i;
            continue;
        }
        s += static_cast<char>(std::stoi(std::string(hexes.substr(i, 2)), nullptr, 16));
        i += 2;
    }
    return s;
}

// The output of each input byte in hex, a bar between bytes.
std::string with_bars(const std::vector<std::string> &parts) {
    std::string s;
    for (std::size_t i = 0; i < parts.size(); ++i)
        s += (i ? " | " : "") + hex(parts[i]);
    return s;
}

run_result converted(const std::string &input) {
    run_result r = run(rs_look_ahead(), input);
    EXPECT_EQ(r.exit_status, 0) << hex(input) << ": " << r.err;
    EXPECT_EQ(r.err, "") << hex(input);
    return r;
}

struct table_case {
    std::string input;
    std::vector<std::string_view> per_byte; // one entry per input byte, in hex
};

using namespace std::string_literals;

const table_case table[] = {
    // 'a' and a vowel letter: that vowel's independent form over the 'a'
    {"aA", {"a4", "08 a5"}},
    {"aE", {"a4", "08 ad"}},
    {"aI", {"a4", "08 a7"}},
    {"aO", {"a4", "08 b1"}},
    {"aU", {"a4", "08 a9"}},
    {"ae", {"a4", "08 ac"}},
    {"ai", {"a4", "08 a6"}},
    {"ao", {"a4", "08 b0"}},
    {"aq", {"a4", "08 aa"}},
    {"au", {"a4", "08 a8"}},
    // 'Q' has no vowel: 'a' then the letter itself
    {"aQ", {"a4", "08 a4 51"}},
    // a run of 'a's keeps the look-ahead open
    {"aa", {"a4", "08 a4 a4"}},
    {"aai", {"a4", "08 a4 a4", "08 a6"}},
    {"aaa", {"a4", "08 a4 a4", "08 a4 a4"}},
    // any other byte after 'a': 'a' again, then the byte by itself; the
    // newline goes ahead of the backspace
    {"a\n", {"a4", "0a 08 a4"}},
    {"a ", {"a4", "08 a4 20"}},
    {"ak", {"a4", "08 a4 b3"}},
    {"a_", {"a4", "08 a4 e8"}},
    {"aH", {"a4", "08 a4 a3"}},
    {"aZ", {"a4", "08 a4 5a"}},
    {"a\xff", {"a4", "08 a4 ff"}},
    {"a\0i"s, {"a4", "08 a4", "db"}},
    // a NUL adds nothing, 0xFF is data and reading goes on after both
    {"\0"s, {""}},
    {"\0k"s, {"", "b3"}},
    {"\xffk", {"ff", "b3"}},
    {"\n", {"0a"}},
    {"k_s", {"b3", "e8", "d7"}},
    // the look-ahead follows only an 'a', and ends after one byte
    {"ia", {"db", "a4"}},
    {"aik", {"a4", "08 a6", "b3"}},
    {"aiu", {"a4", "08 a6", "dd"}},
    // the seven inputs k, a, ak, ai, aa, a + newline, k_s one after another
    {"kaakaiaaa\nk_s",
     {"b3", "a4", "08 a4 a4", "08 a4 b3", "a4", "08 a6", "a4", "08 a4 a4", "08 a4 a4", "0a 08 a4",
      "b3", "e8", "d7"}},
    // the last 'a' stands as written
    {"ka", {"b3", "a4"}},
    {"a", {"a4"}},
    {"", {}},
};

// Each input in full and each of its beginnings: the output of a beginning
// one byte longer adds what that byte writes, at once and behind what came
// before.
TEST(rs_look_ahead, each_byte_writes_its_output_at_once) {
    for (const table_case &t : table) {
        SCOPED_TRACE("input " + hex(t.input));
        ASSERT_EQ(t.per_byte.size(), t.input.size());
        std::vector<std::string> want;
        for (std::string_view w : t.per_byte)
            want.push_back(bytes(w));
        // The model the exhaustive tests rely on agrees with every case.
        EXPECT_EQ(with_bars(rs_model::per_byte(t.input)), with_bars(want)) << "model";

        std::vector<std::string> got;
        std::string before;
        for (std::size_t n = 1; n <= t.input.size(); ++n) {
            const std::string out = converted(t.input.substr(0, n)).out;
            if (out.compare(0, before.size(), before) != 0)
                got.push_back("(takes back earlier output: " + hex(out) + ")");
            else
                got.push_back(out.substr(before.size()));
            before = out;
        }
        EXPECT_EQ(with_bars(got), with_bars(want));
        if (t.input.empty()) {
            EXPECT_EQ(hex(converted("").out), "");
        }
    }
}

// The whole output for `input` against the model, byte by input byte.
void check_against_model(const std::string &input, const std::string &out) {
    const std::vector<std::string> want = rs_model::per_byte(input);
    std::size_t pos = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const std::string &w = want[i];
        if (out.compare(pos, w.size(), w) != 0) {
            ADD_FAILURE() << "input byte " << i << ", " << hex(input.substr(i, 1)) << " after "
                          << (i ? hex(input.substr(i - 1, 1)) : "the start") << ": want " << hex(w)
                          << ", got " << hex(out.substr(pos, w.size() + 3)) << " ...";
            return;
        }
        pos += w.size();
    }
    EXPECT_EQ(pos, out.size()) << "more output: " << hex(out.substr(pos, 16));
}

// Many short inputs in one run: the program remembers only whether the byte
// before was 'a', so a '.' in front of each sets it back to the start.
std::string joined(const std::vector<std::string> &inputs) {
    std::string s;
    for (const std::string &i : inputs)
        s += '.' + i;
    return s;
}

TEST(rs_look_ahead, every_byte_value_alone) {
    std::vector<std::string> inputs;
    for (int b = 0; b < 256; ++b)
        inputs.push_back(std::string(1, static_cast<char>(b)));
    const std::string input = joined(inputs);
    check_against_model(input, converted(input).out);
}

TEST(rs_look_ahead, every_byte_value_after_a) {
    std::vector<std::string> inputs;
    for (int b = 0; b < 256; ++b)
        inputs.push_back(std::string{'a', static_cast<char>(b)});
    const std::string input = joined(inputs);
    check_against_model(input, converted(input).out);
}

TEST(rs_look_ahead, every_pair_of_byte_values) {
    std::vector<std::string> inputs;
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y)
            inputs.push_back(std::string{static_cast<char>(x), static_cast<char>(y)});
    const std::string input = joined(inputs);
    check_against_model(input, converted(input).out);
}

// A file is read a block of 64 KiB at a time; an 'a' at the end of one block
// still pairs with the first byte of the next.
TEST(rs_look_ahead, look_ahead_across_read_blocks) {
    const std::string input = std::string((1 << 16) - 1, 'k') + "ai" + std::string(1 << 16, 'a');
    const fs::path file =
        fs::path(testing::TempDir()) / ("rs_look_ahead_blocks_" + std::to_string(getpid()));
    std::ofstream(file, std::ios::binary) << input;
    run_options o;
    o.stdin_path = file.string();
    const run_result r = run(rs_look_ahead(), o);
    fs::remove(file);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    check_against_model(input, r.out);
}

TEST(rs_look_ahead, read_error_is_not_end_of_input) {
    run_options o;
    o.stdin_path = testing::TempDir(); // a directory: reading it fails
    const run_result r = run(rs_look_ahead(), o);
    EXPECT_EQ(r.err, "input in scanner failed\n");
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(hex(r.out), "");
}

TEST(rs_look_ahead, write_error_fails) {
    run_options o;
    o.input = "kai";
    o.stdout_to = output_to::dev_full;
    const run_result r = run(rs_look_ahead(), o);
    EXPECT_EQ(r.err, "write error: No space left on device\n");
    EXPECT_EQ(r.exit_status, 2);
}

} // namespace
