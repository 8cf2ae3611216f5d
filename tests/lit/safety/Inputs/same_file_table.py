"""Every output of vlink named as every kind of input, under every kind of
name for it: the run must end with status 1, say which output is which
input, and leave every input as it was and TMPDIR empty.

Run in a directory holding app.link (which includes inc/h.h), a.o and
lib.a, with vlink on the search path:

    same_file_table.py TMPDIR

Prints one line per case that went wrong, then "N cases".
"""
import os
import subprocess
import sys

tmpdir = sys.argv[1]
inputs = {"object": "a.o", "archive": "lib.a", "script": "app.link", "header": "inc/h.h"}

# Another name for the same file: a second spelling, a symbolic link, a
# hard link.
def other_names(kind, path):
    base = os.path.basename(path)
    sym = "sym-" + base
    hard = "hard-" + base
    if not os.path.lexists(sym):
        os.symlink(path, sym)
    if not os.path.exists(hard):
        os.link(path, hard)
    return {"name": path, "path": "./" + path, "symlink": sym, "hardlink": hard}

# How each output is named on the command line.
outputs = {
    "image": lambda f: ["-o", f],
    "preprocessed text": lambda f: ["--preprocess-only", "-o", f],
    "dump": lambda f: ["--dump-pp=" + f],
    "dependency file": lambda f: ["-MD", "-MF", f],
}

def expected_message(kind, output, path):
    if kind == "script":
        return "Error: Output file '%s' is the same file as the link script '%s'" % (output, path)
    if kind == "header":
        return "vlink: output file '%s' is the same file as the input file '%s'" % (output, path)
    return "Error: Output file '%s' is the same file as the input file '%s'" % (output, path)

def snapshot():
    state = {}
    for path in list(inputs.values()):
        with open(path, "rb") as f:
            state[path] = f.read()
    return state

before = snapshot()
env = dict(os.environ, TMPDIR=tmpdir)
cases = 0
for kind, path in inputs.items():
    for way, name in other_names(kind, path).items():
        for what, option in outputs.items():
            cases += 1
            command = ["vlink", "-I", "inc", "app.link", "a.o", "lib.a"] + option(name)
            p = subprocess.run(command, env=env, capture_output=True, text=True)
            where = "%s as the %s by %s" % (what, kind, way)
            first = p.stderr.splitlines()[0] if p.stderr else ""
            if p.returncode != 1:
                print("%s: status %d" % (where, p.returncode))
            if first != expected_message(kind, name, path):
                print("%s: said %r" % (where, p.stderr))
            if snapshot() != before:
                print("%s: an input changed" % where)
                before = snapshot()
            if not os.path.islink("sym-" + os.path.basename(path)):
                print("%s: the symbolic link was replaced" % where)
            if os.listdir(tmpdir):
                print("%s: left %s in TMPDIR" % (where, os.listdir(tmpdir)))
print("%d cases" % cases)
