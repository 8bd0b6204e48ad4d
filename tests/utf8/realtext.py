#!/usr/bin/env python3
"""Real text of the nine scripts through utf8_to_roman and roman_to_utf8.

The words of Debian's dictionaries of each script (and, for Devanagari, the
Hindi message catalogs) go line by line through the programs, and each line
is checked three ways against the reference (reference.py: ICU's ISCII
converter and the ISCII programs):

  utf8_to_roman    the line as it is, and its NFD form, against the reference;
  roman_to_utf8    the reference's Roman of the line, with --script, against
                   the reference;
  round trip       utf8_to_roman | roman_to_utf8 --script gives back the line
                   in NFC (as it is and from its NFD form), or the line is on
                   the by-design list: the ISCII list of README.md ("What
                   does not come back") read on ICU's ISCII of the line, and
                   what UTF-8 adds to it (Gurmukhi anusvara and addak).

It prints, per script and source, the counts of lines checked, agreeing, by
design (by reason) and left out (by reason). Any line where a program and
the reference differ, or that does not come back for no listed reason, is a
fault.

By default it tests the real programs (--utf8-to-roman, --roman-to-utf8);
given one of them alone, the other direction is the reference (run as a
program, as below), so that the program's own direction and the round trip
through it are checked; with --reference-mode the programs are the reference itself, run as programs
(reference.py to-roman / to-utf8), which exercises the harness, the
by-design classifier and the reference, and gives the counts the real
programs must match.

Exit status: 0 pass, 1 a fault, 77 skipped (nothing to test: uconv or every
dictionary missing outside CI; in CI a missing source is a fault).
"""

import argparse
import collections
import gzip
import os
import pickle
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import iscii_icu as I  # noqa: E402
import reference as R  # noqa: E402

SKIP = 77
LOCALE_HI = "/usr/share/locale/hi/LC_MESSAGES"

# (script, source name, Debian package, how to read it, path)
SOURCES = [
    ("deva", "hunspell-hi", "hunspell-hi", "dic", "/usr/share/hunspell/hi_IN.dic"),
    ("deva", "hunspell-ne", "hunspell-ne", "dic", "/usr/share/hunspell/ne_NP.dic"),
    ("deva", "aspell-mr", "aspell-mr", "cwl", "/usr/share/aspell/mr.cwl.gz"),
    ("deva", "Hindi message catalogs", "iso-codes", "mo", LOCALE_HI),
    ("beng", "hunspell-bn", "hunspell-bn", "dic", "/usr/share/hunspell/bn_BD.dic"),
    ("guru", "aspell-pa", "aspell-pa", "cwl", "/usr/share/aspell/pa.cwl.gz"),
    ("gujr", "hunspell-gu", "hunspell-gu", "dic", "/usr/share/hunspell/gu_IN.dic"),
    ("orya", "aspell-or", "aspell-or", "cwl", "/usr/share/aspell/or.cwl.gz"),
    ("taml", "aspell-ta", "aspell-ta", "cwl", "/usr/share/aspell/ta.cwl.gz"),
    ("telu", "hunspell-te", "hunspell-te", "dic", "/usr/share/hunspell/te_IN.dic"),
    ("knda", "aspell-kn", "aspell-kn", "cwl", "/usr/share/aspell/kn.cwl.gz"),
    ("mlym", "hunspell-ml", "hunspell-ml", "dic", "/usr/share/hunspell/ml_IN.dic"),
]


# ------------------------------------------------------------ sources

def read_dic(path):
    """A hunspell dictionary: a count, then an entry a line, each a word (or
    a phrase) and possibly '/' and affix flags, then a tab and morphology."""
    with open(path, "rb") as f:
        raw = f.read().split(b"\n")[1:]
    return [line.split(b"\t", 1)[0].split(b"/", 1)[0].strip() for line in raw]


def read_cwl(path):
    """An aspell word list, compressed with prezip and gzip: precat (package
    aspell) expands it to one word a line."""
    precat = shutil.which("precat")
    if precat is None:
        raise FileNotFoundError("precat (package aspell)")
    with gzip.open(path, "rb") as f:
        data = f.read()
    out = subprocess.run([precat], input=data, capture_output=True, check=True).stdout
    return out.split(b"\n")


PO_STRING = re.compile(rb'"((?:[^"\\]|\\.)*)"')


def po_unescape(s):
    return re.sub(rb"\\(.)", lambda m: {b"n": b"\n", b"t": b"\t", b"r": b"\r"}.get(m.group(1), m.group(1)), s)


