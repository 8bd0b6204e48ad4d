// Rules whose actions are given as data: what the scanner writes for them,
// against an interpreter of the output items over the reference matcher's
// tokens. The same input is scanned whole (long passes, cut in two where a
// byte allows it), a byte per refill (every token through the token cycle)
// and in odd pieces.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../iscii_to_roman/model.hpp"
#include "../roman_to_iscii/model.hpp"
#include "../rs_look_ahead/model.hpp"
#include "bytes.hpp"
#include "cnvrt/iscii_to_roman/rules.hpp"
#include "cnvrt/roman_to_iscii/rules.hpp"
#include "cnvrt/roman_to_utf8/roman_rules.hpp"
#include "cnvrt/rs_look_ahead/rs_d8_c.hpp"
#include "cnvrt/scanner/automaton.hpp"
#include "cnvrt/scanner/engine.hpp"
#include "cnvrt/scanner/fast/stream_steps.hpp"
#include "cnvrt/scanner/fast/string_source.hpp"
#include "cnvrt/scanner/output.hpp"
#include "cnvrt/scanner/scanner.hpp"
#include "cnvrt/utf8/reading.hpp"
#include "cnvrt/utf8/writing.hpp"
#include "harness.hpp"
#include "reference.hpp"
#include "small_sets.hpp"

using namespace cnvrt::test;
namespace scanner = cnvrt::scanner;

