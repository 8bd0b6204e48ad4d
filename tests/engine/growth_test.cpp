// Growth of the scan buffer for one long token. In a binary of its own: the
// buffer lives as long as the process and never shrinks, so only a scanner
// that has not grown yet shows the first doubling.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "harness.hpp"
#include "small_sets.hpp"

using namespace cnvrt::test;

namespace {
std::string cat(std::initializer_list<std::string> parts) {
    std::string s;
    for (const std::string &p : parts)
        s += p;
    return s;
}
} // namespace

// A token longer than the first capacity (16384) stays one token: the
// buffer doubles when an open token fills it. The room each refill offers
// the source shows the capacity: capacity - (open bytes) - 1, at most 8192.
TEST(scan, buffer_grows_for_a_long_token) {
    const std::string input = cat({xs(30000), "y"});
    const scan_result r = scan(set_l(), input, 1);
    ASSERT_EQ(r.tokens, std::vector<token>{t(1, input)});
    // A refill for each byte while the token is open, then one with none
    // open, which meets the end of input.
    ASSERT_EQ(r.asked.size(), input.size() + 1);
    for (std::size_t m = 0; m < input.size(); ++m) {
        const std::size_t capacity = m < 16383 ? 16384 : 32768;
        ASSERT_EQ(r.asked[m], std::min<std::size_t>(capacity - m - 1, 8192))
            << "refill with " << m << " bytes open";
    }
    EXPECT_EQ(r.asked.back(), 8192u);
}

// Long tokens, whole and a byte per refill: the token stays whole, and going
// back over a long run loses nothing.
TEST(scan, long_tokens) {
    struct long_case {
        std::string input;
        std::vector<token> want;
    };
    const long_case cases[] = {
        {xs(16383), {t(3, xs(16383))}},
        {cat({xs(16384), "y"}), {t(1, cat({xs(16384), "y"}))}},
        {cat({xs(40000), "z"}), {t(3, xs(40000)), t(5, "z")}},
        {cat({"a", xs(70000), "y", xs(3)}), {t(5, "a"), t(1, cat({xs(70000), "y"})), t(3, xs(3))}},
    };
    for (const long_case &c : cases) {
        for (std::size_t chunk : {whole, std::size_t{1}}) {
            SCOPED_TRACE(c.input.size());
            EXPECT_EQ(scan(set_l(), c.input, chunk).tokens, c.want);
        }
    }
}