def read_catalogs(folder):
    """The translations of every Hindi message catalog (msgunfmt, package
    gettext), a line of a translation a line."""
    msgunfmt = shutil.which("msgunfmt")
    if msgunfmt is None:
        raise FileNotFoundError("msgunfmt (package gettext)")
    names = sorted(n for n in os.listdir(folder) if n.endswith(".mo"))
    if not names:
        raise FileNotFoundError(folder + "/*.mo")
    lines = []
    for name in names:
        po = subprocess.run([msgunfmt, os.path.join(folder, name)], capture_output=True, check=True).stdout
        text, in_msgstr = [], False
        for line in po.split(b"\n"):
            if line.startswith(b"msgstr"):
                if text:
                    lines += po_unescape(b"".join(text)).split(b"\n")
                text, in_msgstr = [], True
                text += PO_STRING.findall(line)
            elif line.startswith(b'"') and in_msgstr:
                text += PO_STRING.findall(line)
            else:
                if text:
                    lines += po_unescape(b"".join(text)).split(b"\n")
                text, in_msgstr = [], False
        if text:
            lines += po_unescape(b"".join(text)).split(b"\n")
    return lines


def load(kind, path):
    if kind == "dic":
        return read_dic(path)
    if kind == "cwl":
        return read_cwl(path)
    return read_catalogs(path)


def prepare(lines, sample):
    """The lines to check, and the counts of those left out by reason."""
    left = collections.Counter()
    seen, kept = set(), []
    for line in lines:
        if b"\r" in line or b"\n" in line:
            line = line.replace(b"\r", b"")
        if not line.strip():
            left["empty"] += 1
        elif line in seen:
            left["the same line again"] += 1
        else:
            seen.add(line)
            kept.append(line)
    if sample and len(kept) > sample:
        step = len(kept) / sample
        chosen = [kept[int(k * step)] for k in range(sample)]
        left[f"not in the sample (1 line in {step:.1f})"] += len(kept) - len(chosen)
        kept = chosen
    return kept, left


# ------------------------------------------------------------ programs

class Program:
    """A converter run as a child process over many lines at once."""

    def __init__(self, argv):
        self.argv = argv

    def run(self, lines):
        data = b"\n".join(lines) + b"\n"
        r = subprocess.run(self.argv, input=data, capture_output=True)
        if r.returncode != 0:
            raise Fault(f"{' '.join(self.argv)} exited {r.returncode}: {r.stderr.decode(errors='replace').strip()}")
        out = r.stdout.split(b"\n")
        if out[-1] != b"" or len(out) - 1 != len(lines):
            raise Fault(f"{' '.join(self.argv)} wrote {len(out) - 1} lines for {len(lines)}")
        return out[:-1]


class Fault(Exception):
    pass


# ------------------------------------------------------------ by design

def iscii_left_out(by_design):
    """The tests' list of what does not come back through the ISCII
    programs, asked of the cnvrt_by_design program: for each ISCII text its
    case's short name, or None."""
    def left_out(texts):
        if not texts:
            return []
        data = b"".join(t.replace(b"\n", b" ") + b"\n" for t in texts)
        out = subprocess.run([by_design], input=data, stdout=subprocess.PIPE, check=True).stdout
        names = out.decode().split("\n")[: len(texts)]
        return [n or None for n in names]
    return left_out


TIPPI, BINDI, ADDAK, GURMUKHI_VIRAMA = "\u0a70", "\u0a02", "\u0a71", "\u0a4d"


def utf8_reason(script, want, got):
    """What UTF-8 adds to the list, or None: letters of another script (the
    Roman is the same for all), and ICU's Gurmukhi rules."""
    if any(I.in_blocks(c) and not script.has(ord(c)) for c in want):
        return f"letters of another script than {script.name.title()}: they come back in {script.name.title()}"
    if script is not I.GURMUKHI:
        return None
    if want.replace(TIPPI, BINDI) == got.replace(TIPPI, BINDI):
        return "Gurmukhi anusvara: tippi or bindi as ICU writes it after the letter before"
    doubled = re.sub("([\u0a15-\u0a39])" + GURMUKHI_VIRAMA + r"\1", ADDAK + r"\1", want)
    if doubled.replace(TIPPI, BINDI) == got.replace(TIPPI, BINDI):
        return "Gurmukhi consonant, virama and the same consonant: comes back as addak and the consonant"
    return None


# ------------------------------------------------------------ the checks

def nfd(line):
    return unicodedata.normalize("NFD", line.decode("utf-8", "surrogateescape")).encode("utf-8", "surrogateescape")


def nfc_runs(line):
    return R.nfc_runs(line.decode("utf-8", "surrogateescape")).encode("utf-8", "surrogateescape")


def show(data):
    return data.decode("utf-8", "backslashreplace")


