// The script that roman_to_utf8 writes, as its command line names it, in one
// table: each script by its English name and its ISO 15924 code, in any
// case, as "--script NAME" and "--script=NAME", among file names, the last
// one given winning; and the names it refuses (unknown, empty, missing, an
// option taken for a value), each with the list of names and exit status 2.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "cnvrt/utf8/script_tables.hpp"
#include "process.hpp"

namespace fs = std::filesystem;
using namespace cnvrt::test;

namespace {

// KA of the script, as the Roman "ka" writes it: every block has it at the
// same offset.
std::string ka(int script) {
    const char32_t cp = cnvrt::utf8::scripts[static_cast<std::size_t>(script)].block + 0x15;
    std::string s;
    s += static_cast<char>(0xE0 | cp >> 12);
    s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
    return s;
}

const std::string refused_list = "; --script takes one of: devanagari (deva), bengali (beng), "
                                 "gurmukhi (guru), gujarati (gujr), oriya (orya), tamil (taml), "
                                 "telugu (telu), kannada (knda), malayalam (mlym)";

struct script_case {
    std::string name;
    std::vector<std::string> args; // "file" names a file holding "ka\n"
    int script = -1;               // the script written; -1: refused
    std::string err;               // for a refusal
};

std::string upper(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::vector<script_case> cases() {
    std::vector<script_case> all = {
        {"no_option_devanagari", {}, 0, ""},
        {"mixed_case_name", {"--script", "GurMukhi"}, 2, ""},
        {"mixed_case_code", {"--script=tAmL"}, 5, ""},
        {"the_last_one_wins", {"--script", "beng", "--script=knda"}, 7, ""},
        {"among_file_names", {"file", "--script", "mlym", "file"}, 8, ""},
        {"unknown_name", {"--script", "hindi"}, -1, "unknown script 'hindi'" + refused_list},
        {"unknown_code", {"--script=latn", "file"}, -1, "unknown script 'latn'" + refused_list},
        {"empty_value", {"--script="}, -1, "unknown script ''" + refused_list},
        {"an_option_is_no_name",
         {"--script", "--help"},
         -1,
         "unknown script '--help'" + refused_list},
        {"refused_before_help",
         {"--script", "xx", "--help"},
         -1,
         "unknown script 'xx'" + refused_list},
        {"a_good_name_does_not_save_a_bad_one",
         {"--script", "xx", "--script", "deva"},
         -1,
         "unknown script 'xx'" + refused_list},
        {"missing_value", {"file", "--script"}, -1, "option '--script' needs a value (NAME)"},
        {"no_abbreviation", {"--scr", "deva"}, -1, "unknown option '--scr'"},
        {"no_longer_name", {"--scripts=deva"}, -1, "unknown option '--scripts=deva'"},
        {"no_short_option", {"-s", "deva"}, -1, "unknown option '-s'"},
    };
    for (int s = 0; s < cnvrt::utf8::script_count; ++s) {
        const auto &info = cnvrt::utf8::scripts[static_cast<std::size_t>(s)];
        const std::string name(info.name), iso(info.iso);
        all.push_back({name, {"--script", name}, s, ""});
        all.push_back({iso + "_joined", {"--script=" + iso}, s, ""});
        all.push_back({iso + "_upper", {"--script", upper(iso)}, s, ""});
    }
    return all;
}

void PrintTo(const script_case &c, std::ostream *os) {
    *os << c.name;
}

class script_option : public testing::TestWithParam<script_case> {};

} // namespace

TEST_P(script_option, writes_the_script_named_or_refuses) {
    const script_case &c = GetParam();
    const fs::path dir =
        fs::path(testing::TempDir()) / ("cnvrt_script_" + c.name + "_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "file", std::ios::binary) << "ka\n";
    run_options o;
    o.args = c.args;
    o.cwd = dir.string();
    o.input = "ka\n";
    const run_result r = run(roman_to_utf8(), o);
    fs::remove_all(dir);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0);
    if (c.script < 0) {
        EXPECT_EQ(r.exit_status, 2);
        EXPECT_EQ(r.err, "roman_to_utf8: " + c.err + "\nTry 'roman_to_utf8 --help'.\n");
        EXPECT_EQ(r.out, "") << "nothing is read";
        return;
    }
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Standard input, or each file named: "ka" and a newline, in the script.
    std::size_t files = 0;
    for (const std::string &a : c.args)
        files += a == "file";
    std::string want;
    for (std::size_t k = 0; k < std::max<std::size_t>(files, 1); ++k)
        want += ka(c.script) + "\n";
    EXPECT_EQ(hex(r.out), hex(want));
}

INSTANTIATE_TEST_SUITE_P(table, script_option, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<script_case> &i) { return i.param.name; });

// The usage names the option and every script it takes.
TEST(script_option, in_the_usage) {
    run_options o;
    o.args = {"--help"};
    const run_result r = run(roman_to_utf8(), o);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_NE(r.out.find("\n      --script NAME  "), std::string::npos) << r.out;
    for (const auto &info : cnvrt::utf8::scripts) {
        EXPECT_NE(r.out.find(std::string(info.name)), std::string::npos) << info.name;
        EXPECT_NE(r.out.find(std::string(info.iso)), std::string::npos) << info.iso;
    }
    std::size_t start = 0;
    while (start < r.out.size()) {
        const std::size_t end = r.out.find('\n', start);
        EXPECT_LE(end - start, 80u) << r.out.substr(start, end - start);
        start = end + 1;
    }
}
