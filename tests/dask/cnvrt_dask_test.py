#!/usr/bin/env python3
"""Process-level tests of cnvrt-dask: the built command against one process.

Runs build/bin/cnvrt-dask (its own interpreter, Debian's python3 with
python3-distributed) on local clusters of 4 worker processes, on an existing
cluster (dask scheduler and dask worker), and on a pseudo-terminal. The text
is the benchmark corpus (bench/make_corpus: real Hindi words in ISCII and
their Roman form), made in a temporary folder, and inputs made from it with
no final newline, very long lines, NUL bytes and every byte value.

usage: cnvrt_dask_test.py --source SRC --build BUILD [--corpus-bytes N] GROUP...
GROUP is a class below (Identical, Faults, Refusals, ExistingCluster,
Terminal). Exit status 77: skipped, because Dask or the corpus tools are
missing outside CI (in CI their absence is a fault).
"""

import argparse
import glob
import hashlib
import json
import os
import pty
import random
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

SKIP = 77
WORKERS = "4"
CONVERTERS = ("iscii_to_roman", "roman_to_iscii", "utf8_to_roman", "roman_to_utf8")
# The kind of text each converter reads.
KIND = {"iscii_to_roman": "iscii", "roman_to_iscii": "roman",
        "utf8_to_roman": "utf8", "roman_to_utf8": "roman"}
# A last line without a newline; for Roman text it ends in a consonant, which
# roman_to_iscii closes with a halant at the end of input.
LAST_LINE = {"iscii": b"\xc4\xdd\xc6\xdb\xcd\xda \xb3", "roman": b"xuniyA k",
             "utf8": "दुनिया क".encode()}

opts = None  # the command line
work = None  # the temporary folder of the whole run


def script():
    return os.path.join(opts.build, "bin", "cnvrt-dask")


def converter(program):
    return os.path.join(opts.build, "bin", program)


def run(args, timeout=300, **kw):
    """cnvrt-dask with `args`; its own interpreter through the #! line."""
    return subprocess.run([script()] + [str(a) for a in args], capture_output=True,
                          timeout=timeout, stdin=subprocess.DEVNULL, **kw)


def text(r):
    return r.stderr.decode("utf-8", "replace")