namespace {

using scanner::byte_at;
using scanner::bytes;
using scanner::chars;
using scanner::code;
using scanner::emit;
using scanner::enter;
using scanner::in;
using scanner::lit;
using scanner::minus_marks;
using scanner::plus;
using scanner::plus_marks;
using scanner::rule;
using scanner::tail;

constexpr int Q = 1; // inside brackets
constexpr unsigned I_ = in(scanner::INITIAL);
constexpr unsigned Q_ = in(Q);

constexpr unsigned upper(unsigned b) {
    return b >= 'a' && b <= 'z' ? b - 32 : b;
}
constexpr scanner::out_item U(int k) {
    return code(k, &upper);
}

void twice() {
    yy_echo();
    yy_echo();
}

// Each row is there for a way the output of a token changes as it grows.
constexpr rule rows[] = {
    {1, I_, {lit('k')}, emit(U(0), 'a')},           // "Ka"
    {2, I_, {lit('k'), lit('h')}, emit(U(0), 'H')}, // a literal replaced
    {3, I_, {lit('k'), lit('h'), plus(lit('V'))}, emit(U(0), 'H', minus_marks)}, // marks on it
    {4, I_, {lit('k'), chars("aeiou")}, emit(U(0), U(1), byte_at(1))},           // this byte
    {5, I_, {chars("aeiou"), plus(lit('Y'))}, emit(U(0), plus_marks)}, // marks on a look-up
    {6, I_, {chars("aeiou")}, emit(byte_at(0))},
    {7, I_, {lit('<'), plus(bytes('a', 'z'))}, emit('[', tail(1), enter(Q))}, // a growing tail
    {8, Q_, {lit('>')}, emit(']', enter(scanner::INITIAL))},
    {9, Q_, {chars("0123456789")}, emit('#', byte_at(0), '#')},
    {10, Q_, {lit(' ')}, emit('_', enter(scanner::INITIAL))}, // every condition: INITIAL after ' '
    {11,
     I_,
     {lit('x'), lit('y'), lit('z')},
     emit(U(0), 'Y', 'Z')}, // after bytes that match nothing
    {12, I_, {lit('q'), plus(lit('q'))}, emit('Q', plus_marks, tail(1))}, // marks and a tail
    {13, I_, {lit('n'), plus(lit('V'))}, emit('N', minus_marks)},         // marks on a literal
    {14, I_, {lit('!')}, &twice},                                         // a procedural action
    {15, I_ | Q_, {lit('@'), plus(bytes('a', 'z'))}, emit(tail(0))},      // a tail alone
    {16,
     I_,
     {lit('k'), lit('h'), lit('a'), lit('a')},
     emit(U(0), 'H', 'A', 'A', 'A', 'A', 'A', 'A')},
    scanner::default_rule(17),
};
static_assert(scanner::well_formed(rows, 2));

const scanner::rule_set shapes{rows, 2, {}};

// What a procedural action of a rule set writes for its token, and the
// condition it leaves; and what the end of the input writes in a condition.
struct procedural_model {
    std::string (*action)(int rule, std::string_view token, int &condition) = nullptr;
    std::string (*at_end)(int condition) = nullptr;
};

// The output of a scan of `input` from INITIAL: the reference matcher's
// tokens, each rule's output items read one by one, the procedural actions
// by their model.
std::string interpreted(const scanner::rule_set &set, std::string_view input,
                        procedural_model proc = {}) {
    std::string out;
    int condition = scanner::INITIAL;
    for (std::size_t at = 0; at < input.size();) {
        const reference_match m = reference_token(set, condition, input.substr(at));
        const std::string_view tok = input.substr(at, m.length);
        at += m.length;
        const scanner::rule &r = set.rules[static_cast<std::size_t>(m.rule - 1)];
        const auto u = [&](int k) {
            return static_cast<unsigned char>(tok[static_cast<std::size_t>(k)]);
        };
        if (r.act != nullptr) {
            out += proc.action(m.rule, tok, condition);
            continue;
        }
        if (!r.has_out) {
            out += tok;
            continue;
        }
        std::string fixed;
        std::string tail;
        for (int i = 0; i < r.out.count; ++i) {
            const scanner::out_item &it = r.out.items[static_cast<std::size_t>(i)];
            switch (it.kind) {
            case scanner::out_item::literal:
                fixed += static_cast<char>(it.value);
                break;
            case scanner::out_item::code:
                fixed += static_cast<char>(it.map(u(it.value)) & 0xFF);
                break;
            case scanner::out_item::marks:
                fixed.back() =
                    static_cast<char>(fixed.back() + it.value * static_cast<int>(tok.size() - 1));
                break;
            case scanner::out_item::tail:
                tail = tok.substr(static_cast<std::size_t>(it.value));
                break;
            case scanner::out_item::enter:
                condition = it.value;
                break;
            }
        }
        out += fixed + tail;
    }
    if (proc.at_end) out += proc.at_end(condition);
    return out;
}

std::string shapes_action(int, std::string_view token, int &) {
    return std::string(token) + std::string(token); // twice
}
constexpr procedural_model shapes_model{&shapes_action};

// The output of a scan of `input` with the rules as they are: the plain
// engine's and the accelerator's, which must agree.
std::string scanned(const scanner::rule_set &set, const std::string &input, std::size_t chunk) {
    const std::string fast = output_of(set, input, chunk);
    EXPECT_EQ(output_of(set, input, chunk, true), fast) << "the plain engine and the accelerator";
    return fast;
}

std::string random_text(std::mt19937 &rng, const std::vector<std::string> &words, std::size_t n) {
    std::string s;
    while (s.size() < n)
        s += words[rng() % words.size()];
    return s;
}

const std::vector<std::string> shape_words = {
    "k",     "kh",   "khV", "khVVV", "ka",  "ko",   "a",     "eY",
    "iYYYY", "<abc", "<x",  "12",    "3",   ">",    " ",     "\n",
    "xyz",   "xy",   "x",   "q",     "qq",  "qqqq", "nV",    "nVVVVV",
    "n",     "!",    "@ab", "@",     "kha", "khaa", "khaaa", std::string(1, '\0'),
    "\x01",  "\xff", "V",   "Y",     "<",
};

} // namespace

