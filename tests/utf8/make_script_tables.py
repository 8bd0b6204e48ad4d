#!/usr/bin/env python3
"""Makes cnvrt/utf8/script_tables.hpp from ICU's ISCII converter.

usage: make_script_tables.py [--iscii-to-roman P] [--roman-to-iscii P]
                             [--output FILE | --check FILE | --markdown]

The tables come from uconv's answers (iscii_icu.derive), never from ICU's
source. Before writing them the generator checks that they describe ICU: a
converter driven only by the tables (and the context rules the header
describes) must give ICU's bytes and ICU's text on thousands of random
sequences of each script, and every context in which ICU's answer for two
characters or two codes differs from its answers for each alone must be one
that the tables carry. A difference it cannot explain stops the generator.

--check FILE compares FILE with what the generator makes: exit 0 when equal,
1 when not (with a diff), 77 when uconv is missing outside CI.
--markdown prints the per-script tables for the section "The nine scripts" of README.md.
"""

import argparse
import difflib
import os
import random
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import iscii_icu as I  # noqa: E402

SKIP = 77


# ------------------------------------------------------------ the self-check

def model_write(t, si, data):
    """ISCII bytes to text by the tables alone (what the C++ layer will do)."""
    s = I.SCRIPTS[si]
    out, i = [], 0
    prev = None  # the code before
    prev_second = False  # the code before is the second consonant of an addak pair
    second = False  # this code is the second consonant of an addak pair
    while i < len(data):
        b = data[i]
        if (s is I.GURMUKHI and not second and b in t.addak_consonants
                and data[i + 1:i + 2] == bytes([I.HALANT]) and data[i + 2:i + 3] == bytes([b])):
            out.append("\u0a71")
            i += 2
            second = True
            continue
        if b >= 0xA1 and i + 1 < len(data) and (si, b, data[i + 1]) in t.pairs:
            out.append(t.pairs[(si, b, data[i + 1])].text)
            prev, prev_second, second, i = None, False, False, i + 2  # after a pair: bindi
            continue
        if b < 0xA1:
            out.append(chr(b))
        elif s is I.GURMUKHI and b == 0xA2:
            out.append("\u0a70" if prev in t.tippi_after and not prev_second else "\u0a02")
        else:
            out.append(t.writing[(si, b)].text)
        prev, prev_second, second, i = b, second, False, i + 1
    return "".join(out)


def consonant_code(t, ch):
    """The code of a Gurmukhi consonant that an addak before it doubles, or None."""
    if not ch or I.script_of(ord(ch)) is not I.GURMUKHI:
        return None
    r = t.reading.get((I.SCRIPTS.index(I.GURMUKHI), ord(ch) - I.GURMUKHI.base))
    if r and r.how == "code" and len(r.bytes) == 1 and r.bytes[0] in t.addak_consonants:
        return r.bytes[0]
    return None


def model_read(t, text):
    """Text of convertible characters to ISCII by the tables alone."""
    text = I.read_normalise(text, t.read_compositions)
    out = bytearray()
    for k, ch in enumerate(text):
        s = I.script_of(ord(ch))
        if s is None:
            out += ch.encode("ascii")
            continue
        r = t.reading[(I.SCRIPTS.index(s), ord(ch) - s.base)]
        if r.how == "code":
            out += r.bytes
        elif r.how == "addak":
            c = consonant_code(t, text[k + 1] if k + 1 < len(text) else "")
            assert c is not None, "an addak before no consonant is copied; not given to ICU"
            out += bytes([c, I.HALANT])
        else:
            raise AssertionError("copied characters are not given to ICU")
    return bytes(out)


def check_reading(t, rng, per_script):
    """Random convertible text of each script: the tables give ICU's bytes."""
    faults = []
    for si, s in enumerate(I.SCRIPTS):
        pool = [chr(s.base + o) for (i, o), r in t.reading.items() if i == si and r.how == "code"]
        cons = [c for c in pool if consonant_code(t, c)]
        pool += [" ", "a", "Z"]
        texts = []
        for _ in range(per_script):
            chars = [rng.choice(pool) for _ in range(rng.randint(1, 8))]
            if s is I.GURMUKHI:
                for k in range(len(chars)):
                    if rng.random() < 0.15:
                        chars.insert(k, "\u0a71" + rng.choice(cons))
            text = "".join(chars)
            texts.append(text)
        # ICU reads each character ICU cannot encode through its Devanagari twin.
        icu_in = ["".join(t.twins.get(c, c) for c in I.read_normalise(x, t.read_compositions)) for x in texts]
        for text, got in zip(texts, I.encode_lines(icu_in, s.version)):
            want = model_read(t, text)
            if got != want:
                faults.append(f"{s.name}: {I.cps(text)}: ICU {I.hexb(got)}, tables {I.hexb(want)}")
    return faults


