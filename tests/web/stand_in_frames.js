// The stand-in core's frame after N steps: "WxH:sha256" of its RGB rows as the page hashes
// them, and with a file name, the rows themselves written there.
"use strict";
const crypto = require("crypto");
const fs = require("fs");
const Width = 200, Height = 150, steps = Number(process.argv[2]);
const rgb = Buffer.alloc(Width * Height * 3);
for (let y = 0; y < Height; y++)
  for (let x = 0; x < Width; x++) {
    const p = (y * Width + x) * 3;
    rgb[p] = (x + steps * 40) & 255;
    rgb[p + 1] = (y * 2 + steps * 7) & 255;
    rgb[p + 2] = (x ^ y ^ steps) & 255;
  }
if (process.argv[3]) fs.writeFileSync(process.argv[3], rgb);
console.log(Width + "x" + Height + ":" + crypto.createHash("sha256").update(rgb).digest("hex"));
