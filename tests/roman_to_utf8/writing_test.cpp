// The writing rules of cnvrt/utf8 alone, as whoever renders ISCII with them
// runs them (the yy scanner over ISCII bytes): every byte, every pair of
// bytes, every consonant, halant and code of Gurmukhi, and random runs of
// the codes that meet in pairs, addak and tippi, in every script, against
// the model's writing loop (the script tables read code by code), on the
// plain engine and with the accelerator; and the same text marked (the
// marked reader, in pieces and with pauses) through the rules for marked
// text, against the writing rules.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bytes.hpp"
#include "cnvrt/scanner/engine.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/scanner.hpp"
#include "cnvrt/scanner/stage.hpp"
#include "cnvrt/utf8/script_tables.hpp"
#include "cnvrt/utf8/writing.hpp"
#include "model.hpp"

using cnvrt::test::hex;

namespace {

std::string_view unread;

std::size_t from_memory(char *buf, std::size_t max) {
    const std::size_t n = std::min(max, unread.size());
    std::memcpy(buf, unread.data(), n);
    unread.remove_prefix(n);
    return n;
}

// What the writing rules of `script` write for `iscii`, in one scan.
std::string written(int script, std::string_view iscii) {
    static char *data = nullptr;
    static std::size_t size = 0;
    static FILE *out = open_memstream(&data, &size);
    const std::size_t before = size;
    yy_reset();
    yy_rules = &cnvrt::utf8::writing_rules(script);
    yy_input = &from_memory;
    yyout = out;
    unread = iscii;
    yylex();
    cnvrt::output::flush();
    return std::string(data + before, size - before);
}

// The pieces that the marked reader's source hands on: at most `piece`
// bytes a read, with a pause before every other read when asked.
struct pieces {
    std::string_view unread;
    std::size_t piece = 0;
    bool pauses = false;
    bool paused = false;
} in_pieces;

std::size_t from_pieces(char *buf, std::size_t max) {
    pieces &p = in_pieces;
    if (p.pauses && !p.unread.empty() && (p.paused = !p.paused))
        return cnvrt::scanner::input_paused;
    const std::size_t n = std::min({max, p.piece, p.unread.size()});
    std::memcpy(buf, p.unread.data(), n);
    p.unread.remove_prefix(n);
    return n;
}

cnvrt::utf8::marked_reader reader;

std::size_t from_reader(char *buf, std::size_t max) {
    return reader.take(buf, max);
}

// What the rules for marked text of `script` write for `iscii`, read
// through the marked reader in pieces of `piece` bytes: the scan ends at
// each mark that was in the text, whose text is written in between. The
// rules run in a stage of their own, so that the yy scanner keeps the
// writing rules' tables (a change of rules builds them anew).
struct marked_tag;
using marked_stage = cnvrt::scanner::stage<marked_tag>;

std::string marks_written;
void collect_marks(cnvrt::output::stream &, const char *bytes, std::size_t n) {
    marks_written.append(bytes, n);
}

std::string written_marked(int script, std::string_view iscii, std::size_t piece = 1 << 20,
                           bool pauses = false) {
    in_pieces = {iscii, piece, pauses, false};
    reader.open(script, &from_pieces);
    marked_stage::open(cnvrt::utf8::marked_writing_rules(script), &from_reader);
    static cnvrt::output::stream marks;
    cnvrt::output::open(marks, &collect_marks, nullptr);
    std::string text;
    char block[4096];
    for (;;) {
        const std::size_t n = marked_stage::take(block, sizeof block);
        if (n == cnvrt::scanner::input_paused) continue;
        if (n > 0) {
            text.append(block, n);
            continue;
        }
        if (!reader.write_mark(marks)) break;
        marks_written.clear();
        cnvrt::output::drain(marks);
        text += marks_written;
        marked_stage::reopen();
    }
    return text;
}

std::string model(int script, std::string_view iscii) {
    return roman_to_utf8_model::write(script, iscii, {});
}

constexpr int scripts = cnvrt::utf8::script_count;
constexpr int gurmukhi = 2;

void expect_model(int script, const std::string &iscii) {
    ASSERT_EQ(hex(written(script, iscii)), hex(model(script, iscii)))
        << cnvrt::utf8::scripts[static_cast<std::size_t>(script)].name << ": " << hex(iscii);
}

void expect_marked_as_written(int script, const std::string &iscii, std::size_t piece = 1 << 20,
                              bool pauses = false) {
    ASSERT_EQ(hex(written_marked(script, iscii, piece, pauses)), hex(written(script, iscii)))
        << cnvrt::utf8::scripts[static_cast<std::size_t>(script)].name << ", piece " << piece
        << (pauses ? ", pauses" : "") << ": " << hex(iscii);
}

} // namespace

