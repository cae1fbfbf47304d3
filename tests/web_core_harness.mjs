// Runs the player's WebAssembly core under node's WASI, as the page does, and keeps the
// frame after each step. Usage:
//   node web_core_harness.mjs CORE.wasm ROOT ARGS OUT STEP...
// ROOT becomes the core's "/" (it holds story/ and tavolin/text.dat); ARGS are tv_open's
// words separated by "\n"; each STEP is an event list for tv_events, and the frame after
// it is written to OUT/N.rgb (N from 0, RGB rows top first). Prints one line of JSON:
// what each call returned, the frame sizes, how often the page was told the end, the
// titles set, and the story's fingerprint and save path.
import fs from 'node:fs';
import { WASI } from 'node:wasi';

const [corePath, root, args, out, ...steps] = process.argv.slice(2);
const wasi = new WASI({ version: 'preview1', args: ['tavolin'], env: {}, preopens: { '/': root } });
let memory = null;
let frame = null;
const report = { open: null, steps: [], sizes: [], ended: 0, titles: [], fingerprint: '', savePath: '' };
const text = (ptr, len) => Buffer.from(new Uint8Array(memory.buffer, ptr, len)).toString('utf8');
const page = {
  present_rgba(ptr, width, height) {
    const rgba = new Uint8Array(memory.buffer, ptr, width * height * 4), rgb = Buffer.alloc(width * height * 3);
    for (let i = 0, j = 0; j < rgba.length; i += 3, j += 4) rgb.set(rgba.subarray(j, j + 3), i);
    frame = { width, height, rgb };
  },
  start_timer() {},
  stop_timer() {},
  set_title(ptr, len) { report.titles.push(text(ptr, len)); },
  bring_to_front() {},
  ended() { report.ended += 1; },
};
const { instance } = await WebAssembly.instantiate(fs.readFileSync(corePath),
  { wasi_snapshot_preview1: wasi.wasiImport, tavolin: page });
memory = instance.exports.memory;
wasi.initialize(instance);
const core = instance.exports;

function call(name, words) {
  const bytes = Buffer.from(words, 'utf8');
  const ptr = core.tv_alloc(bytes.length);
  new Uint8Array(memory.buffer, ptr, bytes.length).set(bytes);
  const result = core[name](ptr, bytes.length);
  core.tv_free(ptr);
  return result;
}

function answer(name) {
  const ptr = core.tv_alloc(256);
  const length = core[name](ptr, 256);
  const result = text(ptr, Math.min(length, 256));
  core.tv_free(ptr);
  return result;
}

report.open = call('tv_open', args);
report.fingerprint = answer('tv_fingerprint');
report.savePath = answer('tv_save_path');
steps.forEach((step, n) => {
  report.steps.push(call('tv_events', step));
  report.sizes.push(frame ? [frame.width, frame.height] : null);
  if (frame) fs.writeFileSync(`${out}/${n}.rgb`, frame.rgb);
});
console.log(JSON.stringify(report));