TEST(output, short_inputs_by_hand) {
    struct hand_case {
        std::string input, want;
    };
    const std::vector<hand_case> cases = {
        {"k", "Ka"},
        {"kh", "KH"},
        {"khVV", "KE"}, // the marks count every byte after the first
        {"ko", "KOo"},
        {"eYYY", std::string(1, static_cast<char>('E' + 3))},
        {"<ab 1", "[ab_1"},
        {"<ab>1", "[ab]1"},
        {"<ab1>", "[ab#1#]"},
        {"xyz", "XYZ"},
        {"xyq", "xyq"},
        {"qqq", "Sqq"},
        {"nVVV", std::string(1, static_cast<char>('N' - 3))},
        {"!", "!!"},
        {"@ab", "@ab"},
        {"khaa", "KHAAAAAA"},
        {"kha", "KHa"},
    };
    for (const hand_case &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(interpreted(shapes, c.input, shapes_model), c.want);
        EXPECT_EQ(scanned(shapes, c.input, whole), c.want);
    }
}

// Long random texts of the words above, and of every byte: whole, a byte at
// a time and in pieces, the output is the interpreter's.
TEST(output, long_inputs_every_way) {
    std::mt19937 rng(23);
    for (int i = 0; i < 40; ++i) {
        std::string input = random_text(rng, shape_words, 200 + rng() % 20000);
        if (i % 4 == 3)
            for (int k = 0; k < 50; ++k)
                input[rng() % input.size()] = static_cast<char>(rng());
        SCOPED_TRACE(i);
        const std::string want = interpreted(shapes, input, shapes_model);
        ASSERT_EQ(scanned(shapes, input, whole), want) << hex(input.substr(0, 64));
        ASSERT_EQ(scanned(shapes, input, 1), want);
        ASSERT_EQ(scanned(shapes, input, 1 + rng() % 700), want);
    }
}

// Without a byte that ends every token the fast loop can't cut a pass, and
// the start of the token open at its end is found from the pass's start.
TEST(output, long_inputs_without_a_cut) {
    std::vector<std::string> words;
    for (const std::string &w : shape_words)
        if (w.find_first_of(" \n>") == std::string::npos) words.push_back(w);
    std::mt19937 rng(31);
    for (int i = 0; i < 10; ++i) {
        const std::string input = random_text(rng, words, 5000 + rng() % 20000);
        const std::string want = interpreted(shapes, input, shapes_model);
        ASSERT_EQ(scanned(shapes, input, whole), want) << i;
        ASSERT_EQ(scanned(shapes, input, 1 + rng() % 5000), want) << i;
    }
}

// The two converters' rule sets: whole, long passes are cut in two and go
// through the loop side by side; a byte per refill, every token goes through
// the token cycle. Both must give the same bytes.
TEST(output, programs_whole_and_a_byte_at_a_time) {
    struct program {
        const char *name;
        const scanner::rule_set &rules;
        std::vector<std::string> words;
    };
    const std::vector<program> programs = {
        {"iscii_to_roman",
         cnvrt::iscii_to_roman::rules,
         {"\xb3", "\xb3\xe8", "\xb3\xda",     "\xb3\xe9", "\xb3\xe9\xe8", "\xb3\xe9\xdb", "\xa4",
          "\xa5", "\xaa\xe9", "\xb3\xdf\xe9", " ",        "\n",           "ab",           "@",
          "@ab",  "x",        "\xe8",         "\xe9",     "\xd4",         "\xd6",         "\xda",
          "\xdb", "\xdf",     "\xa1",         ",",        "\xd1\xe8",     "\xc6\xe9\xda"}},
        {"roman_to_iscii",
         cnvrt::roman_to_iscii::rules,
         {"k", "ka", "ki",  "kVa", "kYa",  "kYYi", "kk", "kkV", "kZa",  "kZ",
          "a", "aV", "aYY", "e",   "eVV",  "M",    "H",  "@ab", "k@ab", "@",
          " ", "\n", "1",   "tr",  "kIVV", "ee",   "Q",  "L"}},
    };
    std::mt19937 rng(29);
    for (const program &p : programs) {
        SCOPED_TRACE(p.name);
        for (int i = 0; i < 30; ++i) {
            const std::string input = random_text(rng, p.words, 300 + rng() % 30000);
            const std::string one = scanned(p.rules, input, 1);
            ASSERT_EQ(scanned(p.rules, input, whole), one) << hex(input.substr(0, 64));
            ASSERT_EQ(scanned(p.rules, input, 1 + rng() % 900), one);
        }
    }
}

