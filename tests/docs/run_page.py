#!/usr/bin/env python3
"""Runs the commands a manual page shows and compares what they print with
what the page says they print.

Convention of the pages (docs/tutorial.md, the worked example of
docs/link-scripts.md, the README's demo):

- A fenced block whose info string holds `file=NAME` is a file of the
  example: its text is written to NAME in the scratch folder.
- A fenced block with the info string `console` holds commands and their
  output. A line beginning with "$ " is a command (a line ending in a
  backslash continues on the next); the lines after it, up to the next
  command or the end of the block, are what it prints on standard output
  and standard error together, as a terminal shows them. A command that
  ends with a status other than 0 shows it as its last output line,
  "(exit status N)".

Blocks run in page order, in one scratch folder, each command with bash,
the build's programs first on PATH, then the folders of the other programs
the page uses (found at configure time and named with --tool). With --status-only the output is not
compared (the README shows only the command), but every command must still
succeed.
"""

import argparse
import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^```(.*)$")
BASH = "bash"
STATUS = re.compile(r"^\(exit status (\d+)\)$")


def blocks(text):
    """(info string, lines) of every fenced block, in page order."""
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            i += 1
            continue
        info = m.group(1).strip()
        body = []
        i += 1
        while i < len(lines) and lines[i] != "```":
            body.append(lines[i])
            i += 1
        yield info, body
        i += 1


def commands(body):
    """(command, expected output lines) of a console block."""
    result = []
    i = 0
    while i < len(body):
        line = body[i]
        if not line.startswith("$ "):
            raise SystemExit("output before the first command in a console block: %r" % line)
        cmd = line[2:]
        while cmd.endswith("\\") and i + 1 < len(body):
            i += 1
            cmd = cmd + "\n" + body[i]
        i += 1
        out = []
        while i < len(body) and not body[i].startswith("$ "):
            out.append(body[i])
            i += 1
        result.append((cmd, out))
    return result


def run_in_terminal(cmd, cwd, env):
    """Runs cmd with standard output and standard error on one terminal, so
    that both interleave as a user sees them; returns (status, text)."""
    try:
        master, slave = pty.openpty()
    except OSError:
        # No terminals here: one pipe for both streams. Standard output is
        # then written when the program ends, which only reorders the
        # lines of a command that prints on both.
        proc = subprocess.run([BASH, "-c", cmd], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        return proc.returncode, proc.stdout.decode("utf-8", "replace")
    proc = subprocess.Popen([BASH, "-c", cmd], cwd=cwd, env=env,
                            stdin=subprocess.DEVNULL, stdout=slave, stderr=slave)
    os.close(slave)
    chunks = []
    while True:
        try:
            data = os.read(master, 65536)
        except OSError:  # the terminal closes with the last writer (EIO)
            break
        if not data:
            break
        chunks.append(data)
    os.close(master)
    status = proc.wait()
    text = b"".join(chunks).decode("utf-8", "replace").replace("\r\n", "\n")
    return status, text


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("--bin", required=True, help="folder of the build's programs")
    parser.add_argument("--status-only", action="store_true")
    parser.add_argument("--bash", default="bash", help="the shell that runs the commands")
    parser.add_argument("--tool", action="append", default=[], metavar="PROGRAM",
                        help="a program the page uses, found at configure time: its folder "
                             "comes on PATH after the build's")
    parser.add_argument("--link", action="append", default=[], metavar="NAME=PATH",
                        help="make NAME in the scratch folder a symbolic link to PATH")
    parser.add_argument("--copy", action="append", default=[], metavar="DIR=FILE",
                        help="copy FILE into the scratch folder's DIR")
    args = parser.parse_args()

    with open(args.page, encoding="utf-8") as f:
        text = f.read()

    scratch = tempfile.mkdtemp(prefix="page.")
    try:
        return run_page(args, text, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def run_page(args, text, scratch):
    for pair in args.link:
        name, path = pair.split("=", 1)
        dest = os.path.join(scratch, name)
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        os.symlink(os.path.abspath(path), dest)
    for pair in args.copy:
        folder, path = pair.split("=", 1)
        dest = os.path.join(scratch, folder)
        os.makedirs(dest, exist_ok=True)
        shutil.copy(path, dest)
    tmp = os.path.join(scratch, ".tmp")
    os.mkdir(tmp)
    global BASH
    BASH = args.bash
    env = dict(os.environ)
    # A make run from a make (ctest under make) would report its level.
    for var in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "MAKEFILES", "MAKEOVERRIDES"):
        env.pop(var, None)
    dirs = [os.path.abspath(args.bin)]
    for tool in args.tool:
        if os.path.dirname(tool) not in dirs:
            dirs.append(os.path.dirname(tool))
    env["PATH"] = os.pathsep.join(dirs + [env.get("PATH", "")])
    env["TMPDIR"] = tmp
    env["LC_ALL"] = "C"
    env["TERM"] = "dumb"

    failures = 0
    ran = 0
    for info, body in blocks(text):
        words = info.split()
        files = [w[5:] for w in words if w.startswith("file=")]
        if files:
            dest = os.path.join(scratch, files[0])
            os.makedirs(os.path.dirname(dest), exist_ok=True)
            with open(dest, "w", encoding="utf-8") as f:
                f.write("\n".join(body) + "\n")
            continue
        if not words or words[0] != "console":
            continue
        for cmd, expected in commands(body):
            ran += 1
            status, output = run_in_terminal(cmd, scratch, env)
            got = output.split("\n")
            if got and got[-1] == "":
                got.pop()
            if status != 0:
                got.append("(exit status %d)" % (status if status > 0 else 128 - status))
            want = list(expected)
            while want and want[-1] == "" and (not got or got[-1] != ""):
                want.pop()
            if args.status_only:
                ok = status == 0
            else:
                ok = got == want
            if not ok:
                failures += 1
                print("FAIL: $ " + cmd)
                print("--- the page shows")
                print("\n".join(want))
                print("--- the command printed")
                print("\n".join(got))
                print("---")
    if ran == 0:
        print("no commands found in " + args.page)
        return 1
    print("%s: %d commands, %d differ" % (os.path.basename(args.page), ran, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
