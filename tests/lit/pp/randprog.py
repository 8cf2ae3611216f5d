"""Random programs through the preprocessor engine and GNU cpp.

    randprog.py GNU_CPP VPP_RUN COUNT [SEED] [--keep DIR]

Writes COUNT random programs (from SEED, so a run is repeatable), runs each
through `GNU_CPP -undef -nostdinc -x assembler-with-cpp` and through
VPP_RUN, and compares them as difftest.py does: the same success, and on
success the same text at every line (after the two documented
normalisations of GNU cpp's markers). Prints one line per differing program
(with --keep, the program and both outputs go to DIR) and a summary
"N of M programs agree". Exits 1 when any program differs.

The programs mix object-like and function-like macros (variadic ones with
__VA_OPT__, "#" and "##"), invocations spread over lines, conditionals on
expressions with character constants and "defined", character constants
and strings in the text, quotes left open, comments, pragmas and _Pragma,
"# N" lines, #line, __LINE__ and __FILE__.
"""
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from difftest import normalise_gnu  # noqa: E402

NAMES = ["a", "b", "c", "X", "Y", "Z", "L", "u", "E", "e", "x1", "_t", "F", "G", "H", "P"]
NUMBERS = ["0", "1", "2", "10", "0x1f", "1.5", ".5", "1e+3", "0x1p-3", "1.", "3..4", "07", "1u"]
CHARS = ["'a'", "'b'", "'\\n'", "'\\0'", "'\\377'", "'ab'", "L'x'", "L'\\0'", "'\\''",
         "'\"'", "'/* c */'", "'\\x41'", "u'a'"]
STRINGS = ['"s"', '"a b"', '"\\""', "L\"w\"", '"x\'y"', '"/* c */"']
OPS = ["+", "-", "*", "/", "%", "<<", ">>", "<", ">", "<=", "==", "!=", "&", "|", "^", "&&",
       "||", "!", "~", "?", ":", ",", ".", "->", "[", "]", "{", "}", ";", "=", "+=", "...", "#",
       "@", "$", "\\"]
COMMENTS = ["/* c */", "/**/", "/* it's */"]


