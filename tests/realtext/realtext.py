#!/usr/bin/env python3
"""Round trip of real Hindi words that no one here wrote.

The words of Debian's Hindi hunspell dictionary go to ISCII through ICU's
ISCII encoder (uconv), then through iscii_to_roman and roman_to_iscii, and
must come back byte for byte, except those words that by design cannot (they
are counted by reason; cnvrt_by_design, built from the tests' list of what
does not come back, names the reason, and each word it names must indeed not
come back). The words that came back are then decoded to UTF-8
by uconv again and must give the dictionary's text.

Exit status: 0 pass, 1 a fault, 77 skipped (the dictionary or uconv is
missing outside CI; in CI they are installed and their absence is a fault).
"""

import argparse
import collections
import os
import shutil
import subprocess
import sys
import unicodedata

SKIP = 77
ISCII = "ISCII,version=0"
# The attribute code that selects the Devanagari script; ICU writes it ahead
# of the first letter of every line. The converters would copy it as two raw
# bytes, so it is taken out before the round trip.
ATTRIBUTE = b"\xef\x42"
# uconv's escape-unicode callback writes an unrepresentable character as
# {U+XXXX}, so that it stays visible and can be counted.
ESCAPE = b"{U+"

def run(argv, data):
    result = subprocess.run(argv, input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        sys.exit(f"FAIL: {' '.join(argv)} exited {result.returncode}: {result.stderr.decode(errors='replace')}")
    return result.stdout


def lines(data):
    """Lines without their newline; a final newline ends the last line."""
    parts = data.split(b"\n")
    if parts and parts[-1] == b"":
        parts.pop()
    return parts


def hex_bytes(data):
    return " ".join(f"{b:02x}" for b in data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--iscii-to-roman", required=True)
    parser.add_argument("--roman-to-iscii", required=True)
    parser.add_argument("--by-design", required=True,
                        help="cnvrt_by_design, which names the case of the list in each line")
    parser.add_argument("--dictionary", default="/usr/share/hunspell/hi_IN.dic")
    args = parser.parse_args()

    uconv = shutil.which("uconv")
    missing = [what for what, ok in (("hunspell-hi (" + args.dictionary + ")", os.path.exists(args.dictionary)),
                                     ("icu-devtools (uconv)", uconv is not None)) if not ok]
    if missing:
        message = "missing " + " and ".join(missing) + "; install them with apt-get to run this test"
        if os.environ.get("CI") == "true":
            sys.exit("FAIL: " + message + " (CI installs them from .ci/realtext.packages)")
        print("SKIP: " + message)
        return SKIP

    # The dictionary: a count on the first line, then one word a line, each
    # word possibly followed by '/' and affix flags.
    with open(args.dictionary, "rb") as f:
        raw = f.read().split(b"\n")[1:]
    words = [w for w in (line.split(b"/", 1)[0].strip() for line in raw) if w]

    encoded = lines(run([uconv, "-f", "UTF-8", "-t", ISCII, "--to-callback", "escape-unicode"],
                        b"\n".join(words) + b"\n"))
    if len(encoded) != len(words):
        sys.exit(f"FAIL: uconv gave {len(encoded)} lines for {len(words)} words")

    # The list of what does not come back: short name -> description.
    described = dict(line.split("\t", 1) for line in
                     run([args.by_design, "--list"], b"").decode().splitlines())

    reasons = collections.Counter()
    unrepresentable = 0
    candidates = []  # (utf-8 word, iscii word) that ISCII can hold
    for utf8, iscii in zip(words, encoded):
        if ESCAPE in iscii:
            unrepresentable += iscii.count(ESCAPE)
            reasons["characters ISCII cannot represent"] += 1
            continue
        iscii = iscii.replace(ATTRIBUTE, b"")
        if 0xEF in iscii:
            reasons["another attribute code"] += 1
            continue
        candidates.append((utf8, iscii))

    verdicts = lines(run([args.by_design], b"".join(i + b"\n" for _, i in candidates)))
    if len(verdicts) != len(candidates):
        sys.exit(f"FAIL: cnvrt_by_design gave {len(verdicts)} lines for {len(candidates)} words")
    checked = []  # (utf-8 word, iscii word)
    by_design = []  # iscii words left out by the list of what cannot come back
    for (utf8, iscii), verdict in zip(candidates, verdicts):
        if verdict:
            reasons[described.get(verdict.decode(), verdict.decode())] += 1
            by_design.append(iscii)
        else:
            checked.append((utf8, iscii))

    # One run of each converter over all the words, a word a line; the last
    # word ends the input without a newline, so the end of input is covered
    # too. Converting line by line or whole gives the same bytes.
    isciis = [i for _, i in checked]
    text = b"\n".join(isciis)
    back = run([args.roman_to_iscii], run([args.iscii_to_roman], text))
    faults = 0
    if back != text:
        back_lines = back.split(b"\n")
        if len(back_lines) != len(isciis):
            print(f"FAIL: the round trip gave {len(back_lines)} lines for {len(isciis)} words")
            faults += 1
        for (utf8, iscii), got in zip(checked, back_lines):
            if got != iscii:
                faults += 1
                if faults <= 20:
                    print(f"FAIL: {utf8.decode()}: {hex_bytes(iscii)} came back as {hex_bytes(got)}")

    # The words left out by design must really not come back: one that does
    # would mean the list is wider than it must be.
    changed = 0
    if by_design:
        got = run([args.roman_to_iscii], run([args.iscii_to_roman], b"\n".join(by_design))).split(b"\n")
        changed = sum(1 for want, have in zip(by_design, got) if want != have)
        for want, have in zip(by_design, got):
            if want == have:
                faults += 1
                if faults <= 20:
                    print(f"FAIL: {hex_bytes(want)} comes back, though left out by design")

    # Back to UTF-8 through ICU's decoder. ICU writes a consonant with nukta
    # as the precomposed letter where Unicode has one (U+095B for 0xBA 0xE9),
    # while the dictionary spells it as consonant and U+093C; both are the
    # same text (canonically equivalent), so those words are counted apart.
    decoded = lines(run([uconv, "-f", ISCII, "-t", "UTF-8"], back + b"\n"))
    exact = equivalent = 0
    for (utf8, _), got in zip(checked, decoded):
        if got == utf8:
            exact += 1
        elif unicodedata.normalize("NFD", got.decode()) == unicodedata.normalize("NFD", utf8.decode()):
            equivalent += 1
        else:
            faults += 1
            if faults <= 40:
                print(f"FAIL: {utf8.decode()} decoded back as {got.decode(errors='replace')}")
    if len(decoded) != len(checked):
        print(f"FAIL: uconv decoded {len(decoded)} lines for {len(checked)} words")
        faults += 1

    left = sum(reasons.values())
    print(f"words in the dictionary: {len(words)}")
    print(f"checked (ISCII round trip byte for byte): {len(checked)}")
    print(f"left out: {left} (by design {len(by_design)}, of which {changed} do not come back)")
    for reason, n in reasons.most_common():
        print(f"  {n:6d}  {reason}")
    print(f"unrepresentable characters (escaped by uconv): {unrepresentable}")
    print(f"back to UTF-8: {exact} identical, {equivalent} canonically equivalent (precomposed nukta letters)")
    if faults:
        print(f"FAIL: {faults} faults")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
