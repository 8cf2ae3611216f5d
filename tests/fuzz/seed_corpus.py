#!/usr/bin/env python3
"""Refreshes the seed corpora of the fuzz targets from the tests' inputs.

    tests/fuzz/seed_corpus.py BUILD_DIR [FUZZ_BUILD_DIR]

BUILD_DIR is a build whose bin/ holds mkobj, vld and vlink. Seeds are named
for the test and the part they come from:
  objects, vldinput  every object description of a lit test (split-file parts
                     ending in .desc) or of a unit test (string literals),
                     made by mkobj; archives of each test's objects (plain,
                     with a long member name, thin, nested); the images vld
                     links from each test's .ld scripts;
  vldscript          the .ld scripts of the tests;
  vldlink            each test's scripts (or a plain one) with its objects
                     and archives: an options byte, the script's length in
                     two bytes, the script, the input file;
  pp                 the .link scripts of the tests and the preprocessor's
                     differential cases: an options byte, then the main file
                     and the files it may include, separated by NUL bytes.
The demo project adds its objects and link scripts, and the scripts and
images of a link of it by vlink (--debug-link keeps them).

With FUZZ_BUILD_DIR (a build with -DVLINK_FUZZ=ON) each corpus keeps only
the seeds that add coverage for its target (libFuzzer's merge). These
corpora are replaced as a whole, except for the reproducers of past
failures (files named repro-*), which always stay.
"""
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import warnings

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
LIT = os.path.join(ROOT, "tests", "lit")
CORPUS = os.path.join(HERE, "corpus")
TARGETS = ("objects", "vldinput", "vldscript", "vldlink", "pp")
# Inputs that once made a target fail: kept whatever the coverage says.
REPRO = "repro-"
PART = re.compile(r"^#--- (\S+)$", re.M)
# Adjacent C++ string literals, and the directives a description starts with.
LITERALS = re.compile(r'(?:"(?:[^"\\\n]|\\.)*"\s*)+')
DESCRIPTION = re.compile(r"(endian|arch|section|symbol|reloc) ")


def split_parts(text):
    """The split-file parts of a test, as {name: text}."""
    marks = list(PART.finditer(text))
    parts = {}
    for i, m in enumerate(marks):
        end = marks[i + 1].start() if i + 1 < len(marks) else len(text)
        parts[m.group(1)] = text[m.end() + 1:end]
    return parts


def put(target, name, data):
    os.makedirs(os.path.join(CORPUS, target), exist_ok=True)
    with open(os.path.join(CORPUS, target, name), "wb") as f:
        f.write(data)


