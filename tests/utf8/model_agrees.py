#!/usr/bin/env python3
"""The table model and the reference agree on random text, both ways.

Random UTF-8 (characters of all nine blocks, ZWJ, ZWNJ, ASCII, characters
outside the blocks, invalid bytes) through utf8_to_roman, and random Roman
(letters, marks, '@', '_', some UTF-8 and invalid bytes) through
roman_to_utf8 in every script: table_model.py (the script tables alone)
must write what reference.py (ICU and the ISCII programs) writes. The
dictionaries cover real text; this covers what real text rarely holds
(runs of 'Y' and 'V' marks, codes a script lacks, signs in odd places).

usage: model_agrees.py [--samples N] [--seed S] [--iscii-to-roman P] [--roman-to-iscii P]
Exit status: 0 pass, 1 a difference, 77 skipped (uconv missing outside CI).
"""

import argparse
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import iscii_icu as I  # noqa: E402
import reference as R  # noqa: E402
import table_model as M  # noqa: E402

SKIP = 77
ROMAN = "aAiIuUeEoOqQLkKgGfcCjJFtTdDNwWxXnpPbBmyrlvSRshzMHZYVY_@ "
OTHERS = ["\u200c", "\u200d", " ", "a", "k", "@", "\u00e9", "\u0301", "\ufeff", "%", "\x01", "1"]


def random_utf8(rng, pool):
    parts = []
    for _ in range(rng.randint(1, 10)):
        r = rng.random()
        if r < 0.05:
            parts.append(bytes([rng.randint(0x80, 0xFF)]))
        elif r < 0.2:
            parts.append(rng.choice(OTHERS).encode())
        else:
            parts.append(rng.choice(rng.choice(pool)).encode())
    return b"".join(parts)


def random_roman(rng):
    out = "".join(rng.choice(ROMAN) for _ in range(rng.randint(1, 8))).encode()
    if rng.random() < 0.1:
        out += rng.choice(["।".encode(), "é".encode(), b"\x80", b"%"])
    return out


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--iscii-to-roman", default=I.default_program("iscii_to_roman"))
    p.add_argument("--roman-to-iscii", default=I.default_program("roman_to_iscii"))
    p.add_argument("--samples", type=int, default=2000)
    p.add_argument("--seed", type=int, default=16)
    args = p.parse_args()
    if I.find_uconv() is None:
        if os.environ.get("CI") == "true":
            sys.exit("FAIL: uconv (icu-devtools) is missing; CI installs it from .ci/utf8.packages")
        print("SKIP: uconv (package icu-devtools) is missing")
        return SKIP
    ref = R.Reference(args.iscii_to_roman, args.roman_to_iscii)
    model = M.TableModel(args.iscii_to_roman, args.roman_to_iscii, ref.t)
    rng = random.Random(args.seed)
    pool = [I.block_chars(s) for s in I.SCRIPTS]
    faults = 0

    def compare(what, inputs, want, got):
        nonlocal faults
        for x, w, g in zip(inputs, want, got):
            if w != g:
                faults += 1
                if faults <= 20:
                    print(f"FAIL: {what} {x!r}: the model {g!r}, the reference {w!r}")

    texts = [random_utf8(rng, pool) for _ in range(args.samples)]
    compare("utf8_to_roman", texts, ref.to_roman(texts), model.to_roman(texts))
    for s in I.SCRIPTS:
        romans = [random_roman(rng) for _ in range(args.samples)]
        compare(f"roman_to_utf8 --script {s.iso}", romans, ref.to_utf8(romans, s), model.to_utf8(romans, s))
    print(f"{args.samples} random texts through utf8_to_roman, {args.samples} random Roman through roman_to_utf8 "
          f"in each script: {faults} differences between the table model and the reference")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
