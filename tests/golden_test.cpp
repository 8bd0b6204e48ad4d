// Whole programs against golden files: tests/<program>/<topic>.in and the
// expected output beside it, <topic>.out; the program's arguments, one a
// line, in <topic>.args where the topic has any.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "process.hpp"

namespace fs = std::filesystem;
using namespace cnvrt::test;

namespace {

// Runs the program once for each ".in" file in the folder, in whatever order the directory
// iterator gives, so no case may depend on another. ASSERT_TRUE returns from this function alone:
// an input with no ".out" beside it ends the remaining cases of its folder, while the other tests
// still run.
void check_folder(const std::string &program, const std::string &folder) {
    const fs::path dir = fs::path(data_dir()) / folder;
    int cases = 0;
    for (const auto &e : fs::directory_iterator(dir)) {
        if (e.path().extension() != ".in") continue;
        fs::path expected = e.path();
        expected.replace_extension(".out");
        ASSERT_TRUE(fs::exists(expected)) << expected;
        run_options o;
        o.input = slurp(e.path());
        fs::path args = e.path();
        args.replace_extension(".args");
        // The file's final newline adds no argument, but a blank line between others passes an
        // empty one.
        if (fs::exists(args)) {
            std::istringstream lines(slurp(args));
            for (std::string arg; std::getline(lines, arg);)
                o.args.push_back(arg);
        }
        const run_result r = run(program, o);
        EXPECT_EQ(r.exit_status, 0) << e.path() << ": " << r.err;
        EXPECT_EQ(r.err, "") << e.path();
        const std::string want = slurp(expected);
        // Compared as a bool so that a mismatch prints at most 600 hex characters of each side
        // instead of both whole texts.
        EXPECT_TRUE(r.out == want) << e.path() << "\n got: " << hex(r.out).substr(0, 600)
                                   << "\nwant: " << hex(want).substr(0, 600);
        ++cases;
    }
    // Without this count a folder holding no ".in" file would pass with nothing checked.
    EXPECT_GT(cases, 0) << "no golden files in " << dir;
}

} // namespace

TEST(golden, iscii_to_roman) {
    check_folder(iscii_to_roman(), "iscii_to_roman");
}
TEST(golden, roman_to_iscii) {
    check_folder(roman_to_iscii(), "roman_to_iscii");
}
TEST(golden, rs_look_ahead) {
    check_folder(rs_look_ahead(), "rs_look_ahead");
}
TEST(golden, utf8_to_roman) {
    check_folder(utf8_to_roman(), "utf8_to_roman");
}

TEST(golden, roman_to_utf8) {
    check_folder(roman_to_utf8(), "roman_to_utf8");
}