// ------------------------------------------------- one output stream

namespace {

void print_plainly() {
    std::fprintf(yyout, "<%s>", yytext);
}
void print_through_the_stream() {
    cnvrt::output::print("[%s]", yytext);
}

constexpr rule printing_rows[] = {
    {1, {lit('a')}, emit('A')},
    {2, {lit('p')}, &print_plainly},
    {3, {lit('!')}, &print_through_the_stream},
    scanner::default_rule(4),
};
static_assert(scanner::well_formed(printing_rows, 1));
const scanner::rule_set printing{printing_rows, 1, {}};

} // namespace

// A procedural action that prints to yyout, the plain way, comes out after
// the output of the tokens before it, however much of that is still
// collected in the output block, with the accelerator and without.
TEST(output, procedural_print_keeps_the_order) {
    std::string input, want;
    for (int i = 0; i < 3000; ++i) {
        input += "aa p!a";
        want += "AA <p>[!]A";
    }
    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain" : "accelerated");
        EXPECT_EQ(output_of(printing, input, whole, plain), want);
        EXPECT_EQ(output_of(printing, "ap", whole, plain), "A<p>");
    }
}

// ------------------------------------------------- the step arithmetic

namespace {

// Look-ups that reach 0xFF and 0x00, so that a mark moves the byte across
// the end of its range.
constexpr unsigned flip(unsigned b) {
    return b ^ 0x80;
}
constexpr scanner::out_item F(int k) {
    return code(k, &flip);
}

// Each row is there for a way the marks change the output word: on a
// literal and on a look-up, across 0x00 and 0xFF in both directions, ahead
// of a tail (a carry out of the marked byte would change the tail's first
// byte, so the steps leave those tokens to the plain engine), and counted
// anew when a token takes over from a shorter one with other marks.
constexpr rule carry_rows[] = {
    {1, I_, {lit('m')}, emit('\x01')},
    {2, I_, {lit('m'), plus(lit('V'))}, emit('\x01', minus_marks)}, // across 0x00 downwards
    {3, I_, {lit('p'), plus(lit('Y'))}, emit('\xFE', plus_marks)},  // across 0xFF upwards
    {4, I_, {bytes(0x70, 0x7F)}, emit(F(0))},
    {5, I_, {bytes(0x70, 0x7F), plus(lit('Y'))}, emit(F(0), plus_marks)}, // a look-up upwards
    {6, I_, {bytes(0x00, 0x0F), plus(lit('V'))}, emit(F(0), minus_marks)},
    {7, I_, {bytes(0x70, 0x7F), lit('.')}, emit(F(0), plus_marks, tail(1))}, // ahead of a tail
    {8, I_, {bytes(0x70, 0x7F), lit('.'), lit('.')}, emit(F(0), plus_marks, tail(1))},
    {9, I_, {lit('k'), lit('h')}, emit('K', 'H')},
    {10, I_, {lit('k'), lit('h'), plus(lit('V'))}, emit('K', 'H', minus_marks)}, // marks begin
    {11, I_, {lit('g'), lit('h'), lit('V')}, emit(F(0), '\xFF', plus_marks)},
    {12, I_, {bytes('0', '9')}, emit(F(0))},
    {13, I_, {bytes('0', '9'), lit('Y')}, emit(F(0), plus_marks)},            // marks begin
    {14, I_, {bytes('0', '9'), lit('Y'), lit('V')}, emit(F(0), minus_marks)}, // and turn round
    scanner::default_rule(15),
};
static_assert(scanner::well_formed(carry_rows, 1));
const scanner::rule_set carries{carry_rows, 1, {}};

// How many bytes of `input` the stream steps take one after the other from
// the start of condition INITIAL.
std::size_t bytes_the_steps_take(const scanner::rule_set &set, std::string_view input) {
    scanner::automaton a;
    EXPECT_TRUE(scanner::build_automaton(set, a));
    scanner::fast::layouts l;
    scanner::fast::build_layouts(set, l);
    scanner::fast::stream_table t;
    scanner::fast::build_stream(set, a, l, t);
    std::uint32_t s = t.start[0];
    std::size_t n = 0;
    for (const char c : input) {
        const std::uint32_t next = t.next(s, static_cast<unsigned char>(c));
        if (next == t.stop) break;
        s = next;
        ++n;
    }
    return n;
}

} // namespace

