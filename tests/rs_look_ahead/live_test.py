#!/usr/bin/env python3
"""rs_look_ahead --live in a real terminal: tmux runs the program in a window
of a server of its own, send-keys types, capture-pane reads the screen.

Each case of the table runs the program from a small shell script that
records `stty -a` before and after it, its exit status, and its standard
output (a file, the terminal itself, or /dev/full) and error. After each
step the screen must come to show the rows the case gives (polled, with a
timeout); at the end the status, the output, the error and the terminal's
mode (the same `stty -a` as before) are checked. A few command lines that
are refused are run without a terminal.

The README's example of live typing is one of the cases: its keys are typed
and its rows must show.

usage: live_test.py RS_LOOK_AHEAD READ_FAULTS_LIBRARY README
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

PROGRAM = os.path.abspath(sys.argv[1])
READ_FAULTS = os.path.abspath(sys.argv[2])
README = sys.argv[3]
WAIT = 15.0  # seconds for the screen to come right: the sanitizer builds are slow
WIDTH, HEIGHT = 80, 24
SOCKET = f"cnvrt-live-{os.getpid()}"
ENV = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8")
# The read faults library is built without the sanitizers, which then must
# not insist on coming first.
ENV["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"),
                                             "verify_asan_link_order=0"]))


def help_row(script="Devanagari"):
    return f"[{script}] Enter: end line, Backspace: undo key, Ctrl-D: end, Ctrl-C: quit"


HELP = help_row()

# Steps: ("type", text) types the text as it is, a key at a time;
# ("key", name) presses a key by tmux's name (BSpace, Enter, C-d, Left,
# ...); ("signal", name) sends the signal to the program; ("pause", s)
# waits, for a key whose meaning depends on what follows it in time;
# ("file", name) waits for the script to make that file. Each
# step may be followed by the rows the screen must then show (blanks at
# the end of a row and empty rows at the end of the screen left out).
#
# Each case: name, arguments, where standard output goes ("file",
# "terminal", "full"), the environment of the program, the steps, then the
# exit status, the output and the error it must end with.
CASES = [
    {
        "name": "word_key_by_key",
        "steps": [
            # the moment after an 'a', and after the vowel that pairs with it
            ("type", "n"), [HELP, "न"],
            ("type", "a"), [HELP, "नअ"],
            ("type", "I"), [HELP, "नई"],
            ("type", " x"), [HELP, "नई द"],
            ("type", "i"), [HELP, "नई दि"],
            ("type", "l"), [HELP, "नई दिल"],
            ("type", "_"), [HELP, "नई दिल्"],
            ("type", "l"), [HELP, "नई दिल्ल"],
            ("type", "I"), [HELP, "नई दिल्ली"],
            ("key", "Enter"), [HELP, "नई दिल्ली"],
            ("key", "C-d"), [HELP, "नई दिल्ली"],
        ],
        "status": 0, "out": "नई दिल्ली\n",
        "mode_while_running": True,
    },
    {
        "name": "backspace_over_consonant_and_pair",
        "steps": [
            ("type", "kail"), [HELP, "कइल"],
            ("key", "BSpace"), [HELP, "कइ"],
            # the pair taken back: the 'a' stands again, and pairs again
            ("key", "BSpace"), [HELP, "कअ"],
            ("type", "u"), [HELP, "कउ"],
            # 0x08, the other Backspace
            ("key", "C-h"), [HELP, "कअ"],
            ("key", "BSpace"), [HELP, "क"],
            ("key", "BSpace"), [HELP],
            ("key", "BSpace"), [HELP],
            ("type", "kal"), [HELP, "कअल"],
            ("key", "Enter"), [HELP, "कअल"],
            ("key", "C-d"), [HELP, "कअल"],
        ],
        "status": 0, "out": "कअल\n",
    },
    {
        "name": "two_lines",
        "steps": [
            ("type", "naI"), [HELP, "नई"],
            ("key", "Enter"), [HELP, "नई"],
            # the new line begins afresh: no 'a' before its first key
            ("type", "a"), [HELP, "नई", "अ"],
            ("type", "Aj"), [HELP, "नई", "आज"],
            ("key", "Enter"), [HELP, "नई", "आज"],
            ("key", "C-d"), [HELP, "नई", "आज"],
        ],
        "status": 0, "out": "नई\nआज\n",
    },
    {
        "name": "empty_line_with_enter",
        "steps": [
            ("key", "Enter"),
            ("type", "k"), [HELP, "", "क"],
            ("key", "Enter"),
            ("key", "C-d"), [HELP, "", "क"],
        ],
        "status": 0, "out": "\nक\n",
    },
    {
        "name": "ctrl_d_on_empty_line",
        "steps": [("key", "C-d"), [HELP]],
        "status": 0, "out": "",
    },
    {
        "name": "ctrl_d_on_line_with_keys",
        "steps": [
            ("type", "naI"), [HELP, "नई"],
            ("key", "Enter"),
            ("type", "kal"), [HELP, "नई", "कअल"],
            ("key", "C-d"), [HELP, "नई", "कअल"],
        ],
        "status": 0, "out": "नई\nकअल\n",
    },
    {
        "name": "ctrl_c_leaves_the_line_unwritten",
        "steps": [
            ("type", "naI"), ("key", "Enter"), [HELP, "नई"],
            ("type", "kal"), [HELP, "नई", "कअल"],
            ("key", "C-c"), [HELP, "नई"],
        ],
        "status": 130, "out": "नई\n",
    },
    {
        "name": "second_script",
        "args": ["--script", "beng"],
        "steps": [
            ("type", "na"), [help_row("Bengali"), "নঅ"],
            ("type", "I"), [help_row("Bengali"), "নঈ"],
            ("type", " kal"), [help_row("Bengali"), "নঈ কঅল"],
            ("key", "Enter"),
            ("key", "C-d"), [help_row("Bengali"), "নঈ কঅল"],
        ],
        "status": 0, "out": "নঈ কঅল\n",
    },
    {
        "name": "iscii_output",
        "args": ["--iscii"],
        "steps": [
            ("type", "naI"), [HELP, "नई"],
            ("key", "Enter"),
            ("type", "kal"),
            ("key", "C-d"), [HELP, "नई", "कअल"],
        ],
        "status": 0, "out": b"\xC6\xA7\n\xB3\xA4\xD1\n",
    },
    {
        "name": "output_to_the_terminal",
        "stdout": "terminal",
        "steps": [
            ("type", "naI"), [HELP, "नई"],
            ("key", "Enter"), [HELP, "नई"],
            ("type", "aAj"), [HELP, "नई", "आज"],
            ("key", "Enter"), [HELP, "नई", "आज"],
            ("type", "kal"), [HELP, "नई", "आज", "कअल"],
            ("key", "C-c"), [HELP, "नई", "आज"],
        ],
        "status": 130,
    },
    {
        "name": "output_to_the_terminal_ctrl_d",
        "stdout": "terminal",
        "steps": [
            ("type", "naI"), ("key", "Enter"),
            ("type", "kal"), [HELP, "नई", "कअल"],
            ("key", "C-d"), [HELP, "नई", "कअल"],
        ],
        "status": 0,
    },
    {
        "name": "other_keys_do_nothing",
        "steps": [
            ("type", "na"), [HELP, "नअ"],
            # arrows, Home, Delete, a function key, Alt with a letter, Tab,
            # Ctrl-V and a character that is not ASCII: nothing, and the
            # 'a' still pairs with the vowel after them
            ("key", "Left"), ("key", "Up"), ("key", "Home"), ("key", "DC"),
            ("key", "F5"), ("key", "M-k"), ("key", "Tab"), ("key", "C-v"),
            ("type", "é"),
            ("type", "I"), [HELP, "नई"],
            # Escape alone, then a key: the key counts
            ("key", "Escape"), ("pause", 0.3),
            ("type", "k"), [HELP, "नईक"],
            # Ctrl-U takes back the whole line
            ("key", "C-u"), [HELP],
            ("type", "i"), [HELP, "ि"],
            ("key", "Enter"),
            ("key", "C-d"),
        ],
        "status": 0, "out": "ि\n",
    },
    {
        "name": "line_wider_than_the_window",
        "steps": [
            ("type", "k" * 90), [HELP, "<" + "क" * (WIDTH - 2)],
            ("key", "BSpace"), [HELP, "<" + "क" * (WIDTH - 2)],
            ("key", "Enter"), [HELP, "क" * WIDTH, "क" * 9],
            ("key", "C-d"),
        ],
        "status": 0, "out": "क" * 89 + "\n",
    },
    {
        "name": "sigterm",
        "steps": [
            ("type", "naI"), ("key", "Enter"),
            ("type", "kal"), [HELP, "नई", "कअल"],
            ("signal", "TERM"), [HELP, "नई"],
        ],
        "status": 128 + 15, "out": "नई\n",
    },
    {
        "name": "sighup",
        "steps": [
            ("type", "kal"), [HELP, "कअल"],
            ("signal", "HUP"), [HELP],
        ],
        "status": 128 + 1, "out": "",
    },
    {
        "name": "write_error",
        "stdout": "full",
        "steps": [
            ("type", "naI"), [HELP, "नई"],
            ("key", "Enter"),
        ],
        "status": 2, "err": "write error: No space left on device\n",
    },
    {
        # The reader of standard output is gone before the line is written:
        # SIGPIPE ends the program, silently, as it ends any filter. The
        # status is the reader's.
        "name": "reader_gone",
        "stdout": "closed_pipe",
        "steps": [
            ("file", "reader_gone"),
            ("type", "naI"), [HELP, "नई"],
            ("key", "Enter"), [HELP],
        ],
        "status": 0,
    },
    {
        # The read after the third key fails: the engine's message and exit
        # status, by way of exit(), after the line finished before it.
        "name": "read_error",
        "env": {"LD_PRELOAD": READ_FAULTS, "CNVRT_FAULT_EIO_AT": "3"},
        "steps": [
            ("type", "na"), [HELP, "नअ"],
            ("key", "Enter"),
        ],
        "status": 2, "out": "नअ\n", "err": "input in scanner failed\n",
    },
]


def readme_case():
    """The keys and rows of the README's example: the text block after the
    comment that names this test; each row is the keys typed so far, two
    blanks or more, and the line shown."""
    lines = open(README, encoding="utf-8").read().split("\n")
    at = next(i for i, line in enumerate(lines)
              if line.startswith("<!-- not run: tests/rs_look_ahead/live_test.py"))
    start = lines.index("```text", at) + 1
    steps, typed, shown = [], "", ""
    for row in lines[start:lines.index("```", start)]:
        keys, shown = re.split(r"  +", row)
        if not keys.startswith(typed):
            raise ValueError(f"README: the keys {keys!r} do not follow {typed!r}")
        steps += [("type", keys[len(typed):]), [HELP, shown]]
        typed = keys
    steps += [("key", "Enter"), ("key", "C-d"), [HELP, shown]]
    return {"name": "readme_example", "steps": steps, "status": 0, "out": shown + "\n"}


def tmux(*args, check=True):
    r = subprocess.run(["tmux", "-L", SOCKET, "-f", "/dev/null", *args], env=ENV,
                       capture_output=True, text=True)
    if check and r.returncode != 0:
        raise RuntimeError(f"tmux {' '.join(args)}: {r.stderr.strip()}")
    return r.stdout


def screen(window):
    rows = [row.rstrip() for row in tmux("capture-pane", "-p", "-t", window).split("\n")]
    while rows and rows[-1] == "":
        rows.pop()
    return rows


def wait_for(what, timeout=WAIT):
    end = time.time() + timeout
    while True:
        if what():
            return True
        if time.time() > end:
            return False
        time.sleep(0.02)


def quote(s):
    return "'" + s.replace("'", "'\\''") + "'"


def run_case(case, folder):
    name = case["name"]
    d = os.path.join(folder, name)
    os.mkdir(d)
    env = " ".join(f"{k}={quote(v)}" for k, v in case.get("env", {}).items())
    command = " ".join(quote(a) for a in [PROGRAM, "--live", *case.get("args", [])])
    stdout = {"file": "> out", "terminal": "", "full": "> /dev/full",
              "closed_pipe": "| { exec 0<&-; : > reader_gone; }"}[case.get("stdout", "file")]
    # The program's pid goes into a file (exec keeps it), and what the shell
    # says of a program that a signal ended goes to a file of its own, off
    # the screen.
    script = (f"cd {quote(d)} && exec 2> shell_err && stty -a > before && "
              f"sh -c 'echo $$ > pid; exec env \"$@\" 2> err' sh {env} {command} {stdout}; "
              "echo $? > status.new; stty -a > after; mv status.new status; exec sleep 600")
    window = f"live:{name}"
    tmux("new-window", "-d", "-t", "live", "-n", name, "sh -c " + quote(script))
    failures = []

    def fail(message):
        failures.append(f"{name}: {message}")

    # Keys typed before the program has set the terminal's mode would be
    # echoed: the first key waits for the help row.
    if not wait_for(lambda: screen(window)[:1] and screen(window)[0].endswith("Ctrl-C: quit")):
        fail(f"the program did not start: {screen(window)!r}")
        return failures
    pid = int(open(os.path.join(d, "pid")).read())

    if case.get("mode_while_running"):
        tty = tmux("display-message", "-p", "-t", window, "#{pane_tty}").strip()
        with open(tty) as t:
            mode = subprocess.run(["stty", "-a"], stdin=t, capture_output=True, text=True).stdout
        for flag in ("-icanon", "-echo ", "-isig"):
            if flag not in mode:
                fail(f"while it runs the terminal is not {flag.strip()}: {mode}")

    last_step = None
    for step in case["steps"]:
        if isinstance(step, list):
            if not wait_for(lambda: screen(window) == step):
                fail(f"after {last_step!r} the screen shows\n{screen(window)!r}\nnot\n{step!r}")
                break
            continue
        kind, value = step
        last_step = step
        if kind == "type":
            for ch in value:
                tmux("send-keys", "-t", window, "-l", ch)
        elif kind == "key":
            tmux("send-keys", "-t", window, value)
        elif kind == "signal":
            subprocess.run(["kill", f"-{value}", str(pid)], check=True)
        elif kind == "pause":
            time.sleep(value)
        elif kind == "file":
            if not wait_for(lambda: os.path.exists(os.path.join(d, value))):
                fail(f"no {value}")
                break

    status_file = os.path.join(d, "status")
    if failures:  # no use waiting for an end that the steps left untyped
        subprocess.run(["kill", "-KILL", str(pid)], stderr=subprocess.DEVNULL)
        return failures
    if not wait_for(lambda: os.path.exists(status_file)):
        fail(f"the program did not end; the screen shows {screen(window)!r}")
        subprocess.run(["kill", "-KILL", str(pid)], stderr=subprocess.DEVNULL)
        return failures
    status = int(open(status_file).read())
    if status != case["status"]:
        fail(f"exit status {status}, not {case['status']}")
    if "out" in case:
        out = open(os.path.join(d, "out"), "rb").read()
        want = case["out"] if isinstance(case["out"], bytes) else case["out"].encode()
        if out != want:
            fail(f"standard output {out!r}, not {want!r}")
    err = open(os.path.join(d, "err"), "rb").read().decode("utf-8", "replace")
    if err != case.get("err", ""):
        fail(f"standard error {err!r}, not {case.get('err', '')!r}")
    before = open(os.path.join(d, "before")).read()
    after = open(os.path.join(d, "after")).read()
    if before != after:
        fail(f"the terminal's mode is not put back:\nbefore: {before}\nafter: {after}")
    tmux("kill-window", "-t", window)
    return failures


def suspend_case(folder):
    """Ctrl-Z, and SIGTSTP sent by kill, in a shell with job control: while
    the program is stopped the terminal has its mode as before; when it goes
    on (fg) the line is drawn again, and typing goes on from where it was."""
    name = "suspend_and_go_on"
    d = os.path.join(folder, name)
    os.mkdir(d)
    window = f"live:{name}"
    tmux("new-window", "-d", "-t", "live", "-n", name,
         "env PS1='$ ' ENV= sh -i")
    failures = []

    def fail(message):
        failures.append(f"{name}: {message}")

    def last_row():
        rows = screen(window)
        return rows[-1] if rows else ""

    def command(line):
        tmux("send-keys", "-t", window, "-l", line)
        tmux("send-keys", "-t", window, "Enter")

    def written(path):
        return wait_for(lambda: os.path.exists(path) and os.path.getsize(path) > 0)

    steps = [
        ("command", f"cd {quote(d)} && stty -a > before && echo ready"), ("last", "$"),
        ("command", f"{quote(PROGRAM)} --live > out"), ("last", HELP),
        ("type", "ka"), ("last", "कअ"),
        ("key", "C-z"), ("last", "$"),
        ("command", "stty -a > stopped"), ("file", "stopped"),
        ("command", "fg"), ("last", "कअ"),
        # the 'a' before the stop pairs with the vowel after it
        ("type", "i"), ("last", "कइ"),
        ("signal", "TSTP"), ("last", "$"),
        ("command", "stty -a > stopped_by_kill"), ("file", "stopped_by_kill"),
        ("command", "fg"), ("last", "कइ"),
        ("type", "l"), ("last", "कइल"),
        ("key", "Enter"), ("key", "C-d"), ("last", "$"),
        ("command", "echo $? > status.new; stty -a > after; mv status.new status"),
        ("file", "status"),
    ]
    shell_pid = tmux("display-message", "-p", "-t", window, "#{pane_pid}").strip()
    for kind, value in steps:
        if kind == "command":
            command(value)
        elif kind == "type":
            for ch in value:
                tmux("send-keys", "-t", window, "-l", ch)
        elif kind == "key":
            tmux("send-keys", "-t", window, value)
        elif kind == "signal":
            children = open(f"/proc/{shell_pid}/task/{shell_pid}/children").read().split()
            subprocess.run(["kill", f"-{value}", *children], check=True)
        elif kind == "last":
            if not wait_for(lambda: last_row() == value):
                fail(f"the last row is {last_row()!r}, not {value!r}; the screen:\n"
                     + "\n".join(screen(window)))
                break
        elif kind == "file":
            if not written(os.path.join(d, value)):
                fail(f"the shell wrote no {value}; the screen:\n" + "\n".join(screen(window)))
                break
    if not failures:
        before = open(os.path.join(d, "before")).read()
        for after in ("stopped", "stopped_by_kill", "after"):
            if open(os.path.join(d, after)).read() != before:
                fail(f"the terminal's mode is not as before in {after}")
        if open(os.path.join(d, "status")).read() != "0\n":
            fail("exit status " + open(os.path.join(d, "status")).read())
        if open(os.path.join(d, "out"), "rb").read() != "कइल\n".encode():
            fail(f"standard output {open(os.path.join(d, 'out'), 'rb').read()!r}")
    tmux("kill-window", "-t", window)
    return failures


# Refused before a key is read: exit status 2, the reason and the pointer to
# --help on standard error, nothing on standard output.
REFUSED = [
    (["--live"], "/dev/null",
     "--live reads the keys typed at a terminal, and standard input is not a terminal"),
    (["--live", "file"], "/dev/null", "--live reads the keys typed at the terminal, not FILEs"),
    (["--script", "beng"], "/dev/null", "--script goes with --live"),
    (["--iscii"], "/dev/null", "--iscii goes with --live"),
    (["--live=yes"], "/dev/null", "option '--live' takes no value"),
    (["--live", "--script", "klingon"], "/dev/null",
     "unknown script 'klingon'; --script takes one of: devanagari (deva), bengali (beng), "
     "gurmukhi (guru), gujarati (gujr), oriya (orya), tamil (taml), telugu (telu), "
     "kannada (knda), malayalam (mlym)"),
]


def refused_cases():
    failures = []
    for args, stdin, reason in REFUSED:
        with open(stdin) as i:
            r = subprocess.run([PROGRAM, *args], stdin=i, capture_output=True, text=True, env=ENV)
        want = f"rs_look_ahead: {reason}\nTry 'rs_look_ahead --help'.\n"
        if (r.returncode, r.stdout, r.stderr) != (2, "", want):
            failures.append(f"{args}: exit {r.returncode}, out {r.stdout!r}, err {r.stderr!r}; "
                            f"want exit 2 and {want!r}")
    return failures


def main():
    if shutil.which("tmux") is None:
        print("FAIL: tmux is not installed (Debian package tmux)")
        return 1
    failures = refused_cases()
    folder = tempfile.mkdtemp(prefix="cnvrt-live-")
    try:
        tmux("new-session", "-d", "-s", "live", "-x", str(WIDTH), "-y", str(HEIGHT))
        # New windows take this size: no client ever attaches.
        tmux("set-option", "-g", "default-size", f"{WIDTH}x{HEIGHT}")
        for case in CASES + [readme_case()]:
            failures += run_case(case, folder)
            print(f"ran {case['name']}")
        failures += suspend_case(folder)
        print("ran suspend_and_go_on")
    finally:
        tmux("kill-server", check=False)
        shutil.rmtree(folder, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
