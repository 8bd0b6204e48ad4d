#include "text.hpp"

namespace cnvrt::test {

namespace {

constexpr unsigned halant = 0xE8, nukta = 0xE9;

void put(std::string &s, unsigned code) {
    s += static_cast<char>(code);
}

// Consonants whose Roman letter is another consonant's with 'Y' marks.
bool marked_consonant(unsigned c) {
    return c == 0xC7 || c == 0xCE || c == 0xD0 || c == 0xD2 || c == 0xD3;
}

unsigned consonant(choices &in) {
    return 0xB3 + in.pick(0xD8 - 0xB3 + 1);
}
unsigned vowel_sign(choices &in) {
    return 0xDA + in.pick(0xE7 - 0xDA + 1);
}
unsigned modifier(choices &in) {
    return 0xA1 + in.pick(3);
}

constexpr char alnum[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Bytes that both converters copy and that end a letter run: punctuation,
// control bytes, NUL and the bytes outside the ISCII letters.
constexpr char raw_bytes[] = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\t\r\x01\x7F\x80\x9F\xA0\xD9\xEA"
                             "\xEB\xEF\xFE\xFF";
// sizeof counts the NUL at the end: it is one of the raw bytes.
constexpr unsigned raw_count = sizeof raw_bytes;

} // namespace

void iscii_text::raw_byte(std::string &s) {
    const char c = raw_bytes[in.pick(raw_count)];
    s += c;
    last = c == '@' ? after::at_sign : after::other;
}

// A consonant of any class, with an optional nukta, then its inherent
// vowel, a vowel sign or a halant, and after a vowel an optional modifier.
// A free one may also take nukta and halant on a marked consonant, and a
// nukta after its vowel sign.
void iscii_text::syllable(std::string &s, tail t, bool free) {
    const unsigned c = consonant(in);
    put(s, c);
    if (t == tail::any) t = static_cast<tail>(in.pick(3));
    if (in.chance(25) && (free || !(t == tail::halant && marked_consonant(c)))) put(s, nukta);
    if (t == tail::sign) {
        put(s, vowel_sign(in));
        if (free && in.chance(25)) put(s, nukta);
    }
    if (t == tail::halant) {
        put(s, halant);
        last = after::dead_consonant;
        return;
    }
    if (in.chance(20)) put(s, modifier(in));
    last = after::other;
}

void iscii_text::unit(std::string &s) {
    if (opt.by_design_percent > 0 && in.chance(opt.by_design_percent)) {
        by_design_unit(s);
        return;
    }
    const bool iscii_may_follow = last != after::alnum && last != after::at_sign;
    const bool vowel_may_follow = iscii_may_follow && last != after::dead_consonant;
    switch (in.pick(10)) {
    case 0: // an independent vowel, perhaps with a modifier
        if (!vowel_may_follow) break;
        put(s, 0xA4 + in.pick(0xB2 - 0xA4 + 1));
        if (in.chance(20)) put(s, modifier(in));
        last = after::other;
        return;
    case 1: // a modifier alone
        if (!vowel_may_follow) break;
        put(s, modifier(in));
        last = after::other;
        return;
    case 2: // ASCII letters and digits
        if (last == after::at_sign) break;
        for (unsigned n = 1 + in.pick(8); n > 0; --n)
            s += alnum[in.pick(sizeof alnum - 1)];
        last = after::alnum;
        return;
    case 3:
        raw_byte(s);
        return;
    case 4: // blank or newline
        s += opt.newlines && !in.chance(70) ? '\n' : ' ';
        last = after::other;
        return;
    default:
        if (!iscii_may_follow) break;
        syllable(s, tail::any, false);
        return;
    }
    // The unit may not follow the last one: a blank between them.
    s += ' ';
    last = after::other;
}

// A unit that follows whatever came before it, or one that cannot come back
// wherever it stands.
void iscii_text::by_design_unit(std::string &s) {
    switch (in.pick(14)) {
    case 0: { // an independent vowel: vocalic RR and L with a nukta
        const unsigned v = 0xA4 + in.pick(0xB2 - 0xA4 + 1);
        put(s, v);
        if ((v == 0xAA || v == 0xA6) && in.chance(50))
            put(s, nukta);
        else if (in.chance(20))
            put(s, modifier(in));
        last = after::other;
        return;
    }
    case 1:
        put(s, modifier(in));
        last = after::other;
        return;
    case 2: // ASCII letters and digits, also after an '@', as in an e-mail address
        for (unsigned n = 1 + in.pick(4); n > 0; --n)
            s += alnum[in.pick(sizeof alnum - 1)];
        if (in.chance(30)) {
            s += '@';
            s += alnum[in.pick(sizeof alnum - 1)];
        }
        last = after::alnum;
        return;
    case 3:
        raw_byte(s);
        return;
    case 4: // a halant alone
        put(s, halant);
        last = after::other;
        return;
    case 5: // a nukta alone
        put(s, nukta);
        last = after::other;
        return;
    case 6: // a vowel sign alone
        put(s, vowel_sign(in));
        last = after::other;
        return;
    default:
        syllable(s, tail::any, true);
        return;
    }
}

void iscii_text::dead_consonant(std::string &s) {
    if (last == after::alnum || last == after::at_sign) s += ' ';
    syllable(s, tail::halant, false);
}

std::string iscii_text::text(int units, bool dead_end, bool newline_end) {
    std::string s;
    restart();
    for (int i = 0; i < units; ++i)
        unit(s);
    if (dead_end) dead_consonant(s);
    if (newline_end) s += '\n';
    return s;
}

namespace {

// Consonant and vowel letters ('a' twice: it is the commonest), which take
// mark runs and, after a consonant, the nukta 'Z'.
constexpr char letters[] = "kKgGfcCjJFtTdDNwWxXnpPbBmyrlvsShRaaAiIuUqeEoO";
constexpr char consonants[] = "kKgGfcCjJFtTdDNwWxXnpPbBmyrlvsShR";
// Letters that stand alone: the vowel modifiers, the nukta, the marks, the
// letters copied unchanged, and the halant of the keystroke rules.
constexpr char loose[] = "HMzZVYLQ_";
constexpr char at_word[] = "xyz019ABCkKaAMVYZ";
constexpr char punctuation[] = " .,;:!?-()@";

char from(choices &in, const char *set, std::size_t size) {
    return set[in.pick(static_cast<unsigned>(size - 1))];
}

} // namespace

void roman_text::unit(std::string &s) {
    const unsigned k = in.pick(100);
    if (k < 50) { // a letter, perhaps with a mark run and a nukta
        s += from(in, letters, sizeof letters);
        if (in.chance(10)) s.append(1 + in.pick(3), in.chance(50) ? 'V' : 'Y');
        if (in.chance(8)) s += 'Z';
    } else if (k < 58) {
        s += from(in, loose, sizeof loose);
    } else if (k < 64 && opt.longest_mark_run > 0) { // a mark run of its own
        s.append(1 + in.pick(opt.longest_mark_run), in.chance(50) ? 'V' : 'Y');
    } else if (k < 70 && opt.longest_at_word > 0) { // an '@' word
        s += '@';
        for (unsigned n = 1 + in.pick(opt.longest_at_word); n > 0; --n)
            s += from(in, at_word, sizeof at_word);
    } else if (k < 76) {
        for (unsigned n = 1 + in.pick(3); n > 0; --n)
            s += static_cast<char>('0' + in.pick(10));
    } else if (k < 84) {
        s += from(in, punctuation, sizeof punctuation);
    } else if (k < 94) { // blank or newline
        s += opt.newlines && in.chance(30) ? '\n' : ' ';
    } else if (opt.any_bytes) {
        const char c = static_cast<char>(in.pick(256));
        s += c == '\n' && !opt.newlines ? ' ' : c;
    } else {
        s += from(in, punctuation, sizeof punctuation);
    }
}

std::string roman_text::text(std::size_t size, bool dead_end) {
    std::string s;
    while (s.size() < size)
        unit(s);
    if (dead_end) {
        s += ' ';
        s += from(in, consonants, sizeof consonants);
    }
    return s;
}

} // namespace cnvrt::test
