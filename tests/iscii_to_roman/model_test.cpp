// The rules, run in process, against the reference model: every byte alone,
// every pair of bytes, all short strings over the bytes around consonants,
// nukta, halant and the signs 0xDB and 0xDF, and random inputs; fed in blocks
// of every size down to one byte, so that tokens straddle refills.
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "cnvrt/iscii_to_roman/letter_table.hpp"
#include "in_process.hpp"
#include "model.hpp"
#include "process.hpp"

namespace cnvrt::test {
namespace {

// Reports a disagreement; after a few the rest are only counted, so that a
// fault shows its first inputs rather than thousands of lines.
class disagreements {
  public:
    ~disagreements() { EXPECT_EQ(count_, 0) << "inputs converted unlike the reference model"; }
    void check(std::string_view in, const std::string &got, const std::string &want) {
        if (got == want) return;
        if (++count_ <= 10)
            ADD_FAILURE() << "input: " << hex(in) << "\n  got: " << hex(got)
                          << "\n want: " << hex(want);
    }
    int count() const { return count_; }

  private:
    int count_ = 0;
};

// Converts `in` one byte per read and checks, at every read, that each token
// followed by one more byte has been written: no token waits for a second
// byte after it.
void check_one_byte_after(std::string_view in, disagreements &d) {
    const std::vector<model::token> tokens = model::tokens(in);
    std::vector<std::size_t> ends, written_after; // per token: end offset, output length through it
    std::size_t end = 0, written = 0;
    for (const model::token &t : tokens) {
        ends.push_back(end += t.length);
        written_after.push_back(written += t.out.size());
    }
    int late = 0;
    std::size_t reads = 0;
    scan_options o;
    o.bytes_per_read = 1;
    o.on_read = [&](std::size_t delivered, std::string_view out) {
        ++reads;
        std::size_t must = 0, may = 0;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (ends[i] + 1 <= delivered) must = written_after[i];
            if (ends[i] <= delivered) may = written_after[i];
        }
        if (out.size() != must && out.size() != may && ++late <= 3)
            ADD_FAILURE() << "input " << hex(in) << ": after " << delivered << " bytes written "
                          << hex(out) << ", want " << must << " or " << may << " bytes";
    };
    d.check(in, convert(in, o), model::convert(in));
    EXPECT_GT(reads, in.size()) << "the input source was not asked for each byte: " << hex(in);
}

// Bytes of every kind that matters next to a consonant: pass-through bytes,
// '@' and letters, a modifier, vowels (with 0xA6 and 0xAA), a consonant of
// each class, the invisible consonant, signs of each class (with 0xDB and
// 0xDF), halant, nukta, danda.
const std::vector<int> around = {0x00, 0x0A, '@',  'a',  'Z',  0xA1, 0xA4, 0xA6, 0xAA,
                                 0xAB, 0xAE, 0xB3, 0xC7, 0xD3, 0xD8, 0xD9, 0xDA, 0xDB,
                                 0xDF, 0xE0, 0xE3, 0xE8, 0xE9, 0xEA, 0xFF};
// The bytes of the longest tokens.
const std::vector<int> core = {0x00, '@',  'a',  0xA6, 0xAA, 0xB3, 0xC7, 0xD3,
                               0xDA, 0xDB, 0xDF, 0xE0, 0xE3, 0xE8, 0xE9};

// Every string of `length` bytes over `alphabet`, in turn.
template <class F> void each_string(const std::vector<int> &alphabet, int length, F f) {
    std::vector<std::size_t> digit(static_cast<std::size_t>(length), 0);
    std::string s(static_cast<std::size_t>(length), '\0');
    for (;;) {
        for (int i = 0; i < length; ++i)
            s[i] = static_cast<char>(alphabet[digit[i]]);
        f(s);
        int i = length - 1;
        while (i >= 0 && ++digit[i] == alphabet.size())
            digit[i--] = 0;
        if (i < 0) return;
    }
}

// The entries that no rule writes (the mark entries, a blank at 0xD9, '.' at
// 0xEA) are part of the table all the same.
TEST(iscii_to_roman_model, letter_table_is_the_chart) {
    EXPECT_EQ(std::string(iscii_to_roman::map), model::letter_table());
    EXPECT_EQ(sizeof iscii_to_roman::map, 75u);
}

TEST(iscii_to_roman_model, every_byte_alone_gives_its_class) {
    disagreements d;
    for (int b = 0; b < 256; ++b) {
        const std::string in(1, static_cast<char>(b));
        d.check(in, convert(in), model::alone(static_cast<unsigned char>(b)));
    }
}

TEST(iscii_to_roman_model, every_byte_alone_through_program) {
    // Each byte is followed by a line end, which ends every token.
    std::string in, want;
    for (int b = 0; b < 256; ++b) {
        in += {static_cast<char>(b), '\n'};
        want += model::alone(static_cast<unsigned char>(b)) + "\n";
    }
    const run_result r = run(iscii_to_roman(), in);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(hex(r.out), hex(want));
}

TEST(iscii_to_roman_model, every_pair) {
    disagreements d;
    std::string in(2, '\0');
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            in[0] = static_cast<char>(a);
            in[1] = static_cast<char>(b);
            d.check(in, convert(in), model::convert(in));
        }
}

