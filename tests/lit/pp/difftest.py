"""Differential test of the preprocessor engine against GNU cpp.

Every directory below the corpus folder is one case: main.S (the input),
any headers it includes, and an optional file "flags" holding extra
command-line words (-I, -D, -U) given to both preprocessors. Each case is run
from its own directory through

    GNU cpp -undef -nostdinc -x assembler-with-cpp FLAGS main.S
    vpp-run FLAGS main.S

and the outputs and the success of both runs must be the same.

The comparison normalises only these documented differences of the
installed GNU cpp's markers:
  1. GNU cpp writes line 0 in the markers of its pseudo-files ("# 0 ..."),
     where ours writes line 1 for a line number of 0: "# 0 " becomes "# 1 ".
  2. GNU cpp writes a marker for its "<built-in>" pseudo-file, where it
     defines its built-in macros; ours has no such file: that line goes.
Any other difference is a fault of our engine.
"""
import difflib
import os
import subprocess
import sys


def normalise_gnu(text):
    out = []
    for line in text.splitlines(keepends=True):
        if line.startswith("# 0 "):
            line = "# 1 " + line[4:]
        if line.startswith('# 1 "<built-in>"'):
            continue
        out.append(line)
    return "".join(out)


def run(cmd, cwd):
    p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")


def main():
    gnu_cpp, vpp_run, corpus = sys.argv[1], sys.argv[2], sys.argv[3]
    failures = 0
    cases = sorted(d for d in os.listdir(corpus) if os.path.isdir(os.path.join(corpus, d)))
    for case in cases:
        cwd = os.path.join(corpus, case)
        flags = []
        flags_file = os.path.join(cwd, "flags")
        if os.path.exists(flags_file):
            with open(flags_file) as f:
                flags = f.read().split()
        g_rc, g_out, g_err = run([gnu_cpp, "-undef", "-nostdinc", "-x", "assembler-with-cpp"]
                                 + flags + ["main.S"], cwd)
        v_rc, v_out, v_err = run([vpp_run] + flags + ["main.S"], cwd)
        expected = normalise_gnu(g_out)
        if expected != v_out or (g_rc == 0) != (v_rc == 0):
            failures += 1
            print("FAIL: %s (GNU cpp status %d, ours %d)" % (case, g_rc, v_rc))
            sys.stdout.writelines(difflib.unified_diff(
                expected.splitlines(keepends=True), v_out.splitlines(keepends=True),
                "gnu-cpp", "vpp"))
            if v_err:
                print("our messages:\n" + v_err)
        else:
            print("ok: %s" % case)
    print("%d of %d cases differ" % (failures, len(cases)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