TEST(steps, marks_across_the_ends_of_a_byte) {
    struct step_case {
        std::string input;
        std::string want;
        bool all_taken; // the steps take every byte: the arithmetic is the loop's
    };
    using namespace std::string_literals;
    const std::vector<step_case> cases = {
        {"mV ", "\x00 "s, true},
        {"mVV ", "\xFF "s, true},
        {"mVVVV ", "\xFD "s, true},
        {"pY ", "\xFF ", true},
        {"pYY ", "\x00 "s, true},
        {"pYYYY ", "\x02 ", true},
        {"\x7FY ", "\x00 "s, true},
        {"\x7EYY ", "\x00 "s, true},
        {"\x7FYYY ", "\x02 ", true},
        {"\x01VV ", "\x7F ", false}, // the echo of 0x01 cannot turn into its look-up
        {"\x7F. ", "\x00. "s, false},
        {"\x7F.. ", "\x01.. ", false},
        {"\x70.. ", "\xF2.. ", false},
        {"kh ", "KH ", true},
        {"khV ", "KF ", true},
        {"khVVV ", "KD ", true},
        {"ghV ", "\xE7\x01 ", false}, // "gh" matches no rule: going back
        {"0 ", "\xB0 ", true},
        {"0Y ", "\xB1 ", true},
        {"0YV ", "\xAE ", true},
        {"\xFF"
         "0YV0Y ",
         "\xFF\xAE\xB1 ", true},
    };
    for (const step_case &c : cases) {
        SCOPED_TRACE(hex(c.input));
        EXPECT_EQ(hex(interpreted(carries, c.input)), hex(c.want)) << "the interpreter";
        EXPECT_EQ(hex(output_of(carries, c.input, whole, true)), hex(c.want)) << "plain";
        EXPECT_EQ(hex(output_of(carries, c.input, whole)), hex(c.want)) << "accelerated";
        if (c.all_taken) {
            EXPECT_EQ(bytes_the_steps_take(carries, c.input), c.input.size());
        }
    }
    std::mt19937 rng(37);
    const std::vector<std::string> words = {
        "m",  "mV",   "mVVV", "p", "pYY",  "\x7F", "\x7FYY", "\x01V", "\x7F.", "\x75..",
        "kh", "khVV", "ghV",  " ", "\x0F", "V",    "Y",      "0",     "0Y",    "0YV"};
    for (int i = 0; i < 20; ++i) {
        const std::string input = random_text(rng, words, 100 + rng() % 5000);
        const std::string want = interpreted(carries, input);
        ASSERT_EQ(output_of(carries, input, whole), want) << hex(input.substr(0, 64));
        ASSERT_EQ(output_of(carries, input, 1 + rng() % 300), want);
    }
}

// ------------------------------------------------- the accelerator's contract

namespace {

// The keystroke rules over a whole text: the pieces between newlines and
// NUL bytes as keystroke strings (a vowel pairs with no 'a' across either),
// each newline and NUL byte in its place (in a text a NUL byte is data,
// kept as it is).
std::string keystrokes_in_place(std::string_view s) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && s[i] != '\n' && s[i] != '\0') continue;
        out += rs_model::keystroke(s.substr(from, i - from)).appended;
        if (i < s.size()) out += s[i];
        from = i + 1;
    }
    return out;
}

