#!/usr/bin/env python3
"""Checks that every message vlink can print is documented in
docs/messages.md, and lists those that are not.

Which texts are messages (the extraction rule). In the C++ sources of
link/, pp/ and dspinfo/, comments removed:

1. every call of a diagnostic function: error, warn, warning, fatal, note,
   fail (free functions or members, e.g. `diags_.note(...)`); its message
   is its first argument that holds a string literal; a choice
   `COND ? "A" : "B"` in it gives two messages, one with each text;
2. every fprintf(stderr, FORMAT, ...) and fputs(TEXT, stderr) (FORMAT and
   TEXT), and every printf(FORMAT, ...) (vlink's only standard-output
   messages; the help text and the usage report are written with
   fprintf(out, ...) and are documented elsewhere);
3. the entries of the preprocessor front end's message table `err_msg`.

A message is made from its argument: adjacent string literals join as in
C; whatever else stands between or around them (a name, a number, a
std::string built at run time) is a variable part, and so is every printf
conversion (%s, %lu, %#02X ...) of a call whose message is a printf format
(link/ calls, fprintf, printf). Texts without a letter outside their
variable parts (" %s ", "\\n") are punctuation of longer lines and are
skipped; line feeds at the end are dropped.

How the page writes them (the docs' convention): the text exactly as
printed, with each variable part written as a word in angle brackets,
e.g. `Region '<region>' has not been declared.`, or, where the part is
always the same, as it is printed (`vlink: error opening ...`). A message
counts as documented when the page's text contains it, a variable part
matching any "<...>" or any word of the page, a line feed also the
indentation of the block it stands in.
"""

import os
import re
import sys

FUNCS = r"(?:error|warn|warning|fatal|note|fail)"
CALL = re.compile(r"(?<![\w.>:])(?:[A-Za-z_]\w*(?:\.|->))?(" + FUNCS + r"|fprintf|fputs|printf)\s*\(")
STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
PRINTF_CONV = re.compile(r"%[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|z)?[diouxXcsp]")
# What may stand around literals without being a variable part.
GLUE = re.compile(r"^(?:\s|\+|std::string\(|\)|\()*$")
VAR = object()


def strip_comments(text):
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def call_arguments(text, start):
    """The top-level arguments of the call whose "(" is at start."""
    depth = 0
    args = []
    cur = []
    i = start
    while i < len(text):
        c = text[i]
        if c == '"' or c == "'":
            j = i + 1
            while j < len(text) and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            cur.append(text[i:j + 1])
            i = j + 1
            continue
        if c in "([{":
            depth += 1
            if depth == 1:
                i += 1
                continue
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append("".join(cur))
                return args
        elif c == "," and depth == 1:
            args.append("".join(cur))
            cur = []
            i += 1
            continue
        cur.append(c)
        i += 1
    return args


def unescape(s):
    simple = {"n": "\n", "t": "\t", '"': '"', "'": "'", "\\": "\\", "?": "?"}
    out = []
    i = 0
    while i < len(s):
        if s[i] == "\\" and i + 1 < len(s):
            out.append(simple.get(s[i + 1], s[i + 1]))
            i += 2
        else:
            out.append(s[i])
            i += 1
    return "".join(out)


TERNARY = re.compile(r'\?\s*("(?:[^"\\\n]|\\.)*")\s*:\s*("(?:[^"\\\n]|\\.)*")')


def variants(arg):
    """The argument once for each choice of `COND ? "A" : "B"` in it: the
    condition and the choice not taken removed."""
    m = TERNARY.search(arg)
    if not m:
        return [arg]
    depth = 0
    start = m.start()
    while start > 0:
        c = arg[start - 1]
        if c == ")":
            depth += 1
        elif c == "(":
            if depth == 0:
                break
            depth -= 1
        start -= 1
    result = []
    for choice in (m.group(1), m.group(2)):
        result += variants(arg[:start] + choice + arg[m.end():])
    return result


