"""Checks that GNU make reads the dependency rule vlink writes as the same
list of files, for names holding characters make reads as syntax.

For each case a link script, a header it includes and the output are
named with the case's character; vlink writes the rule with
--preprocess-only -MD -MF. Then, with every file present and the target
newer than all of them, make must find the target up to date (so every
name it read is a file that exists: a misread name would be a missing
file), and touching any one prerequisite must make it out of date (so
make read that file as a prerequisite of that target).

usage: make_reads_rule.py MAKE TMPDIR
Prints one line per fault, then "N names read back"; then, for each name
make cannot read, what vlink said and what it wrote.
"""
import os
import shutil
import subprocess
import sys

make, tmpdir = sys.argv[1], sys.argv[2]
env = dict(os.environ, TMPDIR=tmpdir)
for var in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "MAKEFILES"):
    env.pop(var, None)

characters = {
    "space": " ", "dollar": "$", "hash": "#", "colon": ":", "percent": "%",
    "backslash": "\\", "tab": "\t", "star": "*", "question": "?", "bracket": "[",
    "bar": "|", "ampersand": "&", "exclamation": "!", "UTF-8": "\u00e9",
}

def set_time(path, t):
    os.utime(path, (t, t), follow_symlinks=False)

def make_question(target):
    return subprocess.run([make, "-q", "-f", "Makefile", "--", target], env=env,
                          capture_output=True, text=True)

faults = 0
names = 0
for what, c in characters.items():
    d = "case-" + what
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(os.path.join(d, "in" + c + "c"))
    script = "s" + c + "x.link"
    header = "h" + c + "x.h"
    # Make reads a quoted tab in a target as a blank: a target with a tab
    # is refused (see make-rule.test).
    target = "out" + (c if c != "\t" else "") + "x.elf"
    with open(os.path.join(d, script), "w") as f:
        f.write('#include "%s"\nregion PM 0 1 code;\n' % header)
    with open(os.path.join(d, "in" + c + "c", header), "w") as f:
        f.write("// shared\n")
    with open(os.path.join(d, "Makefile"), "w") as f:
        # The rule has no recipe; a terminal match-anything rule gives it
        # one, so that make -q tells whether the target is out of date.
        f.write("include deps.d\n%::\n\t@:\n")
    p = subprocess.run(["vlink", "--preprocess-only", "-MD", "-MF", "deps.d", "-I", "in" + c + "c",
                        script, "-o", target], cwd=d, env=env, capture_output=True, text=True)
    if p.returncode != 0:
        print("%s: vlink failed: %s" % (what, p.stderr))
        faults += 1
        continue
    prerequisites = [script, os.path.join("in" + c + "c", header)]
    cwd = os.getcwd()
    os.chdir(d)
    try:
        for path in prerequisites + ["deps.d", "Makefile"]:
            set_time(path, 1000000000)
        set_time(target, 1000000100)
        q = make_question(target)
        if q.returncode != 0:
            print("%s: make does not find %r up to date: %s" % (what, target, q.stderr.strip()))
            faults += 1
        for path in prerequisites:
            set_time(path, 1000000200)
            q = make_question(target)
            if q.returncode != 1:
                print("%s: make did not read %r as a prerequisite: %s" % (what, path,
                                                                          q.stderr.strip()))
                faults += 1
            set_time(path, 1000000000)
            names += 1
    finally:
        os.chdir(cwd)
print("%d names read back" % names)

# Names make has no quoting for are refused: the run fails, says why, and
# writes neither the rule nor the text.
refused = [
    ("script", "a\nSHELL=evil.sh\nb.link"), ("script", "cr\r.link"),
    ("script", "semi;colon.link"), ("script", "eq=ual.link"), ("script", "~home.link"),
    ("script", "lib(member.link)"), ("target", "end\\"), ("target", "tab\tx.elf"),
    ("target", "grouped&"),
]
for kind, name in refused:
    d = "refused"
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    script = name if kind == "script" else "plain.link"
    target = name if kind == "target" else "out.elf"
    with open(os.path.join(d, script), "w") as f:
        f.write("region PM 0 1 code;\n")
    p = subprocess.run(["vlink", "--preprocess-only", "-MD", "-MF", "deps.d", "-T", script,
                        "-o", target], cwd=d, env=env, capture_output=True, text=True)
    sys.stdout.write(p.stderr)
    left = sorted(set(os.listdir(d)) - {script})
    print("status %d, written: %s" % (p.returncode, " ".join(left)))
sys.exit(1 if faults else 0)