// The keystroke rules' one action of code writes the newline.
std::string keystroke_action(int, std::string_view token, int &) {
    return std::string(token);
}
// Set B's actions change the condition and write nothing.
std::string set_b_action(int rule, std::string_view, int &condition) {
    if (rule == 1) condition = X;
    if (rule == 2) condition = scanner::INITIAL;
    return "";
}
std::string roman_end(int condition) {
    return condition == cnvrt::roman_to_iscii::CONSONANT ? "\xE8" : "";
}

struct contract_set {
    const char *name;
    const scanner::rule_set &rules;
    procedural_model proc;
    std::vector<std::string> words;
    std::string (*model)(std::string_view); // an account of the program's own, or nullptr
};

std::vector<contract_set> contract_sets() {
    using namespace std::string_literals;
    return {
        {"iscii_to_roman",
         cnvrt::iscii_to_roman::rules,
         {},
         {"\xb3",
          "\xb3\xe8",
          "\xb3\xda",
          "\xb3\xe9",
          "\xb3\xe9\xe8",
          "\xb3\xe9\xdb",
          "\xa4",
          "\xa5",
          "\xaa\xe9",
          "\xb3\xdf\xe9",
          " ",
          "\n",
          "ab",
          "@",
          "@ab",
          "\xe8",
          "\xe9",
          "\xd3",
          "\xc7\xe9\xe0",
          "\xda",
          "\xdb\xe9",
          "\xa1",
          ",",
          "\0"s,
          "\xff"},
         [](std::string_view in) { return model::convert(in); }},
        {"roman_to_iscii",
         cnvrt::roman_to_iscii::rules,
         {nullptr, &roman_end},
         {"k", "ka", "ki",  "kVa", "kYa",  "kYYi", "kk", "kkV", "kZa",  "kZ",
          "a", "aV", "aYY", "e",   "eVV",  "M",    "H",  "@ab", "k@ab", "@",
          " ", "\n", "1",   "tr",  "kIVV", "Q",    "L",  "\0"s, "\xe8"},
         [](std::string_view in) { return roman_model::convert(in); }},
        {"roman_to_utf8_roman",
         cnvrt::roman_to_utf8::roman_rules,
         {nullptr, &roman_end},
         {"k",           "ka",         "kVa",           "kYYi",        "kk",
          "a",           "aV",         "aYY",           "kZa",         "@ab",
          "k@ab",        " ",          "\0"s,           "kVVVVVVV",    "kVVVVVVVV",
          "kYYYYYYYYYY", "aYYYYYYYYa", "IVVVVVVVVVVVV", "kkYYYYYYYYY", "\xff\x83\xaa\xfe\xff",
          "\xfe"},
         nullptr},
        {"rs_look_ahead",
         cnvrt::rs_look_ahead::rules,
         {&keystroke_action},
         {"a", "ai", "aa", "k", "_", "\n", "aQ", "Q", " ", "\0"s, "\xff", "E", "z", "aq"},
         &keystrokes_in_place},
        {"shapes", shapes, shapes_model, shape_words, nullptr},
        {"carries",
         carries,
         {},
         {"mVV", "pY", "\x7FY", "\x01V", "\x7F..", "khV", "ghV", " "},
         nullptr},
        {"set_a", set_a(), {}, {"a", "ab", "abc", "abd", "\0"s, "x"}, nullptr},
        {"set_l", set_l(), {}, {"x", "xx", "xxy", "\x01", "\0"s, "z"}, nullptr},
        {"set_b", set_b(), {&set_b_action}, {"<", ">", "a", "b", "\0"s}, nullptr},
        {"utf8_reading",
         cnvrt::utf8::reading_rules,
         {},
         {"\u0915", "\u093c",     "\u0928", "\u094d", "\u0964", "\u200d", "\u09c7",
          "\u09be", "\u09d7",     "\u09f0", "\u0a71", "\u0a15", "\u0a38", "\u0a3c",
          "\u0cc6", "\u0cc2",     "\u0cd5", "\u0951", "a",      " ",      "\n",
          "\u00e9", "\U0001F600", "\xff",   "\xe0",   "\0"s},
         nullptr},
        {"utf8_copying_deva",
         cnvrt::utf8::copying_writing_rules(0),
         {},
         {"\xb3", "\xb3\xe9", "\xe8", "\xff\x00"s, "\xff\x41", "\xff\x7f", "\xff\xff", "\xff",
          "\xfe", "a", " "},
         nullptr},
        {"utf8_copying_guru",
         cnvrt::utf8::copying_writing_rules(2),
         {},
         {"\xb3", "\xb3\x80\xb3", "\xc0\xe9", "\x81", "\x82", "\xb3\xa2", "\xa2", "\xff\x00"s,
          "\xff\x41", "\xff\xff", "\xff", "a"},
         nullptr},
        {"utf8_composing",
         cnvrt::utf8::composing_rules,
         {},
         {"\xc6", "\xcd", "\xe8", "\xe9", "\xe0", "\xe1", "\xda", "\xa0", "\xd9", "\xea", "\xeb",
          "\xf0", "\xfb", "\xfc\x80", "a", " ", "\0"s},
         nullptr},
    };
}

} // namespace

