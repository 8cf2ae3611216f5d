#!/usr/bin/env python3
"""Renders a vmap page in headless Chromium and checks its DOM.

    check_page.py CHROMIUM PAGE.html FACTS.json [SCREENSHOT.png]

FACTS.json is `vmap --json` of the same map. A copy of the page gets two
scripts: one first in <head> that records script errors, one last in <body>
that checks, after the page's own script has run (and no fetch was
blocked by the page's security policy), that every region and
section is drawn, that bar widths are proportional to sizes, that the table
sorts by size and that the filter hides rows; it writes its verdict into the
DOM, which --dump-dom prints. Prints the verdict; exit status 0 on "PASS".
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

RECORDER = """<script>
window.__errors = [];
window.addEventListener("error", (e) => window.__errors.push("error: " + e.message));
window.addEventListener("unhandledrejection", (e) => window.__errors.push("rejection: " + e.reason));
document.addEventListener("securitypolicyviolation", (e) => window.__errors.push("blocked: " + e.blockedURI));
const __consoleError = console.error;
console.error = (...a) => { window.__errors.push("console: " + a.join(" ")); __consoleError(...a); };
</script>"""

CHECKER = """<script>
(function () {
  const facts = %s;
  const bad = [];
  try {
  const near = (a, b) => Math.abs(a - b) <= 1.01;
  for (const r of facts.regions) {
    const box = [...document.querySelectorAll(".region")].find((e) => e.dataset.region === r.name);
    if (!box) { bad.push("no region " + r.name); continue; }
    const bar = box.querySelector(".bar");
    if (!bar) { bad.push("no bar for " + r.name); continue; }
    if (!box.textContent.includes(r.name)) bad.push("region label " + r.name);
    const width = bar.clientWidth;
    facts.sections.forEach((s, i) => {
      if (s.region !== r.name) return;
      const seg = bar.querySelector('.seg.section[data-index="' + i + '"]');
      if (!seg) { bad.push("no bar segment for section " + i + " " + s.name); return; }
      const w = seg.getBoundingClientRect().width;
      const want = width * s.size / r.size;
      if (!near(w, want)) bad.push("width of " + s.name + ": " + w + " for " + want);
      const left = seg.getBoundingClientRect().left - bar.getBoundingClientRect().left - bar.clientLeft;
      const wantLeft = width * (s.start - r.start) / r.size;
      if (!near(left, wantLeft)) bad.push("place of " + s.name + ": " + left + " for " + wantLeft);
    });
    let free = 0, padding = 0;
    for (const seg of bar.querySelectorAll(".seg.free")) free += Number(seg.dataset.size);
    for (const seg of bar.querySelectorAll(".seg.padding")) padding += Number(seg.dataset.size);
    if (free !== r.free) bad.push("free drawn in " + r.name + ": " + free + " for " + r.free);
    if (padding !== r.padding) bad.push("padding drawn in " + r.name + ": " + padding + " for " + r.padding);
  }
  const rows = document.querySelectorAll("#sections tbody tr");
  if (rows.length !== facts.sections.length) bad.push("table rows " + rows.length);
  facts.sections.forEach((s, i) => {
    const row = document.querySelector('#sections tbody tr[data-index="' + i + '"]');
    if (!row || row.cells[3].textContent !== s.name) bad.push("table row of " + s.name);
  });
  // Sorting by size puts the largest first.
  document.querySelector('#sections th[data-key="size"]').click();
  const first = document.querySelector("#sections tbody tr");
  const largest = Math.max(...facts.sections.map((s) => s.size));
  if (facts.sections.length && Number(first.cells[1].textContent) !== largest) bad.push("sort by size");
  // The filter keeps the rows that match.
  if (facts.sections.length) {
    const word = facts.sections[0].name;
    const filter = document.getElementById("filter");
    filter.value = word;
    filter.dispatchEvent(new Event("input"));
    const shown = [...document.querySelectorAll("#sections tbody tr")].filter((r) => !r.classList.contains("hidden")).length;
    const want = facts.sections.filter((s) => s.name.toLowerCase().includes(word.toLowerCase()) ||
      (s.file || "<no-object>").toLowerCase().includes(word.toLowerCase()) ||
      (s.region || "").toLowerCase().includes(word.toLowerCase())).length;
    if (shown !== want) bad.push("filter shows " + shown + " rows for " + want);
    filter.value = "";
    filter.dispatchEvent(new Event("input"));
  }
  // A click shows the section's details.
  const seg = document.querySelector(".seg.section");
  if (seg) {
    seg.click();
    const s = facts.sections[Number(seg.dataset.index)];
    if (!document.getElementById("info").textContent.includes(s.name)) bad.push("click shows no details");
  }
  } catch (e) {
    bad.push("the page is broken: " + e);
  }
  bad.push(...window.__errors);
  const out = document.createElement("pre");
  out.id = "verdict";
  out.textContent = bad.length ? "FAIL " + bad.join("; ") : "PASS";
  document.body.appendChild(out);
})();
</script>"""


def main():
    chromium, page, facts_path = sys.argv[1:4]
    screenshot = sys.argv[4] if len(sys.argv) > 4 else None
    html = open(page, encoding="utf-8").read()
    facts = json.load(open(facts_path, encoding="utf-8"))
    checker = CHECKER % json.dumps(facts).replace("<", "\\u003c")
    if "<head>" not in html or "</body>" not in html:
        print("FAIL page has no <head> or </body>")
        return 1
    html = html.replace("<head>", "<head>" + RECORDER, 1)
    html = html[: html.rindex("</body>")] + checker + html[html.rindex("</body>"):]
    work = tempfile.mkdtemp(prefix="vmap-page-")
    try:
        test_page = os.path.join(work, "page.html")
        with open(test_page, "w", encoding="utf-8") as f:
            f.write(html)
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + os.path.join(work, "profile"),
                 "--window-size=1280,1000"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        if screenshot:
            subprocess.run([chromium] + flags + ["--screenshot=" + os.path.abspath(screenshot),
                                                 "file://" + os.path.abspath(page)],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        run = subprocess.run([chromium] + flags + ["--dump-dom", "file://" + test_page],
                             capture_output=True, text=True, timeout=120)
        dom = run.stdout
        start = dom.find('<pre id="verdict">')
        if start < 0:
            print("FAIL no verdict in the DOM (status %d): %s" % (run.returncode, run.stderr[-2000:]))
            return 1
        verdict = dom[start + len('<pre id="verdict">'): dom.find("</pre>", start)]
        print(verdict)
        return 0 if verdict == "PASS" else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
