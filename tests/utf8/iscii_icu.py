"""ICU's ISCII converter as the reference for the UTF-8 programs, and the
decisions taken where it cannot be followed.

This module is shared by the table generator (make_script_tables.py), the
reference model (reference.py) and the real-text harness (realtext.py). It
asks uconv (package icu-devtools) and Python's unicodedata, never ICU's
source, and derives from their answers:

- for each of the nine scripts and each code point of its Unicode block, the
  ISCII bytes the character reads as, or that it is copied unchanged;
- for each script and each ISCII code, the code points it is written as;
- the few places where ICU decides by context (Gurmukhi addak and tippi);
- the normalisation data that makes canonically equivalent input read alike.

The decisions (where ICU has no answer, or an answer that would lose a
character that UTF-8 can keep) are made here, in one place, each by a rule
written out in the function that applies it.
"""

import dataclasses
import os
import re
import shutil
import subprocess
import unicodedata

ZWNJ, ZWJ = "\u200c", "\u200d"
HALANT, NUKTA, INV, DANDA, EXT, ATR = 0xE8, 0xE9, 0xD9, 0xEA, 0xF0, 0xEF
REPLACEMENT = "\ufffd"


@dataclasses.dataclass(frozen=True)
class Script:
    name: str  # English name, lower case
    iso: str  # ISO 15924 code, lower case
    version: int  # ICU's ISCII,version=N
    attribute: int  # the byte after 0xEF that selects the script in ISCII
    base: int  # first code point of the Unicode block
    unicode_name: str  # the script's word in Unicode character names

    def has(self, cp):
        return self.base <= cp < self.base + 0x80


SCRIPTS = (
    Script("devanagari", "deva", 0, 0x42, 0x0900, "DEVANAGARI"),
    Script("bengali", "beng", 1, 0x43, 0x0980, "BENGALI"),
    Script("gurmukhi", "guru", 2, 0x4B, 0x0A00, "GURMUKHI"),
    Script("gujarati", "gujr", 3, 0x4A, 0x0A80, "GUJARATI"),
    Script("oriya", "orya", 4, 0x47, 0x0B00, "ORIYA"),
    Script("tamil", "taml", 5, 0x44, 0x0B80, "TAMIL"),
    Script("telugu", "telu", 6, 0x45, 0x0C00, "TELUGU"),
    Script("kannada", "knda", 7, 0x48, 0x0C80, "KANNADA"),
    Script("malayalam", "mlym", 8, 0x49, 0x0D00, "MALAYALAM"),
)
DEVANAGARI = SCRIPTS[0]
GURMUKHI = SCRIPTS[2]
FIRST_CP, LAST_CP = 0x0900, 0x0D7F


def script_named(name):
    """The script of an English name or ISO 15924 code, case-insensitive."""
    for s in SCRIPTS:
        if name.lower() in (s.name, s.iso):
            return s
    raise KeyError(name)


def script_of(cp):
    for s in SCRIPTS:
        if s.has(cp):
            return s
    return None


def in_blocks(ch):
    return FIRST_CP <= ord(ch) <= LAST_CP


def assigned(ch):
    return unicodedata.category(ch) != "Cn"


def is_mark(ch):
    return unicodedata.category(ch) in ("Mn", "Mc")


def letter_name(ch):
    """A character's name without its script word: 'LETTER KA'."""
    name = unicodedata.name(ch, "")
    return name.split(" ", 1)[1] if " " in name else ""


def nfc(text):
    return unicodedata.normalize("NFC", text)


def cps(text):
    return " ".join(f"U+{ord(c):04X}" for c in text)


def hexb(data):
    return " ".join(f"{b:02X}" for b in data)


# ---------------------------------------------------------------- uconv


class UconvError(Exception):
    pass


def find_uconv():
    return shutil.which("uconv")


def uconv_version():
    out = subprocess.run(["uconv", "--version"], capture_output=True, text=True).stdout
    m = re.search(r"ICU\s+(\d+(?:\.\d+)*)", out)
    return m.group(1) if m else out.strip()


def run_uconv(args, data):
    r = subprocess.run(["uconv", *args], input=data, capture_output=True)
    if r.returncode != 0:
        raise UconvError(f"uconv {' '.join(args)} exited {r.returncode}: {r.stderr.decode(errors='replace').strip()}")
    return r.stdout