class Checker:
    def __init__(self, ref, to_roman, to_utf8, show_faults, by_design, examples=0):
        self.examples = examples
        self.shown = collections.Counter()
        self.ref = ref
        self.to_roman = to_roman  # Program
        self.to_utf8 = to_utf8  # script -> Program
        self.show = show_faults
        self.faults = []
        self.left_out = iscii_left_out(by_design)

    def fault(self, text):
        self.faults.append(text)
        if len(self.faults) <= self.show:
            print("FAIL: " + text)

    def check(self, script, lines):
        """Counts for one source of one script."""
        counts = collections.Counter()
        reasons = collections.Counter()
        forms = {"as it is": lines, "NFD": [nfd(x) for x in lines]}
        want_roman = {name: self.ref.to_roman(ls) for name, ls in forms.items()}
        got_roman = {name: self.to_roman.run(ls) for name, ls in forms.items()}
        for name, ls in forms.items():
            for line, want, got in zip(ls, want_roman[name], got_roman[name]):
                if want != got:
                    self.fault(f"{script.name}: utf8_to_roman ({name}) {show(line)!r}: "
                               f"{show(got)!r}, the reference {show(want)!r}")
                    counts["utf8_to_roman differs"] += 1
        roman = want_roman["as it is"]
        want_utf8 = self.ref.to_utf8(roman, script)
        got_utf8 = self.to_utf8(script).run(roman)
        for r, want, got in zip(roman, want_utf8, got_utf8):
            if want != got:
                self.fault(f"{script.name}: roman_to_utf8 {show(r)!r}: {show(got)!r}, the reference {show(want)!r}")
                counts["roman_to_utf8 differs"] += 1
        # The round trip through the programs, from the line as it is and
        # from its NFD form; the text of the blocks must come back in NFC,
        # the copied characters as they were in that form.
        back = {name: self.to_utf8(script).run(got_roman[name]) for name in forms}
        want_back = {name: [nfc_runs(x) for x in ls] for name, ls in forms.items()}
        lost = [k for k in range(len(lines)) if any(back[n][k] != want_back[n][k] for n in forms)]
        iscii = self.ref.iscii([lines[k] for k in lost])[0] if lost else []
        iscii_reasons = self.left_out(iscii)
        lost_reason = {}
        for k, isc, iscii_reason in zip(lost, iscii, iscii_reasons):
            name = next(n for n in forms if back[n][k] != want_back[n][k])
            want, got = want_back[name][k], back[name][k]
            reason = utf8_reason(script, want.decode("utf-8", "surrogateescape"),
                                 got.decode("utf-8", "surrogateescape"))
            if reason is None:
                reason = f"ISCII: {iscii_reason}" if iscii_reason else None
            if reason is None:
                self.fault(f"{script.name}: round trip {show(lines[k])!r} came back as {show(got)!r} "
                           f"(ICU's ISCII {I.hexb(isc)})")
                counts["round trip lost"] += 1
            else:
                lost_reason[k] = reason
                reasons[reason] += 1
                if self.shown[reason] < self.examples:
                    self.shown[reason] += 1
                    print(f"  by design ({reason}): {show(lines[k])!r} came back as {show(got)!r}")
        counts["checked"] = len(lines)
        counts["by design"] = len(lost_reason)
        counts["agreeing"] = len(lines) - len(lost)
        same_roman = sum(1 for a, b in zip(want_roman["as it is"], want_roman["NFD"]) if a == b)
        counts["NFD form gives the same Roman"] = same_roman
        return counts, reasons


# ------------------------------------------------------------ main

