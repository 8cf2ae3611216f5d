#!/usr/bin/env python3
"""Checks that docs/vplan-checks.md documents every check of vplan.

Usage: check_vplan_checks.py SOURCE_ROOT PAGE

Every kind key a check gives its findings (`f.kind = "..."`, or either
text of a choice `f.kind = COND ? "a" : "b"`, in tools/vplan/*.cpp) must
have a section of its own on the page ("## KEY") and a row in its table of
checks; every section of that form must belong to a check the sources
still have. Every JSON key of `vplan --chips` (the `\"key\":` texts of
tools/vplan/chips.cpp) must be named on the page. Prints what is
missing and exits 1, else exits 0.
"""
import pathlib
import re
import sys


def main():
    root = pathlib.Path(sys.argv[1])
    page = pathlib.Path(sys.argv[2]).read_text()
    kinds = set()
    for source in sorted((root / "tools" / "vplan").glob("*.cpp")):
        text = source.read_text()
        for assignment in re.findall(r'\.kind\s*=\s*([^;]*);', text):
            kinds.update(re.findall(r'"([a-z0-9-]+)"', assignment))
    sections = set(re.findall(r'^## ([a-z0-9-]+)$', page, re.M))
    rows = set(re.findall(r'^\| \[`([a-z0-9-]+)`\]', page, re.M))
    problems = []
    for kind in sorted(kinds - sections):
        problems.append("no section '## %s'" % kind)
    for kind in sorted(kinds - rows):
        problems.append("no row for %s in the table of checks" % kind)
    for kind in sorted(sections - kinds):
        problems.append("section '## %s' documents no check of the sources" % kind)
    chips = (root / "tools" / "vplan" / "chips.cpp").read_text()
    for key in sorted(set(re.findall(r'\\"([a-z_]+)\\":', chips))):
        if '`%s`' % key not in page and '"%s"' % key not in page:
            problems.append("the JSON key '%s' of vplan --chips is not on the page" % key)
    if not kinds:
        problems.append("no check found in tools/vplan")
    for problem in problems:
        print("docs/vplan-checks.md: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
