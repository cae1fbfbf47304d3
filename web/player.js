// The page's front end: the core's frames on a canvas, the reader's keys, pen, wheel and
// gamepad handed to it, its timers, and the save kept in the browser's local storage.
"use strict";

// Every error the page meets, counted for the tests in data-console-errors (the browser's
// log does not tell a console error from a console message).
const pageErrors = [];
(function WatchErrors() {
  const consoleError = console.error.bind(console);
  console.error = (...parts) => { pageErrors.push(parts.join(" ")); consoleError(...parts); };
  window.addEventListener("error", (e) => pageErrors.push(String(e.message)));
  window.addEventListener("unhandledrejection", (e) => pageErrors.push(String(e.reason)));
  document.addEventListener("securitypolicyviolation", (e) => pageErrors.push("refused " + e.blockedURI));
})();

const page = {
  data: JSON.parse(document.getElementById("tavolin-data").textContent),
  core: null,     // the instance's exports
  wasi: null,
  canvas: document.getElementById("frame"),
  scale: 1,
  ended: false,
  bare: false,
  timers: new Map(),
  fingerprint: "",
  savePath: "",
  penDown: false,
  wheel: 0,        // the wheel's travel not yet a whole notch
  scripted: false, // ?events: the events' own timer entries alone tick, as headless
  pressedPad: new Map(), // key name -> held on some pad
  screenshots: 0,
  context: null, // the canvas's 2D context
};

// The desktop's key table, by the browser's key names: the SDL name each is sent as.
const KeyNames = {
  ArrowDown: "Down", ArrowUp: "Up", ArrowLeft: "Left", ArrowRight: "Right",
  Enter: "Return", " ": "Space", Spacebar: "Space", Escape: "Escape", Esc: "Escape",
  Tab: "Tab", Backspace: "Backspace", Delete: "Delete", Home: "Home", End: "End",
  PageUp: "PageUp", PageDown: "PageDown",
};

function Bytes(base64) {
  const text = atob(base64), bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}
