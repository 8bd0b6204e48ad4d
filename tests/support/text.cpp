#include "text.hpp"

namespace cnvrt::test {

namespace {

constexpr unsigned halant = 0xE8, nukta = 0xE9;

// Consonants whose Roman letter is another consonant's with 'Y' marks.
bool marked_consonant(unsigned c) {
    return c == 0xC7 || c == 0xCE || c == 0xD0 || c == 0xD2 || c == 0xD3;
}

constexpr unsigned consonants = 0xD8 - 0xB3 + 1, vowel_signs = 0xE7 - 0xDA + 1;

constexpr char alnum[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Bytes that both converters copy and that end a letter run: punctuation,
// control bytes, NUL and the bytes outside the ISCII letters.
constexpr char raw_bytes[] = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\t\r\x01\x7F\x80\x9F\xA0\xD9\xEA"
                             "\xEB\xEF\xFE\xFF";
// sizeof counts the NUL at the end: it is one of the raw bytes.
constexpr unsigned raw_count = sizeof raw_bytes;

} // namespace

template <class source> void basic_iscii_text<source>::raw_byte(std::string &s) {
    const char c = raw_bytes[pick(raw_count)];
    s += c;
    last = c == '@' ? after::at_sign : after::other;
}

// A consonant of any class, with an optional nukta, then its inherent
// vowel, a vowel sign or a halant, and after a vowel an optional modifier.
// A free one may also take nukta and halant on a marked consonant, and a
// nukta after its vowel sign.
template <class source> void basic_iscii_text<source>::syllable(std::string &s, tail t, bool free) {
    const unsigned c = 0xB3 + pick(consonants);
    put(s, c);
    if (t == tail::any) t = static_cast<tail>(pick(3));
    if (chance(25) && (free || !(t == tail::halant && marked_consonant(c)))) put(s, nukta);
    if (t == tail::sign) {
        put(s, 0xDA + pick(vowel_signs));
        if (free && chance(25)) put(s, nukta);
    }
    if (t == tail::halant) {
        put(s, halant);
        last = after::dead_consonant;
        return;
    }
    if (chance(20)) put(s, 0xA1 + pick(3));
    last = after::other;
}

template <class source> void basic_iscii_text<source>::unit(std::string &s) {
    if (opt.by_design_percent > 0 && chance(opt.by_design_percent)) {
        by_design_unit(s);
        return;
    }
    const bool iscii_may_follow = last != after::alnum && last != after::at_sign;
    const bool vowel_may_follow = iscii_may_follow && last != after::dead_consonant;
    switch (pick(10)) {
    case 0: // an independent vowel, perhaps with a modifier
        if (!vowel_may_follow) break;
        put(s, 0xA4 + pick(0xB2 - 0xA4 + 1));
        if (chance(20)) put(s, 0xA1 + pick(3));
        last = after::other;
        return;
    case 1: // a modifier alone
        if (!vowel_may_follow) break;
        put(s, 0xA1 + pick(3));
        last = after::other;
        return;
    case 2: // ASCII letters and digits
        if (last == after::at_sign) break;
        for (unsigned n = 1 + pick(8); n > 0; --n)
            s += alnum[pick(sizeof alnum - 1)];
        last = after::alnum;
        return;
    case 3:
        raw_byte(s);
        return;
    case 4: // blank or newline
        s += opt.newlines && !chance(70) ? '\n' : ' ';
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
template <class source> void basic_iscii_text<source>::by_design_unit(std::string &s) {
    switch (pick(14)) {
    case 0: { // an independent vowel: vocalic RR and L with a nukta
        const unsigned v = 0xA4 + pick(0xB2 - 0xA4 + 1);
        put(s, v);
        if ((v == 0xAA || v == 0xA6) && chance(50))
            put(s, nukta);
        else if (chance(20))
            put(s, 0xA1 + pick(3));
        last = after::other;
        return;
    }
    case 1:
        put(s, 0xA1 + pick(3));
        last = after::other;
        return;
    case 2: // ASCII letters and digits, also after an '@', as in an e-mail address
        for (unsigned n = 1 + pick(4); n > 0; --n)
            s += alnum[pick(sizeof alnum - 1)];
        last = after::alnum;
        if (chance(30)) { // the '@', then perhaps what follows it
            s += '@';
            last = after::at_sign;
            if (chance(50)) {
                s += alnum[pick(sizeof alnum - 1)];
                last = after::alnum;
            }
        }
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
        put(s, 0xDA + pick(vowel_signs));
        last = after::other;
        return;
    default:
        syllable(s, tail::any, true);
        return;
    }
}

template <class source> void basic_iscii_text<source>::dead_consonant(std::string &s) {
    if (last == after::alnum || last == after::at_sign) s += ' ';
    syllable(s, tail::halant, false);
}

template <class source>
std::string basic_iscii_text<source>::text(int units, bool dead_end, bool newline_end) {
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
constexpr char consonant_letters[] = "kKgGfcCjJFtTdDNwWxXnpPbBmyrlvsShR";
// Letters that stand alone: the vowel modifiers, the nukta, the marks, the
// letters copied unchanged, and the halant of the keystroke rules.
constexpr char loose[] = "HMzZVYLQ_";
constexpr char at_word[] = "xyz019ABCkKaAMVYZ";
constexpr char punctuation[] = " .,;:!?-()@";

} // namespace

template <class source> void basic_roman_text<source>::unit(std::string &s) {
    const unsigned k = pick(100);
    if (k < 50) { // a letter, perhaps with a mark run and a nukta
        s += from(letters, sizeof letters);
        if (chance(10)) s.append(1 + pick(3), chance(50) ? 'V' : 'Y');
        if (chance(8)) s += 'Z';
    } else if (k < 58) {
        s += from(loose, sizeof loose);
    } else if (k < 64 && opt.longest_mark_run > 0) { // a mark run of its own
        s.append(1 + pick(opt.longest_mark_run), chance(50) ? 'V' : 'Y');
    } else if (k < 70 && opt.longest_at_word > 0) { // an '@' word
        s += '@';
        for (unsigned n = 1 + pick(opt.longest_at_word); n > 0; --n)
            s += from(at_word, sizeof at_word);
    } else if (k < 76) {
        for (unsigned n = 1 + pick(3); n > 0; --n)
            s += static_cast<char>('0' + pick(10));
    } else if (k < 84) {
        s += from(punctuation, sizeof punctuation);
    } else if (k < 94) { // blank or newline
        s += opt.newlines && chance(30) ? '\n' : ' ';
    } else if (opt.any_bytes) {
        const char c = static_cast<char>(pick(256));
        s += c == '\n' && !opt.newlines ? ' ' : c;
    } else {
        s += from(punctuation, sizeof punctuation);
    }
}

template <class source>
std::string basic_roman_text<source>::text(std::size_t size, bool dead_end) {
    std::string s;
    while (s.size() < size)
        unit(s);
    if (dead_end) {
        s += ' ';
        s += from(consonant_letters, sizeof consonant_letters);
    }
    return s;
}

template class basic_iscii_text<choices>;
template class basic_iscii_text<seeded_choices>;
template class basic_roman_text<choices>;
template class basic_roman_text<seeded_choices>;

} // namespace cnvrt::test