TEST(writing, every_byte_and_every_pair_of_bytes) {
    for (int script = 0; script < scripts; ++script)
        for (unsigned a = 0; a < 256; ++a) {
            expect_model(script, std::string(1, static_cast<char>(a)));
            if (a >= 0x20 && a < 0xA1 && a != 'k') continue; // ASCII alone stands for them
            for (unsigned b = 0; b < 256; ++b)
                expect_model(script, std::string{static_cast<char>(a), static_cast<char>(b)});
        }
}

// Gurmukhi: each consonant, halant and anything; each consonant, halant,
// the same consonant and anything.
TEST(writing, gurmukhi_consonant_halant_and_what_follows) {
    for (unsigned c = 0xB3; c <= 0xD8; ++c)
        for (unsigned x = 0; x < 256; ++x) {
            const char cc = static_cast<char>(c), h = '\xE8', xx = static_cast<char>(x);
            expect_model(gurmukhi, std::string{cc, h, xx});
            expect_model(gurmukhi, std::string{cc, h, cc, xx});
            expect_model(gurmukhi, std::string{cc, h, cc, h, cc, xx});
        }
}

// Runs of the codes that pairs, addak and tippi are made of, and ASCII.
TEST(writing, random_runs_of_the_codes_that_meet) {
    const std::vector<unsigned> codes = {0xA1, 0xA2, 0xA4, 0xA6, 0xAA, 0xB3, 0xB8, 0xBA,
                                         0xBF, 0xC0, 0xC6, 0xCF, 0xD1, 0xD2, 0xD5, 0xD9,
                                         0xDA, 0xDB, 0xDC, 0xDD, 0xDF, 0xE0, 0xE1, 0xE8,
                                         0xE9, 0xEA, 0xF0, 0x20, 0x0A, 0x01, 0x00};
    std::mt19937 rng(5);
    for (int script = 0; script < scripts; ++script)
        for (int i = 0; i < 3000; ++i) {
            std::string iscii;
            for (unsigned n = 1 + rng() % 12; n > 0; --n) {
                const unsigned c = codes[rng() % codes.size()];
                iscii += static_cast<char>(c);
                if (c == 0xB3 && rng() % 3 == 0) iscii += "\xE8\xB3"; // an addak pair
            }
            expect_model(script, iscii);
        }
}

// The plain engine writes what the accelerator writes, over long text.
TEST(writing, plain_engine_as_the_accelerator) {
    std::mt19937 rng(9);
    for (int script = 0; script < scripts; ++script) {
        std::string iscii;
        for (int n = 0; n < 20000; ++n)
            iscii += static_cast<char>(rng() % 3 ? 0xA1 + rng() % 0x5F : rng() % 0x100);
        const std::string fast = written(script, iscii);
        setenv("CNVRT_ACCELERATOR", "none", 1);
        const std::string plain = written(script, iscii);
        unsetenv("CNVRT_ACCELERATOR");
        EXPECT_EQ(plain, fast) << cnvrt::utf8::scripts[static_cast<std::size_t>(script)].name;
        EXPECT_EQ(hex(fast), hex(model(script, iscii)));
    }
}

