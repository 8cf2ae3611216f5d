"""What vplan promises, checked against vlink itself.

  same-placement PLAN.json MAP.json [--data-only]
      every section of vplan's plan lies where the final link put it (the
      map of vld, read by vmap --json); --data-only leaves out code regions,
      whose code relaxation moves
  changes-link PLAN.json BIN DIR VLINK-ARGS...
      applies every change vplan says makes the link fit to copies of the
      link scripts (each directive in place of the one of the same kind and
      name), links with vlink, and checks the placement of vplan's plan of
      the changed link against vld's map
  relax-saved PLAN.json MAP.json
      in every region where vplan says relaxation must save units, the
      final link's relaxation saved at least that many (the map's sizes
      before and after relaxing)
  generated BIN DIR CASES SEED
      makes CASES links from SEED (deterministic), and for each: when vplan
      says it fits, vlink links it and the placement is vplan's; when not,
      vlink fails too and every change vplan suggests does what it says

Each prints one line per thing checked and ends with "all agree" or exits 1.
"""
import json
import os
import random
import shutil
import subprocess
import sys


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run(cmd, cwd=None):
    return subprocess.run(cmd, cwd=cwd, capture_output=True, text=True)


def plan_sections(plan, data_only=False):
    out = []
    for r in plan["regions"]:
        if r["kind"] == "subregion" or (data_only and r["type"] == "code"):
            continue
        for s in r["sections"]:
            out.append((s["name"], s["file"], r["name"], s["start"], s["size"]))
    return sorted(out)


def map_sections(mapjson, names):
    out = []
    slots = []
    for s in mapjson["sections"]:
        if (s["name"], s["file"]) not in names:
            continue
        # The overlay information is one section to vlink, one slot per
        # overlay in the map.
        if s["name"] == "(overlay info)":
            slots.append(s)
            continue
        out.append((s["name"], s["file"], s["region"], s["start"], s["size"]))
    if slots:
        first = min(slots, key=lambda s: s["start"])
        out.append((first["name"], first["file"], first["region"], first["start"],
                    sum(s["size"] for s in slots)))
    return sorted(out)


def compare(plan, mapjson, data_only=False):
    """None when the placements agree, else what differs."""
    mine = plan_sections(plan, data_only)
    theirs = map_sections(mapjson, {(m[0], m[1]) for m in mine})
    if mine == theirs:
        return None
    diff = [m for m in mine if m not in theirs][:5]
    other = [t for t in theirs if t not in mine][:5]
    return "vplan %s, final link %s" % (diff, other)


def load(path):
    with open(path) as f:
        return json.load(f)


def same_placement(args):
    data_only = "--data-only" in args
    args = [a for a in args if a != "--data-only"]
    plan, mapjson = load(args[0]), load(args[1])
    problem = compare(plan, mapjson, data_only)
    if problem:
        fail(problem)
    print("same placement: %d sections" % len(plan_sections(plan, data_only)))


def relax_saved(args):
    plan, mapjson = load(args[0]), load(args[1])
    if not plan["relax_savings"]:
        fail("vplan names no saving")
    for s in plan["relax_savings"]:
        saved = sum(m["size_before_relax"] - m["size"] for m in mapjson["sections"]
                    if m["region"] == s["region"] and m["size_before_relax"])
        print("%s: must save %d, relaxation saved %d" % (s["region"], s["units"], saved))
        if saved < s["units"]:
            fail("relaxation saved less than vplan says it must")
    print("all agree")


def directive_key(line):
    words = line.replace(";", " ; ").split()
    if len(words) < 2:
        return None
    if words[0].upper() == "OVERRIDE":
        words = words[1:]
    if words[0].upper() == "SEGMENT" and line.upper().find("(OVERLAY INFO)") >= 0:
        return ("SEGMENT", "(OVERLAY INFO)")
    return (words[0].upper(), words[1])


def apply_directives(texts, directives):
    """texts: name -> script text; each directive replaces its namesake."""
    for d in directives:
        key = directive_key(d)
        done = False
        for name, text in texts.items():
            lines = text.split("\n")
            for i, line in enumerate(lines):
                if not done and directive_key(line.strip()) == key:
                    lines[i] = d
                    done = True
            texts[name] = "\n".join(lines)
        if not done:
            fail("no directive %s %s to replace with: %s" % (key + (d,)))
    return texts


def link_and_compare(bindir, cwd, vlink_args, label, search=True):
    """Links with vlink (-Map) and plans with vplan."""
    plan_path = os.path.join(cwd, label + ".plan.json")
    map_path = os.path.join(cwd, label + ".map")
    own = ["--json", plan_path] + ([] if search else ["--no-changes"])
    v = run([os.path.join(bindir, "vplan")] + own + vlink_args, cwd)
    link = run([os.path.join(bindir, "vlink")] + vlink_args + ["-Xld", "-Map=" + map_path], cwd)
    plan = load(plan_path)
    return plan, v, link, map_path


