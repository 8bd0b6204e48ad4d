#!/usr/bin/env python3
"""The reference for utf8_to_roman and roman_to_utf8, built from ICU's ISCII
converter (uconv) and the ISCII programs, for the tests.

  utf8_to_roman(u) = from_iscii(iscii_to_roman(to_iscii(u)))
  roman_to_utf8(r) = NFC(from_iscii(roman_to_iscii(r)))

with uconv as to_iscii and from_iscii (attribute codes removed), and these
exceptions, each a decision made once in iscii_icu.py:

- utf8_to_roman reads a run of characters of the nine blocks normalised
  (NFC, and the few nukta letters that ICU has a code of its own for
  composed), so canonically equivalent input gives the same Roman;
- characters that are copied unchanged never go through ICU (characters
  outside the blocks, ZWJ and ZWNJ, invalid UTF-8 byte for byte, the block
  characters that have no letter in the Roman scheme, and the signs right
  after any of these, iscii_icu.is_sign_code); in their place
  ICU and the ISCII programs see the byte 0x01, which they treat as any
  other byte that is not a letter (it closes a pending consonant, it ends a
  syllable), and they are put back in its place afterwards;
- a letter that ICU cannot encode but whose name is that of a Devanagari
  letter is given to ICU as that letter; an ISCII code that ICU rejects in a
  script is written as the tables decide (the script's letter of that name,
  else the Devanagari character, else U+FFFD);
- roman_to_utf8 copies every byte that is not ASCII unchanged (and '%' and
  0x01, which the reference needs for itself), and writes NFC for what it
  converts.

Used as a module (Reference) by realtext.py and the case tables, and as a
program, so that it can stand in for the real programs:

  reference.py to-roman < utf8 > roman
  reference.py to-utf8 [--script NAME] < roman > utf8
"""

import argparse
import os
import pickle
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import iscii_icu as I  # noqa: E402

COPY = "\x01"  # stands for a copied character on its way through ICU and the ISCII programs
FALLBACK = 0x02  # stands for an ISCII code that ICU rejects, on its way through ICU