def sha(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        while True:
            block = f.read(1 << 20)
            if not block:
                return h.hexdigest()
            h.update(block)


def sha_of_files(paths):
    h = hashlib.sha256()
    for p in paths:
        with open(p, "rb") as f:
            while True:
                block = f.read(1 << 20)
                if not block:
                    break
                h.update(block)
    return h.hexdigest()


def one_process(program, path, out):
    """What one process writes for the whole file (the reference)."""
    with open(path, "rb") as i, open(out, "wb") as o:
        r = subprocess.run([converter(program)], stdin=i, stdout=o, stderr=subprocess.PIPE)
    assert r.returncode == 0, f"{program} < {path}: {r.stderr!r}"
    return out


def model_ranges(data, part_size):
    """The ranges (start, end): at least part_size bytes, on to the next newline."""
    ranges, start = [], 0
    while True:
        end = len(data)
        if start + part_size < len(data):
            nl = data.find(b"\n", start + part_size - 1)
            if 0 <= nl < len(data) - 1:
                end = nl + 1
        ranges.append((start, end))
        if end == len(data):
            return ranges
        start = end


def model_parts(path, part_size):
    with open(path, "rb") as f:
        return len(model_ranges(f.read(), part_size))


def part_files(folder, name):
    found = sorted(n for n in os.listdir(folder) if re.fullmatch(re.escape(name) + r"\.[0-9]{5}", n))
    return [os.path.join(folder, n) for n in found]


def snapshot(folder):
    """Names (hidden ones too), sizes, inodes and times of a folder's files."""
    if not os.path.isdir(folder):
        return None
    out = {}
    for n in os.listdir(folder):
        st = os.stat(os.path.join(folder, n))
        out[n] = (st.st_size, st.st_ino, st.st_mtime_ns)
    return out


def summary_parts(stderr):
    m = re.search(r"bytes in ([0-9]+) parts?", stderr)
    return int(m.group(1)) if m else None


def fresh(name):
    path = os.path.join(work, name)
    shutil.rmtree(path, ignore_errors=True)
    return path


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    return path


# ---------------------------------------------------------------------------
# The text.

_corpus = {}


def corpus(size):
    """Folder with iscii.txt and roman.txt of `size` bytes (bench/make_corpus)."""
    if size not in _corpus:
        folder = os.path.join(work, f"corpus-{size}")
        r = subprocess.run([os.path.join(opts.source, "bench", "make_corpus"), opts.build, folder,
                            str(size)], capture_output=True, text=True)
        assert r.returncode == 0, r.stderr
        _corpus[size] = folder
    return _corpus[size]


def real_text(kind, size):
    """Real text of a kind (iscii, roman, utf8), about `size` bytes."""
    folder = corpus(size)
    if kind == "utf8":
        path = os.path.join(folder, "utf8.txt")
        if not os.path.exists(path):
            with open(os.path.join(folder, "iscii.txt"), "rb") as i, open(path, "wb") as o:
                subprocess.run(["uconv", "-f", "ISCII,version=0", "-t", "UTF-8"], stdin=i, stdout=o,
                               check=True)
        return path
    return os.path.join(folder, f"{kind}.txt")


def lines_of(kind, count):
    with open(real_text(kind, 2_000_000), "rb") as f:
        lines = f.read().split(b"\n")
    return [lines[i % (len(lines) - 1)] for i in range(count)]


def edge_inputs(kind, folder):
    """Small inputs with the cases that cuts at newlines must get right."""
    os.makedirs(folder, exist_ok=True)
    rnd = random.Random(19)
    lines = lines_of(kind, 60000)
    made = {}
    body = b"\n".join(lines[:40000]) + b"\n"
    made["no_final_newline"] = write(os.path.join(folder, "no_final_newline"), body + LAST_LINE[kind])
    # Lines of about 3 MB, longer than a part of 1 MiB, between short lines.
    joined = b" ".join(lines)
    long_line = (joined * (3_000_000 // len(joined) + 1))[:3_000_000]
    made["long_lines"] = write(os.path.join(folder, "long_lines"), b"".join(
        [long_line + b"\n" + b"\n".join(lines[i * 10:i * 10 + 10]) + b"\n" for i in range(4)]))
    # NUL bytes at the start, inside and at the end of lines, and lines of NULs.
    nul = []
    for i, line in enumerate(lines[:40000]):
        where = i % 5
        if where == 0:
            line = b"\0" + line
        elif where == 1:
            line = line + b"\0"
        elif where == 2:
            cut = len(line) // 2
            line = line[:cut] + b"\0\0" + line[cut:]
        elif where == 3:
            line = b"\0" * (i % 7 + 1)
        nul.append(line)
    made["nul_bytes"] = write(os.path.join(folder, "nul_bytes"), b"\n".join(nul) + b"\n")
    # Every byte value, newlines among them, in no particular order.
    noise = bytes(rnd.randrange(256) if rnd.random() < 0.97 else 10 for _ in range(1_500_000))
    made["all_bytes"] = write(os.path.join(folder, "all_bytes"), noise)
    made["empty"] = write(os.path.join(folder, "empty"), b"")
    return made


def programs_built():
    return [p for p in CONVERTERS if os.access(converter(p), os.X_OK)]


# ---------------------------------------------------------------------------


class Identical(unittest.TestCase):
    """A local cluster of 4 workers gives what one process gives, per converter."""

    def check_program(self, program):
        kind = KIND[program]
        folder = fresh(f"identical-{program}")
        inputs = {"corpus": real_text(kind, opts.corpus_bytes)}
        inputs.update(edge_inputs(kind, os.path.join(folder, "in")))
        expected = {}
        for name, path in inputs.items():
            expected[name] = sha(one_process(program, path, os.path.join(folder, f"{name}.want")))
            os.unlink(os.path.join(folder, f"{name}.want"))
        corpus_size = os.path.getsize(inputs["corpus"])
        # One part each; half the corpus a part, to standard output (two
        # parts); 1 MiB parts (many, and the long lines make longer ranges).
        runs = [("one part", 1 << 30, "dir"), ("two parts", corpus_size // 2, "-"),
                ("many parts", 1 << 20, "dir")]
        for label, part_size, mode in runs:
            with self.subTest(program=program, run=label):
                want_parts = {n: model_parts(p, part_size) for n, p in inputs.items()}
                if label == "one part":
                    self.assertEqual(set(want_parts.values()), {1})
                if label == "two parts":
                    self.assertEqual(want_parts["corpus"], 2)
                if label == "many parts":
                    self.assertGreater(want_parts["corpus"], 10)
                    self.assertGreater(want_parts["long_lines"], 4)
                names = list(inputs)
                args = [program, "--workers", WORKERS, "--part-size", part_size]
                if mode == "-":
                    out = os.path.join(folder, "joined")
                    with open(out, "wb") as o:
                        r = subprocess.run([script()] + [str(a) for a in args] + ["--output", "-"]
                                           + [inputs[n] for n in names], stdout=o,
                                           stderr=subprocess.PIPE, timeout=300)
                    self.assertEqual(r.returncode, 0, r.stderr)
                    h = hashlib.sha256()
                    for n in names:
                        one_process(program, inputs[n], os.path.join(folder, "w"))
                        with open(os.path.join(folder, "w"), "rb") as f:
                            h.update(f.read())
                    self.assertEqual(sha(out), h.hexdigest(), "joined output of all inputs")
                    self.assertEqual(summary_parts(r.stderr.decode()), sum(want_parts.values()))
                    os.unlink(out)
                    continue
                outdir = fresh(f"identical-{program}-out")
                r = run(args + ["--output", outdir] + [inputs[n] for n in names])
                self.assertEqual(r.returncode, 0, text(r))
                self.assertEqual(summary_parts(text(r)), sum(want_parts.values()), text(r))
                for n in names:
                    parts = part_files(outdir, os.path.basename(inputs[n]))
                    self.assertEqual([os.path.basename(p)[-5:] for p in parts],
                                     [f"{i:05d}" for i in range(want_parts[n])], n)
                    self.assertEqual(sha_of_files(parts), expected[n], f"{label}: {n}")
                visible = [x for x in os.listdir(outdir) if not x.startswith(".")]
                self.assertEqual(len(visible), sum(want_parts.values()), "only part files")
                shutil.rmtree(outdir)

    def test_each_converter(self):
        built = programs_built()
        self.assertIn("iscii_to_roman", built)
        self.assertIn("roman_to_iscii", built)
        for program in built:
            self.check_program(program)
        for program in set(CONVERTERS) - set(built):
            print(f"{program}: not built, not checked", file=sys.stderr)

    def test_a_range_per_line(self):
        # A part size of one byte makes every line a range of its own: what
        # one process is in after a newline must be where a new one starts.
        rnd = random.Random(7)
        for program in programs_built():
            with self.subTest(program=program):
                folder = fresh(f"per-line-{program}")
                os.makedirs(folder)
                lines = lines_of(KIND[program], 200)
                # Every byte value but the newline, at the ends of lines too.
                lines += [bytes(rnd.choice(range(256)) for _ in range(rnd.randrange(1, 40)))
                          .replace(b"\n", b"") for _ in range(200)]
                lines += [b"\0", b"", b"\0\0x\0", b"\r", b""]
                rnd.shuffle(lines)
                path = write(os.path.join(folder, "lines"), b"\n".join(lines) + b"\n")
                want = sha(one_process(program, path, os.path.join(folder, "want")))
                r = run([program, "--workers", WORKERS, "--part-size", 1, "--output",
                         os.path.join(folder, "out"), path])
                self.assertEqual(r.returncode, 0, text(r))
                parts = part_files(os.path.join(folder, "out"), "lines")
                self.assertEqual(len(parts), len(lines))
                self.assertEqual(sha_of_files(parts), want)


# ---------------------------------------------------------------------------
# Converters that stand in for the real one, in a folder given with
# --program-dir: they log each run and its worker, and wait, fail or stop
# half-way when told to. cnvrt-dask gives a converter the file on standard
# input and the range as options: `range "$@"` writes the range's bytes.


def stand_in(folder, program, body):
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, program)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n"
                f"log={os.path.join(folder, 'log')}\n"
                f"real={converter(program)}\n"
                f"flag={os.path.join(folder, 'flag')}\n"
                'range() {\n'
                '  skip=0 count=\n'
                '  while [ $# -gt 0 ]; do\n'
                '    case $1 in --skip-bytes) skip=$2; shift;; --read-bytes) count=$2; shift;; esac\n'
                '    shift\n'
                '  done\n'
                '  tail -c +$((skip + 1)) | if [ -n "$count" ]; then head -c "$count"; else cat; fi\n'
                '}\n'
                'echo "$$ $PPID" >>"$log"\n' + body)
    os.chmod(path, 0o755)
    return path


def log_lines(folder):
    try:
        with open(os.path.join(folder, "log")) as f:
            return [line.split() for line in f]
    except FileNotFoundError:
        return []


def wait_for(condition, seconds=120, what="a condition"):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


def in_tree(pid, root):
    """Whether process `pid` descends from process `root`."""
    while pid > 1:
        if pid == root:
            return True
        try:
            with open(f"/proc/{pid}/stat") as f:
                pid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            return False
    return False


def group_gone(pgid):
    for d in os.listdir("/proc"):
        if d.isdigit():
            try:
                with open(f"/proc/{d}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                if int(fields[2]) == pgid and fields[0] != "Z":
                    return False
            except (OSError, ValueError, IndexError):
                pass
    return True


class Faults(unittest.TestCase):
    program = "iscii_to_roman"

    def setUp(self):
        self.folder = fresh(f"faults-{self._testMethodName}")
        os.makedirs(self.folder)
        lines = lines_of("iscii", 40000)
        self.input = write(os.path.join(self.folder, "text.isc"), b"\n".join(lines) + b"\n")
        self.want = os.path.join(self.folder, "want")
        one_process(self.program, self.input, self.want)
        self.part_size = os.path.getsize(self.input) // 16 + 1
        self.parts = model_parts(self.input, self.part_size)
        self.out = os.path.join(self.folder, "out")
        self.bin = os.path.join(self.folder, "bin")

    def start(self, *args, stdout=subprocess.DEVNULL, env=None):
        return subprocess.Popen([script(), self.program, "--workers", WORKERS, "--part-size",
                                 str(self.part_size), "--program-dir", self.bin] + list(args),
                                stdout=stdout, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                                start_new_session=True, env=env)

    def kill_worker_of(self, proc, entry):
        worker = int(entry[1])
        self.assertTrue(in_tree(worker, proc.pid), "the converter's parent is a worker of the run")
        os.kill(worker, signal.SIGKILL)

    def test_worker_killed_while_writing_a_part(self):
        stand_in(self.bin, self.program, 'sleep 0.3\nexec "$real" "$@"\n')
        proc = self.start("--output", self.out, self.input)
        wait_for(lambda: len(log_lines(self.bin)) >= 2, what="a converter")
        self.kill_worker_of(proc, log_lines(self.bin)[1])
        _, err = proc.communicate(timeout=300)
        self.assertEqual(proc.returncode, 0, err.decode())
        self.assertEqual(sha_of_files(part_files(self.out, "text.isc")), sha(self.want))
        # The range of the lost worker ran again.
        self.assertGreater(len(log_lines(self.bin)), self.parts)
        self.assertEqual([n for n in os.listdir(self.out) if n.endswith(".tmp")], [])

    def test_worker_killed_holding_results_for_standard_output(self):
        # The first range takes long; the next ones finish and wait on their
        # workers for their turn. A worker that holds such results is
        # killed: they are lost and made again, more slowly, so that their
        # turn comes while they are being made again.
        stand_in(self.bin, self.program,
                 'tmp=$(mktemp "${log%/*}/in.XXXXXX")\nrange "$@" >"$tmp"\n'
                 'seen=${log%/*}/seen.$(cksum <"$tmp" | cut -d" " -f1)\n'
                 'if grep -aq "^SLOW$" "$tmp"; then sleep 3; '
                 'elif [ -e "$seen" ]; then sleep 5; else sleep 0.1; fi\n'
                 'touch "$seen"\n"$real" <"$tmp"\nstatus=$?\nrm -f "$tmp"\nexit $status\n')
        self.mark((0,), b"SLOW")
        joined = os.path.join(self.folder, "joined")
        with open(joined, "wb") as o:
            proc = self.start("--output", "-", self.input, stdout=o)
            wait_for(lambda: len(log_lines(self.bin)) >= 7, what="seven converters")
            entries = log_lines(self.bin)
            slow_worker = entries[0][1]
            holder = next(e for e in entries[1:] if e[1] != slow_worker)
            self.kill_worker_of(proc, holder)
            _, err = proc.communicate(timeout=300)
        self.assertEqual(proc.returncode, 0, err.decode())
        self.assertIn("was lost", err.decode())
        self.assertEqual(sha(joined), sha(self.want))
        self.assertGreater(len(log_lines(self.bin)), self.parts, "lost results made again")

    def test_ctrl_c(self):
        # Ctrl-C reaches every process of the terminal's group: the command
        # stops its cluster and keeps what is whole; nothing is left running.
        stand_in(self.bin, self.program, 'sleep 0.3\nexec "$real" "$@"\n')
        proc = self.start("--output", self.out, self.input)
        wait_for(lambda: len(log_lines(self.bin)) >= 6, what="six converters")
        os.killpg(proc.pid, signal.SIGINT)
        _, err = proc.communicate(timeout=120)
        err = err.decode()
        self.assertEqual(proc.returncode, 130, err)
        self.assertIn("cnvrt-dask: stopped: the parts that were finished are kept", err)
        self.assertNotIn("Traceback", err)
        self.assertNotIn("failed", err)
        wait_for(lambda: group_gone(proc.pid), 60, "the stopped run's processes to end")
        done = part_files(self.out, "text.isc")
        self.assertLess(len(done), self.parts)
        proc = self.start("--output", self.out, self.input)
        _, err = proc.communicate(timeout=300)
        self.assertEqual(proc.returncode, 0, err.decode())
        self.assertEqual(sha_of_files(part_files(self.out, "text.isc")), sha(self.want))

    def mark(self, indexes, line):
        """Puts `line` in the middle of the ranges `indexes` of the input."""
        with open(self.input, "rb") as f:
            data = f.read()
        pieces = []
        for i, (s, e) in enumerate(model_ranges(data, self.part_size)):
            chunk = data[s:e]
            if i in indexes:
                mid = chunk.index(b"\n", len(chunk) // 2) + 1
                chunk = chunk[:mid] + line + b"\n" + chunk[mid:]
            pieces.append(chunk)
        data = b"".join(pieces)
        write(self.input, data)
        ranges = model_ranges(data, self.part_size)
        self.parts = len(ranges)
        marked = [(i, s, e) for i, (s, e) in enumerate(ranges) if b"\n" + line + b"\n" in data[s:e]]
        self.assertEqual([i for i, _, _ in marked], [i for i in indexes if i < len(ranges)])
        one_process(self.program, self.input, self.want)
        return data, marked

    def failing_stand_in(self):
        # Fails on a range with a FAIL line while the flag file is there,
        # after writing the output of the lines before it, as a converter
        # that meets a fault does.
        stand_in(self.bin, self.program,
                 'tmp=$(mktemp "${log%/*}/in.XXXXXX")\nrange "$@" >"$tmp"\n'
                 'if [ -e "$flag" ] && grep -aq "^FAIL$" "$tmp"; then\n'
                 '  sed "/^FAIL$/,\\$d" "$tmp" | "$real"\n'
                 '  rm -f "$tmp"\n  echo "cannot convert the line FAIL" >&2\n  exit 3\nfi\n'
                 '"$real" <"$tmp"\nstatus=$?\nrm -f "$tmp"\nexit $status\n')
        write(os.path.join(self.bin, "flag"), b"")
        return self.mark((3, 9), b"FAIL")

    def test_failing_range_then_rerun(self):
        data, failing = self.failing_stand_in()
        proc = self.start("--output", self.out, self.input)
        _, err = proc.communicate(timeout=300)
        err = err.decode()
        self.assertEqual(proc.returncode, 1, err)
        for i, s, e in failing:
            self.assertIn(f"text.isc part {i:05d} (bytes {s}-{e - 1}): iscii_to_roman failed "
                          "(exit status 3): cannot convert the line FAIL", err)
        self.assertIn(f"2 of {self.parts} parts failed", err)
        names = [os.path.basename(p) for p in part_files(self.out, "text.isc")]
        self.assertEqual(names, [f"text.isc.{i:05d}" for i in range(self.parts) if i not in (3, 9)])
        self.assertEqual([n for n in os.listdir(self.out) if n.endswith(".tmp")], [])
        kept = snapshot(self.out)

        os.unlink(os.path.join(self.bin, "flag"))
        runs_before = len(log_lines(self.bin))
        proc = self.start("--output", self.out, self.input)
        _, err = proc.communicate(timeout=300)
        self.assertEqual(proc.returncode, 0, err.decode())
        self.assertEqual(len(log_lines(self.bin)) - runs_before, 2, "only the missing parts")
        self.assertIn(f"{self.parts - 2} parts were there already", err.decode())
        now = snapshot(self.out)
        for name, state in kept.items():
            if not name.startswith("."):
                self.assertEqual(now[name], state, f"{name} left alone")
        self.assertEqual(sha_of_files(part_files(self.out, "text.isc")), sha(self.want))

        # A third run finds every part as its record says: nothing to convert.
        proc = self.start("--output", self.out, self.input)
        _, err = proc.communicate(timeout=300)
        self.assertEqual(proc.returncode, 0, err.decode())
        self.assertIn(f"nothing to convert: all {self.parts} parts are in", err.decode())

    def test_rerun_checks_each_part_against_its_record(self):
        # What a crash or a hand can leave of a part that has its name: a
        # rerun converts such a part again, and only such parts; a part
        # that is what its record says is kept as it is.
        stand_in(self.bin, self.program, 'exec "$real" "$@"\n')
        proc = self.start("--output", self.out, self.input)
        _, err = proc.communicate(timeout=300)
        self.assertEqual(proc.returncode, 0, err.decode())
        parts = part_files(self.out, "text.isc")
        self.assertEqual(len(parts), self.parts)

        def record(i):
            return os.path.join(self.out, f".text.isc.{i:05d}.cnvrt-dask")

        def cut_short(i):
            os.truncate(parts[i], os.path.getsize(parts[i]) // 2)

        def emptied(i):
            os.truncate(parts[i], 0)

        def one_byte_changed(i):
            with open(parts[i], "r+b") as f:
                f.seek(os.path.getsize(parts[i]) // 3)
                b = f.read(1)
                f.seek(-1, os.SEEK_CUR)
                f.write(bytes([b[0] ^ 0x20]))

        def zeros_at_the_end(i):
            # A crash that lost the last block: its length is kept, its
            # bytes are zeros.
            size = os.path.getsize(parts[i])
            with open(parts[i], "r+b") as f:
                f.seek(size - 4096)
                f.write(b"\0" * 4096)

        def no_record(i):
            os.unlink(record(i))

        def cut_short_without_record(i):
            cut_short(i)
            no_record(i)

        def record_cut_short(i):
            with open(record(i), "rb") as f:
                data = f.read()
            write(record(i), data[:len(data) // 2])

        def record_field(key, change):
            def damage(i):
                with open(record(i)) as f:
                    r = json.load(f)
                r[key] = change(r[key])
                write(record(i), json.dumps(r).encode())
            return damage

        cases = [
            ("cut short", cut_short, "it is {half} bytes, its record says {size}"),
            ("emptied", emptied, "it is 0 bytes, its record says {size}"),
            ("one byte changed", one_byte_changed, "its bytes differ from its record"),
            ("zeros at the end", zeros_at_the_end, "its bytes differ from its record"),
            ("no record", no_record, "it has no record"),
            ("cut short, no record", cut_short_without_record, "it has no record"),
            ("record cut short", record_cut_short, "its record is unreadable"),
            ("record of another range", record_field("start", lambda v: v + 1),
             "its record is of another conversion (start)"),
            ("record of another input", record_field("ino", lambda v: v + 1),
             "its record is of another conversion (ino)"),
            ("record of another program", record_field("program", lambda v: "roman_to_iscii"),
             "its record is of another conversion (program)"),
        ]
        self.assertLess(len(cases), self.parts, "some parts are left whole")
        with open(self.input, "rb") as f:
            ranges = model_ranges(f.read(), self.part_size)
        # Parts spread over the input are damaged, the ones between are whole.
        damaged = {}
        for k, (label, damage, reason) in enumerate(cases):
            i = k * self.parts // len(cases)
            size = os.path.getsize(parts[i])
            damage(i)
            s, e = ranges[i]
            damaged[i] = (label, f"text.isc part {i:05d} (bytes {s}-{e - 1}): converted again: "
                          + reason.format(half=size // 2, size=size))
        kept = {n: state for n, state in snapshot(self.out).items()
                if not n.startswith(".") and int(n[-5:]) not in damaged}

        runs_before = len(log_lines(self.bin))
        proc = self.start("--output", self.out, self.input)
        _, err = proc.communicate(timeout=300)
        err = err.decode()
        self.assertEqual(proc.returncode, 0, err)
        for i, (label, message) in sorted(damaged.items()):
            with self.subTest(label):
                self.assertIn(message, err)
        self.assertEqual(len(log_lines(self.bin)) - runs_before, len(damaged),
                         "only the damaged parts are converted again")
        self.assertIn(f"{self.parts - len(damaged)} parts were there already", err)
        now = snapshot(self.out)
        for name, state in kept.items():
            self.assertEqual(now[name], state, f"{name} left alone")
        self.assertEqual(sha_of_files(part_files(self.out, "text.isc")), sha(self.want))

        # Now every part is what its record says.
        runs_before = len(log_lines(self.bin))
        proc = self.start("--output", self.out, self.input)
        _, err = proc.communicate(timeout=300)
        self.assertEqual(proc.returncode, 0, err.decode())
        self.assertIn(f"nothing to convert: all {self.parts} parts are in", err.decode())
        self.assertEqual(len(log_lines(self.bin)), runs_before)

    def test_failing_range_on_standard_output(self):
        data, failing = self.failing_stand_in()
        joined = os.path.join(self.folder, "joined")
        with open(joined, "wb") as o:
            proc = self.start("--output", "-", self.input, stdout=o)
            _, err = proc.communicate(timeout=300)
        err = err.decode()
        self.assertEqual(proc.returncode, 1, err)
        i, s, e = failing[0]
        self.assertIn(f"text.isc part {i:05d} (bytes {s}-{e - 1}): iscii_to_roman failed", err)
        self.assertNotIn(f"part {failing[1][0]:05d}", err)
        # What one process writes up to the line it fails on.
        before = write(os.path.join(self.folder, "before"), data[:data.index(b"\nFAIL\n") + 1])
        self.assertEqual(sha(joined), sha(one_process(self.program, before,
                                                      os.path.join(self.folder, "w"))))

    def test_killed_run_leaves_no_half_part(self):
        # The ranges from the ninth on write half their output, then wait;
        # the others run at once. The run is killed while workers wait
        # half-way through a part.
        stand_in(self.bin, self.program,
                 'tmp=$(mktemp "${log%/*}/in.XXXXXX")\nrange "$@" >"$tmp"\n'
                 'if [ -e "$flag" ] && grep -aq "^SLOW$" "$tmp"; then\n'
                 '  "$real" <"$tmp" >"$tmp.out"\n  size=$(wc -c <"$tmp.out")\n'
                 '  head -c $((size / 2)) "$tmp.out"\n'
                 '  echo "$$ $PPID half" >>"$log"\n  sleep 60\n'
                 '  tail -c +$((size / 2 + 1)) "$tmp.out"\nelse\n  "$real" <"$tmp"\nfi\n'
                 'rm -f "$tmp" "$tmp.out"\n')
        write(os.path.join(self.bin, "flag"), b"")
        data, _ = self.mark(range(8, self.parts), b"SLOW")
        ranges = model_ranges(data, self.part_size)

        def halves():
            return sum(1 for e in log_lines(self.bin) if e[2:] == ["half"])

        # A temporary folder of the test's own: other runs on the machine
        # (the other tests among them) make and remove their spaces in the
        # shared one meanwhile.
        tmp = os.path.join(self.folder, "tmp")
        os.mkdir(tmp)
        env = dict(os.environ, TMPDIR=tmp)
        proc = self.start("--output", self.out, self.input, env=env)
        wait_for(lambda: halves() >= 3, what="converters half-way")
        time.sleep(0.5)
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate(timeout=60)
        wait_for(lambda: group_gone(proc.pid), 60, "the killed run's processes to end")
        parts = part_files(self.out, "text.isc")
        self.assertLessEqual(len(parts), self.parts - halves())
        temps = [n for n in os.listdir(self.out) if n.endswith(".tmp")]
        self.assertGreaterEqual(len(temps), halves(), "half-written parts, under hidden names")
        # Every part that has its name is whole.
        for p in parts:
            s, e = ranges[int(p[-5:])]
            piece = write(os.path.join(self.folder, "piece"), data[s:e])
            self.assertEqual(sha(p), sha(one_process(self.program, piece,
                                                     os.path.join(self.folder, "w"))), p)

        os.unlink(os.path.join(self.bin, "flag"))
        runs_before = len(log_lines(self.bin))
        proc = self.start("--output", self.out, self.input, env=env)
        _, err = proc.communicate(timeout=300)
        self.assertEqual(proc.returncode, 0, err.decode())
        # The killed run's workers left their scratch space behind, in a
        # folder of its own: the rerun's workers neither purge it nor say so,
        # and the rerun removes its own.
        self.assertNotIn("stale", err.decode())
        left = glob.glob(os.path.join(tmp, "cnvrt-dask-space-*"))
        self.assertEqual(len(left), 1, "the killed run's scratch space, its own")
        self.assertEqual(len(log_lines(self.bin)) - runs_before, self.parts - len(parts))
        self.assertEqual(sha_of_files(part_files(self.out, "text.isc")), sha(self.want))
        self.assertEqual([n for n in os.listdir(self.out) if n.endswith(".tmp")], [],
                         "the killed run's temporary parts are gone")


# ---------------------------------------------------------------------------


def port_nothing_listens_on(test):
    """A port held, bound but not listening, for the length of the test:
    connections to it are refused, and no other run (such as a test's
    cluster beside this one) can take it meanwhile."""
    s = socket.socket()
    test.addCleanup(s.close)
    s.bind(("127.0.0.1", 0))
    return s.getsockname()[1]


class Refusals(unittest.TestCase):
    """Exit status 2, a clear message, and nothing written."""

    def test_table(self):
        folder = fresh("refusals")
        os.makedirs(folder)
        text_file = write(os.path.join(folder, "text.isc"), b"\xc4\xdd\xc6\xdb\xcd\xda\n" * 1000)
        other = os.path.join(folder, "other")
        os.makedirs(other)
        same_name = write(os.path.join(other, "text.isc"), b"\xb3\n")
        a_file = write(os.path.join(folder, "a_file"), b"")
        many_lines = write(os.path.join(folder, "many_lines"), b"\xb3\n" * 100001)
        empty_bin = os.path.join(folder, "empty_bin")
        os.makedirs(empty_bin)
        out = os.path.join(folder, "out")
        # A folder with the parts of a run with another part size.
        earlier = os.path.join(folder, "earlier")
        r = run(["iscii_to_roman", "--workers", "1", "--part-size", "1k", "--output", earlier, text_file])
        self.assertEqual(r.returncode, 0, text(r))
        foreign = os.path.join(folder, "foreign")
        os.makedirs(foreign)
        write(os.path.join(foreign, "text.isc.00000"), b"not made by cnvrt-dask\n")
        port = port_nothing_listens_on(self)
        P = "iscii_to_roman"
        cases = [
            ("missing input", [P, "--output", out, os.path.join(folder, "missing")],
             "missing: No such file or directory", out),
            ("input is a folder", [P, "--output", out, other], "other: not a regular file", out),
            ("standard input", [P, "--output", out, "-"], "standard input cannot be cut", out),
            ("output is a file", [P, "--output", a_file, text_file], "not a folder", folder),
            ("output's parent missing", [P, "--output", os.path.join(folder, "no", "out"), text_file],
             "no folder", folder),
            ("output not writable", [P, "--output", "/sys", text_file], "cannot write in /sys", None),
            ("nothing listens", [P, "--scheduler", f"tcp://127.0.0.1:{port}", "--connect-timeout",
                                 "2", "--output", out, text_file],
             f"cannot reach the scheduler at tcp://127.0.0.1:{port}", out),
            ("unknown program", ["nope", "--output", out, text_file], "PROGRAM must be one of", out),
            ("rs_look_ahead", ["rs_look_ahead", "--output", out, text_file], "for typing", out),
            ("program not found", [P, "--program-dir", empty_bin, "--output", out, text_file],
             f"iscii_to_roman not found in {empty_bin}", out),
            ("another part size", [P, "--workers", "1", "--part-size", "2k", "--output", earlier,
                                   text_file], "another --part-size", earlier),
            ("another program", ["roman_to_iscii", "--workers", "1", "--part-size", "1k",
                                 "--output", earlier, text_file], "another program", earlier),
            ("parts of someone else", [P, "--output", foreign, text_file], "not from a run", foreign),
            ("two inputs, one name", [P, "--output", out, text_file, same_name],
             "would write the same parts", out),
            ("workers and scheduler", [P, "--workers", "2", "--scheduler", "tcp://127.0.0.1:1",
                                       "--output", out, text_file], "--workers sets the size", out),
            ("bad part size", [P, "--part-size", "0", "--output", out, text_file],
             "at least 1 byte", out),
            ("more than 100000 parts", [P, "--part-size", "1", "--output", out, many_lines],
             "would be more than 100000 (five-digit names)", out),
        ]
        for program in ("utf8_to_roman", "roman_to_utf8"):
            if program not in programs_built():
                cases.append((f"{program} not built", [program, "--output", out, text_file],
                              f"{program} not found in {os.path.join(opts.build, 'bin')} nor on PATH",
                              out))
        env = dict(os.environ)
        env["PATH"] = "/usr/bin:/bin"
        for label, args, message, watched in cases:
            with self.subTest(label):
                before = snapshot(watched) if watched else None
                started = time.monotonic()
                r = run(args, timeout=120, env=env)
                err = text(r)
                self.assertEqual(r.returncode, 2, err)
                self.assertIn(message, err)
                self.assertTrue(err.startswith("cnvrt-dask: ") or "usage: " in err, err)
                self.assertNotIn("Traceback", err)
                self.assertEqual(r.stdout, b"")
                if watched:
                    self.assertEqual(snapshot(watched), before, "nothing written")
                self.assertLess(time.monotonic() - started, 60)


    def test_standard_output_errors(self):
        folder = fresh("stdout-errors")
        os.makedirs(folder)
        path = write(os.path.join(folder, "text.isc"), b"\n".join(lines_of("iscii", 200000)) + b"\n")
        args = [script(), "iscii_to_roman", "--workers", "2", "--part-size", "256k", "--output", "-",
                path]
        with open("/dev/full", "wb") as full:
            r = subprocess.run(args, stdout=full, stderr=subprocess.PIPE, timeout=300)
        self.assertEqual(r.returncode, 2, r.stderr)
        self.assertIn(b"cnvrt-dask: write error: No space left on device", r.stderr)
        self.assertNotIn(b"Traceback", r.stderr)
        # A reader that stops early ends the command as it does a filter.
        proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.assertEqual(len(proc.stdout.read(20)), 20)
        proc.stdout.close()
        err = proc.stderr.read()
        proc.wait(timeout=300)
        self.assertEqual(proc.returncode, -signal.SIGPIPE, err)
        self.assertEqual(err, b"")


# ---------------------------------------------------------------------------


class ExistingCluster(unittest.TestCase):
    """--scheduler: a scheduler and workers started apart, as on a cluster."""

    def test_convert_on_it(self):
        folder = fresh("cluster")
        os.makedirs(folder)
        dask = shutil.which("dask", path="/usr/bin")
        file = os.path.join(folder, "scheduler.json")
        started = []
        try:
            started.append(subprocess.Popen(
                [dask, "scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
                 "--scheduler-file", file], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            wait_for(lambda: os.path.exists(file), 60, "the scheduler file")
            time.sleep(0.2)
            with open(file) as f:
                address = json.load(f)["address"]
            started.append(subprocess.Popen(
                [dask, "worker", address, "--nworkers", "2", "--nthreads", "1", "--no-dashboard"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=folder))
            for program in ("iscii_to_roman", "roman_to_iscii"):
                with self.subTest(program=program):
                    path = write(os.path.join(folder, program + ".in"),
                                 b"\n".join(lines_of(KIND[program], 20000)) + b"\n")
                    want = sha(one_process(program, path, os.path.join(folder, "want")))
                    out = os.path.join(folder, program + ".out")
                    r = run([program, "--scheduler", address, "--part-size", "64k", "--output", out,
                             path])
                    self.assertEqual(r.returncode, 0, text(r))
                    self.assertEqual(sha_of_files(part_files(out, os.path.basename(path))), want)
                    r = run([program, "--scheduler", address, "--part-size", "64k", "--output", "-",
                             path])
                    self.assertEqual(r.returncode, 0, text(r))
                    self.assertEqual(hashlib.sha256(r.stdout).hexdigest(), want)
        finally:
            for p in started:
                p.terminate()
            for p in started:
                try:
                    p.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


# ---------------------------------------------------------------------------


class Terminal(unittest.TestCase):
    """The progress bar shows on a terminal, on standard error only."""

    def setUp(self):
        self.folder = fresh("terminal")
        os.makedirs(self.folder)
        self.input = write(os.path.join(self.folder, "text.isc"),
                           b"\n".join(lines_of("iscii", 40000)) + b"\n")
        self.bin = os.path.join(self.folder, "bin")
        stand_in(self.bin, "iscii_to_roman", 'sleep 0.2\nexec "$real" "$@"\n')
        self.want = sha(one_process("iscii_to_roman", self.input, os.path.join(self.folder, "w")))

    def args(self):
        return [script(), "iscii_to_roman", "--workers", WORKERS, "--part-size", "32k",
                "--program-dir", self.bin, "--output", "-", self.input]

    def test_bar_on_a_terminal(self):
        primary, secondary = pty.openpty()
        out = os.path.join(self.folder, "joined")
        with open(out, "wb") as o:
            proc = subprocess.Popen(self.args(), stdout=o, stderr=secondary,
                                    stdin=subprocess.DEVNULL)
            os.close(secondary)
            screen = b""
            while True:
                ready, _, _ = select.select([primary], [], [], 120)
                if not ready:
                    break
                try:
                    data = os.read(primary, 4096)
                except OSError:
                    break
                if not data:
                    break
                screen += data
            proc.wait(timeout=120)
        os.close(primary)
        shown = screen.decode("utf-8", "replace")
        self.assertEqual(proc.returncode, 0, shown)
        self.assertEqual(sha(out), self.want, "the converted text, and no bar in it")
        bars = re.findall(r"\r\[([# ]{40})\] \| ([0-9]+)% Completed \| ", shown)
        self.assertTrue(bars, shown)
        self.assertIn("100", [p for _, p in bars])
        self.assertTrue(any(0 < int(p) < 100 for _, p in bars), "the bar moves")
        self.assertRegex(shown, r"cnvrt-dask: iscii_to_roman: [0-9]+ bytes in [0-9]+ parts?, "
                                r"[0-9.]+ s, [0-9.]+ MB/s")

    def test_no_bar_elsewhere(self):
        r = subprocess.run(self.args(), capture_output=True, stdin=subprocess.DEVNULL, timeout=300)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(hashlib.sha256(r.stdout).hexdigest(), self.want)
        self.assertNotIn(b"Completed", r.stderr)
        self.assertNotIn(b"\r", r.stderr)
        self.assertRegex(r.stderr.decode(), r"^cnvrt-dask: iscii_to_roman: [0-9]+ bytes in "
                                            r"[0-9]+ parts?, [^\n]*\n$")


# ---------------------------------------------------------------------------


def ready():
    """None when the tests can run; else why not."""
    with open(script(), "rb") as f:
        interpreter = f.readline()[2:].split()[0].decode()
    r = subprocess.run([interpreter, "-c", "import distributed, dask"], capture_output=True)
    if r.returncode != 0:
        return f"{interpreter} has no Dask distributed (apt-get install python3-distributed python3-dask)"
    for tool, package in (("uconv", "icu-devtools"),):
        if not shutil.which(tool):
            return f"{tool} missing (apt-get install {package})"
    if not os.path.exists("/usr/share/hunspell/hi_IN.dic"):
        return "hunspell-hi missing (apt-get install hunspell-hi)"
    return None


def main():
    global opts, work
    p = argparse.ArgumentParser()
    p.add_argument("--source", required=True)
    p.add_argument("--build", required=True)
    p.add_argument("--corpus-bytes", type=int, default=200_000_000)
    p.add_argument("groups", nargs="+")
    opts, rest = p.parse_known_args()
    opts.source = os.path.abspath(opts.source)
    opts.build = os.path.abspath(opts.build)
    why = ready()
    if why:
        print(f"skipped: {why}")
        return 1 if os.environ.get("CI") == "true" else SKIP
    work = tempfile.mkdtemp(prefix="cnvrt-dask-test-")
    try:
        program = unittest.main(argv=[sys.argv[0]] + opts.groups + rest, exit=False, verbosity=2)
        return 0 if program.result.wasSuccessful() else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
