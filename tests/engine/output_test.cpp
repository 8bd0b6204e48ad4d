// Rules whose actions are given as data: what the scanner writes for them,
// against an interpreter of the output items over the reference matcher's
// tokens. The same input is scanned whole (long passes, cut in two where a
// byte allows it), a byte per refill (every token through the token cycle)
// and in odd pieces.
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bytes.hpp"
#include "cnvrt/iscii_to_roman/rules.hpp"
#include "cnvrt/roman_to_iscii/rules.hpp"
#include "cnvrt/scanner/scanner.hpp"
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

// The output of a scan of `input` from INITIAL, by the items of each rule.
std::string interpreted(const scanner::rule_set &set, std::string_view input) {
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
        if (r.act == &twice) {
            out += std::string(tok) + std::string(tok);
            continue;
        }
        if (!r.has_out) {
            out += tok;
            continue;
        }
        for (int i = 0; i < r.out.count; ++i) {
            const scanner::out_item &it = r.out.items[static_cast<std::size_t>(i)];
            switch (it.kind) {
            case scanner::out_item::literal:
                out += static_cast<char>(it.value);
                break;
            case scanner::out_item::code:
                out += static_cast<char>(it.map(u(it.value)) & 0xFF);
                break;
            case scanner::out_item::marks:
                out.back() =
                    static_cast<char>(out.back() + it.value * static_cast<int>(tok.size() - 1));
                break;
            case scanner::out_item::tail:
                out += tok.substr(static_cast<std::size_t>(it.value));
                break;
            case scanner::out_item::enter:
                condition = it.value;
                break;
            }
        }
    }
    return out;
}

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
        EXPECT_EQ(interpreted(shapes, c.input), c.want);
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
        const std::string want = interpreted(shapes, input);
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
        const std::string want = interpreted(shapes, input);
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
