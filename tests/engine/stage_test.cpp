// Two scanners of one program, the first feeding the second: the second's
// output is what the two rule sets give one after the other, whatever the
// pieces the input comes in and wherever the first one's source pauses.
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "cnvrt/scanner/engine.hpp"
#include "cnvrt/scanner/stage.hpp"
#include "harness.hpp"
#include "small_sets.hpp"

using namespace cnvrt::test;
namespace scanner = cnvrt::scanner;

namespace {

using scanner::emit;
using scanner::lit;
using scanner::plus;
using scanner::rule;
using scanner::tail;

// The first: every 'a' becomes "bc", a run of 'x' becomes '<' and the run.
constexpr rule first_rows[] = {
    {1, {lit('a')}, emit('b', 'c')},
    {2, {plus(lit('x'))}, emit('<', tail(0))},
    scanner::default_rule(3),
};
static_assert(scanner::well_formed(first_rows, 1));
const scanner::rule_set first{first_rows, 1, {}};

// The second: "bc" becomes 'Q', "<x" becomes '[', and 'c' alone becomes 'C'.
constexpr rule second_rows[] = {
    {1, {lit('b'), lit('c')}, emit('Q')},
    {2, {lit('<'), lit('x')}, emit('[')},
    {3, {lit('c')}, emit('C')},
    scanner::default_rule(4),
};
static_assert(scanner::well_formed(second_rows, 1));
const scanner::rule_set second{second_rows, 1, {}};

struct feed {
    std::string data;
    std::size_t pos = 0;
    std::size_t chunk = 1;
    std::size_t pause_every = 0; // pause before every that many reads
    std::size_t reads = 0;
};
feed input;

std::size_t from_feed(char *buf, std::size_t max) {
    // A pause before every `pause_every` reads that deliver.
    if (input.pause_every && ++input.reads % (input.pause_every + 1) == 0)
        return scanner::input_paused;
    const std::size_t n = std::min({max, input.chunk, input.data.size() - input.pos});
    std::memcpy(buf, input.data.data() + input.pos, n);
    input.pos += n;
    return n;
}

struct first_stage;
using stage_one = scanner::stage<first_stage>;

// Through the first rule set into the second, the second scanning with the
// yy scanner and writing the program's output.
std::string piped(const std::string &text, std::size_t chunk, std::size_t pause_every) {
    input = feed{text, 0, chunk, pause_every};
    stage_one::open(first, &from_feed);
    std::string out;
    // The second scanner reads from the first through the yy input hook.
    out = output_through(second, &stage_one::take);
    return out;
}

// The first stage's source as the second scanner reads it, counting the
// pauses it hands on.
std::size_t pauses_handed_on = 0;
std::size_t counting_take(char *buf, std::size_t max) {
    const std::size_t n = stage_one::take(buf, max);
    if (n == scanner::input_paused) ++pauses_handed_on;
    return n;
}

} // namespace

TEST(stages, one_feeds_the_other) {
    EXPECT_EQ(piped("a", whole, 0), "Q");
    EXPECT_EQ(piped("xxa", whole, 0), "[xQ");
    std::mt19937 rng(3);
    for (int i = 0; i < 200; ++i) {
        std::string text;
        for (std::size_t n = rng() % 300; n > 0; --n)
            text += "axc b"[rng() % 5];
        const std::string want = output_of(second, output_of(first, text));
        for (std::size_t chunk : {whole, std::size_t{1}, std::size_t{3}})
            for (std::size_t pause :
                 {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{7}})
                ASSERT_EQ(piped(text, chunk, pause), want)
                    << text << " chunk " << chunk << " pause " << pause;
    }
}

// A stage that stops only until a block of its output is taken hands no
// pause on: a pause sets the next scanner's open token back to its start,
// so a long token there would be scanned again for every block.
TEST(stages, a_full_block_is_no_pause_for_the_next) {
    const std::string text(400000, 'a'); // many blocks of "bc"
    for (std::size_t pause : {std::size_t{0}, std::size_t{1000}}) {
        input = feed{text, 0, whole, pause};
        stage_one::open(first, &from_feed);
        pauses_handed_on = 0;
        EXPECT_EQ(output_through(second, &counting_take), std::string(text.size(), 'Q'));
        // Only the pauses of the source itself go on.
        EXPECT_LE(pauses_handed_on, input.reads / (pause + 1)) << "pause " << pause;
        if (pause == 0) {
            EXPECT_EQ(pauses_handed_on, 0u);
        }
    }
}