function Base64(bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

// Text into the core's memory: [pointer, length], freed by the caller with tv_free.
function Pass(text) {
  const bytes = typeof text === "string" ? new TextEncoder().encode(text) : text;
  const ptr = page.core.tv_alloc(Math.max(1, bytes.length));
  new Uint8Array(page.core.memory.buffer).set(bytes, ptr);
  return [ptr, bytes.length];
}
function CallWithText(call, text, ...rest) {
  const [ptr, len] = Pass(text);
  try { return Finished(call(ptr, len, ...rest)); } finally { page.core.tv_free(ptr); }
}
function TextFromCore(call) {
  const cap = 4096, ptr = page.core.tv_alloc(cap);
  try {
    const len = call(ptr, cap);
    return new TextDecoder().decode(new Uint8Array(page.core.memory.buffer, ptr, Math.min(len, cap)));
  } finally { page.core.tv_free(ptr); }
}
// Every call's answer: 2 once the reader has ended.
function Finished(code) {
  if (code === 2) page.ended = true;
  return code;
}

// The core's frame is RGBA already: the canvas takes it as it lies in the core's memory.
function Present(rgbaPtr, width, height) {
  const canvas = page.canvas;
  if (canvas.width !== width || canvas.height !== height || !page.context) {
    canvas.width = width;
    canvas.height = height;
    page.context = canvas.getContext("2d", { willReadFrequently: true });
    Fit();
  }
  const rgba = new Uint8ClampedArray(page.core.memory.buffer, rgbaPtr, width * height * 4);
  page.context.putImageData(new ImageData(rgba, width, height), 0, 0);
  if (!document.body.dataset.firstFrameMs) document.body.dataset.firstFrameMs = performance.now().toFixed(1);
}

// The largest whole factor at which the frame fits beside the buttons.
function Fit() {
  const canvas = page.canvas;
  if (page.bare || !canvas.width) {
    page.scale = 1;
  } else {
    const bar = document.getElementById("buttons").offsetHeight + 16;
    const fits = Math.min(Math.floor(window.innerWidth / canvas.width),
      Math.floor((window.innerHeight - bar) / canvas.height));
    page.scale = Math.max(1, fits);
  }
  canvas.style.width = canvas.width * page.scale + "px";
  canvas.style.height = canvas.height * page.scale + "px";
}

function StartTimer(id, periodMs) {
  StopTimer(id);
  if (page.scripted) return;
  page.timers.set(id, setInterval(() => { if (page.core) Finished(page.core.tv_timer(id)); }, Math.max(1, periodMs)));
}
function StopTimer(id) {
  if (page.timers.has(id)) clearInterval(page.timers.get(id));
  page.timers.delete(id);
}

function SaveKey() { return "tavolin.save." + page.fingerprint; }
function Remember(bytes) {
  try { localStorage.setItem(SaveKey(), Base64(bytes)); } catch (e) { console.warn("the save is not kept: " + e); }
}
function Remembered() {
  try {
    const text = localStorage.getItem(SaveKey());
    return text === null ? null : Bytes(text);
  } catch (e) { return null; }
}

function FileWritten(path, bytes) {
  if (path === page.savePath || (path.startsWith("/story/") && path.endsWith(".sav"))) Remember(bytes);
}

function StartCore() {
  const data = page.data;
  page.fingerprint = data.fingerprint;
  page.savePath = data.savePath;
  page.wasi = new MemoryWasi({
    onOutput: (fd, line) => (fd === 1 ? console.log(line) : console.warn(line)),
    onFileWritten: FileWritten,
  });
  for (const file of data.files) page.wasi.writeFile(file.path, Bytes(file.data));
  page.wasi.writeFile("/tavolin/text.dat", Bytes(data.textData));
  const saved = Remembered();
  if (saved) page.wasi.writeFile(page.savePath, saved);
  const imports = {
    wasi_snapshot_preview1: page.wasi.imports(),
    tavolin: {
      present_rgba: Present,
      start_timer: StartTimer,
      stop_timer: StopTimer,
      set_title: (ptr, len) => { document.title = new TextDecoder().decode(new Uint8Array(page.core.memory.buffer, ptr, len)); },
      bring_to_front: () => {},
      ended: () => { page.ended = true; },
    },
  };
  // Compiled and started at once, while the page is read: the page is whole when it has
  // loaded, and a script or a test that waits for the load sees it done.
  const instance = new WebAssembly.Instance(new WebAssembly.Module(Bytes(data.wasm)), imports);
  page.core = instance.exports;
  page.wasi.start(instance);
  if (page.core._initialize) page.core._initialize();
  return OpenStory();
}

// tv_open with the published command line; 0 when the story runs.
function OpenStory() {
  page.ended = false;
  const code = CallWithText(page.core.tv_open, page.data.args.join("\n"));
  if (code === 0) {
    // Publish computed both as the core does; should they differ, the core's are the keys.
    const core = TextFromCore(page.core.tv_fingerprint), path = TextFromCore(page.core.tv_save_path);
    if ((core && core !== page.fingerprint) || (path && path !== page.savePath)) {
      page.fingerprint = core || page.fingerprint;
      page.savePath = path || page.savePath;
      const saved = Remembered();
      if (saved) page.wasi.writeFile(page.savePath, saved);
    }
  }
  return code;
}

function Command(name) {
  if (!page.core || page.ended) return;
  CallWithText(page.core.tv_command, name);
}
function Key(name, down) {
  if (!page.core || page.ended) return;
  CallWithText(page.core.tv_key, name, down ? 1 : 0);
}

// The browser's key as SDL names it, or null for a key the desktop has no use for.
function SdlKeyName(event) {
  if (event.code === "NumpadEnter") return "Keypad Enter";
  if (KeyNames[event.key]) return KeyNames[event.key];
  if (/^F([1-9]|1[0-9]|2[0-4])$/.test(event.key)) return event.key;
  if (event.key.length === 1 && /[0-9A-Za-z]/.test(event.key)) return event.key.toUpperCase();
  return null;
}

function OnKey(event) {
  if (event.ctrlKey || event.altKey || event.metaKey) return;
  const name = SdlKeyName(event);
  if (!name) return;
  event.preventDefault();
  const down = event.type === "keydown";
  if (name === "F11") { if (down && !event.repeat) ToggleFullScreen(); return; }
  if (name === "F12") { if (down && !event.repeat) Screenshot(); return; }
  Key(name, down);
}

// The left button or a touch as the pen, in the frame's own pixels, as the desktop's
// window takes the mouse: down on the frame only, moves only while down.
function OnPointer(event, phase) {
  if (!page.core || page.ended) return;
  const box = page.canvas.getBoundingClientRect();
  const x = Math.floor((event.clientX - box.left) / page.scale), y = Math.floor((event.clientY - box.top) / page.scale);
  if (phase === 0) {
    if (event.button !== 0 || x < 0 || y < 0 || x >= page.canvas.width || y >= page.canvas.height) return;
    page.penDown = true;
    page.canvas.setPointerCapture(event.pointerId);
  } else if (!page.penDown) {
    return;
  }
  if (phase === 2) page.penDown = false;
  event.preventDefault();
  Finished(page.core.tv_pen(phase, x, y));
}

// One step a notch of the wheel: a notch is some 100 pixels or 3 lines of the browser's deltas.
function OnWheel(event) {
  event.preventDefault();
  if (!page.core || page.ended) return;
  const notch = [100, 3, 1][event.deltaMode] || 100;
  page.wheel += event.deltaY / notch;
  while (Math.abs(page.wheel) >= 1 && !page.ended) {
    const away = page.wheel < 0;
    page.wheel += away ? 1 : -1;
    Finished(page.core.tv_wheel(away ? 1 : -1));
  }
}

// The desktop's pad mapping: the D-pad and left stick as the arrows, A the action button,
// B LookBack, X auto-read, Y Space, Start the File menu, Back Escape.
const PadKeys = { 12: "Up", 13: "Down", 14: "Left", 15: "Right", 2: "A", 3: "Space", 8: "Escape" };
const PadEvents = { 0: "action", 1: "lookback", 9: "menu" };
function PollPads() {
  const held = new Map();
  for (const pad of navigator.getGamepads ? navigator.getGamepads() : []) {
    if (!pad) continue;
    pad.buttons.forEach((button, i) => {
      const name = PadKeys[i] || (PadEvents[i] && "event:" + PadEvents[i]);
      if (name && button.pressed) held.set(name, true);
    });
    const stick = pad.axes.length > 1 ? pad.axes[1] : 0;
    if (stick < -0.5) held.set("Up", true);
    if (stick > 0.5) held.set("Down", true);
  }
  for (const name of held.keys())
    if (!page.pressedPad.has(name)) name.startsWith("event:") ? PlayEvents(name.slice(6)) : Key(name, true);
  for (const name of page.pressedPad.keys())
    if (!held.has(name) && !name.startsWith("event:")) Key(name, false);
  page.pressedPad = held;
  requestAnimationFrame(PollPads);
}

function PlayEvents(list) {
  if (!page.core || page.ended) return;
  CallWithText(page.core.tv_events, list);
}

function Download(bytes, name, type) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

function SaveToFile() {
  Command("save");
  const bytes = page.wasi.readFile(page.savePath);
  if (bytes) Download(bytes, page.savePath.slice(page.savePath.lastIndexOf("/") + 1), "application/octet-stream");
}

// A save file's bytes put where the core loads from, and loaded (the story started again
// first when it has ended).
function LoadSaveBytes(bytes) {
  page.wasi.writeFile(page.savePath, bytes);
  Remember(bytes);
  if (page.ended && OpenStory() !== 0) return;
  Command("load");
}

function LoadFromFile(file) {
  file.arrayBuffer().then((buffer) => LoadSaveBytes(new Uint8Array(buffer)));
}

function ToggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen().catch(() => {});
}