def run(args, cwd):
    return subprocess.run(args, cwd=cwd, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def read(path):
    with open(path, "rb") as f:
        return f.read()


# The script of a link seed for objects whose test has no script of its own.
PLAIN_SCRIPT = b"""MEMORY { code : ORIGIN = 0x80000000, LENGTH = 0x10000
         data : ORIGIN = 0, LENGTH = 0x10000 }
SECTIONS {
  .text : { *(.text) *(code*) } > code
  .data : { *(.data) *(.bss) } > data
}
"""


def link_seed(flags, script, data):
    return bytes([flags]) + len(script).to_bytes(2, "little") + script + data


def seed_links(stem, scripts, inputs):
    # A test's own scripts meet each input in a few modes; the plain script
    # only a few inputs, in one mode, to keep the corpus small.
    if scripts:
        modes, chosen = (0, 1, 17, 36), inputs
    else:
        scripts = {"plain.ld": PLAIN_SCRIPT}
        modes, chosen = (0,), dict(list(inputs.items())[:4])
        if "lib.a" in inputs:
            chosen["lib.a"] = inputs["lib.a"]
    for script_name, script in scripts.items():
        for input_name, data in chosen.items():
            for flags in modes:
                name = f"{stem}-{script_name[:-3]}-{input_name}-{flags}"
                put("vldlink", name, link_seed(flags, script, data))


def seed_objects(bin_dir, stem, parts, work):
    objects = []
    for name, text in parts.items():
        if not name.endswith(".desc"):
            continue
        desc = os.path.join(work, os.path.basename(name))
        with open(desc, "w") as f:
            f.write(text)
        obj = desc[:-5] + ".o"
        if run([os.path.join(bin_dir, "mkobj"), desc, "-o", obj], work):
            objects.append(os.path.basename(obj))
    inputs = {}
    for obj in objects:
        data = read(os.path.join(work, obj))
        inputs[obj] = data
        for target in ("objects", "vldinput"):
            put(target, f"{stem}-{obj}", data)
    if not objects:
        return
    archives = {"lib.a": ["ar", "rc", "lib.a"] + objects,
                "thin.a": ["ar", "rcT", "thin.a"] + objects}
    long_name = "a-member-name-longer-than-sixteen.o"
    shutil.copy(os.path.join(work, objects[0]), os.path.join(work, long_name))
    archives["long.a"] = ["ar", "rc", "long.a", long_name] + objects[1:]
    for name, args in archives.items():
        if run(args, work):
            for target in ("objects", "vldinput"):
                put(target, f"{stem}-{name}", read(os.path.join(work, name)))
    if os.path.exists(os.path.join(work, "lib.a")):
        inputs["lib.a"] = read(os.path.join(work, "lib.a"))
    if run(["ar", "rc", "nested.a", "lib.a", objects[0]], work):
        for target in ("objects", "vldinput"):
            put(target, f"{stem}-nested.a", read(os.path.join(work, "nested.a")))
    scripts = {os.path.basename(n): t.encode() for n, t in parts.items() if n.endswith(".ld")}
    seed_links(stem, scripts, inputs)
    for name, text in parts.items():
        if name.endswith(".ld"):
            script = os.path.join(work, os.path.basename(name))
            with open(script, "w") as f:
                f.write(text)
            image = script[:-3] + ".elf"
            if run([os.path.join(bin_dir, "vld"), "-T", script] + objects + ["-o", image], work):
                for target in ("objects", "vldinput"):
                    put(target, f"{stem}-{os.path.basename(image)}", read(image))


def pp_seed(main, others):
    """The pp target's input: options byte 0, the main file, then up to five
    other files, each as its name, a line feed and its text."""
    files = [main] + [name.encode() + b"\n" + text for name, text in others[:5]]
    return b"\0" + b"\0".join(files)


def seed_scripts(stem, parts):
    link_parts = {n: t for n, t in parts.items() if n.endswith((".link", ".h", ".inc"))}
    for name, text in parts.items():
        base = os.path.basename(name)
        if name.endswith(".ld"):
            put("vldscript", f"{stem}-{base}", text.encode())
        if name.endswith(".link"):
            # The other files of the test may be what it includes.
            others = [(n, t.encode()) for n, t in link_parts.items() if n != name]
            put("pp", f"{stem}-{base}", pp_seed(text.encode(), others))


def seed_preprocessor_cases():
    """The preprocessor's differential cases: main.S and the files beside it."""
    cases = os.path.join(LIT, "pp", "Inputs", "diff")
    if not os.path.isdir(cases):
        return
    for case in sorted(os.listdir(cases)):
        top = os.path.join(cases, case)
        others = []
        for folder, _, files in sorted(os.walk(top)):
            for file in sorted(files):
                rel = os.path.relpath(os.path.join(folder, file), top)
                if rel not in ("main.S", "flags"):
                    others.append((rel, read(os.path.join(folder, file))))
        main = os.path.join(top, "main.S")
        if os.path.exists(main):
            put("pp", f"pp-diff-{case}", pp_seed(read(main), others))


def seed_demo(bin_dir):
    """The demo project's inputs, and what linking it makes on the way."""
    demo = os.path.join(ROOT, "examples")
    descs = [os.path.join(demo, d, f) for d in ("objects", "libdsp")
             for f in sorted(os.listdir(os.path.join(demo, d))) if f.endswith(".desc")]
    scripts = [os.path.join(demo, "scripts", n) for n in ("memory.link", "segments.link")]
    board = os.path.join(demo, "scripts", "board.h")
    with tempfile.TemporaryDirectory() as work:
        objects = []
        for desc in descs:
            obj = os.path.basename(desc)[:-5] + ".o"
            if run([os.path.join(bin_dir, "mkobj"), desc, "-o", obj], work):
                objects.append(obj)
        members = [o for o in objects if o in ("fft.o", "window.o", "mathlib.o")]
        run(["ar", "rc", "libdsp.a"] + members, work)
        main_objects = [o for o in objects if o not in members]
        env = dict(os.environ, TMPDIR=work)
        subprocess.run([os.path.join(bin_dir, "vlink"), "--debug-link", "-T"] + scripts +
                       main_objects + ["libdsp.a", "-o", "audio.elf", "--relax"], cwd=work,
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        kept = sorted(os.listdir(work))
        for name in kept:
            data = read(os.path.join(work, name))
            label = re.sub(r"\.[A-Za-z0-9]{6}\.", ".", name)  # drop the random part
            if name.endswith((".o", ".a", ".elf")):
                for target in ("objects", "vldinput"):
                    put(target, f"demo-{label}", data)
            if name.endswith(".ld"):
                put("vldscript", f"demo-{label}", data)
                for input_name in ("main.o", "libdsp.a"):
                    if input_name in kept:
                        for flags in (0, 17):
                            put("vldlink", f"demo-{label}-{input_name}-{flags}",
                                link_seed(flags, data, read(os.path.join(work, input_name))))
    for script in scripts:
        put("pp", "demo-" + os.path.basename(script),
            pp_seed(read(script), [("board.h", read(board))]))


def unit_test_descriptions(path):
    """Object descriptions written as string literals in a unit test."""
    text = open(path, encoding="utf-8").read()
    found = []
    for m in LITERALS.finditer(text):
        pieces = re.findall(r'"((?:[^"\\\n]|\\.)*)"', m.group(0))
        with warnings.catch_warnings():  # C escapes such as \? are not Python's
            warnings.simplefilter("ignore", DeprecationWarning)
            value = "".join(pieces).encode().decode("unicode_escape", errors="replace")
        if DESCRIPTION.match(value) and value.endswith("\n"):
            found.append(value)
    return found


def reduce(fuzz_bin, target):
    """Keeps the seeds of one corpus that add coverage, under their names."""
    fuzzer = os.path.join(fuzz_bin, f"{target}-fuzzer")
    full = os.path.join(CORPUS, target)
    if not os.path.isdir(full):
        return
    with tempfile.TemporaryDirectory() as kept:
        subprocess.run([fuzzer, "-merge=1", "-close_fd_mask=3", kept, full], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wanted = {name for name in os.listdir(kept)}  # libFuzzer names them by SHA-1
    for name in os.listdir(full):
        path = os.path.join(full, name)
        if not name.startswith(REPRO) and hashlib.sha1(read(path)).hexdigest() not in wanted:
            os.remove(path)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    bin_dir = os.path.join(os.path.abspath(sys.argv[1]), "bin")
    for target in TARGETS:
        folder = os.path.join(CORPUS, target)
        for name in os.listdir(folder) if os.path.isdir(folder) else []:
            if not name.startswith(REPRO):
                os.remove(os.path.join(folder, name))
    for folder, _, files in sorted(os.walk(LIT)):
        for file in sorted(files):
            if not file.endswith(".test"):
                continue
            path = os.path.join(folder, file)
            parts = split_parts(open(path, encoding="utf-8", errors="replace").read())
            stem = os.path.relpath(path, LIT)[:-5].replace(os.sep, "-")
            with tempfile.TemporaryDirectory() as work:
                seed_objects(bin_dir, stem, parts, work)
            seed_scripts(stem, parts)
    seed_preprocessor_cases()
    seed_demo(bin_dir)
    unit = os.path.join(ROOT, "tests", "unit")
    for file in sorted(os.listdir(unit)):
        if file.endswith("_test.cpp"):
            descs = unit_test_descriptions(os.path.join(unit, file))
            parts = {f"d{i}.desc": d for i, d in enumerate(dict.fromkeys(descs))}
            with tempfile.TemporaryDirectory() as work:
                seed_objects(bin_dir, "unit-" + file[:-9], parts, work)
    if len(sys.argv) == 3:
        for target in TARGETS:
            reduce(os.path.join(os.path.abspath(sys.argv[2]), "bin"), target)


if __name__ == "__main__":
    main()