class Reference:
    def __init__(self, iscii_to_roman, roman_to_iscii, tables=None):
        self.iscii_to_roman = iscii_to_roman
        self.roman_to_iscii = roman_to_iscii
        self.t = tables or I.derive(iscii_to_roman, roman_to_iscii)

    # ------------------------------------------------------ utf8_to_roman

    def _reading(self, ch):
        s = I.script_of(ord(ch))
        return self.t.reading.get((I.SCRIPTS.index(s), ord(ch) - s.base))

    def _doubled_by_addak(self, ch):
        if not ch or I.script_of(ord(ch)) is not I.GURMUKHI:
            return False
        r = self._reading(ch)
        return r is not None and r.how == "code" and len(r.bytes) == 1 and r.bytes[0] in self.t.addak_consonants

    def units(self, text):
        """The line as (for ICU, or None when copied; the original text)."""
        units, i = [], 0
        while i < len(text):
            ch = text[i]
            if I.in_blocks(ch):
                j = i
                while j < len(text) and I.in_blocks(text[j]):
                    j += 1
                run = I.read_normalise(text[i:j], self.t.read_compositions)
                for k, c in enumerate(run):
                    r = self._reading(c)
                    after_copy = bool(units) and units[-1][0] is None
                    if r is not None and r.how == "code" and after_copy and I.is_sign_code(r.bytes[0]):
                        units.append((None, c))  # a sign of a copied letter stays with it
                    elif r is not None and r.how == "code":
                        units.append((self.t.twins.get(c, c), c))
                    elif r is not None and r.how == "addak" and self._doubled_by_addak(run[k + 1:k + 2]):
                        units.append((c, c))
                    else:
                        units.append((None, c))
                i = j
                continue
            if ch < "\x80" and ch != COPY:
                units.append((ch, ch))
            else:
                units.append((None, ch))  # outside the blocks, or an invalid byte (a lone surrogate here)
            i += 1
        return units

    def iscii(self, lines):
        """The ISCII that ICU makes of each line (0x01 for each copied
        character), and the copied characters of each line."""
        icu_in, copied = [], []
        for line in lines:
            units = self.units(line.decode("utf-8", "surrogateescape"))
            icu_in.append("".join(COPY if u is None else u for u, _ in units))
            copied.append([orig.encode("utf-8", "surrogateescape") for u, orig in units if u is None])
        return (I.encode_lines(icu_in) if icu_in else []), copied

    def to_roman(self, lines):
        """The expected utf8_to_roman output of each line (bytes, no newline)."""
        iscii, copied = self.iscii(lines)
        roman = I.program_lines(self.iscii_to_roman, iscii) if iscii else []
        out = []
        for r, c in zip(roman, copied):
            parts = r.split(COPY.encode())
            if len(parts) != len(c) + 1 or any(b >= 0x80 for b in r):
                raise AssertionError(f"iscii_to_roman wrote {r!r} for {len(c)} copied characters")
            out.append(b"".join(p + (c[k] if k < len(c) else b"") for k, p in enumerate(parts)))
        return out

    # ------------------------------------------------------ roman_to_utf8

    def to_utf8(self, lines, script=I.DEVANAGARI):
        """The expected roman_to_utf8 --script output of each line."""
        si = I.SCRIPTS.index(script)
        roman, copied = [], []
        for line in lines:
            r, c = bytearray(), []
            for b in line:
                if b >= 0x80 or b in (0x01, ord("%")):
                    r.append(0x01)
                    c.append(bytes([b]))
                else:
                    r.append(b)
            roman.append(bytes(r))
            copied.append(c)
        iscii = I.program_lines(self.roman_to_iscii, roman) if roman else []
        # Codes that ICU rejects in this script go round it, as the tables write them.
        icu_in, fallbacks = [], []
        for line in iscii:
            data, f, i = bytearray(), [], 0
            if FALLBACK in line:
                raise AssertionError(f"roman_to_iscii wrote 0x02 in {line!r}")
            while i < len(line):
                b = line[i]
                if b == I.INV and line[i + 1:i + 2] == bytes([I.HALANT]):
                    f.append(self.t.writing[(si, b)].text)  # ICU writes a space for it there: ZWJ
                    data.append(FALLBACK)
                    i += 1
                    continue
                if b >= 0xA1 and self.t.writing[(si, b)].source != "icu":
                    pair = self.t.pairs.get((si, b, line[i + 1])) if i + 1 < len(line) else None
                    f.append(pair.text if pair else self.t.writing[(si, b)].text)
                    data.append(FALLBACK)
                    i += 2 if pair else 1
                    continue
                data.append(b)
                i += 1
            icu_in.append(bytes(data))
            fallbacks.append(f)
        text = I.run_uconv(["-f", f"ISCII,version={script.version}", "-t", "UTF-8", "--from-callback",
                            "escape-unicode"], b"\n".join(icu_in) + b"\n").decode("utf-8") if icu_in else "\n"
        decoded = text.split("\n")
        if decoded[-1] != "" or len(decoded) - 1 != len(lines):
            raise AssertionError(f"uconv gave {len(decoded) - 1} lines for {len(lines)}")
        out = []
        for d, f, c in zip(decoded[:-1], fallbacks, copied):
            d = "".join(self.t.writing[(si, x)].text if isinstance(x, int) else x for x in I.split_escapes(d))
            parts = d.split(chr(FALLBACK))
            assert len(parts) == len(f) + 1
            d = "".join(p + (f[k] if k < len(f) else "") for k, p in enumerate(parts))
            if script is I.GURMUKHI:
                d = self._one_consonant_after_addak(d)
            parts = I.nfc(d).split(COPY)
            if len(parts) != len(c) + 1:
                raise AssertionError(f"{len(parts) - 1} copies came back for {len(c)}")
            out.append(b"".join(p.encode() + (c[k] if k < len(c) else b"") for k, p in enumerate(parts)))
        return out

    def _one_consonant_after_addak(self, text):
        """ICU writes addak, the consonant and its nukta letter for an addak
        pair whose consonant has a nukta letter (ੱਜਜ਼ for 0xBA 0xE8 0xBA
        0xE9); the programs write addak and the nukta letter."""
        si = I.SCRIPTS.index(I.GURMUKHI)
        for c, letter in self.t.nukta_letters.items():
            plain = self.t.writing[(si, c)].text
            text = text.replace("\u0a71" + plain + letter, "\u0a71" + letter)
        return text

    # ------------------------------------------------------ whole texts

    def to_roman_text(self, data):
        lines, end = split_text(data)
        return b"\n".join(self.to_roman(lines)) + end

    def to_utf8_text(self, data, script=I.DEVANAGARI):
        lines, end = split_text(data)
        return b"\n".join(self.to_utf8(lines, script)) + end


def nfc_runs(text):
    """NFC of each run of characters of the blocks; the rest as it is. What
    the round trip gives back: roman_to_utf8 writes NFC, and copied
    characters come back unchanged."""
    return re.sub("[\u0900-\u0d7f]+", lambda m: I.nfc(m.group(0)), text)


def split_text(data):
    """Lines without their newlines, and the newline that ends the last (if any)."""
    if data == b"":
        return [], b""
    lines = data.split(b"\n")
    if lines[-1] == b"":
        return lines[:-1], b"\n"
    return lines, b""


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("direction", choices=["to-roman", "to-utf8"])
    parser.add_argument("--script", default="devanagari")
    parser.add_argument("--iscii-to-roman", default=I.default_program("iscii_to_roman"))
    parser.add_argument("--roman-to-iscii", default=I.default_program("roman_to_iscii"))
    parser.add_argument("--tables", help="the derived tables, pickled (saves deriving them again)")
    args = parser.parse_args()
    try:
        script = I.script_named(args.script)
    except KeyError:
        names = ", ".join(f"{s.name} ({s.iso})" for s in I.SCRIPTS)
        print(f"reference.py: unknown script {args.script!r}; the scripts are {names}", file=sys.stderr)
        return 2
    tables = None
    if args.tables:
        with open(args.tables, "rb") as f:
            tables = pickle.load(f)
    ref = Reference(args.iscii_to_roman, args.roman_to_iscii, tables)
    data = sys.stdin.buffer.read()
    out = ref.to_roman_text(data) if args.direction == "to-roman" else ref.to_utf8_text(data, script)
    sys.stdout.buffer.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
