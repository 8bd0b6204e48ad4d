// The keystroke rules and string input. The rules keep no state: each letter
// is its code-table entry, except that 'a' followed by a vowel letter is that
// vowel's independent form; '_' is the halant; a newline goes straight to the
// output; every other byte is kept as it is.
#include "cnvrt/rs_look_ahead/rs_d8_c.hpp"

#include <array>
#include <cstring>

#include "cnvrt/roman_to_iscii/code_table.hpp"
#include "cnvrt/rs_look_ahead/sub_rs.hpp"
#include "cnvrt/scanner/engine.hpp"
#include "cnvrt/scanner/fast/string_source.hpp"
#include "cnvrt/scanner/output.hpp"

char rstext[YYLMAX];
int rsleng = 0;
FILE *rsin = nullptr;
FILE *rsout = nullptr;

namespace cnvrt::rs_look_ahead {
namespace {

using roman::code_table;
using roman::sign_to_vowel;
using scanner::byte_at;
using scanner::byte_set;
using scanner::chars;
using scanner::default_rule;
using scanner::emit;
using scanner::lit;
using scanner::rule;

constexpr byte_set K_CONS = chars("BCDFGHJKMNPRSTWXbcdfghjklmnprstvwxyz");
constexpr byte_set K_VOWEL = chars("AEIOQUeioqu");
constexpr byte_set K_NOT_NL = ~lit('\n');
static_assert(K_CONS.size() == 36 && K_VOWEL.size() == 11);

// The vowel letters that pair with a preceding 'a'. 'Q' has no vowel in the
// code table (its entry is the letter itself), so "aQ" is 'a' and then 'Q',
// as roman_to_iscii reads it, not a control byte 0x35 below 'Q'.
constexpr byte_set K_PAIR_VOWEL = chars("AEIOUeiouq");

// The length of a string in a three-byte keystroke array.
std::size_t length(const char (&s)[3]) {
    return s[0] == '\0' ? 0 : s[1] == '\0' ? 1 : 2;
}

// The keystroke output: the rules write it here, and at the end of each
// call it is appended to the string in `buffer1` (a keystroke string gives
// at most two bytes; more would not fit behind the NUL; a NUL byte would
// add nothing to the string).
void to_keystroke_output(output::stream &, const char *bytes, std::size_t n) {
    std::size_t at = length(buffer1);
    for (std::size_t i = 0; i < n && at + 1 < sizeof buffer1; ++i)
        if (bytes[i] != '\0') buffer1[at++] = bytes[i];
    buffer1[at] = '\0';
}
output::stream keys = {
    keys.data, keys.data + output::capacity, &to_keystroke_output, nullptr, nullptr, {}};

// The newline goes straight to the output, not into the keystroke output:
// it is written at once, in front of the backspace and the keystroke output
// of the key that brought it (see sub_rs).
void newline() {
    output::put('\n');
}

// The rows, worked out from the code table when the program is compiled:
// one per letter, with the letter's code as a literal, so that a token's
// output is a byte of its row and no look-up through a function.
constexpr int letter_rows = K_CONS.size() + K_VOWEL.size() + 1; // and 'a'
constexpr int pair_rows = K_PAIR_VOWEL.size();
constexpr int row_count = letter_rows + 1 + pair_rows + 3;

constexpr std::array<rule, row_count> make_rows() {
    std::array<rule, row_count> r{};
    int n = 0;
    const auto add = [&](rule x) { r[static_cast<std::size_t>(n++)] = x; };
    // Each letter: its code-table entry (for 'a', the independent vowel).
    for (unsigned b = 0; b < 128; ++b)
        if (K_CONS.has(b) || K_VOWEL.has(b) || b == 'a')
            add({n + 1, {lit(b)}, emit(static_cast<int>(code_table[b]))});
    add({n + 1, {lit('_')}, emit(0xE8)}); // halant
    // 'a' and a vowel letter: that vowel's independent form.
    for (unsigned b = 0; b < 128; ++b)
        if (K_PAIR_VOWEL.has(b))
            add({n + 1, {lit('a'), lit(b)}, emit(static_cast<int>(code_table[b] - sign_to_vowel))});
    add({n + 1, {K_NOT_NL}, emit(byte_at(0))}); // every other byte as it is
    add({n + 1, {lit('\n')}, newline});
    add(default_rule(n + 1)); // no byte is left for it
    return r;
}
constexpr std::array<rule, row_count> rows = make_rows();
static_assert(scanner::well_formed(rows, 1));

struct rs_instance {
    // A keystroke string is one or two bytes: no run of tokens for the
    // stream accelerator, but the call's own set-up is worth saving.
    using accelerator = scanner::fast::string_accelerator;
    static constexpr bool grows = false;
    static FILE *&in() { return rsin; }
    static FILE *&out() { return rsout; }
    static output::stream &sink() { return keys; }
    static void bind_sink() { output::bind(rsout); }
    static void before_action(char *start, int length) {
        if (length >= YYLMAX) yy_fatal_error("token too large, exceeds YYLMAX");
        // Tokens here are one or two bytes, copied a byte at a time: the
        // scanner has just stored the NUL behind the token, and a wider
        // load across it would wait for that store.
        if (length <= 2) {
            rstext[0] = start[0];
            rstext[1] = length == 2 ? start[1] : '\0';
            rstext[2] = '\0';
        } else {
            std::memcpy(rstext, start, static_cast<std::size_t>(length) + 1);
        }
        rsleng = length;
    }
    static bool observing() { return false; }
    static void after_token(int, const char *, int, int) {}
    static std::size_t read(char *buf, std::size_t max) { return rs_string_input(buf, max); }
    // The string comes in one read, which empties it.
    static constexpr bool reads_whole_input = true;
    // Only the default input source reads the terminal flag; this scanner
    // reads the keystroke string, and asking the system at every keystroke
    // would cost a call per input byte.
    static bool is_terminal(FILE *) { return false; }
    static int wrap() { return rswrap(); }
    static const scanner::rule_set &rules() { return cnvrt::rs_look_ahead::rules; }
};

using rs_engine = scanner::engine<rs_instance>;

} // namespace

const scanner::rule_set rules{rows, 1, {}};

void reset_scanner() {
    rs_engine::reset();
}

int scan(keystroke_output &out) {
    const int r = rs_engine::lex();
    out = {keys.data, static_cast<std::size_t>(keys.pos - keys.data)};
    keys.pos = keys.data;
    return r;
}

} // namespace cnvrt::rs_look_ahead