class Gen:
    def __init__(self, rng):
        self.r = rng
        self.funlike = {}  # name -> parameter count (or -1 for variadic only)

    def pick(self, seq):
        return self.r.choice(seq)

    def atom(self, params=(), in_args=False):
        r = self.r.random()
        if params and r < 0.25:
            return self.pick(params)
        if r < 0.5:
            return self.pick(NAMES)
        if r < 0.62:
            return self.pick(NUMBERS)
        if r < 0.72:
            return self.pick(CHARS)
        if r < 0.78:
            return self.pick(STRINGS)
        if r < 0.8:
            return self.pick(COMMENTS)
        if r < 0.83:
            return "__LINE__" if self.r.random() < 0.7 else "__FILE__"
        op = self.pick(OPS[:-3])
        # A comma in an argument would change the argument count.
        return "+" if in_args and op == "," else op

    def tokens(self, n, params=(), spaced=None, in_args=False):
        out = []
        for _ in range(n):
            t = self.atom(params, in_args)
            sep = " " if (spaced if spaced is not None else self.r.random() < 0.7) else ""
            out.append(sep + t if out else t)
        return "".join(out)

    def invocation(self, depth=0):
        name = self.pick(list(self.funlike)) if self.funlike else "F"
        n = self.funlike.get(name, 1)
        wrong = self.r.random() < 0.03
        count = max(0, n + self.r.choice([1, -1])) if wrong else n
        if n < 0:
            count = self.r.randint(0, 3)
        args = []
        for _ in range(count):
            if depth < 2 and self.r.random() < 0.2:
                args.append(self.invocation(depth + 1))
            else:
                args.append(self.tokens(self.r.randint(0, 3), in_args=True))
        sep = ",\n" if self.r.random() < 0.1 else ", "
        return name + ("(" if self.r.random() < 0.9 else " (") + sep.join(args) + ")"

    def body(self, params, variadic):
        parts = []
        for _ in range(self.r.randint(0, 6)):
            r = self.r.random()
            if params and r < 0.12:
                parts.append("#" + self.pick(params))
            elif r < 0.3 and parts and "/*" not in parts[-1]:
                operand = self.atom(params)
                parts.append("## " + (operand if "/*" not in operand else "x"))
            elif variadic and r < 0.4:
                inner = self.tokens(self.r.randint(0, 3), params + ["__VA_ARGS__"])
                if self.r.random() < 0.3:
                    inner = "a " + self.pick(params + ["__VA_ARGS__"]) + " ## " + \
                        self.pick(params + ["__VA_ARGS__"])
                parts.append("__VA_OPT__(" + inner + ")")
            elif variadic and r < 0.5:
                parts.append("__VA_ARGS__")
            elif r < 0.55:
                parts.append("_Pragma(\"foo\")" if self.r.random() < 0.5 else
                             "_Pragma(\"push_macro(\\\"X\\\")\")")
            else:
                parts.append(self.atom(params))
        text = " ".join(parts)
        # "##" cannot end a body nor open or close a __VA_OPT__.
        text = text.replace("(## ", "(").replace("## )", ")")
        while text.startswith("## "):
            text = text[3:]
        return text

    def define(self):
        name = self.pick(NAMES)
        if self.r.random() < 0.5:
            self.funlike.pop(name, None)
            return "#define %s %s" % (name, self.body([], False))
        n = self.r.randint(0, 3)
        params = ["p", "q", "r"][:n]
        variadic = self.r.random() < 0.4
        plist = ", ".join(params + (["..."] if variadic else []))
        self.funlike[name] = n if not variadic or n else -1
        if variadic and n:
            self.funlike[name] = n
        return "#define %s(%s) %s" % (name, plist, self.body(params, variadic))

    def condition(self):
        parts = []
        for i in range(self.r.randint(1, 4)):
            if i:
                parts.append(self.pick(["&&", "||", "+", "-", "==", "!=", "<", ">", "*", "|"]))
            r = self.r.random()
            if r < 0.3:
                parts.append(self.pick(["0", "1", "2", "0x10", "07", "1u", "-1"]))
            elif r < 0.55:
                parts.append(self.pick(["'a'", "'\\377'", "'ab'", "L'\\0'", "'\\n'", "L'x'",
                                        "'\\x80'", "'\\''"]))
            elif r < 0.75:
                parts.append("defined(%s)" % self.pick(NAMES) if self.r.random() < 0.5 else
                             "defined " + self.pick(NAMES))
            else:
                parts.append(self.pick(["X", "Y", "a", "b", "E"]))
        return " ".join(parts)

    def line(self):
        text = self.any_line()
        # difftest.py reads GNU cpp's "# 0 " markers as "# 1 ": a text line
        # of that shape would be changed too.
        return "x " + text if text.startswith("# 0") else text

    def any_line(self):
        r = self.r.random()
        if r < 0.3:
            return self.tokens(self.r.randint(1, 8))
        if r < 0.45:
            return self.tokens(self.r.randint(0, 3)) + " " + self.invocation() + " " + \
                self.tokens(self.r.randint(0, 2))
        if r < 0.5:
            return self.pick(["don't", "it's X", "a's b /* c */ X", "\"open X /* c */",
                              "mov r0, #'a' ; a's", "x = 'q"]) + " " + self.tokens(2)
        if r < 0.55:
            return self.pick(["#pragma foo X", "#pragma pack(1)", "#pragma GCC diagnostic push",
                              "#pragma push_macro(\"X\")", "#pragma pop_macro(\"X\")",
                              "#pragma", "  #  pragma STDC FP_CONTRACT ON",
                              "#pragma push_macro(\"a\")", "#pragma pop_macro(\"a\")",
                              "  #pragma message(\"m\" X)", "#pragma redefine_extname X a"])
        if r < 0.6:
            return self.pick(['# %d "gen.c"', "# %d", '# %d "x.c" 2', "#%d", '# %d "y.c" 1 3']) % \
                self.r.randint(1, 50)
        if r < 0.62:
            return "#line %d" % self.r.randint(1, 100) + \
                (' "l.c"' if self.r.random() < 0.5 else "")
        if r < 0.66:
            return self.tokens(1) + ' _Pragma("' + self.pick(["foo", "once", "bar x",
                                                              "message(\\\"m\\\" X)"]) + '") ' + \
                self.tokens(self.r.randint(0, 2))
        if r < 0.75:
            return ""
        return self.tokens(self.r.randint(1, 4))

    def program(self):
        lines = ["#define EMPTY", "#define S(x) #x", "#define CAT(x, y) x ## y"]
        self.funlike = {"S": 1, "CAT": 2}
        depth = 0
        for _ in range(self.r.randint(5, 40)):
            r = self.r.random()
            if r < 0.2:
                lines.append(self.define())
            elif r < 0.25:
                lines.append("#undef " + self.pick(NAMES))
                self.funlike.pop(lines[-1][7:], None)
            elif r < 0.32 and depth < 3:
                lines.append("#if " + self.condition())
                depth += 1
            elif r < 0.36 and depth:
                lines.append(self.pick(["#else", "#elif " + self.condition()]))
                # One #else per group: close it right away.
                if lines[-1] == "#else":
                    lines.append(self.line())
                    lines.append("#endif")
                    depth -= 1
            elif r < 0.4 and depth:
                lines.append("#endif")
                depth -= 1
            elif r < 0.43:
                lines.append("#ifdef " + self.pick(NAMES))
                depth += 1
            else:
                lines.append(self.line())
        lines += ["#endif"] * depth
        return "\n".join(lines) + "\n"


def run(cmd, cwd):
    p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    return p.returncode, p.stdout.decode("latin-1")


def main():
    args = sys.argv[1:]
    keep = None
    if "--keep" in args:
        i = args.index("--keep")
        keep = args[i + 1]
        del args[i:i + 2]
        os.makedirs(keep, exist_ok=True)
    gnu_cpp, vpp_run, count = args[0], args[1], int(args[2])
    seed = int(args[3]) if len(args) > 3 else 1
    rng = random.Random(seed)
    differ = 0
    with tempfile.TemporaryDirectory() as work:
        for i in range(count):
            text = Gen(rng).program()
            with open(os.path.join(work, "main.S"), "w") as f:
                f.write(text)
            g_rc, g_out = run([gnu_cpp, "-undef", "-nostdinc", "-x", "assembler-with-cpp",
                               "main.S"], work)
            v_rc, v_out = run([vpp_run, "main.S"], work)
            same = (g_rc == 0) == (v_rc == 0) and (g_rc != 0 or normalise_gnu(g_out) == v_out)
            if not same:
                differ += 1
                print("differs: program %d (GNU cpp status %d, ours %d)" % (i, g_rc, v_rc))
                if keep:
                    for name, data in (("main.S", text), ("gnu", normalise_gnu(g_out)),
                                       ("ours", v_out)):
                        with open(os.path.join(keep, "%d.%s" % (i, name)), "w") as f:
                            f.write(data)
    print("%d of %d programs agree" % (count - differ, count))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
