#!/usr/bin/env python3
"""Checks that the README's list of what does not come back through the
round trip, and the same list in each manual page, are the cases that the
tests hold true: those that `cnvrt_by_design --list` prints, in its order.

The README's list is the Markdown bullets of its section "What does not come
back"; a manual page's is the bullets of its section ROUND TRIP, with
\\fB...\\fP read as `...`. A bullet's closing ';' or '.' is not compared.

usage: check_by_design.py CNVRT_BY_DESIGN README MANUAL_PAGE...
"""
import re
import subprocess
import sys


def normal(item):
    return re.sub(r"\s+", " ", item).strip().rstrip(";.")


def readme_items(text):
    m = re.search(r"^##+ What does not come back\n(.*?)(?=^##+ |\Z)", text, re.M | re.S)
    if not m:
        return None
    items = []
    for line in m.group(1).splitlines():
        if line.startswith("- "):
            items.append(line[2:])
        elif items and line.startswith("  ") and line.strip():
            items[-1] += " " + line
        elif items:
            break  # the list ends at the first line that is not part of it
    return [normal(i) for i in items]


def man_items(text):
    m = re.search(r"^\.SH ROUND TRIP\n(.*?)(?=^\.SH |\Z)", text, re.M | re.S)
    if not m:
        return None
    items = []
    for line in m.group(1).splitlines():
        if line.startswith(".IP \\(bu"):
            items.append("")
        elif line.startswith("."):
            if items:
                break
        elif items:
            items[-1] += " " + line
    return [normal(re.sub(r"\\fB(.*?)\\fP", r"`\1`", i).replace("\\-", "-")) for i in items]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    listed = subprocess.run([sys.argv[1], "--list"], capture_output=True, text=True, check=True).stdout
    cases = [normal(line.split("\t", 1)[1]) for line in listed.splitlines()]
    faults = 0
    for path in sys.argv[2:]:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        items = readme_items(text) if path.endswith(".md") else man_items(text)
        if items is None:
            print(f"{path}: no list of what does not come back")
            faults += 1
            continue
        if items != cases:
            faults += 1
            print(f"{path}: the list differs from the cases of the tests")
            for want in cases:
                if want not in items:
                    print(f"  missing: {want}")
            for have in items:
                if have not in cases:
                    print(f"  not a case: {have}")
            if sorted(items) == sorted(cases):
                print("  (the order differs)")
        else:
            print(f"{path}: {len(items)} cases, as the tests have them")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