using cnvrt::rs_look_ahead::rs_engine;

std::size_t rs_string_input(char *buf, std::size_t max) {
    const std::size_t n = cnvrt::rs_look_ahead::length(buffer);
    if (n > 0 && n < max) {
        // A byte at a time (see sub_rs), with the NUL.
        buf[0] = buffer[0];
        if (n == 2) buf[1] = buffer[1];
        buf[n] = '\0';
    }
    buffer[0] = '\0';
    return n < max ? n : 0;
}

int rswrap() {
    return 1;
}
int rslex() {
    cnvrt::rs_look_ahead::keystroke_output k;
    const int r = cnvrt::rs_look_ahead::scan(k);
    // drain(), without its call through the stream.
    cnvrt::rs_look_ahead::to_keystroke_output(cnvrt::rs_look_ahead::keys, k.bytes, k.count);
    return r;
}
void rsrestart(FILE *input_file) {
    rs_engine::restart(input_file);
}
YY_BUFFER_STATE rs_create_buffer(FILE *file, int size) {
    return rs_engine::create_buffer(file, size);
}
void rs_init_buffer(YY_BUFFER_STATE b, FILE *file) {
    rs_engine::init_buffer(b, file);
}
void rs_flush_buffer(YY_BUFFER_STATE b) {
    rs_engine::flush_buffer(b);
}
void rs_load_buffer_state() {
    rs_engine::load_buffer_state();
}