# ICU writes an attribute code (0xEF and the script's byte) before the first
# letter of a script, at each change of script and after every line feed;
# the converters would copy it as two raw bytes, so it is taken out. No other
# 0xEF comes out of ICU's encoder.
ATTRIBUTE_CODE = re.compile(rb"\xef[\x40-\x4f]")
ESCAPED_CHAR = re.compile(rb"\{U\+([0-9A-F]{4,6})\}")
ESCAPED_BYTE = re.compile(r"%X([0-9A-F]{2})")


def encode_lines(texts, version=0, escape=False):
    """ICU's ISCII for each text (one line each), attribute codes removed.

    With escape, a character ICU cannot convert comes out as {U+XXXX};
    without, such a character is an error (UconvError).
    """
    for t in texts:
        assert "\n" not in t
    args = ["-f", "UTF-8", "-t", f"ISCII,version={version}"]
    if escape:
        args += ["--to-callback", "escape-unicode"]
    data = "\n".join(texts).encode("utf-8", "surrogateescape") + b"\n"
    out = ATTRIBUTE_CODE.sub(b"", run_uconv(args, data))
    parts = out.split(b"\n")
    if parts[-1] != b"" or len(parts) - 1 != len(texts):
        raise UconvError(f"uconv gave {len(parts) - 1} lines for {len(texts)}")
    return parts[:-1]


def decode_lines(seqs, version, framed=True):
    """ICU's UTF-8 for each ISCII byte sequence (one line each), as a list of
    items: a str of code points, or an int for a byte that ICU rejected.

    Framed, each sequence is decoded between two spaces, so that no context
    leaks in from the line before and nothing waits at the end of input (ICU
    rejects 0xD9 at the very end of its input and drops a Gurmukhi consonant
    that ends it with a halant).
    """
    lines = []
    for s in seqs:
        assert b"\n" not in s and b"%" not in s and b"\r" not in s
        lines.append(b" " + s + b" " if framed else s)
    out = run_uconv(["-f", f"ISCII,version={version}", "-t", "UTF-8", "--from-callback", "escape-unicode"],
                    b"\n".join(lines) + b"\n").decode("utf-8")
    parts = out.split("\n")
    if parts[-1] != "" or len(parts) - 1 != len(seqs):
        raise UconvError(f"uconv gave {len(parts) - 1} lines for {len(seqs)}")
    result = []
    for p in parts[:-1]:
        if framed:
            if not (p.startswith(" ") and p.endswith(" ")):
                raise UconvError(f"uconv ate the frame of a line: {p!r}")
            p = p[1:-1]
        result.append(split_escapes(p))
    return result


def split_escapes(text):
    items, pos = [], 0
    for m in ESCAPED_BYTE.finditer(text):
        if m.start() > pos:
            items.append(text[pos:m.start()])
        items.append(int(m.group(1), 16))
        pos = m.end()
    if pos < len(text):
        items.append(text[pos:])
    return items


def failed(items):
    return any(isinstance(i, int) for i in items)


# ---------------------------------------------------------------- the tables


@dataclasses.dataclass
class Reading:
    """What a character of a block reads as (UTF-8 to ISCII)."""
    how: str  # 'code', 'copied' or 'addak'
    bytes: bytes = b""
    why: str = ""  # for the comment and the documentation


@dataclasses.dataclass
class Writing:
    """What an ISCII code (or a pair of codes) writes in a script."""
    text: str
    source: str  # 'icu', 'letter', 'devanagari' or 'replacement'
    why: str = ""


@dataclasses.dataclass
class Tables:
    icu_version: str
    unicode_version: str
    reading: dict  # (script index, offset) -> Reading, assigned characters only
    icu_encoding: dict  # (script index, offset) -> ICU's bytes, None when it fails
    writing: dict  # (script index, byte 0xA1..0xFF) -> Writing
    pairs: dict  # (script index, first, second) -> Writing
    tippi_after: list  # Gurmukhi: codes after which 0xA2 is tippi
    addak_consonants: list  # Gurmukhi: codes C for which C 0xE8 C is addak and C
    nukta_letters: dict  # Gurmukhi: consonant code -> ICU's raw text for it with 0xE9, where not C + U+0A3C
    combining: dict  # code point -> canonical combining class (nonzero, in the blocks)
    decompositions: dict  # composite -> (first, second), canonical, in the blocks
    read_compositions: dict  # (first, second) -> composite, composed when reading
    twins: dict  # character ICU cannot encode -> the Devanagari letter it reads as
    roman_of: dict  # (script index, offset) -> what iscii_to_roman writes for it


