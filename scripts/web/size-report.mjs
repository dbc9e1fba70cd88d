#!/usr/bin/env node
// The web build's download: each file raw and gzipped (level 9, as a server or an ad network would send it),
// the total, and what one self-contained HTML file carrying the same bytes as base64 would weigh.
// Usage: node scripts/web/size-report.mjs WEB_DIR
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

const dir = process.argv[2] ?? 'build-web/web';
const files = ['index.html', 'quickstep.js', 'quickstep.wasm', 'quickstep.data'];
const gz = (buf) => gzipSync(buf, { level: 9 }).length;
const mb = (n) => (n >= 1e6 ? (n / 1e6).toFixed(2) + ' MB' : (n / 1e3).toFixed(1) + ' kB');
const pad = (s, n) => String(s).padEnd(n);

let raw = 0, zipped = 0;
const lines = ['web build download (' + dir + ')', pad('file', 16) + pad('raw', 12) + 'gzip'];
const contents = {};
for (const name of files) {
  const buf = readFileSync(join(dir, name));
  contents[name] = buf;
  const z = gz(buf);
  raw += buf.length;
  zipped += z;
  lines.push(pad(name, 16) + pad(mb(buf.length), 12) + mb(z));
}
lines.push(pad('total', 16) + pad(mb(raw), 12) + mb(zipped));

// The single-file form: the page with the script inline and the wasm and data as base64 text in it.
const single = Buffer.concat([
  contents['index.html'],
  Buffer.from('<script>'), contents['quickstep.js'], Buffer.from('</script>'),
  Buffer.from('<script>var wasm="'), Buffer.from(contents['quickstep.wasm'].toString('base64')),
  Buffer.from('";var data="'), Buffer.from(contents['quickstep.data'].toString('base64')), Buffer.from('";</script>'),
]);
lines.push(pad('one HTML file', 16) + pad(mb(single.length), 12) + mb(gz(single)) + '  (the same bytes inline, base64)');
const cap = 5e6;
lines.push(zipped <= cap ? `under the 5 MB gzip cap of a playable ad by ${mb(cap - zipped)}`
                         : `OVER the 5 MB gzip cap of a playable ad by ${mb(zipped - cap)}`);
console.log(lines.join('\n'));
