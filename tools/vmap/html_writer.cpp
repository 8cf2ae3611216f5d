#include "html_writer.h"

#include "json_writer.h"

// The page carries the summary as JSON in a <script type="application/json">
// element (json_string escapes "<", so no name can close it) and builds its
// elements from it with textContent, never with markup: a name from a map is
// always text. A Content-Security-Policy forbids every fetch, so the page
// works, and stays, offline.

namespace vmap {

namespace {

const char *const page_head = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src data:">
<title>vmap</title>
<style>
body { font: 14px/1.4 system-ui, sans-serif; margin: 1.5em; color: #222; }
h1 { font-size: 1.3em; margin: 0 0 .3em; }
.note { color: #555; margin: 0 0 1em; }
.region { margin: 0 0 1.1em; }
.region.overlay { margin-left: 2em; }
.region-label { font-weight: 600; }
.region-figures { color: #444; font-size: .9em; }
.bar { position: relative; height: 28px; border: 1px solid #888; background: #fff; margin-top: 3px; overflow: hidden; }
.seg { position: absolute; top: 0; bottom: 0; box-sizing: border-box; }
.seg.section { cursor: pointer; border-right: 1px solid rgba(255,255,255,.6); }
.seg.section.dim { opacity: .15; }
.seg.section.selected { outline: 2px solid #000; z-index: 2; }
.seg.free { background: repeating-linear-gradient(45deg, #fff, #fff 4px, #e8e8e8 4px, #e8e8e8 8px); }
.seg.padding { background: repeating-linear-gradient(-45deg, #f6c, #f6c 2px, #fde 2px, #fde 5px); }
.legend span { display: inline-block; margin-right: 1.2em; }
.swatch { display: inline-block; width: 1.2em; height: .9em; vertical-align: middle; border: 1px solid #888; margin-right: .3em; }
#info { min-height: 1.5em; padding: .4em .6em; background: #f4f4f4; border: 1px solid #ddd; margin: .5em 0 1em; font-family: ui-monospace, monospace; }
#filter { width: 24em; padding: .3em; margin-bottom: .5em; }
table { border-collapse: collapse; font-size: .9em; }
th, td { padding: .2em .7em; border-bottom: 1px solid #eee; text-align: left; }
th { cursor: pointer; user-select: none; background: #f0f0f0; }
td.num { text-align: right; font-family: ui-monospace, monospace; }
td.addr { font-family: ui-monospace, monospace; }
tr.hidden { display: none; }
</style>
</head>
<body>
<h1 id="title">Memory map</h1>
<p class="note" id="note"></p>
<p class="legend"><span><i class="swatch" style="background: repeating-linear-gradient(45deg, #fff, #fff 4px, #e8e8e8 4px, #e8e8e8 8px)"></i>free</span><span><i class="swatch" style="background: repeating-linear-gradient(-45deg, #f6c, #f6c 2px, #fde 2px, #fde 5px)"></i>padding</span><span>sections coloured by file</span></p>
<div id="regions"></div>
<div id="info">Point at or click a section to see it here.</div>
<input id="filter" type="search" placeholder="Filter sections by name, file or region" aria-label="Filter sections">
<table id="sections">
<thead><tr><th data-key="start">Address</th><th data-key="size">Size</th><th data-key="region">Region</th><th data-key="name">Section</th><th data-key="file">File</th></tr></thead>
<tbody></tbody>
</table>
<script type="application/json" id="vmap-data">
)html";

const char *const page_tail = R"html(</script>
<script>
"use strict";
(function () {
  const data = JSON.parse(document.getElementById("vmap-data").textContent);
  const hex = (v) => "0x" + v.toString(16).padStart(8, "0");
  const fileName = (f) => (f === "" ? "<no-object>" : f);
  const el = (tag, cls, text) => {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  };
  document.title = "vmap: " + data.map;
  document.getElementById("title").textContent = "Memory map of " + data.map;
  document.getElementById("note").textContent =
    "Sizes in " + data.units + "; addresses " +
    (data.addresses === "link script" ? "as the link script wrote them, overlays under their window." : "as in the map.");

  // One colour per file, the same on every build.
  const colour = (file) => {
    let h = 2166136261;
    for (let i = 0; i < file.length; ++i) h = Math.imul(h ^ file.charCodeAt(i), 16777619) >>> 0;
    return "hsl(" + (h % 360) + ", 62%, " + (48 + (h >> 9) % 16) + "%)";
  };
  const info = document.getElementById("info");
  const describe = (s) =>
    s.name + "  " + fileName(s.file) + "  " + hex(s.start) + "  " + s.size + " units" +
    (s.region === null ? "" : "  in " + s.region);
  let selected = null;
  const segments = [];
  const show = (i) => { info.textContent = describe(data.sections[i]); };
  const select = (i) => {
    if (selected !== null && segments[selected]) segments[selected].classList.remove("selected");
    selected = i;
    if (segments[i]) segments[i].classList.add("selected");
    show(i);
  };

  const regionsDiv = document.getElementById("regions");
  const byRegion = new Map();
  data.sections.forEach((s, i) => {
    if (s.region === null) return;
    if (!byRegion.has(s.region)) byRegion.set(s.region, []);
    byRegion.get(s.region).push(i);
  });
  for (const r of data.regions) {
    const box = el("div", "region" + (r.parent === null ? "" : " overlay"));
    box.dataset.region = r.name;
    const label = el("div");
    label.appendChild(el("span", "region-label", r.name));
    const hole = r.largest_hole.start === null ? "none" : r.largest_hole.size + " at " + hex(r.largest_hole.start);
    label.appendChild(el("span", "region-figures",
      "  " + hex(r.start) + "-" + hex(r.end) + "  size " + r.size + ", used " + r.used + " (" +
      r.percent.toFixed(1) + "%), free " + r.free + ", largest hole " + hole + ", padding " + r.padding +
      (r.parent === null ? "" : "  (overlay " + r.overlay + " of " + r.parent + ")")));
    box.appendChild(label);
    const bar = el("div", "bar");
    bar.dataset.size = r.size;
    const place = (seg, start, size) => {
      const span = r.size || 1;
      seg.style.left = (100 * (start - r.start) / span) + "%";
      seg.style.width = (100 * size / span) + "%";
      seg.dataset.start = start;
      seg.dataset.size = size;
    };
    for (const sp of r.spans) {
      const seg = el("div", "seg " + sp.kind);
      place(seg, sp.start, sp.size);
      seg.title = sp.kind + ": " + sp.size + " units at " + hex(sp.start);
      bar.appendChild(seg);
    }
    for (const i of byRegion.get(r.name) || []) {
      const s = data.sections[i];
      const seg = el("div", "seg section");
      place(seg, s.start, s.size);
      seg.dataset.index = i;
      seg.style.background = colour(fileName(s.file));
      seg.title = describe(s);
      seg.addEventListener("mouseenter", () => show(i));
      seg.addEventListener("click", () => select(i));
      segments[i] = seg;
      bar.appendChild(seg);
    }
    box.appendChild(bar);
    regionsDiv.appendChild(box);
  }

  const tbody = document.querySelector("#sections tbody");
  const rows = data.sections.map((s, i) => {
    const tr = el("tr");
    tr.dataset.index = i;
    tr.appendChild(el("td", "addr", hex(s.start)));
    tr.appendChild(el("td", "num", String(s.size)));
    tr.appendChild(el("td", "", s.region === null ? "-" : s.region));
    tr.appendChild(el("td", "", s.name));
    tr.appendChild(el("td", "", fileName(s.file)));
    tr.addEventListener("click", () => select(i));
    return tr;
  });
  const fill = (order) => {
    const frag = document.createDocumentFragment();
    for (const i of order) frag.appendChild(rows[i]);
    tbody.appendChild(frag);
  };
  fill(data.sections.map((_, i) => i));

  let sortKey = "start", ascending = true;
  for (const th of document.querySelectorAll("#sections th")) {
    th.addEventListener("click", () => {
      const key = th.dataset.key;
      ascending = key === sortKey ? !ascending : key !== "size";
      sortKey = key;
      const value = (i) => {
        const s = data.sections[i];
        return key === "file" ? fileName(s.file) : key === "region" ? (s.region || "") : s[key];
      };
      const order = data.sections.map((_, i) => i).sort((a, b) => {
        const x = value(a), y = value(b);
        const c = x < y ? -1 : x > y ? 1 : a - b;
        return ascending ? c : -c;
      });
      fill(order);
    });
  }

  document.getElementById("filter").addEventListener("input", (e) => {
    const q = e.target.value.toLowerCase();
    data.sections.forEach((s, i) => {
      const hit = q === "" || s.name.toLowerCase().includes(q) ||
        fileName(s.file).toLowerCase().includes(q) || (s.region || "").toLowerCase().includes(q);
      rows[i].classList.toggle("hidden", !hit);
      if (segments[i]) segments[i].classList.toggle("dim", !hit);
    });
  });
})();
</script>
</body>
</html>
)html";

} // namespace

std::string format_html(const Summary &summary) {
  return page_head + summary_json(summary, true) + page_tail;
}

} // namespace vmap
