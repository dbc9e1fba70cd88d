#!/usr/bin/env python3
"""Lists uses of the given names (one a line on stdin) in code the native compile database does not see:
our .cpp files it does not compile, and the `#ifdef __EMSCRIPTEN__` / `#if defined(__EMSCRIPTEN__)` blocks
(and the `#else` side of `#ifndef __EMSCRIPTEN__`). Each hit is printed for a hand check; exit 0 always."""
import json
import re
import subprocess
import sys

db = json.load(open(sys.argv[1]))
compiled = {e["file"] for e in db}
root = subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True, text=True).stdout.strip()
ours = re.compile(r"^(engine|platform|game|app|tests|bench|fuzz|tools)/.*\.(h|cpp)$")
files = [f for f in subprocess.run(["git", "ls-files"], capture_output=True, text=True).stdout.split() if ours.match(f)]
names = [n.strip() for n in sys.stdin if n.strip()]
if not names:
    sys.exit(0)
word = re.compile(r"\b(" + "|".join(map(re.escape, names)) + r")\b")


def web_lines(path, lines):
    """(number, text) of the lines only the browser build compiles."""
    if path.endswith(".cpp") and f"{root}/{path}" not in compiled:
        return list(enumerate(lines, 1))
    out, stack = [], []  # stack of (web_branch_now, is_emscripten_block)
    for i, line in enumerate(lines, 1):
        d = line.strip()
        if re.match(r"#\s*if", d):
            em = "__EMSCRIPTEN__" in d
            neg = bool(re.match(r"#\s*ifndef|#\s*if\s*!", d))
            stack.append([em and not neg, em])
            continue
        if re.match(r"#\s*el", d) and stack:
            if stack[-1][1]:
                stack[-1][0] = not stack[-1][0]
            continue
        if re.match(r"#\s*endif", d) and stack:
            stack.pop()
            continue
        if any(s[0] for s in stack):
            out.append((i, line))
    return out


for f in files:
    try:
        lines = open(f, encoding="utf-8").read().split("\n")
    except OSError:
        continue
    for i, line in web_lines(f, lines):
        if line.lstrip().startswith("//"):
            continue
        m = word.search(line)
        if m:
            where = f"{f}:{i}: {line.strip()}"
            print(f"style: check by hand, '{m.group(1)}' in code the native build does not compile: {where}")