def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--utf8-to-roman", help="default: build/bin/utf8_to_roman, unless --roman-to-utf8 alone is given")
    p.add_argument("--roman-to-utf8", help="default: build/bin/roman_to_utf8, unless --utf8-to-roman alone is given")
    p.add_argument("--iscii-to-roman", default=I.default_program("iscii_to_roman"))
    p.add_argument("--roman-to-iscii", default=I.default_program("roman_to_iscii"))
    p.add_argument("--by-design", required=True,
                   help="the cnvrt_by_design program: the list of what does not come back")
    modes = p.add_mutually_exclusive_group()
    modes.add_argument("--reference-mode", action="store_true",
                       help="the programs are the reference itself (reference.py), run as programs")
    modes.add_argument("--model-mode", action="store_true",
                       help="the programs are table_model.py, the script tables driving the ISCII programs")
    p.add_argument("--sample", type=int, default=0, help="at most this many lines of each source (0: all)")
    p.add_argument("--scripts", default="", help="comma-separated scripts to check (default: all)")
    p.add_argument("--show", type=int, default=20, help="faults to print")
    p.add_argument("--examples", type=int, default=0, help="lines to print for each by-design reason")
    args = p.parse_args()
    in_ci = os.environ.get("CI") == "true"

    if I.find_uconv() is None:
        if in_ci:
            sys.exit("FAIL: uconv (icu-devtools) is missing; CI installs it from .ci/utf8.packages")
        print("SKIP: uconv (package icu-devtools) is missing")
        return SKIP
    ref = R.Reference(args.iscii_to_roman, args.roman_to_iscii)
    programs_given = not (args.reference_mode or args.model_mode)
    if programs_given and not args.utf8_to_roman and not args.roman_to_utf8:
        args.utf8_to_roman = I.default_program("utf8_to_roman")
        args.roman_to_utf8 = I.default_program("roman_to_utf8")
    if not programs_given or not args.utf8_to_roman or not args.roman_to_utf8:
        # The reference (or the table model) as a program, given the tables
        # derived here once.
        tables = tempfile.NamedTemporaryFile(prefix="utf8-tables-", suffix=".pickle")
        pickle.dump(ref.t, tables)
        tables.flush()
        name = "table_model.py" if args.model_mode else "reference.py"
        ref_cmd = [sys.executable, os.path.join(HERE, name), "--iscii-to-roman", args.iscii_to_roman,
                   "--roman-to-iscii", args.roman_to_iscii, "--tables", tables.name]
        to_roman = Program(ref_cmd[:2] + ["to-roman"] + ref_cmd[2:])
        to_utf8_cmd = ref_cmd[:2] + ["to-utf8"] + ref_cmd[2:]
    if programs_given:
        for prog in (args.utf8_to_roman, args.roman_to_utf8):
            if prog and not os.access(prog, os.X_OK):
                sys.exit(f"FAIL: no program {prog} (use --reference-mode to test the reference itself)")
        if args.utf8_to_roman:
            to_roman = Program([args.utf8_to_roman])
        if args.roman_to_utf8:
            to_utf8_cmd = [args.roman_to_utf8]
    programs = {}

    def to_utf8(script):
        if script.iso not in programs:
            programs[script.iso] = Program(to_utf8_cmd + ["--script", script.iso])
        return programs[script.iso]

    wanted = [s for s in args.scripts.split(",") if s]
    checker = Checker(ref, to_roman, to_utf8, args.show, args.by_design, args.examples)
    mode = "reference (the programs are reference.py)" if args.reference_mode else \
        "model (the programs are table_model.py)" if args.model_mode else \
        "programs" if args.utf8_to_roman and args.roman_to_utf8 else \
        "roman_to_utf8 (utf8_to_roman: the reference)" if args.roman_to_utf8 else \
        "utf8_to_roman (roman_to_utf8: the reference)"
    print(f"mode: {mode}; "
          f"{I.uconv_version() and 'ICU ' + I.uconv_version()}; sample: {args.sample or 'all lines'}")
    tested = missing = 0
    totals = collections.Counter()
    for iso, name, package, kind, path in SOURCES:
        script = I.script_named(iso)
        if wanted and iso not in wanted and script.name not in wanted:
            continue
        start = time.time()
        try:
            if not os.path.exists(path):
                raise FileNotFoundError(path)
            raw = load(kind, path)
        except (FileNotFoundError, subprocess.CalledProcessError) as e:
            missing += 1
            print(f"{script.name:10} {name}: missing ({e}); install {package}")
            if in_ci:
                checker.fault(f"{name} is missing in CI ({package}, .ci/utf8.packages)")
            continue
        lines, left = prepare(raw, args.sample)
        try:
            counts, reasons = checker.check(script, lines)
        except Fault as e:
            checker.fault(f"{script.name} {name}: {e}")
            continue
        tested += 1
        totals.update(counts)
        print(f"{script.name:10} {name}: {counts['checked']} lines checked, {counts['agreeing']} agreeing, "
              f"{counts['by design']} by design; left out {sum(left.values())} "
              f"({time.time() - start:.1f} s)")
        for what in ("utf8_to_roman differs", "roman_to_utf8 differs", "round trip lost"):
            if counts[what]:
                print(f"{'':12}FAULTS: {counts[what]} {what}")
        for reason, n in reasons.most_common():
            print(f"{'':12}by design {n:6d}  {reason}")
        for reason, n in left.most_common():
            print(f"{'':12}left out  {n:6d}  {reason}")
        if counts["NFD form gives the same Roman"] != counts["checked"]:
            print(f"{'':12}NFD form: {counts['checked'] - counts['NFD form gives the same Roman']} lines give "
                  f"other Roman (characters outside the blocks that NFD changes)")
    if not tested:
        if in_ci:
            checker.fault("no source to test")
        else:
            print("SKIP: no dictionary is installed (see .ci/utf8.packages)")
            return SKIP
    print(f"total: {totals['checked']} lines checked, {totals['agreeing']} agreeing, {totals['by design']} by "
          f"design, {len(checker.faults)} faults; {missing} sources missing")
    return 1 if checker.faults else 0


if __name__ == "__main__":
    sys.exit(main())
