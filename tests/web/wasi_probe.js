// Runs the probe built for wasm32-wasi over the page's shim; its standard output is printed
// as it is, then what the shim reported: the lines of standard error and each file written.
"use strict";
const fs = require("fs");
const { MemoryWasi } = require(process.argv[2]);
const written = [], errors = [];
const wasi = new MemoryWasi({
  onOutput: (fd, line) => (fd === 1 ? console.log(line) : errors.push(line)),
  onFileWritten: (path, bytes) => written.push(path + " " + bytes.length),
});
WebAssembly.instantiate(fs.readFileSync(process.argv[3]), { wasi_snapshot_preview1: wasi.imports() })
  .then(({ instance }) => {
    wasi.start(instance);
    instance.exports._initialize();
    instance.exports.probe();
    console.log("--- shim");
    for (const line of errors) console.log("stderr: " + line);
    for (const line of written) console.log("written: " + line);
    const kept = wasi.readFile("/area/big.bin");
    console.log("big.bin kept " + (kept ? kept.length : "nothing"));
  });