def doubled_nukta_letter(letters, seq):
    """An addak pair whose second consonant has a nukta letter of its own
    (0xBA 0xE8 0xBA 0xE9, ਜ਼ doubled): ICU writes addak, the consonant and
    the nukta letter, one consonant too many."""
    for k in range(len(seq) - 3):
        c = seq[k]
        if c in letters and seq[k + 1] == I.HALANT and seq[k + 2] == c and seq[k + 3] == I.NUKTA:
            return True
    return False


def check_writing(t, rng, per_script, roman_to_iscii):
    """Random ISCII of each script, and the ISCII of random Roman syllables:
    where ICU rejects nothing, the tables give ICU's text (NFC)."""
    faults = []
    letters = "aAiIuUeEoOqkKgGfcCjJFtTdDNwWxXnpPbBmyrlvSRshzMH"
    letters_with_nukta = t.nukta_letters
    for si, s in enumerate(I.SCRIPTS):
        known = [b for b in I.SINGLE_BYTES if t.writing[(si, b)].source == "icu"]
        seqs = []
        for _ in range(per_script):
            seqs.append(bytes(rng.choice(known + [I.HALANT, I.HALANT, 0x20]) for _ in range(rng.randint(1, 7))))
        romans = []
        for _ in range(per_script):
            romans.append("".join(rng.choice(letters) + rng.choice(["", "", "a", "Z", "Y", "V"])
                                  for _ in range(rng.randint(1, 5))).encode())
        seqs += [x for x in I.program_lines(roman_to_iscii, romans) if b"%" not in x]
        # Every pair after a consonant and before the anusvara, whose form
        # (Gurmukhi) the code before decides.
        seqs += [bytes([0xB3, a, b, 0xA2]) for (i, a, b) in t.pairs if i == si]
        seqs = [x for x in seqs if not (x and x[-1] == I.INV)]
        for seq, items in zip(seqs, I.decode_lines(seqs, s.version)):
            if I.failed(items) or I.INV in seq:
                continue  # rejected codes are decisions, not ICU's; 0xD9 before halant too
            if s is I.GURMUKHI and doubled_nukta_letter(letters_with_nukta, seq):
                continue  # ICU writes the consonant twice there; the tables do not
            got = I.nfc("".join(items))
            want = I.nfc(model_write(t, si, seq))
            if got != want:
                faults.append(f"{s.name}: {I.hexb(seq)}: ICU {I.cps(got)}, tables {I.cps(want)}")
    return faults


def check_contexts(t):
    """Every pair of block characters whose ICU bytes are not those of each
    alone must be a context the tables carry (or one that never reaches ICU
    because a character in it is copied)."""
    unexplained = []
    for si, s in enumerate(I.SCRIPTS):
        chars = I.block_chars(s) + [I.ZWNJ, I.ZWJ, " ", "a"]
        single = dict(zip(chars, I.encode_lines(chars, s.version, escape=True)))
        pairs = [x + y for x in chars for y in chars]
        for p, got in zip(pairs, I.encode_lines(pairs, s.version, escape=True)):
            if got == single[p[0]] + single[p[1]]:
                continue
            x, y = p
            if x in (I.ZWJ, I.ZWNJ) or y in (I.ZWJ, I.ZWNJ):
                continue  # ZWJ and ZWNJ are copied, never given to ICU
            if I.ESCAPED_CHAR.search(single[x]) or I.ESCAPED_CHAR.search(single[y]):
                continue  # a character ICU cannot convert is copied, never given to ICU
            if s is I.GURMUKHI and x == "\u0a71" and consonant_code(t, y):
                if got == bytes([consonant_code(t, y), I.HALANT]) + single[y]:
                    continue
            unexplained.append(f"{s.name}: {I.cps(p)}: ICU {I.hexb(got)}, alone {I.hexb(single[x])} | "
                               f"{I.hexb(single[y])}")
    return unexplained


