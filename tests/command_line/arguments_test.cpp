// The command line of each program, in one table: --help, --version, file
// names read in order as one stream (what is pending at the end of one file
// goes on into the next, as through cat), '-' for standard input, files
// that cannot be read among good ones, unknown options, '--', and the help
// that cannot be written.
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

// What each program reads: two pieces whose join holds something that
// either piece alone would end differently, and a third text.
struct program_texts {
    const char *name;
    std::string (*program)();
    std::string first, second, third;
};

const program_texts programs[] = {
    // A consonant at the end of the first file takes the vowel sign that
    // begins the second.
    {"iscii_to_roman", iscii_to_roman, "\xC6\xCC\xD7\xE8\xC2", "\xE1 \xB3\xDA\xB5\n",
     "abc \xA4\xA2\n"},
    // A consonant waiting for its vowel at the end of the first file.
    {"roman_to_iscii", roman_to_iscii, "namask", "Ara kamala\n", "@word rAm\n"},
    // An 'a' at the end of the first file pairs with the 'i' of the second.
    {"rs_look_ahead", rs_look_ahead, "ka", "ik\n", "aA\n"},
    // A UTF-8 character cut between the two files, and a consonant whose
    // nukta begins the second.
    {"utf8_to_roman", utf8_to_roman, "\xE0\xA4\x95\xE0\xA4", "\xBE \xE0\xA4\x9C", "\xE0\xA4\xBC\n"},
    // A consonant waiting for its vowel at the end of the first file, which
    // also ends in front of UTF-8 copied as it is (a short run and one of 66
    // bytes), and a run cut between the second file and the third.
    {"roman_to_utf8", roman_to_utf8,
     "xuniyA\xE0\xA5\xA4 k\xE0\xA5\xA4\xE0\xA5\xA4\xE0\xA5\xA4\xE0\xA5\xA4\xE0\xA5\xA4\xE0\xA5\xA4"
     "\xE0\xA5\xA4\xE0\xA5\xA4\xE0\xA5\xA4\xE0\xA5\xA4\xE0\xA5\xA4\xE0\xA5\xA4\xE0\xA5\xA4\xE0\xA5"
     "\xA4\xE0\xA5\xA4\xE0\xA5\xA4\xE0\xA5\xA4\xE0\xA5\xA4\xE0\xA5\xA4\xE0\xA5\xA4\xE0\xA5\xA4"
     "\xE0\xA5\xA4 namask",
     "Ara kamalak\xE0\xA5", "\xA4@word rAm \xC3\xA9\n"},
};