def check_change(bindir, workdir, scripts, vlink_args, change, label):
    texts = {}
    for s in scripts:
        with open(s) as f:
            texts[s] = f.read()
    texts = apply_directives(texts, change["directives"])
    os.makedirs(workdir, exist_ok=True)
    new_args = list(vlink_args)
    for i, a in enumerate(vlink_args):
        if a in texts:
            copy = os.path.join(workdir, label + "." + os.path.basename(a))
            with open(copy, "w") as f:
                f.write(texts[a])
            new_args[i] = copy
    # The copies include what the originals did.
    for d in sorted({os.path.dirname(os.path.abspath(s)) for s in scripts}):
        new_args.append("-I" + d)
    return new_args


def changes_link(args):
    plan = load(args[0])
    bindir, workdir, vlink_args = args[1], args[2], args[3:]
    cwd = os.getcwd()
    scripts = [a for a in vlink_args if a.endswith(".link")]
    n = 0
    for u in plan["unfit"]:
        for c in u["changes"]:
            if not c["link_fits"]:
                continue
            n += 1
            label = "change%d" % n
            new_args = check_change(bindir, workdir, scripts, vlink_args, c, label)
            p, v, link, map_path = link_and_compare(bindir, cwd, new_args,
                                                    os.path.join(workdir, label), False)
            what = "%s %s: %s" % (c["kind"], c["region"] or c["segment"], " ".join(c["directives"]))
            if link.returncode != 0:
                fail("%s: vlink exits %d: %s" % (what, link.returncode, link.stderr))
            if not p["fits"]:
                fail("%s: vplan says the changed link does not fit" % what)
            m = run([os.path.join(bindir, "vmap"), map_path, "--json", map_path + ".json"])
            if m.returncode != 0:
                fail("vmap: " + m.stderr)
            problem = compare(p, load(map_path + ".json"))
            if problem:
                fail("%s: %s" % (what, problem))
            print("%s links, same placement" % what)
    if n == 0:
        fail("no change makes the link fit")
    print("all agree")


# Generated links.

SEGMENTS = [
    # name, code?, nobits?, options, region choices
    ("boot", True, False, "KEEP", [["FAST"], ["PM"]]),
    ("text", True, False, "", [["PM"], ["PM", "PM2"], ["FAST", "PM"]]),
    ("isr", True, False, "", [["FAST", "PM"], ["PM2", "PM"]]),
    ("ovla", True, False, "", [["OV_A"]]),
    ("ovlb", True, False, "", [["OV_B"]]),
    ("vars", False, False, "", [["DM1", "DM2"], ["DM2"]]),
    ("tables", False, False, "BALANCED", [["DM1", "DM2"]]),
    ("ring", False, True, "CIRCULAR", [["DM2"], ["DM1", "DM2"]]),
    ("bss", False, True, "", [["DM2", "DM1"]]),
    ("mbox", False, True, "", [["MB"]]),
]