def block_chars(script):
    return [chr(script.base + o) for o in range(0x80) if assigned(chr(script.base + o))]


def run_program(path, data):
    r = subprocess.run([path], input=data, capture_output=True)
    if r.returncode != 0:
        raise RuntimeError(f"{path} exited {r.returncode}: {r.stderr.decode(errors='replace')}")
    return r.stdout


def program_lines(path, lines):
    out = run_program(path, b"\n".join(lines) + b"\n").split(b"\n")
    assert out[-1] == b"" and len(out) - 1 == len(lines), (path, len(out), len(lines))
    return out[:-1]


# The ISCII units for which the Roman scheme has a letter of its own that
# roman_to_iscii copies back as an ASCII letter (README: "What does not come
# back"): vocalic RR 'Q' and vocalic L 'L', as letter and as sign.
ROMAN_BY_DESIGN_UNITS = (b"\xaa\xe9", b"\xdf\xe9", b"\xa6\xe9", b"\xdb\xe9")


def derive(iscii_to_roman, roman_to_iscii):
    """Ask uconv and the ISCII programs, and make the tables."""
    encoding = {}  # (si, offset) -> bytes or None (fails) ; b'' when ICU drops it
    for si, s in enumerate(SCRIPTS):
        chars = block_chars(s)
        out = encode_lines(chars, s.version, escape=True)
        for ch, o in zip(chars, out):
            encoding[(si, ord(ch) - s.base)] = None if ESCAPED_CHAR.search(o) else o

    # Characters ICU cannot encode whose name is that of a Devanagari letter
    # ICU can: read as that letter (the blocks follow the ISCII order, and the
    # name says it is the same letter). Kept only if the letter also comes
    # back (checked with the round trip below).
    twins = {}
    for si, s in enumerate(SCRIPTS[1:], 1):
        for ch in block_chars(s):
            o = ord(ch) - s.base
            twin = chr(DEVANAGARI.base + o)
            if (encoding[(si, o)] is None and assigned(twin) and letter_name(ch) == letter_name(twin)
                    and encoding.get((0, o))):
                twins[ch] = twin

    writing = derive_writing(twins, encoding)

    # Which characters convert. A character converts when ICU (or its twin)
    # gives bytes for it that iscii_to_roman writes as ASCII letters, and
    # those letters come back through roman_to_iscii and ICU as the same
    # character; or when the bytes are one of the units the Roman scheme names
    # by design (vocalic RR and L). Every other character of the blocks is
    # copied unchanged: it has no letter in the Roman scheme, and converting
    # it would lose it. A vowel sign, virama, nukta or modifier is tried after
    # the block's KA, and after KA with the sign AA (where Gurmukhi writes its
    # anusvara as bindi rather than tippi); a letter alone.
    trials = []
    for si, s in enumerate(SCRIPTS):
        ka, aa = chr(s.base + 0x15), chr(s.base + 0x3E)
        for ch in block_chars(s):
            o = ord(ch) - s.base
            e = encoding[(si, o)]
            if e is None and ch in twins:
                e = encoding[(0, ord(twins[ch]) - DEVANAGARI.base)]
            if not e:
                continue
            contexts = [(ka, b"\xb3"), (ka + aa, b"\xb3\xda")] if is_mark(ch) else [("", b"")]
            for cchars, cbytes in contexts:
                trials.append((si, o, cchars + ch, cbytes + e, e))
    romans = program_lines(iscii_to_roman, [t[3] for t in trials])
    backs = program_lines(roman_to_iscii, romans)
    # Only Roman that is all letters is worth bringing back: the rest is
    # copied whatever happens (and may hold bytes that ICU reads past).
    letters = [re.fullmatch(rb"[A-Za-z]+", r) is not None for r in romans]
    came_back = [False] * len(trials)
    for si in range(len(SCRIPTS)):
        mine = [k for k, t in enumerate(trials) if t[0] == si and letters[k]]
        for k, text in zip(mine, write_iscii_lines(writing, si, [backs[k] for k in mine])):
            came_back[k] = text == nfc(trials[k][2])
    verdict, roman_of = {}, {}
    for k, (si, o, _, _, e) in enumerate(trials):
        if (si, o) in verdict:
            verdict[(si, o)][1] |= came_back[k]
        else:
            verdict[(si, o)] = [letters[k], came_back[k], e]
            roman_of[(si, o)] = romans[k]

    reading = {}
    for si, s in enumerate(SCRIPTS):
        for ch in block_chars(s):
            o = ord(ch) - s.base
            e = encoding[(si, o)]
            if s is GURMUKHI and ch == "\u0a71":
                reading[(si, o)] = Reading("addak", b"", "ICU: before a consonant it doubles, that consonant "
                                           "and a halant; elsewhere ICU drops it, so it is copied")
                continue
            if e == b"":
                reading[(si, o)] = Reading("copied", b"", "ICU drops it without a word")
                continue
            if e is None and ch not in twins:
                reading[(si, o)] = Reading("copied", b"", "no ISCII code (ICU cannot convert it)")
                continue
            letters, came_back, bytes_ = verdict[(si, o)]
            twin_note = f"as Devanagari {cps(twins[ch])} {letter_name(twins[ch])} (ICU has no code for it)" \
                if ch in twins else ""
            if letters and (came_back or bytes_ in ROMAN_BY_DESIGN_UNITS):
                why = twin_note or "ICU"
                if not came_back:
                    why += "; by design the Roman does not come back (README)"
                reading[(si, o)] = Reading("code", bytes_, why)
            else:
                r = "".join(chr(b) if 0x20 < b < 0x7F else f"\\x{b:02X}" for b in roman_of[(si, o)])
                if not letters:
                    why = f"ICU's {hexb(bytes_)} is written '{r}', not all letters: copied"
                else:
                    why = f"ICU's {hexb(bytes_)} is written '{r}', which does not come back: copied"
                if ch in twins:
                    why += f" (read through {cps(twins[ch])})"
                reading[(si, o)] = Reading("copied", b"", why)
    for ch in list(twins):
        s = script_of(ord(ch))
        if reading[(SCRIPTS.index(s), ord(ch) - s.base)].how != "code":
            # Not kept; the writing above must not have used it for a code.
            assert len(encoding[(0, ord(twins[ch]) - DEVANAGARI.base)]) > 1, cps(ch)
            del twins[ch]

    pairs, tippi_after = derive_pairs(writing)
    addak = derive_addak(writing)
    nukta_letters = derive_nukta_letters(writing, addak)
    combining, decompositions, read_compositions = derive_normalisation(encoding, reading)
    # A letter that reading decomposes (a composition exclusion other than
    # the few composed again) reads as its decomposition; the entry says so,
    # so that a reader that skips normalisation still gets the same code.
    for si, s in enumerate(SCRIPTS):
        for ch in block_chars(s):
            read = read_normalise(ch, read_compositions)
            if read == ch:
                continue
            parts = [reading[(si, ord(c) - s.base)] for c in read]
            if all(p.how == "code" for p in parts):
                reading[(si, ord(ch) - s.base)] = Reading(
                    "code", b"".join(p.bytes for p in parts), f"read as its decomposition {cps(read)}")
    return Tables(uconv_version(), unicodedata.unidata_version, reading, encoding, writing, pairs,
                  tippi_after, addak, nukta_letters, combining, decompositions, read_compositions, twins,
                  roman_of)


