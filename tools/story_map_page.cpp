// index.html of `tavolin explore`: the styles, the layout script and a slot for the data.
// Everything is inline so the map opens from a folder with no network: only the pages'
// PNG files beside it are loaded.
extern const char StoryMapPage[];

const char StoryMapPage[] = R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Story map</title>
<style>
:root { --ink: #1f2933; --muted: #65717d; --paper: #f3f0e8; --card: #fff; --line: #9aa5b1;
        --choice: #2f6fb5; --restart: #2e8b57; --end: #5b6470; --error: #c0392b; --loop: #b9770e; }
* { box-sizing: border-box; }
html, body { margin: 0; height: 100%; font: 14px/1.4 system-ui, -apple-system, "Segoe UI", sans-serif; color: var(--ink); background: var(--paper); }
body { display: grid; grid-template-rows: auto 1fr; grid-template-columns: 1fr 280px; }
header { grid-column: 1 / 3; display: flex; align-items: baseline; gap: 18px; padding: 10px 18px; background: #22303c; color: #f5f7fa; }
header h1 { margin: 0; font-size: 18px; font-weight: 600; }
header .counts { color: #c8d1da; }
header .warn { color: #ffd479; }
header .zoom { margin-left: auto; display: flex; gap: 4px; }
header .zoom button { background: #34495e; color: #f5f7fa; border: 1px solid #4a6075; border-radius: 4px; padding: 2px 10px; cursor: pointer; font: inherit; }
header .zoom button:hover { background: #415b73; }
#map { overflow: auto; position: relative; }
#sizer { position: relative; }
#canvas { position: absolute; left: 24px; top: 24px; transform-origin: 0 0; }
#edges { position: absolute; left: 0; top: 0; overflow: visible; }
.node { position: absolute; background: var(--card); border: 2px solid #d5d9de; border-radius: 6px; padding: 4px 4px 2px;
        box-shadow: 0 1px 3px rgba(0,0,0,.12); cursor: pointer; transition: box-shadow .15s, border-color .15s; }
.node:hover, .node.flash { border-color: var(--choice); box-shadow: 0 3px 10px rgba(47,111,181,.35); }
.node img { display: block; image-rendering: pixelated; background: #ddd; }
.node .cap { display: flex; justify-content: space-between; font-size: 11px; color: var(--muted); padding-top: 2px; }
.node.problem { border-color: var(--loop); }
.node .bang { position: absolute; top: -9px; right: -9px; width: 20px; height: 20px; border-radius: 50%;
              background: var(--loop); color: #fff; font-weight: 700; text-align: center; line-height: 20px; font-size: 13px; }
.node.start::before { content: "start"; position: absolute; top: -20px; left: 0; font-size: 11px; font-weight: 600; color: var(--choice); }
.ending { position: absolute; border-radius: 14px; padding: 4px 10px; color: #fff; font-size: 12px; font-weight: 600;
          white-space: nowrap; box-shadow: 0 1px 3px rgba(0,0,0,.2); cursor: pointer; }
.ending.restart { background: var(--restart); } .ending.scriptend { background: var(--end); }
.ending.error { background: var(--error); } .ending.loop { background: var(--loop); }
.label { position: absolute; max-width: 150px; font-size: 11px; line-height: 1.25; color: var(--choice); background: rgba(243,240,232,.92);
         padding: 1px 4px; border-radius: 3px; transform: translate(-50%, -50%); text-align: center; pointer-events: none; }
path.next { stroke: var(--line); stroke-width: 1.6; fill: none; }
path.choice { stroke: var(--choice); stroke-width: 1.6; fill: none; }
path.back { stroke-dasharray: 5 4; opacity: .75; }
aside { overflow: auto; border-left: 1px solid #d9d4c7; background: #faf8f3; padding: 12px 14px; }
aside h2 { font-size: 13px; text-transform: uppercase; letter-spacing: .06em; color: var(--muted); margin: 16px 0 6px; }
aside h2:first-child { margin-top: 0; }
aside ul { list-style: none; margin: 0; padding: 0; }
aside li { padding: 3px 0; border-bottom: 1px solid #ece8de; overflow-wrap: anywhere; }
aside li a { color: var(--choice); cursor: pointer; text-decoration: none; }
aside .none { color: var(--muted); font-style: italic; }
.dot { display: inline-block; width: 10px; height: 10px; border-radius: 50%; margin-right: 6px; vertical-align: -1px; }
.legend div { margin: 3px 0; }
.legend svg { vertical-align: middle; margin-right: 6px; }
#viewer { position: fixed; inset: 0; background: rgba(20,26,32,.78); display: none; align-items: center; justify-content: center; }
#viewer.open { display: flex; }
#viewer .box { background: var(--card); border-radius: 8px; padding: 16px; display: flex; gap: 18px; max-width: 92vw; max-height: 92vh; overflow: auto; }
#viewer img { image-rendering: pixelated; border: 1px solid #ccc; }
#viewer .info { width: 300px; }
#viewer h3 { margin: 0 0 8px; }
#viewer pre { white-space: pre-wrap; font: inherit; background: #f6f4ef; padding: 8px; border-radius: 4px; max-height: 260px; overflow: auto; }
#viewer button { display: block; width: 100%; text-align: left; margin: 4px 0; padding: 6px 8px; border: 1px solid #c9d6e6;
                 background: #eef4fb; border-radius: 4px; cursor: pointer; font: inherit; color: var(--ink); }
#viewer .close { position: absolute; top: 14px; right: 20px; color: #fff; font-size: 28px; cursor: pointer; }
.problems li { color: var(--error); }
</style>
</head>
<body>
<header><h1 id="title">Story map</h1><span class="counts" id="counts"></span><span class="warn" id="warn"></span>
  <span class="zoom"><button id="zoom-out" title="Smaller">&minus;</button><button id="zoom-fit" title="Fit the window">fit</button><button id="zoom-in" title="Larger">+</button></span></header>
<div id="map"><div id="sizer"><div id="canvas"><svg id="edges" xmlns="http://www.w3.org/2000/svg"></svg></div></div></div>
<aside>
  <h2>Legend</h2>
  <div class="legend">
    <div><svg width="34" height="10"><path class="next" d="M0 5 H30"/></svg>next page</div>
    <div><svg width="34" height="10"><path class="choice" d="M0 5 H30"/></svg>choice</div>
    <div><svg width="34" height="10"><path class="choice back" d="M0 5 H30"/></svg>back to an earlier page</div>
    <div><span class="dot" style="background:var(--restart)"></span>%z: starts again</div>
    <div><span class="dot" style="background:var(--end)"></span>the script runs out</div>
    <div><span class="dot" style="background:var(--error)"></span>script error</div>
    <div><span class="dot" style="background:var(--loop)"></span>endless loop / page with problems</div>
  </div>
  <h2>Endings</h2><ul id="endings"></ul>
  <h2>Labels never reached</h2><ul id="labels"></ul>
  <h2>Pages with problems</h2><ul id="problems"></ul>
</aside>
<div id="viewer"><span class="close" title="Close (Esc)">&times;</span><div class="box"></div></div>
<script id="story-data" type="application/json">/*STORY-DATA*/</script>
<script>
"use strict";
(function () {
  const story = JSON.parse(document.getElementById("story-data").textContent);
  const $ = (id) => document.getElementById(id);
  const el = (tag, cls, text) => { const e = document.createElement(tag); if (cls) e.className = cls; if (text !== undefined) e.textContent = text; return e; };
  const kindClass = { "restart": "restart", "script end": "scriptend", "error": "error", "loop": "loop" };
  const kindText = { "restart": "\u21ba starts again", "script end": "\u25a0 the end", "error": "\u26a0 error", "loop": "\u221e loop" };
  const W = story.screen[0] || 240, H = story.screen[1] || 320;
  const TW = 120, TH = Math.round(TW * H / W), NODE_H = TH + 26, COL = TW + 160, ROW = NODE_H + 44, PILL_H = 28;

  $("title").textContent = story.title || story.file || "Story map";
  document.title = "Story map: " + (story.title || story.file);
  const c = story.counts;
  $("counts").textContent = c.pages + " pages \u00b7 " + c.choices + " choices \u00b7 " + c.endings + " endings";
  if (story.truncated) $("warn").textContent = "stopped at the page limit: some branches are not shown";

  // Columns by depth, endings one column right of their page. Each column follows the
  // order of what leads to it (the parents' places, then the choice taken) so that arrows
  // cross less, and the columns are centred on the tallest.
  const items = story.pages.map((p) => ({ page: p, h: NODE_H, depth: p.depth, from: [] }));
  const endingItems = story.endings.map((e) => ({ ending: e, h: PILL_H, depth: story.pages[e.page].depth + 1, from: [] }));
  const endedBy = story.endings.map(() => null);
  for (const e of story.edges) {
    const step = e.choice === null ? 0 : e.choice + 1;
    if (e.to === null) { endedBy[e.ending] = e; endingItems[e.ending].from.push([e.from, step]); }
    else if (story.pages[e.to].depth > story.pages[e.from].depth) items[e.to].from.push([e.from, step]);
  }
  endingItems.forEach((it, i) => { if (!endedBy[i]) it.from.push([it.ending.page, 11]); });
  const cols = [];
  for (const it of items.concat(endingItems)) (cols[it.depth] = cols[it.depth] || []).push(it);
  for (let d = 0; d < cols.length; ++d) {
    const col = cols[d] = cols[d] || [];
    col.forEach((it) => {
      const known = it.from.filter(([p]) => items[p].order !== undefined);
      it.key = known.length ? known.reduce((s, [p, step]) => s + items[p].order + step / 16, 0) / known.length
                            : (it.page ? it.page.id : 0);
    });
    col.sort((a, b) => a.key - b.key);
    // Each item as level with what leads to it as the ones above allow, then the column
    // moved as a whole so that a fan of choices spreads around its menu.
    let bottom = -Infinity, pull = 0;
    col.forEach((it, i) => {
      it.order = i; it.x = d * COL;
      const known = it.from.filter(([p]) => items[p].y !== undefined);
      const want = known.length ? known.reduce((s, [p]) => s + items[p].y + NODE_H / 2, 0) / known.length - it.h / 2 : 0;
      it.y = Math.max(want, bottom);
      bottom = it.y + it.h + (it.page ? ROW - NODE_H : 18);
      pull += want - it.y;
    });
    col.forEach((it) => { it.y += col.length ? pull / col.length : 0; });
  }
  const all = items.concat(endingItems);
  const top = Math.min(0, ...all.map((it) => it.y));
  all.forEach((it) => { it.y -= top; });
  const lowest = Math.max(...all.map((it) => it.y + it.h)) + 20;
  const canvas = $("canvas"), svg = $("edges");
  const width = cols.length * COL, height = lowest;
  canvas.style.width = width + "px"; canvas.style.height = height + "px";
  svg.setAttribute("width", width); svg.setAttribute("height", height);
  const ns = "http://www.w3.org/2000/svg";
  const defs = document.createElementNS(ns, "defs");
  for (const [id, colour] of [["arrow-next", "#9aa5b1"], ["arrow-choice", "#2f6fb5"]]) {
    const m = document.createElementNS(ns, "marker");
    m.setAttribute("id", id); m.setAttribute("viewBox", "0 0 10 10"); m.setAttribute("refX", "9"); m.setAttribute("refY", "5");
    m.setAttribute("markerWidth", "7"); m.setAttribute("markerHeight", "7"); m.setAttribute("orient", "auto-start-reverse");
    const p = document.createElementNS(ns, "path"); p.setAttribute("d", "M0 0 L10 5 L0 10 z"); p.setAttribute("fill", colour);
    m.appendChild(p); defs.appendChild(m);
  }
  svg.appendChild(defs);

  const nodes = [];
  const viewer = $("viewer");
  function flash(node) {
    node.scrollIntoView({ behavior: "smooth", block: "center", inline: "center" });
    node.classList.add("flash"); setTimeout(() => node.classList.remove("flash"), 1200);
  }
  function open(p) {
    const box = viewer.querySelector(".box"); box.textContent = "";
    const img = el("img"); img.src = p.png; img.width = W * 2; img.height = H * 2; img.alt = "page " + p.id;
    const info = el("div", "info");
    info.appendChild(el("h3", "", "Page " + p.id));
    info.appendChild(el("div", "", "script line " + p.line + " \u00b7 graphic set " + p.graphicSet + " \u00b7 depth " + p.depth));
    info.appendChild(el("pre", "", p.text || "(no text)"));
    if (p.problems.length) {
      const ul = el("ul", "problems");
      p.problems.forEach((q) => ul.appendChild(el("li", "", q.text + (q.reason ? " \u2014 " + q.reason : ""))));
      info.appendChild(ul);
    }
    for (const e of story.edges.filter((e) => e.from === p.id)) {
      const target = e.to !== null ? "page " + e.to : kindText[story.endings[e.ending].kind];
      const b = el("button", "", (e.choice !== null ? (e.choice + 1) + ". " + e.text : "next") + "  \u2192 " + target);
      b.onclick = () => { if (e.to !== null) open(story.pages[e.to]); };
      info.appendChild(b);
    }
    for (const e of story.endings.filter((e) => e.page === p.id && !story.edges.some((l) => l.ending === e.id)))
      info.appendChild(el("div", "", "Ends here: " + kindText[e.kind] + (e.message ? " (" + e.message + ")" : "")));
    box.appendChild(img); box.appendChild(info);
    viewer.classList.add("open");
    viewer.setAttribute("data-page", p.id);
  }
  viewer.addEventListener("click", (ev) => { if (ev.target === viewer || ev.target.classList.contains("close")) viewer.classList.remove("open"); });
  document.addEventListener("keydown", (ev) => { if (ev.key === "Escape") viewer.classList.remove("open"); });

  items.forEach((it) => {
    const p = it.page;
    const n = el("div", "node" + (p.problems.length ? " problem" : "") + (p.id === 0 ? " start" : ""));
    n.style.left = it.x + "px"; n.style.top = it.y + "px";
    const img = el("img"); img.width = TW; img.height = TH; img.loading = "lazy"; img.alt = "page " + p.id;
    // A missing picture is an error worth seeing in the console, where the browser test looks.
    img.onerror = () => console.error("the picture of page " + p.id + " is missing: " + p.png);
    img.src = p.png;
    n.title = p.text.slice(0, 300);
    n.appendChild(img);
    const cap = el("div", "cap"); cap.appendChild(el("span", "", "#" + p.id)); cap.appendChild(el("span", "", "line " + p.line));
    n.appendChild(cap);
    if (p.problems.length) n.appendChild(el("span", "bang", "!"));
    n.onclick = () => open(p);
    canvas.appendChild(n); nodes[p.id] = n;
  });
  const endingNodes = endingItems.map((it) => {
    const e = it.ending;
    const n = el("div", "ending " + kindClass[e.kind], kindText[e.kind]);
    n.style.left = (it.x + 10) + "px"; n.style.top = it.y + "px"; n.title = e.message || "";
    n.onclick = () => open(story.pages[e.page]);
    canvas.appendChild(n);
    return n;
  });

  // Arrows leave a page's right side and reach the left side of what follows.
  function arrow(x1, y1, x2, y2, cls, text) {
    const path = document.createElementNS(ns, "path");
    const back = x2 <= x1;
    let d, mx, my;
    if (x1 === x2 && y1 === y2) {
      // A page that leads to itself: a loop out of its right side and back.
      d = `M${x1} ${y1 - 24} C${x1 + 70} ${y1 - 60} ${x1 + 70} ${y1 + 60} ${x1 + 2} ${y1 + 24}`;
      mx = x1 + 36; my = y1 + 44;
    } else if (back) {
      const lift = 40 + Math.abs(y2 - y1) * 0.1;
      const top = Math.min(y1, y2) - lift;
      d = `M${x1} ${y1} C${x1 + 60} ${top} ${x2 - 60} ${top} ${x2} ${y2}`;
      mx = (x1 + x2) / 2; my = top + lift * 0.25;
    } else {
      const bend = (x2 - x1) / 2;
      d = `M${x1} ${y1} C${x1 + bend} ${y1} ${x2 - bend} ${y2} ${x2} ${y2}`;
      mx = (x1 + x2) / 2; my = (y1 + y2) / 2;
    }
    path.setAttribute("d", d);
    path.setAttribute("class", cls + (back ? " back" : ""));
    path.setAttribute("marker-end", cls === "choice" ? "url(#arrow-choice)" : "url(#arrow-next)");
    svg.appendChild(path);
    if (text) {
      const l = el("div", "label", text); l.style.left = mx + "px"; l.style.top = my + "px"; canvas.appendChild(l);
    }
  }
  const right = (it) => [it.x + TW + 12, it.y + NODE_H / 2];
  const left = (it) => [it.x, it.y + NODE_H / 2];
  const linked = new Set();
  for (const e of story.edges) {
    const from = items[e.from];
    const cls = e.choice !== null ? "choice" : "next";
    const text = e.choice !== null ? e.text : "";
    if (e.to === null) {
      const t = endingItems[e.ending];
      linked.add(e.ending);
      arrow(...right(from), t.x + 8, t.y + PILL_H / 2, cls, text);
      continue;
    }
    const to = items[e.to];
    if (to === from) arrow(...right(from), ...right(from), cls, text);
    // Back to an earlier column: over the top, from top to top.
    else if (to.x <= from.x) arrow(from.x + TW / 2 + 4, from.y, to.x + TW / 2 + 4, to.y, cls, text);
    else arrow(...right(from), ...left(to), cls, text);
  }
  endingItems.forEach((it, i) => {
    if (linked.has(i)) return;
    const [x1, y1] = right(items[it.ending.page]);
    arrow(x1, y1, it.x + 8, it.y + PILL_H / 2, "next", "");
  });

  // The side lists.
  const list = (id, entries) => {
    const ul = $(id);
    if (!entries.length) { ul.appendChild(el("li", "none", "none")); return; }
    entries.forEach(([text, node]) => {
      const li = el("li");
      if (node) { const a = el("a", "", text); a.onclick = () => flash(node); li.appendChild(a); } else li.textContent = text;
      ul.appendChild(li);
    });
  };
  list("endings", story.endings.map((e, i) => [kindText[e.kind] + " after page " + e.page + (e.message ? ": " + e.message : ""), endingNodes[i]]));
  list("labels", story.unreachedLabels.map((l) => ["%t" + l.label + " (line " + l.line + ")", null]));
  list("problems", story.pagesWithProblems.map((id) => ["page " + id + ": " + story.pages[id].problems[0].text, nodes[id]]));

  // Zoom: the whole map in the window when that keeps pages readable, else full size.
  let zoom = 1;
  const setZoom = (z) => {
    zoom = Math.min(2, Math.max(0.2, z));
    canvas.style.transform = "scale(" + zoom + ")";
    $("sizer").style.width = (width * zoom + 48) + "px"; $("sizer").style.height = (height * zoom + 48) + "px";
  };
  const fit = () => { const m = $("map"); return Math.min(1, (m.clientWidth - 48) / width, (m.clientHeight - 48) / height); };
  $("zoom-in").onclick = () => setZoom(zoom * 1.25);
  $("zoom-out").onclick = () => setZoom(zoom / 1.25);
  $("zoom-fit").onclick = () => setZoom(fit());
  setZoom(Math.max(0.5, fit()));
  // A map larger than the window opens on the first page.
  if (nodes[0]) { const m = $("map"); m.scrollLeft = 0; m.scrollTop = Math.max(0, items[0].y * zoom + 24 - m.clientHeight / 2 + NODE_H * zoom / 2); }

  // index.html#page-N opens with page N full size, so a page can be linked to.
  const linkedPage = /^#page-(\d+)$/.exec(location.hash);
  if (linkedPage && story.pages[+linkedPage[1]]) open(story.pages[+linkedPage[1]]);
  window.addEventListener("hashchange", () => {
    const m = /^#page-(\d+)$/.exec(location.hash);
    if (m && story.pages[+m[1]]) open(story.pages[+m[1]]);
  });

  document.documentElement.setAttribute("data-map", "ready");
})();
</script>
</body>
</html>
)PAGE";