function Screenshot() {
  page.canvas.toBlob((blob) => {
    if (blob) Download(blob, page.data.name + "-" + ++page.screenshots + ".png", "image/png");
  }, "image/png");
}

function Listen() {
  window.addEventListener("keydown", OnKey);
  window.addEventListener("keyup", OnKey);
  window.addEventListener("resize", Fit);
  page.canvas.addEventListener("pointerdown", (e) => OnPointer(e, 0));
  page.canvas.addEventListener("pointermove", (e) => OnPointer(e, 1));
  page.canvas.addEventListener("pointerup", (e) => OnPointer(e, 2));
  page.canvas.addEventListener("pointercancel", (e) => OnPointer(e, 2));
  page.canvas.addEventListener("wheel", OnWheel, { passive: false });
  page.canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  document.getElementById("save").addEventListener("click", SaveToFile);
  const chooser = document.getElementById("chooser");
  document.getElementById("load").addEventListener("click", () => chooser.click());
  chooser.addEventListener("change", () => { if (chooser.files[0]) LoadFromFile(chooser.files[0]); chooser.value = ""; });
  document.getElementById("full").addEventListener("click", ToggleFullScreen);
  document.getElementById("shot").addEventListener("click", Screenshot);
  requestAnimationFrame(PollPads);
}