def write_iscii_lines(writing, si, seqs):
    out = []
    for items in decode_lines(seqs, SCRIPTS[si].version):
        out.append(nfc("".join(writing[(si, i)].text if isinstance(i, int) else i for i in items)))
    return out


SINGLE_BYTES = [b for b in range(0xA1, 0x100) if b not in (ATR, EXT)]


def derive_writing(twins, encoding):
    """Each ISCII code 0xA1..0xFF in each script.

    ICU's character where it has one (0xD9 is ZWJ: ICU rejects it only at the
    very end of its input). Where ICU has none: the script's own letter of
    that name where Unicode has one (the twins, read as that code); else the
    Devanagari character of the code, since ISCII's default script has one
    for every code that ICU knows; else U+FFFD, as ICU's substitute callback
    writes (0xEB..0xF0, 0xFB..0xFF: no character in any script).
    """
    dev = dict(zip(SINGLE_BYTES, decode_lines([bytes([b]) for b in SINGLE_BYTES], 0)))
    writing = {}
    letters_of = {}  # (si, byte) -> twin letter in that script
    for ch, twin in twins.items():
        s = script_of(ord(ch))
        e = encoding[(0, ord(twin) - DEVANAGARI.base)]
        if len(e) == 1:
            letters_of[(SCRIPTS.index(s), e[0])] = ch
    for si, s in enumerate(SCRIPTS):
        got = dict(zip(SINGLE_BYTES, decode_lines([bytes([b]) for b in SINGLE_BYTES], s.version)))
        for b in range(0xA1, 0x100):
            items = got.get(b)
            if b in (ATR, EXT):
                writing[(si, b)] = Writing(REPLACEMENT, "replacement",
                                           "attribute code" if b == ATR else "extension code")
                continue
            if not failed(items):
                writing[(si, b)] = Writing(nfc("".join(items)), "icu")
            elif (si, b) in letters_of:
                ch = letters_of[(si, b)]
                writing[(si, b)] = Writing(ch, "letter", f"ICU has none; {letter_name(ch)} of the script")
            elif not failed(dev[b]):
                writing[(si, b)] = Writing(nfc("".join(dev[b])), "devanagari",
                                           "ICU has none in this script; the Devanagari character")
            else:
                writing[(si, b)] = Writing(REPLACEMENT, "replacement", "no character in any script")
    return writing


