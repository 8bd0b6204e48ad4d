#!/usr/bin/env python3
"""Checks the letter and code charts of the README and the manual pages
against what the built programs do, and that every chart is complete.

A letter chart (between "chart: letters" and "end chart") pairs each ISCII
code 0xA1..0xEA with the Roman letters that iscii_to_roman writes for it; a
code chart ("chart: codes") pairs each Roman letter with its ISCII code.

usage: check_charts.py BUILD_DIR DOCUMENT...
"""
import functools
import os
import re
import subprocess
import sys

BIN = ""
CODE_LETTERS = set("ABCDEFGHIJKMNOPRSTUWXZabcdefghijklmnopqrstuvwxyz")


@functools.cache
def run(program, data):
    r = subprocess.run([os.path.join(BIN, program)], input=data, capture_output=True, check=True)
    return r.stdout


def i2r(data):
    return run("iscii_to_roman", data).decode("latin-1")


def r2i(text):
    return run("roman_to_iscii", text.encode())


def check_letter(code, roman):
    """Faults of one letter-chart entry, as strings."""
    c = bytes([code])
    if roman == "raw":
        return [] if run("iscii_to_roman", c) == c == run("roman_to_iscii", c) else ["not copied"]
    if 0xB3 <= code <= 0xD8:  # consonant: dead with a halant, alive with 'a'
        pairs = [(c + b"\xe8", roman), (c, roman + "a")]
    elif 0xDA <= code <= 0xE7:  # vowel sign, after KA
        pairs = [(b"\xb3" + c, "k" + roman)]
    elif code == 0xE8:
        return [] if i2r(c) == roman == "_" and r2i("k") == b"\xb3\xe8" else ["halant"]
    elif code == 0xE9:
        pairs = [(b"\xb3\xe9", "kZa")] if roman == "Z" and i2r(c) == "Z" else []
        if not pairs:
            return ["nukta"]
    else:  # vowel modifiers and independent vowels
        pairs = [(c, roman)]
    faults = []
    for isc, rom in pairs:
        if i2r(isc) != rom:
            faults.append(f"iscii_to_roman {isc.hex()} gives {i2r(isc)!r}, not {rom!r}")
        if r2i(rom) != isc:
            faults.append(f"roman_to_iscii {rom!r} gives {r2i(rom).hex()}, not {isc.hex()}")
    return faults


def check_code(letter, code):
    if letter == "a":
        got = r2i("a")[0]
    elif letter == "Z":
        got = r2i("kZa")[1]
    elif letter in "HMz":
        got = r2i(letter)[0]
    elif letter in "AEIOUeioqu":
        got = r2i("k" + letter)[1]
        if r2i(letter)[0] != code - 0x35:
            return [f"{letter} alone is not 0x{code - 0x35:02X}"]
    else:
        got = r2i(letter + "a")[0]
    faults = [] if got == code else [f"{letter} is 0x{got:02X}, not 0x{code:02X}"]
    if letter != "Z" and run("rs_look_ahead", letter.encode()) != bytes([code]):
        faults.append(f"rs_look_ahead {letter} does not give 0x{code:02X}")
    return faults


def charts(text, kind):
    return re.findall(r"chart: " + kind + r" -->?\n(.*?)end chart", text, re.S) or re.findall(
        r'\.\\" chart: ' + kind + r"\n(.*?)\.\\\" end chart", text, re.S)


def main():
    global BIN
    BIN = os.path.join(sys.argv[1], "bin")
    failures = []
    for doc in sys.argv[2:]:
        text = open(doc, encoding="utf-8").read()
        name = os.path.basename(doc)
        for kind, pattern, want, check in (
            ("letters", r"0x([0-9A-F]{2})[\s|`]+([A-Za-z_]+)", set(range(0xA1, 0xEB)), check_letter),
            ("codes", r"([A-Za-z])[\s|`]+0x([0-9A-F]{2})", CODE_LETTERS, check_code),
        ):
            found = charts(text, kind)
            if len(found) != 1:
                failures.append(f"{name}: {len(found)} charts of {kind}, not one")
                continue
            seen = set()
            for a, b in re.findall(pattern, found[0]):
                key, value = (int(a, 16), b) if kind == "letters" else (a, int(b, 16))
                if key in seen:
                    failures.append(f"{name}: {kind}: {a} twice")
                seen.add(key)
                failures += [f"{name}: {kind}: {a} {b}: {f}" for f in check(key, value)]
            if seen != want:
                missing = sorted(hex(x) if isinstance(x, int) else x for x in want ^ seen)
                failures.append(f"{name}: {kind}: missing or extra: {missing}")
        print(f"checked {name}")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