// Every rule set through the plain engine and through the accelerator,
// whole and at every refill size from one byte up: the same output as the
// interpreter of the rows, and as the program's own model where there is
// one.
TEST(contract, every_rule_set_every_refill_size) {
    std::mt19937 rng(41);
    for (const contract_set &c : contract_sets()) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 12; ++i) {
            std::string input = random_text(rng, c.words, 40 + rng() % 160);
            if (i % 3 == 2)
                for (int k = 0; k < 4; ++k)
                    input[rng() % input.size()] = static_cast<char>(rng());
            SCOPED_TRACE(hex(input));
            const std::string want = interpreted(c.rules, input, c.proc);
            if (c.model) {
                ASSERT_EQ(hex(c.model(input)), hex(want)) << "the model and the rows";
            }
            for (std::size_t chunk = 1; chunk <= input.size() + 1; ++chunk) {
                ASSERT_EQ(output_of(c.rules, input, chunk, true), want) << "plain, " << chunk;
                ASSERT_EQ(output_of(c.rules, input, chunk), want) << "accelerated, " << chunk;
            }
        }
        for (int i = 0; i < 3; ++i) {
            const std::string input = random_text(rng, c.words, 20000 + rng() % 40000);
            const std::string want = interpreted(c.rules, input, c.proc);
            if (c.model) {
                ASSERT_EQ(c.model(input), want) << "the model and the rows";
            }
            for (std::size_t chunk :
                 {whole, std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{8191}}) {
                ASSERT_EQ(output_of(c.rules, input, chunk, true), want) << "plain, " << chunk;
                ASSERT_EQ(output_of(c.rules, input, chunk), want) << "accelerated, " << chunk;
            }
        }
    }
}

// ---- The string accelerator (the keystroke scanner's): a scanner of its
// own here, reading one string a call from a source that gives it whole,
// as the keystroke scanner reads its string, with the string accelerator.
// The rules' actions of code write through the yy scanner's token.