// The script by its name or code, in any case; nothing else.
TEST(writing, scripts_by_name) {
    for (int s = 0; s < scripts; ++s) {
        const auto &info = cnvrt::utf8::scripts[static_cast<std::size_t>(s)];
        EXPECT_EQ(cnvrt::utf8::script_named(info.name), s);
        EXPECT_EQ(cnvrt::utf8::script_named(info.iso), s);
        std::string upper(info.name);
        for (char &c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(cnvrt::utf8::script_named(upper), s);
    }
    for (const char *wrong : {"", "deva ", "dev", "devanagarii", "hindi", "latn", "Deva\n"})
        EXPECT_EQ(cnvrt::utf8::script_named(wrong), -1) << wrong;
    EXPECT_EQ(cnvrt::utf8::script_names(),
              "devanagari (deva), bengali (beng), gurmukhi (guru), gujarati (gujr), oriya (orya), "
              "tamil (taml), telugu (telu), kannada (knda), malayalam (mlym)");
}

// Marked text, through the rules for marked text, writes what the writing
// rules write: every byte and pair of bytes; each consonant, halant and
// anything, the same consonant again and anything, after the codes that
// take a consonant into their token (0xF0 with 0xBF, an addak pair) or
// none; the marks themselves among them.
TEST(marked_writing, every_pair_of_bytes_and_each_consonant_halant_and_what_follows) {
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned b = 0; b < 256; ++b)
            expect_marked_as_written(gurmukhi,
                                     std::string{static_cast<char>(a), static_cast<char>(b)});
    for (const std::string before : {"", "\xF0", "\xBF\xE8", "\xC0\xE8\xC0", "\x80", "\xE9"})
        for (unsigned c = 0xB3; c <= 0xD8; ++c)
            for (unsigned x = 0; x < 256; ++x) {
                const char cc = static_cast<char>(c), h = '\xE8', xx = static_cast<char>(x);
                expect_marked_as_written(gurmukhi, before + std::string{cc, h, xx});
                expect_marked_as_written(gurmukhi, before + std::string{cc, h, cc, xx});
                expect_marked_as_written(gurmukhi, before + std::string{cc, h, cc, h, cc, xx});
                expect_marked_as_written(gurmukhi, before + std::string{cc, xx, '\xE9', h, cc});
            }
}

// Random runs of the codes that pairs, addak, tippi and the marks are made
// of, in every script, whole and in pieces of every small size and the
// read's, with and without pauses.
TEST(marked_writing, random_runs_in_pieces_and_with_pauses) {
    const std::vector<unsigned> codes = {0xA2, 0xA4, 0xB3, 0xB8, 0xBF, 0xC0, 0xC6, 0xD8,
                                         0xDA, 0xDB, 0xDF, 0xE8, 0xE8, 0xE9, 0xE9, 0xEA,
                                         0xF0, 0x80, 0x81, 0x82, 0x83, 0x20, 0x0A, 0x00};
    std::mt19937 rng(13);
    for (int script = 0; script < scripts; ++script)
        for (int i = 0; i < (script == gurmukhi ? 4000 : 300); ++i) {
            std::string iscii;
            for (unsigned n = 1 + rng() % 40; n > 0; --n) {
                const unsigned c = codes[rng() % codes.size()];
                iscii += static_cast<char>(c);
                if (c >= 0xB3 && c <= 0xD8 && rng() % 3 == 0) // an addak pair, maybe
                    iscii += std::string{'\xE8', static_cast<char>(c)};
            }
            for (const std::size_t piece : {1, 2, 3, 4, 5, 8192})
                for (const bool pauses : {false, true})
                    expect_marked_as_written(script, iscii, piece, pauses);
        }
}

// Long text, with few halants or with many: across the reader's blocks and
// the 16 bytes it looks at a time, on the plain engine too.
TEST(marked_writing, long_text_whole_and_in_pieces) {
    std::mt19937 rng(17);
    for (const unsigned halants : {2u, 8u}) {
        std::string iscii;
        for (int n = 0; n < 60000; ++n) {
            const unsigned c = 0xB3 + rng() % 0x26;
            iscii += static_cast<char>(c);
            if (rng() % halants == 0)
                iscii += std::string{'\xE8', static_cast<char>(rng() % 4 ? c : 0xB3)};
            if (rng() % 50 == 0) iscii += static_cast<char>(0x80 + rng() % 4);
            if (rng() % 30 == 0) iscii += "\xA2 ";
            if (rng() % 40 == 0) iscii += "\xC0\xE9";
        }
        for (const std::size_t piece : {8192, 8191, 1000, 7})
            expect_marked_as_written(gurmukhi, iscii, piece, piece == 1000);
        setenv("CNVRT_ACCELERATOR", "none", 1);
        expect_marked_as_written(gurmukhi, iscii);
        unsetenv("CNVRT_ACCELERATOR");
    }
}