def derive_pairs(writing):
    """Two-byte units whose text is not that of the two codes one after the
    other, and the Gurmukhi codes after which the anusvara is tippi.

    Where ICU rejects the first byte of a pair that Devanagari writes as one
    character (OM, avagraha, double danda, vocalic RR and LL), the pair is
    that Devanagari character; elsewhere ICU's answer with rejected bytes
    written as the single codes are.
    """
    pairs, tippi_after = {}, []
    seqs = [bytes([x, y]) for x in SINGLE_BYTES for y in SINGLE_BYTES]
    dev = dict(zip(seqs, decode_lines(seqs, 0)))
    for si, s in enumerate(SCRIPTS):
        got = dict(zip(seqs, decode_lines(seqs, s.version)))
        for seq in seqs:
            x, y = seq
            items = got[seq]
            if x == INV:
                continue  # ICU writes a space for 0xD9 before a halant; kept as ZWJ and virama
            apart = writing[(si, x)].text + writing[(si, y)].text
            if isinstance(items[0], int) and not failed(dev[seq]):
                dtext = nfc("".join(dev[seq]))
                dapart = writing[(0, x)].text + writing[(0, y)].text
                if dtext != dapart:
                    pairs[(si, x, y)] = Writing(dtext, "devanagari",
                                                "ICU has none in this script; the Devanagari character")
                continue
            text = nfc("".join(writing[(si, i)].text if isinstance(i, int) else i for i in items))
            if text == apart:
                continue
            if s is GURMUKHI and y == 0xA2 and text == nfc(writing[(si, x)].text + "\u0a70"):
                tippi_after.append(x)
                continue
            src = "icu" if not failed(items) else "letter"
            pairs[(si, x, y)] = Writing(text, src)
    # The extension code 0xF0 and the code after it: decoded one pair a line,
    # unframed at the end (ICU takes the space after a code it rejects).
    ext = [bytes([EXT, y]) for y in range(0xA1, 0xFB)]
    for si, s in enumerate(SCRIPTS):
        data = b"".join(b" " + e + b" \n" for e in ext)
        out = run_uconv(["-f", f"ISCII,version={s.version}", "-t", "UTF-8", "--from-callback", "escape-unicode"],
                        data).decode("utf-8").split("\n")
        if len(out) - 1 != len(ext):
            raise UconvError("uconv lost a line of extension codes")
        for e, line in zip(ext, out):
            if "%X" not in line and line.startswith(" ") and line.endswith(" "):
                pairs[(si, EXT, e[1])] = Writing(nfc(line[1:-1]), "icu")
    return pairs, tippi_after


