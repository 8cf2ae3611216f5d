"""Every header under a folder through the engine and GNU cpp, by hand.

    sweep_headers.py GNU_CPP VPP_RUN [ROOT] [--jobs N] [--show N]

Preprocesses each regular file under ROOT (default /usr/include) as a main
file, as link-script text, with -I for each folder of GNU cpp's own system
search list (so both find the same headers, as user headers), through

    GNU_CPP -undef -nostdinc -x assembler-with-cpp -I... FILE
    VPP_RUN -I... FILE        (the folders in reverse: a later -I goes first)

and counts the files where both succeed with the same text at every line
(after difftest.py's normalisations of GNU cpp's markers) or both fail.
Prints each other file (and with --show N, the first lines of the first N
differences) and the summary "N of M headers agree". Not part of the test
command: the headers differ from machine to machine.
"""
import concurrent.futures
import difflib
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from difftest import normalise_gnu  # noqa: E402


def search_list(gnu_cpp):
    p = subprocess.run([gnu_cpp, "-v", "-x", "assembler-with-cpp", "/dev/null", "-o", os.devnull],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    dirs, inside = [], False
    for line in p.stderr.splitlines():
        if line.startswith("#include <...>"):
            inside = True
        elif line.startswith("End of search list"):
            break
        elif inside:
            dirs.append(line.strip())
    return dirs


def compare(gnu_cpp, vpp_run, dirs, path):
    def run(cmd):
        try:
            p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        except subprocess.TimeoutExpired:
            return -1, ""
        return p.returncode, p.stdout.decode("latin-1")
    # Ours searches a later -I first: the same order takes the list reversed.
    g_flags = [w for d in dirs for w in ("-I", d)]
    v_flags = [w for d in reversed(dirs) for w in ("-I", d)]
    g_rc, g_out = run([gnu_cpp, "-undef", "-nostdinc", "-x", "assembler-with-cpp"] + g_flags +
                      [path])
    v_rc, v_out = run([vpp_run] + v_flags + [path])
    g_out = normalise_gnu(g_out)
    if g_rc != 0 and v_rc != 0:
        return path, True, ""
    if (g_rc == 0) == (v_rc == 0) and g_out == v_out:
        return path, True, ""
    diff = "".join(list(difflib.unified_diff(g_out.splitlines(True), v_out.splitlines(True),
                                             "gnu-cpp", "vpp", n=1))[:12])
    return path, False, "GNU cpp status %d, ours %d\n%s" % (g_rc, v_rc, diff)


def main():
    args = sys.argv[1:]
    jobs, show = 4, 0
    for opt in ("--jobs", "--show"):
        if opt in args:
            i = args.index(opt)
            value = int(args[i + 1])
            del args[i:i + 2]
            if opt == "--jobs":
                jobs = value
            else:
                show = value
    gnu_cpp, vpp_run = args[0], args[1]
    root = args[2] if len(args) > 2 else "/usr/include"
    dirs = search_list(gnu_cpp)
    files = sorted(os.path.join(d, f) for d, _, names in os.walk(root) for f in names
                   if os.path.isfile(os.path.join(d, f)))
    agree = 0
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for path, same, detail in pool.map(lambda f: compare(gnu_cpp, vpp_run, dirs, f), files):
            if same:
                agree += 1
                continue
            print("differs: " + path)
            if show > 0:
                show -= 1
                print(detail)
    print("%d of %d headers agree" % (agree, len(files)))
    return 0 if agree == len(files) else 1


if __name__ == "__main__":
    sys.exit(main())