TEST(iscii_to_roman_model, triples_and_quadruples_around_consonants) {
    disagreements d;
    each_string(around, 3,
                [&](const std::string &s) { d.check(s, convert(s), model::convert(s)); });
    each_string(core, 4, [&](const std::string &s) { d.check(s, convert(s), model::convert(s)); });
}

TEST(iscii_to_roman_model, decided_by_one_byte_after_the_token) {
    disagreements d;
    each_string(around, 3, [&](const std::string &s) { check_one_byte_after(s, d); });
    check_one_byte_after("abc@de xyz", d);
    check_one_byte_after(std::string(40, 'a') + "\xB3", d);
}

// Random bytes, half of them drawn from the bytes around consonants so that
// long tokens are frequent.
std::string random_input(std::mt19937 &rng, std::size_t length) {
    std::string s(length, '\0');
    for (char &c : s)
        c = static_cast<char>(rng() % 2 ? around[rng() % around.size()]
                                        : static_cast<int>(rng() % 256));
    return s;
}

TEST(iscii_to_roman_model, random_inputs_in_blocks_of_every_size) {
    std::mt19937 rng(20240917);
    disagreements d;
    const std::size_t block_sizes[] = {1, 2, 3, 5, 64, 8192};
    for (int i = 0; i < 3000; ++i) {
        const std::string in = random_input(rng, rng() % 48);
        scan_options o;
        o.bytes_per_read = block_sizes[rng() % std::size(block_sizes)];
        d.check(in, convert(in, o), model::convert(in));
    }
    for (int i = 0; i < 200; ++i)
        check_one_byte_after(random_input(rng, 24), d);
}

// Long inputs cross the scan buffer's refills and its 16 KiB capacity.
TEST(iscii_to_roman_model, long_random_inputs) {
    std::mt19937 rng(7);
    disagreements d;
    for (std::size_t block : {std::size_t{8192}, std::size_t{4093}, std::size_t{1}}) {
        const std::string in = random_input(rng, 100000);
        scan_options o;
        o.bytes_per_read = block;
        d.check(in, convert(in, o), model::convert(in));
    }
}

// Any bytes at all through the whole program: it ends normally and writes
// what the model does.
TEST(iscii_to_roman_model, random_inputs_through_program) {
    std::mt19937 rng(99);
    for (std::size_t length : {1u, 17u, 300u, 70000u}) {
        std::string in(length, '\0');
        for (char &c : in)
            c = static_cast<char>(rng() % 256);
        const run_result r = run(iscii_to_roman(), in);
        EXPECT_EQ(r.exit_status, 0);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(r.out == model::convert(in)) << "input of " << length << " bytes";
    }
}

} // namespace
} // namespace cnvrt::test