def derive_addak(writing):
    """Gurmukhi: the consonants C for which ICU writes C 0xE8 C as addak and C."""
    si = SCRIPTS.index(GURMUKHI)
    cons = [b for b in range(0xB3, 0xD9) if writing[(si, b)].source == "icu"]
    seqs = [bytes([c, HALANT, c]) for c in cons]
    found = []
    for c, items in zip(cons, decode_lines(seqs, GURMUKHI.version)):
        if not failed(items) and nfc("".join(items)) == nfc("\u0a71" + writing[(si, c)].text):
            found.append(c)
    return found


def derive_nukta_letters(writing, addak):
    """Gurmukhi consonants that ICU writes with a nukta otherwise than as the
    consonant and U+0A3C (a nukta letter of its own, or ੜ੍ਹ for DDHA). After
    an addak, ICU writes such a consonant twice (plain, then the nukta
    letter); the tables and the reference write it once."""
    si = SCRIPTS.index(GURMUKHI)
    got = decode_lines([bytes([c, NUKTA]) for c in addak], GURMUKHI.version)
    return {c: "".join(items) for c, items in zip(addak, got)
            if not failed(items) and "".join(items) != writing[(si, c)].text + "\u0a3c"}


def derive_normalisation(encoding, reading):
    """Combining classes, decompositions and the compositions made when reading.

    Reading composes what NFC composes (NA, RA, LLA with nukta in Devanagari;
    the two-part vowel signs), and also the few nukta letters that NFC leaves
    decomposed (composition exclusions) but for which ICU writes a code of
    their own: Devanagari and Bengali YYA (0xCE, not YA and nukta) and
    Gurmukhi LLA and SHA (0xD2 and 0xD5, not LA or SA and nukta). So both
    spellings of such a letter read as the letter's own ISCII code.
    """
    combining, decompositions, compositions = {}, {}, {}
    for si, s in enumerate(SCRIPTS):
        for ch in block_chars(s):
            if unicodedata.combining(ch):
                combining[ord(ch)] = unicodedata.combining(ch)
            d = unicodedata.decomposition(ch)
            if not d or d.startswith("<"):
                continue
            first, second = (int(x, 16) for x in d.split())
            decompositions[ord(ch)] = (first, second)
            if nfc(chr(first) + chr(second)) == ch:
                compositions[(first, second)] = ord(ch)
                continue
            own = encoding[(si, ord(ch) - s.base)]
            r1 = reading.get((si, first - s.base))
            r2 = reading.get((si, second - s.base))
            if own and r1 and r2 and r1.how == r2.how == "code" and own != r1.bytes + r2.bytes:
                compositions[(first, second)] = ord(ch)
    return combining, decompositions, compositions


# The codes of the signs that belong to the letter before them: vowel
# modifiers, vowel signs, halant and nukta. Right after a copied character a
# character that reads as one of these is copied with it, so that a letter
# without an ISCII code keeps its signs (Assamese ৰা, Gurmukhi ੲੀ): read
# alone it would be a sign after no consonant, which iscii_to_roman writes as
# the independent vowel (or as '_', 'Z') and which does not come back.
def is_sign_code(code):
    return 0xA1 <= code <= 0xA3 or 0xDA <= code <= 0xE9


def read_normalise(text, read_compositions):
    """A run of block characters as the programs read it: NFC, then the
    compositions NFC leaves out that reading makes."""
    text = nfc(text)
    extra = {(a, b): c for (a, b), c in read_compositions.items() if nfc(chr(a) + chr(b)) != chr(c)}
    if not extra:
        return text
    out = []
    for ch in text:
        if out and (ord(out[-1]), ord(ch)) in extra:
            out[-1] = chr(extra[(ord(out[-1]), ord(ch))])
        else:
            out.append(ch)
    return "".join(out)


def default_program(name):
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.join(here, "..", "..", "build", "bin", name)