def pieces(arg, printf_style):
    """The message of one argument: a list of texts and VAR."""
    result = []
    pos = 0
    for m in STRING.finditer(arg):
        if not GLUE.match(arg[pos:m.start()]):
            result.append(VAR)
        text = unescape(m.group(1))
        if printf_style:
            last = 0
            for conv in PRINTF_CONV.finditer(text):
                result.append(text[last:conv.start()])
                result.append(VAR)
                last = conv.end()
            text = text[last:]
        result.append(text.replace("%%", "%") if printf_style else text)
        pos = m.end()
    if not GLUE.match(arg[pos:]):
        result.append(VAR)
    joined = []
    for p in result:
        if p is VAR:
            if not joined or joined[-1] is not VAR:
                joined.append(VAR)
        elif p:
            if joined and joined[-1] is not VAR:
                joined[-1] += p
            else:
                joined.append(p)
    while joined and joined[-1] is not VAR and joined[-1].endswith("\n"):
        joined[-1] = joined[-1].rstrip("\n")
        if not joined[-1]:
            joined.pop()
    return joined


def messages_of(path, text, folder):
    found = []
    for m in CALL.finditer(text):
        name = m.group(1)
        args = call_arguments(text, m.end() - 1)
        if not args:
            continue
        if name == "fprintf":
            if args[0].strip() != "stderr" or len(args) < 2:
                continue
            msg, printf_style = args[1], True
        elif name == "fputs":
            if len(args) < 2 or args[1].strip() != "stderr":
                continue
            msg, printf_style = args[0], False
        elif name == "printf":
            msg, printf_style = args[0], True
        else:
            msg = next((a for a in args if STRING.search(a)), None)
            if msg is None:
                continue
            printf_style = folder == "link"
        if not STRING.search(msg):
            continue
        line = text.count("\n", 0, m.start()) + 1
        for variant in variants(msg):
            found.append((path, line, pieces(variant, printf_style)))
    table = re.search(r"err_msg\s*\[[^]]*\]\s*=\s*\{(.*?)\};", text, re.S)
    if table:
        line = text.count("\n", 0, table.start()) + 1
        for entry in re.findall(r'((?:"(?:[^"\\\n]|\\.)*"\s*)+)', table.group(1)):
            found.append((path, line, pieces(entry, True)))
    return found


def shown(p):
    return "".join("<...>" if x is VAR else x for x in p)


def pattern(p):
    # A line feed may be followed by the indentation of the page's block.
    return "".join(r"(?:<[^<>\n]+>|[^\s<>]+)" if x is VAR
                   else re.escape(x).replace("\\\n", "\n[ ]*") for x in p)


# One message found by each part of the rule above. Should one of them no
# longer be found, the sources report in a way the rule does not know (a
# renamed diagnostic function, say), and messages would go unchecked.
ANCHORS = [
    "Re-defining region '<...>'.",                      # error() of link/
    "missing --end-group, implicitly adding one.",      # warn()
    "vlink: unrecognized option '<...>'",               # fprintf(stderr, ...)
    " : syntax error.",                                 # fputs(..., stderr)
    "unable to obtain version",                         # printf()
    "unportable include path found: <...>",             # pp: a built message
    "expected parameter name before end of line",       # a choice "A" : "B"
    "this is the location of the previous definition",  # note()
    "missing '(' in expression",                        # fail()
    "<...>: error opening main file '<...>' for reading. Make sure the file exists.",  # err_msg
]


def main():
    if len(sys.argv) != 3:
        print("usage: check_messages.py SOURCE_ROOT docs/messages.md")
        return 2
    root, page = sys.argv[1], sys.argv[2]
    with open(page, encoding="utf-8") as f:
        doc = f.read()
    all_messages = []
    for folder in ("link", "pp", "dspinfo"):
        for base, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(base, name)
                with open(path, encoding="utf-8") as f:
                    text = strip_comments(f.read())
                all_messages += messages_of(os.path.relpath(path, root), text, folder)
    found = {shown(p) for _, _, p in all_messages}
    lost = [a for a in ANCHORS if a not in found]
    if lost:
        print("the extraction rule no longer finds these messages; update it:")
        for a in lost:
            print("  " + a)
        return 1
    missing = {}
    checked = set()
    for path, line, p in all_messages:
        if not any(x is not VAR and re.search(r"[A-Za-z]", x) for x in p):
            continue
        key = shown(p)
        if key in checked:
            continue
        checked.add(key)
        if not re.search(pattern(p), doc):
            missing.setdefault(key, "%s:%d" % (path, line))
    if missing:
        print("%d message texts are not in %s (variable parts shown as <...>):"
              % (len(missing), page))
        for key in sorted(missing, key=lambda k: missing[k]):
            print("  %s: %s" % (missing[key], key.replace("\n", "\\n")))
        return 1
    print("%d message texts, all in %s" % (len(checked), page))
    return 0


if __name__ == "__main__":
    sys.exit(main())