def gen_case(rng):
    code_scale = rng.choice([1, 2, 4])
    data_scale = rng.choice([1, 2, 4])
    pm = 0x40 * code_scale * rng.choice([2, 3, 4])
    regions = ["CHIP vel400;",
               "REGION PM 0x0000 0x%04x CODE;" % (pm - 1),
               "SUBREGION FAST 0x0000 0x%04x PM;" % (pm // 4 - 1),
               "REGION PM2 0x2000 0x%04x CODE;" % (0x2000 + 0x20 * code_scale - 1),
               "REGION OVL 0x4000 0x%04x CODE;" % (0x4000 + 0x40 * code_scale - 1),
               "OVERLAY OV_A OVL 32;",
               "OVERLAY OV_B OVL 32;",
               "REGION DM1 0x0000 0x%04x DATA;" % (0x60 * data_scale - 1),
               "REGION DM2 0x1000 0x%04x DATA;" % (0x1000 + 0x80 * data_scale - 1),
               "REGION MB 0x8000 0x803f NOLOAD;"]
    segments = ["SEGMENT entry 1 PM;"]
    used = rng.sample(SEGMENTS, rng.randint(3, len(SEGMENTS)))
    for name, code, nobits, options, choices in used:
        segments.append("SEGMENT %s %s %d %s;" % (name, options, rng.randint(1, 9) * 5,
                                                  ", ".join(rng.choice(choices))))
    segments.append("SEGMENT (OVERLAY INFO) %d DM1;" % rng.randint(1, 60))
    segments.append("START _start;")
    objects = {}
    for k in range(rng.randint(2, 5)):
        lines = ["endian little", "arch 4"]
        if k == 0:
            lines.append("section entry alloc code size=4 align=1")
            lines.append("symbol _start global entry 0")
        for name, code, nobits, options, choices in used:
            for j in range(rng.randint(0, 2)):
                size = rng.randint(4, 24) * (code_scale if code else data_scale)
                align = rng.randint(1, 2) if code else rng.randint(0, 3)
                flags = "alloc code" if code else ("nobits alloc write" if nobits else "alloc write")
                lines.append("section %s?o%d_%d %s size=%d align=%d" %
                             (name, k, j, flags, size, align))
        objects["o%d" % k] = "\n".join(lines) + "\n"
    relax = rng.random() < 0.3
    return "\n".join(regions) + "\n", "\n".join(segments) + "\n", objects, relax


def generated(args):
    bindir, workdir, cases, seed = args[0], args[1], int(args[2]), int(args[3])
    rng = random.Random(seed)
    fitting = unfitting = changes = together = 0
    for n in range(cases):
        memory, segs, objects, relax = gen_case(rng)
        d = os.path.join(workdir, "case%d" % n)
        if os.path.exists(d):
            shutil.rmtree(d)
        os.makedirs(d)
        for name, text in (("memory.link", memory), ("segments.link", segs)):
            with open(os.path.join(d, name), "w") as f:
                f.write(text)
        objs = []
        for name, desc in sorted(objects.items()):
            with open(os.path.join(d, name + ".desc"), "w") as f:
                f.write(desc)
            r = run([os.path.join(bindir, "mkobj"), name + ".desc", "-o", name + ".o"], d)
            if r.returncode != 0:
                fail("mkobj: " + r.stderr)
            objs.append(name + ".o")
        vlink_args = ["-T", "memory.link", "segments.link"] + objs + ["-o", "out.elf"]
        if relax:
            vlink_args.append("--relax")
        plan, v, link, map_path = link_and_compare(bindir, d, vlink_args, "base")
        label = "case %d%s" % (n, " (--relax)" if relax else "")
        if not plan["packed"]:
            fail("%s: vplan did not pack: %s" % (label, v.stderr))
        if plan["fits"]:
            if link.returncode != 0:
                fail("%s: vplan says it fits, vlink exits %d: %s" %
                     (label, link.returncode, link.stderr))
            m = run([os.path.join(bindir, "vmap"), map_path, "--json", "map.json"], d)
            problem = compare(plan, load(os.path.join(d, "map.json")))
            if problem:
                fail("%s: %s" % (label, problem))
            fitting += 1
            continue
        if link.returncode == 0:
            fail("%s: vplan says it does not fit, vlink links it" % label)
        unfitting += 1
        for u in plan["unfit"]:
            for i, c in enumerate(u["changes"]):
                tag = "%s.%s.%d" % (u["section"]["name"].replace("?", "_"), c["kind"], i)
                new_args = check_change(bindir, d, [os.path.join(d, "memory.link"),
                                                    os.path.join(d, "segments.link")],
                                        [os.path.join(d, a) if a.endswith(".link") else a
                                         for a in vlink_args], c, tag)
                p, v2, link2, map2 = link_and_compare(bindir, d, new_args, tag, False)
                what = "%s: %s %s" % (label, c["kind"], " ".join(c["directives"]))
                if c["link_fits"]:
                    if link2.returncode != 0 or not p["fits"]:
                        fail("%s: said to make the link fit; vlink exits %d, vplan fits=%s" %
                             (what, link2.returncode, p["fits"]))
                    run([os.path.join(bindir, "vmap"), map2, "--json", map2 + ".json"], d)
                    problem = compare(p, load(map2 + ".json"))
                    if problem:
                        fail("%s: %s" % (what, problem))
                else:
                    keys = {(x["section"]["name"], x["section"]["file"]) for x in p["unfit"]}
                    if (u["section"]["name"], u["section"]["file"]) in keys:
                        fail("%s: said to make %s fit; it does not" % (what, u["section"]["name"]))
                changes += 1
        if plan["together"]:
            both = {"directives": [d for c in plan["together"] for d in c["directives"]]}
            new_args = check_change(bindir, d, [os.path.join(d, "memory.link"),
                                                os.path.join(d, "segments.link")],
                                    [os.path.join(d, a) if a.endswith(".link") else a
                                     for a in vlink_args], both, "together")
            p, v2, link2, map2 = link_and_compare(bindir, d, new_args, "together", False)
            if link2.returncode != 0 or not p["fits"]:
                fail("%s: together %s: vlink exits %d" % (label, both["directives"],
                                                          link2.returncode))
            run([os.path.join(bindir, "vmap"), map2, "--json", map2 + ".json"], d)
            problem = compare(p, load(map2 + ".json"))
            if problem:
                fail("%s: together: %s" % (label, problem))
            together += 1
    print("fitting links: %d, same placement" % fitting)
    print("links that do not fit: %d, changes applied: %d" % (unfitting, changes))
    print("links made to fit by changes together: %d" % together)
    if fitting == 0 or unfitting == 0 or changes == 0 or together == 0:
        fail("the cases do not cover both kinds of link")
    print("all agree")


if __name__ == "__main__":
    commands = {"same-placement": same_placement, "changes-link": changes_link,
                "relax-saved": relax_saved,
                "generated": generated}
    if len(sys.argv) < 2 or sys.argv[1] not in commands:
        print(__doc__)
        sys.exit(2)
    commands[sys.argv[1]](sys.argv[2:])