// SHA-256 of the bytes, as hex.
function Sha256(bytes) {
  const k = new Uint32Array(64), h = new Uint32Array([0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19]);
  for (let i = 0, n = 2; i < 64; n++) {
    let prime = true;
    for (let d = 2; d * d <= n; d++) if (n % d === 0) { prime = false; break; }
    if (prime) k[i++] = (Math.cbrt(n) % 1) * 0x100000000;
  }
  const length = bytes.length, padded = new Uint8Array(((length + 8) >> 6) + 1 << 6);
  padded.set(bytes);
  padded[length] = 0x80;
  const view = new DataView(padded.buffer), w = new Uint32Array(64);
  view.setUint32(padded.length - 8, Math.floor(length / 0x20000000));
  view.setUint32(padded.length - 4, length << 3);
  const rotr = (x, n) => (x >>> n) | (x << (32 - n));
  for (let at = 0; at < padded.length; at += 64) {
    for (let i = 0; i < 16; i++) w[i] = view.getUint32(at + 4 * i);
    for (let i = 16; i < 64; i++) {
      const s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >>> 3);
      const s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >>> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    let [a, b, c, d, e, f, g, hh] = h;
    for (let i = 0; i < 64; i++) {
      const t1 = (hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i]) >>> 0;
      const t2 = ((rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c))) >>> 0;
      hh = g; g = f; f = e; e = (d + t1) >>> 0; d = c; c = b; b = a; a = (t1 + t2) >>> 0;
    }
    [a, b, c, d, e, f, g, hh].forEach((x, i) => { h[i] += x; });
  }
  return [...h].map((x) => x.toString(16).padStart(8, "0")).join("");
}

// The frame on the canvas as RGB rows, hashed: what the tests compare with the native frame.
function FrameHash() {
  const canvas = page.canvas;
  const rgba = canvas.getContext("2d", { willReadFrequently: true }).getImageData(0, 0, canvas.width, canvas.height).data;
  const rgb = new Uint8Array(canvas.width * canvas.height * 3);
  for (let i = 0, j = 0; j < rgba.length; i += 3, j += 4) {
    rgb[i] = rgba[j]; rgb[i + 1] = rgba[j + 1]; rgb[i + 2] = rgba[j + 2];
  }
  return canvas.width + "x" + canvas.height + ":" + Sha256(rgb);
}

// The figures' hook: each entry played alone, the calls' time in data-step-ms per entry.
function TimeEvents(events) {
  const entries = events.split(",").filter((e) => e);
  let spent = 0;
  for (const entry of entries) {
    const start = performance.now();
    PlayEvents(entry);
    spent += performance.now() - start;
  }
  document.body.dataset.stepMs = (spent / Math.max(1, entries.length)).toFixed(4);
}

// The test hooks besides ?events and &bare: &load=BASE64 loads those save bytes first, as
// "Load from file" does; &frames plays the events one by one and records the frame after
// each in data-frames; &dumpsave puts the save file's bytes (what "Save to file" downloads)
// in data-save; &time times the events (TimeEvents).
function PlayQuery(query) {
  const hashes = [], frames = query.has("frames");
  if (query.has("load")) {
    LoadSaveBytes(Bytes(query.get("load")));
    if (frames) hashes.push(FrameHash());
  }
  const events = query.get("events") || "";
  if (query.has("time")) return TimeEvents(events);
  if (!frames) {
    if (events) PlayEvents(events);
    return;
  }
  for (const entry of events.split(",").filter((e) => e)) {
    PlayEvents(entry);
    hashes.push(FrameHash());
  }
  document.body.dataset.frames = hashes.join(" ");
}

function Main() {
  const query = new URLSearchParams(location.search);
  page.bare = query.has("bare");
  page.scripted = query.has("events");
  if (page.bare) document.body.classList.add("bare");
  Fit();
  try {
    if (StartCore() === 0) PlayQuery(query);
    if (query.has("dumpsave")) {
      const bytes = page.wasi.readFile(page.savePath);
      document.body.dataset.save = bytes ? Base64(bytes) : "";
    }
  } catch (e) {
    if (!(e instanceof WasiExit)) { console.error("the player could not start: " + e); throw e; }
  } finally {
    document.body.dataset.consoleErrors = String(pageErrors.length);
    document.body.dataset.done = "1";
  }
  Listen();
}

Main();
