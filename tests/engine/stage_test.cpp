// Two scanners of one program, the first feeding the second: the second's
// output is what the two rule sets give one after the other, whatever the
// pieces the input comes in and wherever the first one's source pauses.
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "cnvrt/scanner/engine.hpp"
#include "cnvrt/scanner/pass_through.hpp"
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

// Rules that rewrite little: "bc" and "<x" become one byte, 'c' alone 'C';
// 'k' is written as itself by a look-up and "yz" by literals.
constexpr unsigned same(unsigned b) {
    return b;
}
constexpr unsigned upper(unsigned b) {
    return b - 0x20;
}
constexpr rule rewriting_rows[] = {
    {1, {lit('b'), lit('c')}, emit('Q')},
    {2, {lit('<'), lit('x')}, emit('[')},
    {3, {lit('c')}, emit('C')},
    {4, {lit('k')}, emit(scanner::code(0, &same))},
    {5, {lit('y'), lit('z')}, emit('y', 'z')},
    {6, {lit('m'), plus(lit('n'))}, emit('m', tail(1))},
    {7, {lit('u')}, emit(scanner::code(0, &upper))},
    scanner::default_rule(8),
};
static_assert(scanner::well_formed(rewriting_rows, 1));
const scanner::rule_set rewriting{rewriting_rows, 1, {}};
constexpr scanner::pass_through rewriting_unchanged = scanner::pass_through_of(rewriting_rows, 1);
static_assert(rewriting_unchanged.usable);

// Everything as it is: the last scanner, which shows what the stage handed on.
constexpr rule echo_rows[] = {scanner::default_rule(1)};
const scanner::rule_set echo{echo_rows, 1, {}};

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
struct rewriting_stage;
using stage_two = scanner::stage<rewriting_stage>;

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

// What the rows say about each byte: it ends every token unless a pattern
// goes on after it; a rewritten token ends with 'c' or 'u' (after anything),
// 'x' after '<'; the rules that give back their token rewrite nothing.
TEST(pass_through, bytes_and_pairs_from_the_rows) {
    const scanner::pass_through &t = rewriting_unchanged;
    for (unsigned b = 0; b < 256; ++b) {
        const bool inner = b == 'b' || b == '<' || b == 'y' || b == 'm' || b == 'n';
        EXPECT_EQ((t.flags[b] & scanner::pass_through::cut) != 0, !inner) << b;
        EXPECT_EQ((t.flags[b] & scanner::pass_through::ends_alone) != 0, b == 'c' || b == 'u') << b;
        EXPECT_EQ((t.flags[b] & scanner::pass_through::pair_ends) != 0, b == 'x' || b == 'c') << b;
    }
    EXPECT_TRUE(t.before['x'].has('<'));
    EXPECT_FALSE(t.before['x'].has('a'));
    const struct {
        const char *text;
        std::size_t unchanged;
    } cases[] = {
        {"abxa", 4},
        {"ab", 1},
        {"aac", 2},
        {"a<xa", 1},
        {"axx<", 3},
        {"kyzmnnna", 8},
        {"kyzmnn", 3},
        {"", 0},
        {"bbbb", 0},
        {"aaaaaaaaaaaau", 12},
        {"aaaaaaaa<xaa", 8},
        {"aaaaaaaaa", 9},
        {"aaaaaaaaaaaaaa<x", 14},
    };
    for (const auto &c : cases)
        EXPECT_EQ(t.unchanged(reinterpret_cast<const unsigned char *>(c.text), std::strlen(c.text)),
                  c.unchanged)
            << c.text;
    // A set of more than one condition, or with a procedural action, is not
    // looked at.
    EXPECT_FALSE(scanner::pass_through_of(rewriting_rows, 2).usable);
}

// A stage that hands on what its rules write unchanged gives the output of
// its rules, whatever the pieces, the pauses, and however rare or dense the
// rewritten tokens.
TEST(pass_through, stage_hands_on_the_same_output) {
    std::mt19937 rng(5);
    for (int i = 0; i < 300; ++i) {
        std::string text;
        const char *const alphabet = i % 3 == 0 ? "abc<xkyzmnu " : "aaaaaaaaaaaa kyz mnnn";
        const std::size_t letters = std::strlen(alphabet);
        for (std::size_t n = rng() % (i % 2 ? 3000 : 300); n > 0; --n)
            text += alphabet[rng() % letters];
        if (i % 3 == 1) text.insert(rng() % (text.size() + 1), "bc");
        const std::string want = output_of(rewriting, text);
        for (std::size_t chunk : {whole, std::size_t{1}, std::size_t{7}, std::size_t{100}})
            for (std::size_t pause : {std::size_t{0}, std::size_t{1}, std::size_t{5}}) {
                input = feed{text, 0, chunk, pause};
                stage_two::open(rewriting, &from_feed, &rewriting_unchanged);
                ASSERT_EQ(output_through(echo, &stage_two::take), want)
                    << text << " chunk " << chunk << " pause " << pause;
            }
    }
}
