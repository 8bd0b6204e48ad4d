// Generated ISCII and Roman text for the tests, the fuzz targets and the
// stream check: one generator, driven by a source of choices, so that a
// seeded random engine, the fuzzer's bytes and a per-line seed all build the
// same kinds of text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace cnvrt::test {

// Where the generator's decisions come from.
class choices {
  public:
    virtual ~choices() = default;
    // A number in 0 .. n-1 (n >= 1).
    virtual unsigned pick(unsigned n) = 0;
    bool chance(unsigned percent) { return pick(100) < percent; }
};

// A seeded Mersenne twister.
class random_choices final : public choices {
  public:
    explicit random_choices(unsigned seed) : rng(seed) {}
    unsigned pick(unsigned n) override { return static_cast<unsigned>(rng() % n); }

  private:
    std::mt19937 rng;
};

// The fuzzer's bytes, one (two for n above 256) per choice; past the end
// every choice is 0, so that any input builds a finite text.
class byte_choices final : public choices {
  public:
    byte_choices(const std::uint8_t *data, std::size_t size) : p(data), end(data + size) {}
    bool done() const { return p == end; }
    unsigned pick(unsigned n) override {
        unsigned v = next();
        if (n > 256) v = v << 8 | next();
        return v % n;
    }

  private:
    const std::uint8_t *p;
    const std::uint8_t *end;
    unsigned next() { return p == end ? 0 : *p++; }
};

// A xorshift64* sequence seeded by a number alone (a line's number in the
// stream check), cheap enough for a gigabyte of text.
class seeded_choices final : public choices {
  public:
    explicit seeded_choices(std::uint64_t seed)
        : s(seed * 0x9E3779B97F4A7C15u + 0x632BE59BD9B4E019u) {}
    unsigned pick(unsigned n) override {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        const std::uint64_t x = (s * 0x2545F4914F6CDD1Du) >> 32;
        return static_cast<unsigned>((x * n) >> 32); // 0 .. n-1 without a division
    }

  private:
    std::uint64_t s;
};

struct iscii_options {
    // The share of units, in percent, that may be anything and follow
    // anything: a halant, nukta or vowel sign alone, vocalic RR and L, a
    // nukta after a vowel sign, nukta and halant on a marked consonant, a
    // vowel after a halant, ASCII letters or an '@' right before ISCII
    // letters. With 0 the text comes back byte for byte through
    // iscii_to_roman and roman_to_iscii.
    unsigned by_design_percent = 0;
    // Newlines among the blanks and the raw bytes.
    bool newlines = true;
};

// ISCII text: syllables of every consonant (nukta, vowel sign or halant,
// vowel modifier), independent vowels, vowel modifiers, ASCII words and
// digits, blanks and newlines, punctuation and the bytes the converters copy
// raw (NUL, 0x80..0xA0, 0xD9, 0xEA, 0xEB..0xFF). A template over the source
// of its choices only so that the stream check's gigabyte can call a source
// of its own directly; everyone else uses iscii_text.
template <class source> class basic_iscii_text {
  public:
    explicit basic_iscii_text(source &c, iscii_options o = {}) : in(c), opt(o) {}

    // Appends one unit to `out`, which holds the text so far.
    void unit(std::string &out);
    // Appends a consonant with its halant (a blank first where the text so
    // far would not let it come back).
    void dead_consonant(std::string &out);
    // A new text of `units` units, ending in a dead consonant when asked,
    // then in a newline when asked.
    std::string text(int units, bool dead_end, bool newline_end);
    // The next unit starts a text: nothing before it limits it.
    void restart() { last = after::start; }

  private:
    enum class after { start, dead_consonant, alnum, at_sign, other };
    enum class tail { inherent, sign, halant, any };

    source &in;
    iscii_options opt;
    after last = after::start;

    unsigned pick(unsigned n) { return in.pick(n); }
    bool chance(unsigned percent) { return in.pick(100) < percent; }
    void put(std::string &out, unsigned code) { out += static_cast<char>(code); }
    void syllable(std::string &out, tail t, bool free);
    void raw_byte(std::string &out);
    void by_design_unit(std::string &out);
};

using iscii_text = basic_iscii_text<choices>;
extern template class basic_iscii_text<choices>;
extern template class basic_iscii_text<seeded_choices>;

struct roman_options {
    // Runs of a mark letter ('V' or 'Y') standing alone, 1 .. this long;
    // 0 for none.
    unsigned longest_mark_run = 300;
    // Letters and digits of an '@' word, 1 .. this many.
    unsigned longest_at_word = 40;
    // Any byte at all now and then (a newline only with `newlines`).
    bool any_bytes = true;
    bool newlines = true;
};

// Roman transliteration: letters with their mark runs and nukta, the vowel
// modifiers, '@' words, digits, punctuation, blanks and newlines, stray
// marks, '_', 'L' and 'Q', and any bytes.
template <class source> class basic_roman_text {
  public:
    explicit basic_roman_text(source &c, roman_options o = {}) : in(c), opt(o) {}

    void unit(std::string &out);
    // A new text of at least `size` bytes, ending in a consonant letter that
    // waits for its vowel when asked.
    std::string text(std::size_t size, bool dead_end = false);

  private:
    source &in;
    roman_options opt;

    unsigned pick(unsigned n) { return in.pick(n); }
    bool chance(unsigned percent) { return in.pick(100) < percent; }
    char from(const char *set, std::size_t size) {
        return set[in.pick(static_cast<unsigned>(size - 1))];
    }
};

using roman_text = basic_roman_text<choices>;
extern template class basic_roman_text<choices>;
extern template class basic_roman_text<seeded_choices>;

} // namespace cnvrt::test
