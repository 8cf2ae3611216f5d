"""Prints the findings of a vplan --json file, one "KIND FILE:LINE" a line
("KIND -" for a finding with no place), for FileCheck.

  findings.py JSON STDERR

Fails unless every finding has exactly the documented keys, and unless
STDERR (what the same vplan run printed there) ends with the findings as
vplan prints them: "FILE:LINE: warning: MESSAGE" (no place: "vplan:
warning: MESSAGE"), then "  ADVICE". So the JSON and the text say the same,
and the tests check each text once, on standard error."""
import json
import sys

KEYS = {"kind", "file", "line", "message", "advice"}

with open(sys.argv[1], encoding="utf-8") as f:
    findings = json.load(f)["findings"]
with open(sys.argv[2], encoding="utf-8") as f:
    stderr = f.read()

text = ""
for finding in findings:
    assert set(finding) == KEYS, sorted(finding)
    if finding["file"] is None:
        assert finding["line"] == 0, finding
        text += "vplan: warning: %s\n" % finding["message"]
        print(finding["kind"], "-")
    else:
        assert finding["line"] > 0, finding
        text += "%s:%d: warning: %s\n" % (finding["file"], finding["line"], finding["message"])
        print("%s %s:%d" % (finding["kind"], finding["file"], finding["line"]))
    if finding["advice"]:
        text += "  %s\n" % finding["advice"]
if not stderr.endswith(text):
    sys.exit("the findings on standard error are not those of the JSON:\n" + text)
