// Packs the playable ad into one self-contained HTML file: the shell with the game's code, data and fonts
// inside (gzip in base64, unpacked by the browser's DecompressionStream) and the store addresses from content.
// Prints what the file weighs and fails when it is over the budget.
// Usage: node pack.mjs BUILD_DIR SHELL_HTML CONTENT_DIR OUT_HTML
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync, constants } from 'node:zlib';

// The strictest ad network takes 3 MB; the ad stays well under it.
export const BudgetBytes = 2 * 1000 * 1000;

const [buildDir, shellPath, contentDir, outPath] = process.argv.slice(2);
if (!outPath) {
  console.error('usage: node pack.mjs BUILD_DIR SHELL_HTML CONTENT_DIR OUT_HTML');
  process.exit(2);
}

function fail(message) {
  console.error(`playable: ${message}`);
  process.exit(1);
}

// The same rule as the game's own: an http(s) address of bounded length, with no spaces or control characters.
function checkedUrl(settings, field) {
  const url = settings[field];
  if (typeof url !== 'string' || url.length > 2048 || !/^https?:\/\/[^/\s]/.test(url) || /[\x00-\x20\x7f]/.test(url))
    fail(`StoreSettings: ${field} ${JSON.stringify(url)} is not an http(s) address`);
  return url;
}

let store;
try {
  store = JSON.parse(readFileSync(join(contentDir, 'StoreSettings.json'), 'utf8'));
} catch (e) {
  fail(`StoreSettings.json cannot be read: ${e.message}`);
}
const storeUrls = { android: checkedUrl(store, 'storeUrl'), ios: checkedUrl(store, 'iosStoreUrl') };

const parts = [
  { name: 'game.js', key: 'GAME_JS' },
  { name: 'game.wasm', key: 'GAME_WASM' },
  { name: 'game.data', key: 'GAME_DATA' },
];
let html = readFileSync(shellPath, 'utf8');
const shellBytes = Buffer.byteLength(html);
for (const part of parts) {
  const raw = readFileSync(join(buildDir, part.name));
  const packed = gzipSync(raw, { level: constants.Z_BEST_COMPRESSION, memLevel: 9 }).toString('base64');
  Object.assign(part, { raw: raw.length, packed: packed.length });
  const marker = `{{${part.key}}}`;
  if (!html.includes(marker)) fail(`the shell has no ${marker}`);
  html = html.replace(marker, () => packed);
}
// Inside a script element: no "</script>" may come out of an address.
html = html.replace('{{STORE_URLS}}', () => JSON.stringify(storeUrls).replace(/</g, '\\u003c'));

const size = Buffer.byteLength(html);
const kB = (n) => `${(n / 1000).toFixed(0)} kB`;
const MB = (n) => `${(n / 1e6).toFixed(2)} MB`;
console.log('playable ad        inside (gzip+base64)   unpacked');
for (const p of parts) console.log(`  ${p.name.padEnd(16)} ${kB(p.packed).padStart(10)}   ${kB(p.raw).padStart(18)}`);
console.log(`  ${'shell'.padEnd(16)} ${kB(shellBytes).padStart(10)}`);
console.log(`playable.html: ${MB(size)} raw (${size} bytes; budget ${MB(BudgetBytes)}) -> ${outPath}`);
if (size > BudgetBytes) {
  rmSync(outPath, { force: true });  // no ad over the budget is left behind for a later step to ship
  fail(`playable.html would be ${MB(size)}, over the budget of ${MB(BudgetBytes)}`);
}
writeFileSync(outPath, html);
