"""Prints every key path of a JSON document, one per line, sorted: list
items are "[]", so the output is the document's shape, not its size."""
import json
import sys


def walk(value, path, out):
    if isinstance(value, dict):
        for k, v in value.items():
            out.add(path + "." + k)
            walk(v, path + "." + k, out)
    elif isinstance(value, list):
        for v in value:
            walk(v, path + "[]", out)


with open(sys.argv[1]) as f:
    doc = json.load(f)
keys = set()
walk(doc, "", keys)
for k in sorted(keys):
    print(k)
