#!/usr/bin/env python3
"""Runs every command of the README, so that the README cannot go stale.

Each ```sh block is run with bash (-euo pipefail) in a scratch folder that
holds the folders build, samples and docs (links to the real ones), with the
programs of the build first on PATH. A ```text block right after a ```sh
block is the output that the block must print, byte for byte. A block after
the comment <!-- typed: TEXT --> runs on a pseudo-terminal: TEXT and Enter
are typed, then Ctrl-D; the screen it leaves (backspaces applied) must be the
text block, but for the newline after its last line, which a screen that
ends on that line lacks.

No command uses sudo: the README's commands are for root, as on a fresh
machine. The set-up commands that install with apt-get are not run: the full
one must name every package that CI installs; the one for the programs alone
(-DCNVRT_PROGRAMS_ONLY=ON) names CI packages only. A block that changes the
system (installs or removes files outside the folder) follows the comment
<!-- not run: WHERE --> and is not run here; WHERE names the script that
does run it, which must exist. The test command must be the one CI runs.

What the commands write must stay out of git's sight: every file they leave
in the scratch folder must be one that the source's .gitignore ignores.

usage: check_readme.py SOURCE_DIR BUILD_DIR
"""
import os
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

TEST_COMMAND = "ctest --test-dir build --output-on-failure"


# Commands that change the system; a block with one must be marked not run.
SYSTEM_COMMANDS = ("cmake --install", "dpkg -i", "dpkg -r", "apt-get install", "xargs rm")


def blocks(text):
    """(language, content, typed text or None, not-run note or None) for
    each fenced block."""
    found = []
    typed = None
    not_run = None
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        m = re.fullmatch(r"<!-- typed: (.*) -->", lines[i])
        if m:
            typed = m.group(1)
        m = re.fullmatch(r"<!-- not run: (.*) -->", lines[i])
        if m:
            not_run = m.group(1)
        m = re.fullmatch(r"```(\w*)", lines[i])
        if m:
            j = i + 1
            while lines[j] != "```":
                j += 1
            found.append((m.group(1), "\n".join(lines[i + 1:j]) + "\n", typed, not_run))
            typed = None
            not_run = None
            i = j
        i += 1
    return found


def left_in_sight(source, scratch):
    """Files that the commands left in the scratch folder and that git would
    show as untracked in the source tree."""
    made = []
    for root, dirs, files in os.walk(scratch):
        rel_root = os.path.relpath(root, scratch)
        if rel_root == ".":
            dirs[:] = [d for d in dirs if d not in ("build", "samples", "docs")]
        for f in files:
            made.append(os.path.normpath(os.path.join(rel_root, f)))
    if not made or shutil.which("git") is None:
        return []
    r = subprocess.run(["git", "-C", source, "check-ignore", "--no-index", "--stdin"],
                       input="\n".join(made) + "\n", capture_output=True, text=True)
    if r.returncode not in (0, 1):  # not a git checkout: nothing to compare
        return []
    ignored = set(r.stdout.split("\n"))
    return sorted(f for f in made if f not in ignored)


def ci_packages(source):
    """The packages that CI installs: .ci/run's list and every .ci/*.packages."""
    run = open(os.path.join(source, ".ci", "run")).read()
    m = re.search(r"^packages=\((.*?)^\)", run, re.S | re.M)
    names = set(m.group(1).split())
    ci = os.path.join(source, ".ci")
    for f in os.listdir(ci):
        if f.endswith(".packages"):
            for line in open(os.path.join(ci, f)):
                line = line.split("#")[0].split()
                if line:
                    names.add(line[0])
    return names


def render(screen):
    """What a terminal shows: carriage returns dropped, backspaces applied."""
    out = []
    for ch in screen.decode("utf-8", "replace").replace("\r", ""):
        if ch == "\b":
            if out and out[-1] != "\n":
                out.pop()
        else:
            out.append(ch)
    return "".join(out)


def run_typed(command, typed, env, cwd, want):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.execvpe("bash", ["bash", "-euo", "pipefail", "-c", command], env)
    screen = b""

    def read(until, seconds):
        nonlocal screen
        end = time.time() + seconds
        while time.time() < end and not until():
            r, _, _ = select.select([fd], [], [], 0.1)
            if r:
                try:
                    data = os.read(fd, 4096)
                except OSError:
                    return False
                if not data:
                    return False
                screen += data
        return True

    time.sleep(0.5)
    os.write(fd, typed.encode() + b"\n")
    # The converted line must show before the input ends: the program writes
    # as the keys come, not at the end.
    first_line = want.split("\n")[1]
    read(lambda: first_line in render(screen), 20)
    shown_before_end = first_line in render(screen)
    os.write(fd, b"\x04")
    read(lambda: False, 5)
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    return os.waitstatus_to_exitcode(status), render(screen), shown_before_end