def self_check(t, roman_to_iscii, per_script=3000, seed=14):
    rng = random.Random(seed)
    faults = check_contexts(t) + check_reading(t, rng, per_script)
    faults += check_writing(t, rng, per_script, roman_to_iscii)
    return faults


# ------------------------------------------------------------ the header

def c_name(ch):
    return I.letter_name(ch) if I.in_blocks(ch) else I.unicodedata.name(ch, "")


def hex_list(data, width):
    items = [f"0x{b:02X}" for b in data] + ["0"] * (width - len(data))
    return "{" + ", ".join(items) + "}"


def cp_list(text, width=3):
    items = [f"0x{ord(c):04X}" for c in text] + ["0"] * (width - len(text))
    return "{" + ", ".join(items) + "}"


def comment(text):
    return text.replace("*/", "* /")


HEAD = """\
// The nine scripts of ISCII in UTF-8: what each character of their Unicode
// blocks reads as in ISCII, and what each ISCII code writes in each script.
// The UTF-8 programs are byte for byte the ISCII programs between ICU's ISCII
// converter and UTF-8; these tables are that converter, written down, with
// the decisions taken where it has no answer or one that would lose a
// character that UTF-8 can keep.
//
// Generated by tests/utf8/make_script_tables.py from {icu} (ISCII,version=0..8)
// and the Unicode {unicode} character data; do not edit it by hand. The test
// utf8.script_tables checks that it is still what the generator makes, and the
// generator checks that a converter driven by these tables alone gives ICU's
// answers on random text of every script. tests/utf8/table_model.py is such a
// converter, in Python: it shows the order in which the tables are read.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace cnvrt::utf8 {{

inline constexpr std::string_view tables_source = "{icu}, Unicode {unicode}";

// ---------------------------------------------------------------- scripts

struct script_info {{
    std::string_view name;     // English name, lower case
    std::string_view iso;      // ISO 15924 code, lower case
    char32_t block;            // first code point of the script's Unicode block
    unsigned char attribute;   // ISCII attribute code: the byte after 0xEF
    unsigned char icu_version; // the reference is ICU's ISCII,version=N
}};

inline constexpr int script_count = 9;
inline constexpr char32_t block_size = 0x80;

// clang-format off
inline constexpr std::array<script_info, script_count> scripts{{{{
{scripts}
}}}};
// clang-format on

// The index of the script whose block holds cp, or -1.
constexpr int script_of(char32_t cp) {{
    return cp >= 0x0900 && cp <= 0x0D7F ? static_cast<int>((cp - 0x0900) / block_size) : -1;
}}

// ------------------------------------------------- UTF-8 to ISCII (reading)
//
// A character of a block, read after normalisation (below), is copied
// unchanged, reads as one or two ISCII bytes, or is the Gurmukhi addak.
// Characters outside the nine blocks are copied, and so are ZWJ and ZWNJ
// (ICU writes them after a virama as the halant pairs 0xE8 0xE9 and
// 0xE8 0xE8, which iscii_to_roman writes as marks that do not come back; ICU
// drops ZWNJ elsewhere and writes ZWJ as 0xD9). Code points that Unicode
// {unicode} leaves unassigned are copied. To the Roman rules a copied
// character is one byte that no rule takes (as a space or 0xD9 is): it ends
// the syllable before it (tests/utf8/reference.py passes 0x01 in its place).
//
// Decided here, not by ICU:
// - a letter ICU cannot encode whose name is that of a Devanagari letter
//   ICU can encode reads as that letter's code (Telugu candrabindu as 0xA1,
//   Kannada nukta as 0xE9, ...), and is written back for it;
// - a character whose ICU bytes iscii_to_roman would write as something other
//   than ASCII letters (digits, danda, avagraha, anudatta, the abbreviation
//   sign), or as letters that do not come back (OM 'zZ', short A 'aeV',
//   vocalic LL 'IZ'), is copied; vocalic RR and L keep their 'Q' and 'L'
//   (by design, as in ISCII);
// - the Gurmukhi addak where ICU drops it (before anything but a consonant
//   that it doubles) is copied;
// - right after a copied character, a character that reads as a sign code
//   (is_sign_code: vowel modifier, vowel sign, halant, nukta) is copied with
//   it, so that a letter without an ISCII code keeps its signs (Assamese
//   ৰা, Gurmukhi ੲੀ, क ZWJ ा); read alone it would be a sign after no
//   consonant, written as the independent vowel, which does not come back.

enum class reads : unsigned char {{
    copied, // copied unchanged
    code,   // reads as bytes[0..size)
    addak,  // Gurmukhi addak: before a Gurmukhi consonant C that reads as a
            // code in gurmukhi_addak_consonants, reads as C's code and a
            // halant (0xE8), and C follows as itself (ICU: ੱਕ is 0xB3 0xE8
            // 0xB3); before anything else (ICU drops it there, also before
            // LA, LLA and RRA) it is copied
}};

struct reading {{
    reads how;
    unsigned char size;
    std::array<unsigned char, 2> bytes;
}};

// The codes of the signs that belong to the letter before them.
constexpr bool is_sign_code(unsigned char code) {{
    return (code >= 0xA1 && code <= 0xA3) || (code >= 0xDA && code <= 0xE9);
}}

// to_iscii[script][cp - block]
// clang-format off
inline constexpr reading to_iscii[script_count][block_size] = {{
{reading}
}};
// clang-format on

// ------------------------------------------------------------ normalisation
//
// Canonically equivalent text reads alike. A run of characters of the blocks
// is read in canonical order (combining classes below) with these pairs
// composed: the compositions of NFC, and also the nukta letters that NFC
// leaves decomposed but for which ICU has a code of their own (YA and nukta
// reads as YYA 0xCE in Devanagari and Bengali, not as 0xCD 0xE9; Gurmukhi LA
// and SA with nukta as LLA 0xD2 and SHA 0xD5). The other composition
// exclusions (क़ U+0958 and the like) read as their decomposition, which
// gives the same bytes as the letter. The run ends at any character outside
// the blocks; a mark from another block between a letter and its own marks
// is not reordered past.

struct combining_class {{
    char32_t cp;
    unsigned char ccc;
}};

struct composition {{
    char32_t first, second, composite;
}};

// Nonzero canonical combining classes of the blocks, by code point.
// clang-format off
inline constexpr combining_class combining_classes[] = {{
{combining}
}};

// The canonical decomposition of every precomposed character of the blocks
// (one level; U+0CCB decomposes to U+0CCA U+0CD5, U+0CCA to U+0CC6 U+0CC2).
inline constexpr composition decompositions[] = {{
{decompositions}
}};

// The pairs composed when reading, by first and second code point.
inline constexpr composition read_compositions[] = {{
{read_compositions}
}};
// clang-format on

// ------------------------------------------------- ISCII to UTF-8 (writing)
//
// What each ISCII code writes in a script, in NFC: codes 0x00..0xA0 write
// U+0000..U+00A0 in every script (as ICU does), the rest by the table. Two
// codes that write differently together than one after the other are in
// from_iscii_pairs; where ICU decides by context (Gurmukhi), the rules are
// below. Where ICU has no character:
// - letter:      the script's own letter of that name (Telugu 0xA1 is
//                candrabindu U+0C01, Kannada 0xE9 nukta U+0CBC);
// - devanagari:  the Devanagari character of the code, so that the text comes
//                back to the same Roman (Tamil 0xB4 is ख U+0916);
// - replacement: no script has a character for the code (0xEB..0xF0 alone,
//                0xFB..0xFF): U+FFFD, as ICU's substitute callback writes.
//                The attribute code 0xEF is written so too: it does not
//                switch the script, the program writes the one it is given.
// A pair is matched before the single codes, left to right.
// Not ICU: ICU rejects 0xD9 at the very end of its input (elsewhere it is
// ZWJ), and writes 0xD9 before a halant as a space and a virama; here 0xD9
// is always ZWJ. ICU drops a Gurmukhi consonant that ends its input with a
// halant; here it is kept.

enum class written_from : unsigned char {{
    icu,
    letter,
    devanagari,
    replacement,
}};

struct writing {{
    written_from from;
    unsigned char size;
    std::array<char32_t, 3> cps;
}};

inline constexpr unsigned char first_table_code = 0xA1;
inline constexpr int table_codes = 0x100 - first_table_code;

// from_iscii[script][code - first_table_code]
// clang-format off
inline constexpr writing from_iscii[script_count][table_codes] = {{
{writing}
}};
// clang-format on

struct pair_writing {{
    unsigned char script, first, second;
    writing text;
}};

// Two codes written as one unit, by script, first and second code. Where ICU
// rejects the first code of a pair that Devanagari writes as one character
// (OM, avagraha, double danda, vocalic RR, NNNA...), the pair is that
// Devanagari character.
// clang-format off
inline constexpr pair_writing from_iscii_pairs[] = {{
{pairs}
}};
// clang-format on

// Gurmukhi, as ICU writes it:
// - a consonant C, halant and C again (C in gurmukhi_addak_consonants) is
//   written as addak U+0A71 and C; the second C goes on as a code of its own
//   (with its nukta or sign), and does not begin another addak pair
//   (C 0xE8 C 0xE8 C is addak, C, virama, C). Not ICU: where the second C
//   and a nukta write a nukta letter of their own (ਜ਼, ੜ), ICU writes the
//   plain consonant before it too; here it does not (ੱਜ਼ is addak, JA,
//   nukta);
// - the anusvara 0xA2 is tippi U+0A70 right after a code in
//   gurmukhi_tippi_after, unless that code is the second C of an addak pair;
//   elsewhere bindi U+0A02, also right after a pair (after C 0xE9, and
//   after 0xF0 0xBF, which writes tippi itself, as ICU has it).
inline constexpr char32_t gurmukhi_addak = 0x0A71;
inline constexpr char32_t gurmukhi_tippi = 0x0A70;
inline constexpr char32_t gurmukhi_bindi = 0x0A02;

// clang-format off
inline constexpr unsigned char gurmukhi_addak_consonants[] = {{
{addak}
}};
inline constexpr unsigned char gurmukhi_tippi_after[] = {{
{tippi}
}};
// clang-format on

}} // namespace cnvrt::utf8
"""


