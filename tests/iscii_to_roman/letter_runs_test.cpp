// Runs of ASCII letters have no length limit: a run of any length is one
// token and gets one '@', also when it is longer than the scan buffer holds
// at first (16 KiB) and arrives over many reads. A NUL inside a run ends it.
#include <algorithm>
#include <gtest/gtest.h>

#include "in_process.hpp"
#include "process.hpp"

namespace cnvrt::test {
namespace {

// Letters that cycle through both cases, so that a run cut and glued back
// wrongly does not look the same.
std::string letters(std::size_t n) {
    static const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = alphabet[i % alphabet.size()];
    return s;
}

// '@' and the text after it.
std::string marked(const std::string &text) {
    std::string s(1, '@');
    s += text;
    return s;
}

std::size_t ats(const std::string &s) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), '@'));
}

struct run_case {
    std::size_t length;
    std::size_t bytes_per_read;
};

const run_case run_cases[] = {
    {16383, 8192}, {16384, 8192}, {16385, 8192}, {32769, 8192},  {100000, 8192},
    {16385, 1},    {40000, 1},    {20000, 4093}, {70000, 65536},
};

TEST(iscii_to_roman_letter_runs, long_run_is_one_token_with_one_at) {
    for (const run_case &c : run_cases) {
        const std::string run = letters(c.length);
        scan_options o;
        o.bytes_per_read = c.bytes_per_read;
        const std::string out = convert(run, o);
        EXPECT_EQ(ats(out), 1u) << c.length << " letters, " << c.bytes_per_read << " per read";
        EXPECT_TRUE(out == marked(run))
            << c.length << " letters, " << c.bytes_per_read << " per read";
    }
}

TEST(iscii_to_roman_letter_runs, long_marked_word_stays_as_it_is) {
    for (const run_case &c : run_cases) {
        const std::string word = marked(letters(c.length));
        scan_options o;
        o.bytes_per_read = c.bytes_per_read;
        EXPECT_TRUE(convert(word, o) == word)
            << c.length << " letters, " << c.bytes_per_read << " per read";
    }
}

TEST(iscii_to_roman_letter_runs, nul_ends_a_long_run) {
    // The NUL sits on both sides of the first refill and of the buffer's
    // first capacity.
    for (std::size_t at : {std::size_t{1}, std::size_t{8191}, std::size_t{8192}, std::size_t{16383},
                           std::size_t{16384}, std::size_t{30000}}) {
        const std::string a = letters(at), b = letters(20000);
        const std::string in = a + '\0' + b;
        const std::string want = marked(a) + '\0' + marked(b);
        for (std::size_t per_read : {std::size_t{1}, std::size_t{8192}}) {
            scan_options o;
            o.bytes_per_read = per_read;
            EXPECT_TRUE(convert(in, o) == want)
                << "NUL after " << at << " letters, " << per_read << " per read";
        }
    }
}

TEST(iscii_to_roman_letter_runs, long_runs_through_program) {
    const std::string a = letters(50000), b = letters(17000);
    const std::string in = a + "\xB3" + marked(b) + '\0' + b + "@\n";
    const std::string want = marked(a) + "ka" + marked(b) + '\0' + marked(b) + "@\n";
    const run_result r = run(iscii_to_roman(), in);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ats(r.out), 4u);
    EXPECT_TRUE(r.out == want);
}

} // namespace
} // namespace cnvrt::test