def main():
    source, build = sys.argv[1], sys.argv[2]
    text = open(os.path.join(source, "README.md"), encoding="utf-8").read()
    failures = []
    bs = blocks(text)

    for needed in ("utf8_to_roman", "roman_to_utf8", "iscii_to_roman", "roman_to_iscii", "rs_look_ahead"):
        if needed not in text:
            failures.append(f"the README does not name {needed}")
    if not any(lang == "sh" and content.strip() == TEST_COMMAND for lang, content, _, _ in bs):
        failures.append(f"the README does not give the test command: {TEST_COMMAND}")

    scratch = tempfile.mkdtemp(prefix="cnvrt-readme-")
    try:
        os.symlink(os.path.abspath(build), os.path.join(scratch, "build"))
        for folder in ("samples", "docs"):
            os.symlink(os.path.join(os.path.abspath(source), folder), os.path.join(scratch, folder))
        env = dict(os.environ)
        env["PATH"] = os.path.join(os.path.abspath(build), "bin") + os.pathsep + env["PATH"]
        # A home of its own, outside the scratch folder: what tools keep
        # there (parallel's ~/.parallel) is not the commands' output.
        home = tempfile.mkdtemp(prefix="cnvrt-readme-home-")
        env["HOME"] = home
        env.setdefault("TERM", "dumb")
        env["MANWIDTH"] = "80"
        env.pop("MANPAGER", None)
        env.pop("PAGER", None)

        ran = 0
        full_setup = False
        for k, (lang, command, typed, not_run) in enumerate(bs):
            if lang != "sh":
                continue
            want = bs[k + 1][1] if k + 1 < len(bs) and bs[k + 1][0] == "text" else None
            if re.search(r"\bsudo\b", command):
                failures.append(f"{command.strip()}: uses sudo (the commands are for root)")
            if "apt-get install" in command and "cmake -S . -B build" in command:
                listed = set(re.search(r"apt-get install (.*?)(&&|$)", command).group(1).split())
                listed.discard("-y")
                ci = ci_packages(source)
                if "-DCNVRT_PROGRAMS_ONLY=ON" in command:
                    unknown = sorted(listed - ci)
                    if unknown:
                        failures.append("the programs-only set-up installs what CI does not: " +
                                        " ".join(unknown))
                else:
                    full_setup = True
                    missing = sorted(ci - listed)
                    if missing:
                        failures.append("the set-up command does not install: " + " ".join(missing))
                for part in ("apt-get update", "cmake --build build", "samples/sample."):
                    if part not in command:
                        failures.append(f"the set-up command lacks {part!r}")
                continue
            if not_run is not None:
                script = not_run.split()[0]
                if not os.path.exists(os.path.join(source, script)):
                    failures.append(f"{command.strip()}: not run, but {script} does not exist")
                continue
            if any(c in command for c in SYSTEM_COMMANDS):
                failures.append(f"{command.strip()}: changes the system, but is not marked "
                                "<!-- not run: SCRIPT -->")
                continue
            if command.strip() == TEST_COMMAND:
                continue
            ran += 1
            if typed is not None:
                status, out, early = run_typed(command, typed, env, scratch, want or "")
                if not early:
                    failures.append(f"{command.strip()}: the typed line did not show before the end")
            else:
                r = subprocess.run(["bash", "-euo", "pipefail", "-c", command], cwd=scratch, env=env,
                                   stdin=subprocess.DEVNULL, capture_output=True, timeout=600)
                status, out = r.returncode, r.stdout.decode("utf-8", "replace")
                if r.stderr:
                    sys.stderr.write(r.stderr.decode("utf-8", "replace"))
            print(f"ran: {command.strip()} (exit {status})")
            if status != 0:
                failures.append(f"{command.strip()}: exit status {status}")
            elif want is not None and typed is not None and out.rstrip("\n") != want.rstrip("\n"):
                # A screen ends where the cursor is: a block cannot show that
                # no newline follows its last line.
                failures.append(f"{command.strip()}: showed\n{out!r}\nthe README says\n{want!r}")
            elif want is not None and typed is None and out != want:
                failures.append(f"{command.strip()}: printed\n{out!r}\nthe README says\n{want!r}")
        if ran == 0:
            failures.append("no command of the README was run")
        if not full_setup:
            failures.append("the README has no set-up command that installs everything")
        for f in left_in_sight(source, scratch):
            failures.append(f"the commands leave {f} in the source tree, where git sees it")
    finally:
        shutil.rmtree(scratch)
        if "home" in locals():
            shutil.rmtree(home)

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