def wrap_bytes(values, per_line=12, indent="    "):
    items = [f"0x{v:02X}," for v in values]
    return "\n".join(indent + " ".join(items[i:i + per_line]) for i in range(0, len(items), per_line))


def render(t):
    scripts = "\n".join(
        f'    {{"{s.name}", "{s.iso}", 0x{s.base:04X}, 0x{s.attribute:02X}, {s.version}}},' for s in I.SCRIPTS)

    reading_blocks = []
    for si, s in enumerate(I.SCRIPTS):
        lines = [f"    {{ // {s.name} U+{s.base:04X}..U+{s.base + 0x7F:04X}"]
        for o in range(0x80):
            ch = chr(s.base + o)
            r = t.reading.get((si, o))
            if r is None:
                entry, note = "{reads::copied, 0, {0, 0}}", "unassigned"
            else:
                entry = f"{{reads::{r.how}, {len(r.bytes)}, {hex_list(r.bytes, 2)}}}"
                note = "" if r.why == "ICU" else r.why
            label = f"U+{ord(ch):04X} {c_name(ch)}" if r is not None else f"U+{ord(ch):04X}"
            line = f"        /* {comment(label):42} */ {entry},"
            if note:
                line += f" // {note}"
            lines.append(line)
        lines.append("    },")
        reading_blocks.append("\n".join(lines))

    writing_blocks = []
    for si, s in enumerate(I.SCRIPTS):
        lines = [f"    {{ // {s.name}"]
        for b in range(0xA1, 0x100):
            w = t.writing[(si, b)]
            names = " ".join(c_name(c) or f"U+{ord(c):04X}" for c in w.text)
            line = (f"        /* 0x{b:02X} */ {{written_from::{w.source}, {len(w.text)}, {cp_list(w.text)}}},"
                    f" // {cps(w.text)} {names}")
            lines.append(line)
        lines.append("    },")
        writing_blocks.append("\n".join(lines))

    pair_lines = []
    for (si, x, y), w in sorted(t.pairs.items()):
        names = " ".join(c_name(c) or f"U+{ord(c):04X}" for c in w.text)
        pair_lines.append(f"    {{{si}, 0x{x:02X}, 0x{y:02X}, {{written_from::{w.source}, {len(w.text)}, "
                          f"{cp_list(w.text)}}}}}, // {I.SCRIPTS[si].name}: {cps(w.text)} {names}")

    combining = "\n".join(f"    {{0x{cp:04X}, {ccc}}}, // {c_name(chr(cp))}"
                          for cp, ccc in sorted(t.combining.items()))
    decompositions = "\n".join(f"    {{0x{a:04X}, 0x{b:04X}, 0x{c:04X}}}, // {c_name(chr(c))}"
                               for c, (a, b) in sorted(t.decompositions.items()))
    read_compositions = []
    for (a, b), c in sorted(t.read_compositions.items()):
        extra = "" if I.nfc(chr(a) + chr(b)) == chr(c) else " (not NFC: ICU has a code of its own)"
        read_compositions.append(f"    {{0x{a:04X}, 0x{b:04X}, 0x{c:04X}}}, // {c_name(chr(c))}{extra}")

    return HEAD.format(icu=f"ICU {t.icu_version}", unicode=t.unicode_version, scripts=scripts,
                       reading="\n".join(reading_blocks), writing="\n".join(writing_blocks),
                       pairs="\n".join(pair_lines), combining=combining, decompositions=decompositions,
                       read_compositions="\n".join(read_compositions),
                       addak=wrap_bytes(t.addak_consonants), tippi=wrap_bytes(t.tippi_after))


