#!/usr/bin/env python3
"""Compares a generated part of a manual page with what a program prints
now: the lines between "<!-- begin NAME -->" and "<!-- end NAME -->" of
PAGE must equal the standard output of COMMAND.

    check_block.py PAGE NAME COMMAND...
"""

import difflib
import subprocess
import sys


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    page, name, command = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(page, encoding="utf-8") as f:
        lines = f.read().split("\n")
    begin, end = "<!-- begin %s -->" % name, "<!-- end %s -->" % name
    if begin not in lines or end not in lines:
        print("%s: no %s ... %s" % (page, begin, end))
        return 1
    shown = lines[lines.index(begin) + 1:lines.index(end)]
    now = subprocess.run(command, check=True, stdout=subprocess.PIPE,
                         universal_newlines=True).stdout.rstrip("\n").split("\n")
    if shown != now:
        print("%s: the %s table differs from what %s prints; replace it with:" % (page, name, command[0]))
        sys.stdout.writelines(difflib.unified_diff([l + "\n" for l in shown], [l + "\n" for l in now],
                                                   "page", "program"))
        return 1
    print("%s: the %s table is current" % (page, name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
