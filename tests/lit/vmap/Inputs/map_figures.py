#!/usr/bin/env python3
"""Checks vmap's region figures against the map's own lines.

    map_figures.py MAP FACTS.json

Computes, on its own from MAP's lines, each region's used units (covered by
input sections, data statements and *fill*), padding (*fill* only), free
units and largest hole, and compares them with FACTS.json (vmap --json).
Prints one line per region and "all figures agree" at the end; exit status
1 on any difference.
"""
import json
import re
import sys

HEX = r"0x([0-9a-fA-F]+)"
OUTSIDE = re.compile(r"^(\.debug|\.comment|\.phdr_lookup$|\.note\.signature$)")


def main():
    lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
    facts = json.load(open(sys.argv[2], encoding="utf-8"))
    regions = {}
    part = None
    items = []  # (start, size, is_fill)
    output = None
    for i, line in enumerate(lines):
        if line in ("Memory Configuration", "Linker script and memory map", "Discarded input sections"):
            part = line
            continue
        if part == "Memory Configuration":
            m = re.match(r"^(\S+)\s+" + HEX + r"\s+" + HEX, line)
            if m and m.group(1) != "*default*":
                regions[m.group(1)] = (int(m.group(2), 16), int(m.group(3), 16))
        elif part == "Linker script and memory map":
            if line and line[0] not in " ":
                output = line.split()[0]
                continue
            if output is None or OUTSIDE.match(output):
                continue
            text = line
            m = re.match(r"^ (\S+)$", line)
            if m and i + 1 < len(lines) and re.match(r"^ {16}" + HEX + r"\s+" + HEX + r" (?!(BYTE|SHORT|LONG|QUAD) )", lines[i + 1]):
                text = line + lines[i + 1]
            m = re.match(r"^ (\S+)\s+" + HEX + r"\s+" + HEX, text)
            if m:
                items.append((int(m.group(2), 16), int(m.group(3), 16), m.group(1) == "*fill*"))
                continue
            m = re.match(r"^ {16}" + HEX + r"\s+" + HEX + r" (BYTE|SHORT|LONG|QUAD) ", line)
            if m:
                items.append((int(m.group(1), 16), int(m.group(2), 16), False))
    # The overlay information slots: fill right after "$NAME.address = ." and ". = (. + N)".
    slots = set()
    for i, line in enumerate(lines):
        if line.endswith(".address = .") and i + 2 < len(lines) and " = (. + " in lines[i + 1]:
            m = re.match(r"^ \*fill\*\s+" + HEX + r"\s+" + HEX, lines[i + 2])
            if m:
                slots.add((int(m.group(1), 16), int(m.group(2), 16)))
    items = [(a, s, f and (a, s) not in slots) for a, s, f in items]

    ok = True
    for r in facts["regions"]:
        origin, length = regions[r["name"]]
        end = origin + length
        mine = sorted((max(a, origin), min(a + s, end), f) for a, s, f in items if origin <= a < end)
        cover = []  # merged intervals of everything
        content = []
        for b, e, f in mine:
            if e <= b:
                continue
            target = [cover] if f else [cover, content]
            for t in target:
                if t and b <= t[-1][1]:
                    t[-1][1] = max(t[-1][1], e)
                else:
                    t.append([b, e])
        used = sum(e - b for b, e in cover)
        content_units = sum(e - b for b, e in content)
        holes = []
        at = origin
        for b, e in cover:
            if b > at:
                holes.append((at, b - at))
            at = max(at, e)
        if end > at:
            holes.append((at, end - at))
        best = None
        for h in holes:
            if best is None or h[1] > best[1]:
                best = h
        want = {
            "used": used,
            "free": length - used,
            "padding": used - content_units,
            "hole_size": best[1] if best else 0,
            "hole_offset": best[0] - origin if best else None,
        }
        got = {
            "used": r["used"],
            "free": r["free"],
            "padding": r["padding"],
            "hole_size": r["largest_hole"]["size"],
            "hole_offset": None if r["largest_hole"]["start"] is None else r["largest_hole"]["start"] - r["start"],
        }
        if want != got:
            ok = False
            print("%s: map says %s, vmap says %s" % (r["name"], want, got))
        else:
            print("%s: used %d free %d padding %d hole %d" % (r["name"], used, length - used, want["padding"], want["hole_size"]))
    print("all figures agree" if ok else "figures differ")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