def cps(text):
    return " ".join(f"U+{ord(c):04X}" for c in text)


# ------------------------------------------------------------ markdown

def markdown(t):
    out = []
    for si, s in enumerate(I.SCRIPTS):
        out.append(f"### {s.name.title()} ({s.iso}, ISCII,version={s.version})\n")
        out.append("| Character | Reads as | Why |\n|---|---|---|")
        for o in range(0x80):
            r = t.reading.get((si, o))
            if r is None or (r.how == "code" and r.why == "ICU"):
                continue
            ch = chr(s.base + o)
            what = "copied" if r.how == "copied" else ("addak rule" if r.how == "addak" else I.hexb(r.bytes))
            out.append(f"| {ch} U+{ord(ch):04X} {c_name(ch)} | {what} | {r.why} |")
        out.append("")
        out.append("| Code | Writes | Source |\n|---|---|---|")
        for b in range(0xA1, 0x100):
            w = t.writing[(si, b)]
            if w.source in ("letter", "devanagari"):
                out.append(f"| 0x{b:02X} | {w.text} {cps(w.text)} | {w.source} |")
        out.append("")
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--iscii-to-roman", default=I.default_program("iscii_to_roman"))
    parser.add_argument("--roman-to-iscii", default=I.default_program("roman_to_iscii"))
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--output")
    group.add_argument("--check")
    group.add_argument("--markdown", action="store_true")
    parser.add_argument("--samples", type=int, default=3000, help="random texts per script in the self-check")
    args = parser.parse_args()

    if I.find_uconv() is None:
        message = "uconv (package icu-devtools) is missing"
        if os.environ.get("CI") == "true":
            sys.exit("FAIL: " + message + " (CI installs it from .ci/utf8.packages)")
        print("SKIP: " + message)
        return SKIP

    if args.check:
        # The tables hold what ICU and Unicode of Debian 12 say; elsewhere
        # the generator makes other tables, which says nothing of these.
        with open(args.check, encoding="utf-8") as f:
            m = re.search(r'tables_source = "([^"]*)"', f.read())
        here = f"ICU {I.uconv_version()}, Unicode {I.unicodedata.unidata_version}"
        if m and m.group(1) != here:
            message = f"{args.check} was made from {m.group(1)}; this machine has {here}"
            if os.environ.get("CI") == "true":
                sys.exit("FAIL: " + message)
            print("SKIP: " + message)
            return SKIP

    t = I.derive(args.iscii_to_roman, args.roman_to_iscii)
    faults = self_check(t, args.roman_to_iscii, args.samples)
    if faults:
        for f in faults[:40]:
            print("FAIL: " + f)
        print(f"FAIL: {len(faults)} answers of ICU that the tables do not give")
        return 1
    if args.markdown:
        print(markdown(t))
        return 0
    text = render(t)
    if args.check:
        with open(args.check, encoding="utf-8") as f:
            committed = f.read()
        if committed != text:
            sys.stdout.writelines(difflib.unified_diff(committed.splitlines(True), text.splitlines(True),
                                                       args.check, "generated", n=1))
            print(f"FAIL: {args.check} is not what the generator makes; run {sys.argv[0]} --output {args.check}")
            return 1
        print(f"{args.check}: as generated from ICU {t.icu_version} and Unicode {t.unicode_version}; "
              f"the tables gave ICU's answers on {args.samples} random texts of each script both ways")
        return 0
    if args.output:
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