// Files in a folder of their own: first, second, third, and one named "-x".
struct files {
    fs::path dir;
    // Each case has a folder of its own: ctest runs the cases side by side.
    files(const program_texts &p, const char *case_name) {
        dir = fs::path(testing::TempDir()) / ("cnvrt_args_" + std::string(p.name) + "_" +
                                              case_name + "_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "folder");
        write("first", p.first);
        write("second", p.second);
        write("third", p.third);
        write("-x", p.third);
    }
    ~files() { fs::remove_all(dir); }
    void write(const char *name, const std::string &bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
};

enum class want_out {
    converted, // the program's output for `converts`, as from standard input
    usage,     // the usage
    version,   // the version
    nothing,
};

struct arguments_case {
    const char *name;
    std::vector<std::string> args;     // in the files' folder
    std::string standard_input;        // "first", "second" and "third" name the texts
    std::vector<std::string> converts; // the texts whose join is converted
    want_out out;
    int exit_status;
    std::string err; // "%p" stands for the program's name
    output_to stdout_to = output_to::pipe;
};

const arguments_case cases[] = {
    {"help", {"--help"}, "first", {}, want_out::usage, 0, ""},
    {"help_among_operands", {"first", "--help", "second"}, "", {}, want_out::usage, 0, ""},
    {"version", {"--version"}, "first", {}, want_out::version, 0, ""},
    {"one_file", {"first"}, "third", {"first"}, want_out::converted, 0, ""},
    {"two_files_one_stream",
     {"first", "second"},
     "third",
     {"first", "second"},
     want_out::converted,
     0,
     ""},
    {"standard_input_between_files",
     {"third", "-", "second"},
     "first",
     {"third", "first", "second"},
     want_out::converted,
     0,
     ""},
    {"no_operand_reads_standard_input", {}, "first", {"first"}, want_out::converted, 0, ""},
    {"dashes_alone_read_standard_input", {"--"}, "third", {"third"}, want_out::converted, 0, ""},
    {"missing_file_among_good_ones",
     {"first", "missing", "second"},
     "",
     {"first", "second"},
     want_out::converted,
     2,
     "%p: missing: No such file or directory\n"},
    {"missing_files_each_reported",
     {"missing", "third", "gone"},
     "",
     {"third"},
     want_out::converted,
     2,
     "%p: missing: No such file or directory\n%p: gone: No such file or directory\n"},
    {"directory_among_good_ones",
     {"first", "folder", "second"},
     "",
     {"first", "second"},
     want_out::converted,
     2,
     "%p: folder: Is a directory\n"},
    {"unknown_option",
     {"-x", "first"},
     "third",
     {},
     want_out::nothing,
     2,
     "%p: unknown option '-x'\nTry '%p --help'.\n"},
    {"unknown_long_option",
     {"first", "--frob"},
     "third",
     {},
     want_out::nothing,
     2,
     "%p: unknown option '--frob'\nTry '%p --help'.\n"},
    {"dashes_before_a_file_named_like_an_option",
     {"--", "-x", "first"},
     "",
     {"third", "first"},
     want_out::converted,
     0,
     ""},
    {"help_to_a_full_disk",
     {"--help"},
     "",
     {},
     want_out::nothing,
     2,
     "%p: write error: No space left on device\n",
     output_to::dev_full},
    {"version_to_a_full_disk",
     {"--version"},
     "",
     {},
     want_out::nothing,
     2,
     "%p: write error: No space left on device\n",
     output_to::dev_full},
    {"help_to_a_closed_output",
     {"--help"},
     "",
     {},
     want_out::nothing,
     2,
     "%p: write error: Bad file descriptor\n",
     output_to::closed},
};

std::string text(const program_texts &p, const std::string &name) {
    if (name == "first") return p.first;
    if (name == "second") return p.second;
    if (name == "third") return p.third;
    return "";
}

std::string with_name(std::string s, const std::string &program) {
    for (std::size_t at; (at = s.find("%p")) != std::string::npos;)
        s.replace(at, 2, program);
    return s;
}

struct param {
    const program_texts *program;
    const arguments_case *c;
};

void PrintTo(const param &p, std::ostream *os) {
    *os << p.program->name << "/" << p.c->name;
}

std::vector<param> params() {
    std::vector<param> all;
    for (const auto &p : programs)
        for (const auto &c : cases)
            all.push_back({&p, &c});
    return all;
}

class arguments : public testing::TestWithParam<param> {};

} // namespace

TEST_P(arguments, as_a_user_expects) {
    const program_texts &p = *GetParam().program;
    const arguments_case &c = *GetParam().c;
    const files f(p, c.name);
    run_options o;
    o.args = c.args;
    o.cwd = f.dir.string();
    o.input = text(p, c.standard_input);
    o.stdout_to = c.stdout_to;
    const run_result r = run(p.program(), o);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_status, c.exit_status);
    EXPECT_EQ(r.err, with_name(c.err, p.name));
    switch (c.out) {
    case want_out::converted: {
        std::string joined;
        for (const auto &name : c.converts)
            joined += text(p, name);
        EXPECT_EQ(hex(r.out), hex(run(p.program(), joined).out));
        break;
    }
    case want_out::usage:
        EXPECT_EQ(r.out.rfind("Usage: " + std::string(p.name) + " [OPTION]... [FILE]...\n", 0), 0u)
            << r.out;
        EXPECT_NE(r.out.find("--version"), std::string::npos) << r.out;
        break;
    case want_out::version:
        EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
                  std::string(p.name) + " (cnvrt) " CNVRT_VERSION "\n");
        break;
    case want_out::nothing:
        EXPECT_EQ(r.out, "");
        break;
    }
}

// The texts show what they are meant to: the join of the first two is not
// what the two converted apart would give.
TEST(arguments_fixture, first_two_texts_carry_over_their_boundary) {
    for (const auto &p : programs) {
        SCOPED_TRACE(p.name);
        EXPECT_NE(hex(run(p.program(), p.first + p.second).out),
                  hex(run(p.program(), p.first).out + run(p.program(), p.second).out));
    }
}

INSTANTIATE_TEST_SUITE_P(table, arguments, testing::ValuesIn(params()),
                         [](const testing::TestParamInfo<param> &i) {
                             return std::string(i.param.program->name) + "_" + i.param.c->name;
                         });
