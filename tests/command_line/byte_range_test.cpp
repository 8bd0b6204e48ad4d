// --skip-bytes and --read-bytes of the four converters: the output is the
// program's output for the bytes of the joined input from the skip on, at
// most the count read, whatever the input is made of (files, a file as
// standard input, a pipe, a mix) and wherever the range begins and ends
// (inside a file, across the join of two, past the end). Bad counts are
// refused before anything is read.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "process.hpp"

namespace fs = std::filesystem;
using namespace cnvrt::test;

namespace {

std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A text of each converter's input, longer than several reads (8192 bytes),
// so that a range is cut inside a read and bytes skipped in a pipe take
// more than one: ISCII letter runs, their Roman form, its UTF-8 form.
struct converter {
    const char *name;
    std::string (*program)();
    std::string text;
};

const std::vector<converter> &converters() {
    static const std::vector<converter> all = [] {
        const std::string iscii = read_file(fs::path(data_dir()) / "iscii_to_roman/letter_runs.in");
        const std::string roman = run(iscii_to_roman(), iscii).out;
        const std::string utf8 = run(roman_to_utf8(), roman).out;
        return std::vector<converter>{{"iscii_to_roman", iscii_to_roman, iscii},
                                      {"roman_to_iscii", roman_to_iscii, roman},
                                      {"utf8_to_roman", utf8_to_roman, utf8},
                                      {"roman_to_utf8", roman_to_utf8, roman}};
    }();
    return all;
}

// How the input reaches the program: the text cut in two at `cut` bytes.
enum class source {
    two_files,      // first second
    file_on_stdin,  // < whole (a regular file: skipped bytes are sought over)
    pipe,           // the whole text down a pipe (skipped bytes are read)
    file_then_pipe, // first -, with the second part down the pipe
};

struct range_case {
    const char *name;
    long skip;   // -1: no --skip-bytes; past the end is fine
    long length; // -1: no --read-bytes
};

// Positions are fractions of the text's size or offsets from the cut, so
// that every converter's text is cut the same way.
constexpr long cut_at = 20001;
const range_case cases[] = {
    {"neither", -1, -1},
    {"nothing_read", 0, 0},
    {"skip_one", 1, -1},
    {"skip_to_the_cut", cut_at, -1},
    {"one_byte_on_each_side_of_the_cut", cut_at - 1, 2},
    {"across_the_cut_and_several_reads", 3, 40000},
    {"read_only", -1, 8193},
    {"inside_the_first_part", 8191, 8194},
    {"inside_the_second_part", cut_at + 9000, 17},
    {"more_than_there_is", 100, 10000000},
    {"skip_past_the_end", 10000000, 5},
};

struct param {
    const converter *c;
    source from;
    const range_case *r;
};

std::string source_name(source s) {
    switch (s) {
    case source::two_files:
        return "two_files";
    case source::file_on_stdin:
        return "file_on_stdin";
    case source::pipe:
        return "pipe";
    case source::file_then_pipe:
        return "file_then_pipe";
    }
    return "";
}

std::vector<param> params() {
    std::vector<param> all;
    for (const auto &c : converters())
        for (source s :
             {source::two_files, source::file_on_stdin, source::pipe, source::file_then_pipe})
            for (const auto &r : cases)
                all.push_back({&c, s, &r});
    return all;
}

class byte_range : public testing::TestWithParam<param> {};

} // namespace

TEST_P(byte_range, converts_the_bytes_of_the_range) {
    const converter &c = *GetParam().c;
    const range_case &r = *GetParam().r;
    const std::string &text = c.text;
    ASSERT_GT(text.size(), static_cast<std::size_t>(cut_at + 9017));
    const fs::path dir = fs::path(testing::TempDir()) / ("cnvrt_range_" + std::string(c.name) +
                                                         "_" + source_name(GetParam().from) + "_" +
                                                         r.name + "_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "first", std::ios::binary) << text.substr(0, cut_at);
    std::ofstream(dir / "second", std::ios::binary) << text.substr(cut_at);
    std::ofstream(dir / "whole", std::ios::binary) << text;

    run_options o;
    o.cwd = dir.string();
    if (r.skip >= 0) o.args.push_back("--skip-bytes=" + std::to_string(r.skip));
    if (r.length >= 0) o.args.insert(o.args.end(), {"--read-bytes", std::to_string(r.length)});
    switch (GetParam().from) {
    case source::two_files:
        o.args.insert(o.args.end(), {"first", "second"});
        break;
    case source::file_on_stdin:
        o.stdin_path = (dir / "whole").string();
        break;
    case source::pipe:
        o.input = text;
        break;
    case source::file_then_pipe:
        o.args.insert(o.args.end(), {"first", "-"});
        o.input = text.substr(cut_at);
        break;
    }
    const run_result got = run(c.program(), o);
    fs::remove_all(dir);

    const std::size_t from = std::min<std::size_t>(r.skip < 0 ? 0 : r.skip, text.size());
    const std::size_t count = r.length < 0 ? std::string::npos : r.length;
    const run_result want = run(c.program(), text.substr(from, count));
    ASSERT_FALSE(got.timed_out);
    EXPECT_EQ(got.signal, 0);
    EXPECT_EQ(got.exit_status, 0);
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(hex(got.out), hex(want.out));
}

INSTANTIATE_TEST_SUITE_P(table, byte_range, testing::ValuesIn(params()),
                         [](const testing::TestParamInfo<param> &i) {
                             return std::string(i.param.c->name) + "_" + source_name(i.param.from) +
                                    "_" + i.param.r->name;
                         });

// Counts that are not a number of bytes: the reason, nothing read, exit 2.
TEST(byte_range_counts, refused_before_anything_is_read) {
    struct bad {
        std::vector<std::string> args;
        std::string reason;
    };
    const bad cases[] = {
        {{"--skip-bytes", "x"}, "option '--skip-bytes' takes a number of bytes, not 'x'"},
        {{"--skip-bytes=-1"}, "option '--skip-bytes' takes a number of bytes, not '-1'"},
        {{"--read-bytes="}, "option '--read-bytes' takes a number of bytes, not ''"},
        {{"--read-bytes", "12k"}, "option '--read-bytes' takes a number of bytes, not '12k'"},
        {{"--read-bytes", "18446744073709551615"},
         "option '--read-bytes' takes a number of bytes, not '18446744073709551615'"},
        {{"--skip-bytes"}, "option '--skip-bytes' needs a value (N)"},
    };
    for (const auto &c : converters())
        for (const bad &b : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + b.args[0]);
            run_options o;
            o.args = b.args;
            o.input = "ka\n";
            const run_result r = run(c.program(), o);
            EXPECT_EQ(r.exit_status, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err,
                      std::string(c.name) + ": " + b.reason + "\nTry '" + c.name + " --help'.\n");
        }
}

// The largest count there is reads everything; the usage names both.
TEST(byte_range_counts, largest_count_and_usage) {
    for (const auto &c : converters()) {
        SCOPED_TRACE(c.name);
        run_options o;
        o.args = {"--read-bytes", "18446744073709551614", "--skip-bytes", "0"};
        o.input = c.text;
        EXPECT_EQ(hex(run(c.program(), o).out), hex(run(c.program(), c.text).out));
        o = {};
        o.args = {"--help"};
        const std::string usage = run(c.program(), o).out;
        EXPECT_NE(usage.find("--skip-bytes N"), std::string::npos) << usage;
        EXPECT_NE(usage.find("--read-bytes N"), std::string::npos) << usage;
    }
}
