#!/usr/bin/env python3
"""The UTF-8 programs driven by the script tables alone: a model of the C++
layer, for checking that the tables and the rules the header describes are
all it needs.

It reads only what cnvrt/utf8/script_tables.hpp holds (the derived tables
the header is made from; utf8.script_tables checks that they are the same):
to_iscii, the combining classes, decompositions and read compositions,
from_iscii and its pairs, and the Gurmukhi addak and tippi lists. Python's
unicodedata is not used. The Roman rules are the ISCII programs, run as
programs, with 0x01 standing for each copied character, as in reference.py.

  table_model.py to-roman < utf8 > roman
  table_model.py to-utf8 [--script NAME] < roman > utf8

realtext.py --model-mode runs the dictionaries through it against the
reference.
"""

import argparse
import os
import pickle
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import iscii_icu as I  # noqa: E402
from reference import split_text  # noqa: E402

COPY = 0x01
HALANT = 0xE8


class TableModel:
    def __init__(self, iscii_to_roman, roman_to_iscii, tables):
        self.iscii_to_roman, self.roman_to_iscii, self.t = iscii_to_roman, roman_to_iscii, tables
        self.gurmukhi = I.SCRIPTS.index(I.GURMUKHI)

    # ------------------------------------------------------------ reading

    def decompose(self, cp):
        if cp in self.t.decompositions:
            a, b = self.t.decompositions[cp]
            return self.decompose(a) + self.decompose(b)
        return [cp]

    def normalise(self, run):
        """Canonical decomposition, ordering and composition (with the read
        compositions) of a run of block code points."""
        cps = [d for cp in run for d in self.decompose(cp)]
        ccc = self.t.combining
        k = 0
        while k < len(cps):  # canonical order: sort each run of marks by class, stably
            if ccc.get(cps[k], 0):
                j = k
                while j < len(cps) and ccc.get(cps[j], 0):
                    j += 1
                cps[k:j] = sorted(cps[k:j], key=lambda c: ccc[c])
                k = j
            else:
                k += 1
        out, starter, last_class = [], None, 0
        for cp in cps:
            c = ccc.get(cp, 0)
            adjacent = starter == len(out) - 1
            if starter is not None and (adjacent or 0 < last_class < c) \
                    and (out[starter], cp) in self.t.read_compositions:
                out[starter] = self.t.read_compositions[(out[starter], cp)]
                continue
            if c == 0:
                starter = len(out)
            last_class = c
            out.append(cp)
        return out

    def reading(self, cp):
        si = (cp - 0x0900) // 0x80
        return self.t.reading.get((si, cp - I.SCRIPTS[si].base))

    def doubles(self, cp):
        if cp is None or not I.GURMUKHI.has(cp):
            return None
        r = self.reading(cp)
        if r and r.how == "code" and len(r.bytes) == 1 and r.bytes[0] in self.t.addak_consonants:
            return r.bytes[0]
        return None

    def read_line(self, line):
        """ISCII bytes (0x01 for copied characters) and the copied bytes."""
        text = line.decode("utf-8", "surrogateescape")
        out, copied, i = bytearray(), [], 0
        while i < len(text):
            cp = ord(text[i])
            if 0x0900 <= cp <= 0x0D7F:
                j = i
                while j < len(text) and 0x0900 <= ord(text[j]) <= 0x0D7F:
                    j += 1
                run = self.normalise([ord(c) for c in text[i:j]])
                for k, c in enumerate(run):
                    r = self.reading(c)
                    nxt = run[k + 1] if k + 1 < len(run) else None
                    if r and r.how == "code" and out[-1:] == bytes([COPY]) and I.is_sign_code(r.bytes[0]):
                        out.append(COPY)  # a sign of a copied letter stays with it
                        copied.append(chr(c).encode())
                    elif r and r.how == "code":
                        out += r.bytes
                    elif r and r.how == "addak" and self.doubles(nxt) is not None:
                        out += bytes([self.doubles(nxt), HALANT])
                    else:
                        out.append(COPY)
                        copied.append(chr(c).encode())
                i = j
                continue
            if cp < 0x80 and cp != COPY:
                out.append(cp)
            else:
                out.append(COPY)
                copied.append(text[i].encode("utf-8", "surrogateescape"))
            i += 1
        return bytes(out), copied

    def to_roman(self, lines):
        read = [self.read_line(x) for x in lines]
        roman = I.program_lines(self.iscii_to_roman, [r for r, _ in read]) if read else []
        out = []
        for r, (_, copied) in zip(roman, read):
            parts = r.split(bytes([COPY]))
            out.append(b"".join(p + (copied[k] if k < len(copied) else b"") for k, p in enumerate(parts)))
        return out

    # ------------------------------------------------------------ writing

    def write_line(self, si, data):
        out, i, prev, prev_second, second = [], 0, None, False, False
        while i < len(data):
            b = data[i]
            if (si == self.gurmukhi and not second and b in self.t.addak_consonants
                    and data[i + 1:i + 2] == bytes([HALANT]) and data[i + 2:i + 3] == bytes([b])):
                out.append("\u0a71")
                i += 2
                second = True
                continue
            if b >= 0xA1 and i + 1 < len(data) and (si, b, data[i + 1]) in self.t.pairs:
                out.append(self.t.pairs[(si, b, data[i + 1])].text)
                # After a pair the anusvara is bindi (ICU: also after 0xF0
                # 0xBF, whose DDA alone would call for tippi).
                prev, prev_second, second, i = None, False, False, i + 2
                continue
            if b < 0xA1:
                out.append(chr(b))
            elif si == self.gurmukhi and b == 0xA2:
                out.append("\u0a70" if prev in self.t.tippi_after and not prev_second else "\u0a02")
            else:
                out.append(self.t.writing[(si, b)].text)
            prev, prev_second, second, i = b, second, False, i + 1
        return "".join(out)

    def to_utf8(self, lines, script=I.DEVANAGARI):
        si = I.SCRIPTS.index(script)
        roman, copied = [], []
        for line in lines:
            roman.append(bytes(COPY if b >= 0x80 or b == COPY else b for b in line))
            copied.append([bytes([b]) for b in line if b >= 0x80 or b == COPY])
        iscii = I.program_lines(self.roman_to_iscii, roman) if roman else []
        out = []
        for data, c in zip(iscii, copied):
            parts = self.write_line(si, data).split(chr(COPY))
            out.append(b"".join(p.encode() + (c[k] if k < len(c) else b"") for k, p in enumerate(parts)))
        return out


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("direction", choices=["to-roman", "to-utf8"])
    parser.add_argument("--script", default="devanagari")
    parser.add_argument("--iscii-to-roman", default=I.default_program("iscii_to_roman"))
    parser.add_argument("--roman-to-iscii", default=I.default_program("roman_to_iscii"))
    parser.add_argument("--tables", help="the derived tables, pickled")
    args = parser.parse_args()
    if args.tables:
        with open(args.tables, "rb") as f:
            tables = pickle.load(f)
    else:
        tables = I.derive(args.iscii_to_roman, args.roman_to_iscii)
    model = TableModel(args.iscii_to_roman, args.roman_to_iscii, tables)
    lines, end = split_text(sys.stdin.buffer.read())
    if args.direction == "to-roman":
        out = model.to_roman(lines)
    else:
        out = model.to_utf8(lines, I.script_named(args.script))
    sys.stdout.buffer.write(b"\n".join(out) + end)
    return 0


if __name__ == "__main__":
    sys.exit(main())
