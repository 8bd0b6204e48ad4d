// The whole program: its golden files agree with the reference model too,
// it reads a file as it reads a pipe, and a lost output is not a success.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "model.hpp"
#include "process.hpp"

namespace fs = std::filesystem;

namespace cnvrt::test {
namespace {

fs::path folder() {
    return fs::path(data_dir()) / "iscii_to_roman";
}

// The golden outputs were written once; the model, written apart from the
// rules, must give them as well.
TEST(iscii_to_roman_program, golden_files_agree_with_model) {
    int files = 0;
    for (const auto &e : fs::directory_iterator(folder())) {
        if (e.path().extension() != ".in") continue;
        fs::path out = e.path();
        out.replace_extension(".out");
        EXPECT_TRUE(model::convert(slurp(e.path())) == slurp(out)) << e.path();
        ++files;
    }
    EXPECT_GE(files, 4);
}

TEST(iscii_to_roman_program, reads_a_file_on_standard_input) {
    for (const char *topic : {"all_bytes", "letter_runs"}) {
        run_options o;
        o.stdin_path = (folder() / (std::string(topic) + ".in")).string();
        const run_result r = run(iscii_to_roman(), o);
        EXPECT_EQ(r.exit_status, 0) << topic;
        EXPECT_EQ(r.err, "") << topic;
        EXPECT_TRUE(r.out == slurp(folder() / (std::string(topic) + ".out"))) << topic;
    }
}

TEST(iscii_to_roman_program, empty_input) {
    const run_result r = run(iscii_to_roman(), "");
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST(iscii_to_roman_program, output_that_cannot_be_written_fails) {
    run_options o;
    o.input = std::string(100000, '\xB3');
    o.stdout_to = output_to::dev_full;
    const run_result r = run(iscii_to_roman(), o);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.err.rfind("write error: ", 0), 0u) << r.err;
}

} // namespace
} // namespace cnvrt::test