namespace {

std::string the_string;
std::size_t string_pos = 0;
std::size_t string_chunk = 0; // 0: the string in one read, said to be whole
FILE *string_in = nullptr;
FILE *string_out = nullptr;

// With `Whole`, a source that says it gives all it has in one read; else
// one that gives pieces of string_chunk bytes, so that the held bytes end
// inside tokens and the accelerator must leave those to the plain engine.
template <bool Whole> struct string_instance {
    using accelerator = scanner::fast::string_accelerator;
    static constexpr bool grows = true;
    static FILE *&in() { return string_in; }
    static FILE *&out() { return string_out; }
    static cnvrt::output::stream &sink() { return cnvrt::output::out; }
    static void bind_sink() { cnvrt::output::bind(string_out); }
    static void before_action(char *text, int length) {
        yytext = text;
        yyleng = length;
    }
    static bool observing() { return false; }
    static void after_token(int, const char *, int, int) {}
    static std::size_t read(char *buf, std::size_t max) {
        std::size_t n = std::min(max, the_string.size() - string_pos);
        if (!Whole) n = std::min(n, string_chunk);
        std::memcpy(buf, the_string.data() + string_pos, n);
        string_pos += n;
        return n;
    }
    static constexpr bool reads_whole_input = Whole;
    static bool is_terminal(FILE *) { return false; }
    static int wrap() { return 1; }
    static const scanner::rule_set *&set() {
        static const scanner::rule_set *s = nullptr;
        return s;
    }
    static const scanner::rule_set &rules() { return *set(); }
};
// One call on `s` in `condition`: what it writes and the condition it
// leaves.
template <bool Whole> std::pair<std::string, int> string_call(const std::string &s, int condition) {
    using string_engine = scanner::engine<string_instance<Whole>>;
    FILE *f = output_file();
    string_out = f;
    cnvrt::output::bind(f);
    string_engine::begin(condition);
    the_string = s;
    string_pos = 0;
    EXPECT_EQ(string_engine::lex(), 0);
    return {contents(f), string_engine::start_condition()};
}

// A scanner afresh with `rules`, plain or accelerated: the setting is read
// at its first call, which scans an empty string.
template <bool Whole> void string_start(const scanner::rule_set &rules, bool plain) {
    using string_engine = scanner::engine<string_instance<Whole>>;
    if (plain)
        setenv("CNVRT_ACCELERATOR", "none", 1);
    else
        unsetenv("CNVRT_ACCELERATOR");
    string_engine::reset();
    string_instance<Whole>::set() = &rules;
    string_call<Whole>("", scanner::INITIAL);
    unsetenv("CNVRT_ACCELERATOR");
}

} // namespace

// Short strings of each rule set's words and of random bytes, one call
// each, in every start condition: the string accelerator writes what the
// plain engine writes and leaves the condition it leaves; read whole, and
// in pieces of one to four bytes. (The keystroke scanner's own strings are
// every one of them in keystroke_test, with and without the accelerator.)
template <bool Whole> void every_rule_set_every_condition(std::size_t chunk) {
    string_chunk = chunk;
    std::mt19937 rng(43);
    for (const contract_set &c : contract_sets()) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> strings = {"", std::string(1, '\0')};
        for (int i = 0; i < 300; ++i) {
            std::string s = random_text(rng, c.words, 1 + rng() % 12);
            if (i % 4 == 3) s[rng() % s.size()] = static_cast<char>(rng());
            if (i % 8 == 7) s = std::string(1 + rng() % 3, static_cast<char>(rng()));
            strings.push_back(s);
        }
        for (int condition = 0; condition < c.rules.conditions; ++condition) {
            SCOPED_TRACE("condition " + std::to_string(condition));
            std::vector<std::pair<std::string, int>> plain, fast;
            string_start<Whole>(c.rules, true);
            for (const std::string &s : strings)
                plain.push_back(string_call<Whole>(s, condition));
            string_start<Whole>(c.rules, false);
            for (const std::string &s : strings)
                fast.push_back(string_call<Whole>(s, condition));
            for (std::size_t i = 0; i < strings.size(); ++i) {
                EXPECT_EQ(hex(fast[i].first), hex(plain[i].first)) << hex(strings[i]);
                EXPECT_EQ(fast[i].second, plain[i].second) << hex(strings[i]);
            }
        }
    }
}

TEST(string_accelerator, whole_strings_every_rule_set_every_condition) {
    every_rule_set_every_condition<true>(0);
}
TEST(string_accelerator, strings_in_pieces_every_rule_set_every_condition) {
    for (std::size_t chunk = 1; chunk <= 4; ++chunk) {
        SCOPED_TRACE("pieces of " + std::to_string(chunk));
        every_rule_set_every_condition<false>(chunk);
    }
}
