#!/usr/bin/env node
// Finishes the web build's folder after every link: index.html with its scripts inline (one request fewer before
// the downloads begin) and the build's version and file sizes (for the loading bar); the web app manifest and
// its icons; the service worker that keeps this version for offline play; and a .br and a .gz beside every
// file that compresses, for a server that sends them as they are.
// Usage: node scripts/web/finish-page.mjs PAGE_SOURCE_DIR WEB_DIR CONTENT_DIR
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync, readdirSync, unlinkSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

import { drawIcons } from './icons.mjs';

const [source, out, content] = process.argv.slice(2);
if (!content) {
  console.error('usage: finish-page.mjs PAGE_SOURCE_DIR WEB_DIR CONTENT_DIR');
  process.exit(2);
}
const game = ['quickstep.js', 'quickstep.wasm', 'quickstep.data'];
const sizes = {};
const digest = createHash('sha256');
for (const name of game) {
  const bytes = readFileSync(join(out, name));
  sizes[name] = bytes.length;
  digest.update(name).update(bytes);
}

const icons = drawIcons(content);
for (const [name, png] of Object.entries(icons)) writeFileSync(join(out, name), png);
const manifest = {
  name: 'Quickstep Arena',
  short_name: 'Quickstep',
  id: './',
  start_url: './',
  scope: './',
  display: 'fullscreen',
  display_override: ['fullscreen', 'standalone'],
  orientation: 'portrait',
  background_color: '#1b2233',
  theme_color: '#1b2233',
  icons: [
    { src: 'icon-192.png', sizes: '192x192', type: 'image/png', purpose: 'any' },
    { src: 'icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'any' },
    { src: 'icon-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
  ],
};
writeFileSync(join(out, 'manifest.webmanifest'), JSON.stringify(manifest, null, 2) + '\n');
digest.update(readFileSync(join(source, 'index.html'))).update(readFileSync(join(source, 'sw.js')));
for (const name of ['page.js', 'owner.js']) digest.update(readFileSync(join(source, name)));
const version = digest.digest('hex').slice(0, 12);

// Scripts marked data-inline are put into the page.
let page = readFileSync(join(source, 'index.html'), 'utf8');
page = page.replace(/<script src="([\w.-]+)" data-inline><\/script>/g,
                    (_, name) => `<script>\n${readFileSync(join(source, name), 'utf8').replaceAll('</script', '<\\/script')}</script>`);
const buildInfo = JSON.stringify({ version, sizes });
if (!page.includes('window.qsBuild = null;')) throw new Error('index.html has no window.qsBuild placeholder');
page = page.replace('window.qsBuild = null;', `window.qsBuild = ${buildInfo};`);
writeFileSync(join(out, 'index.html'), page);

const offline = ['./', ...game, 'manifest.webmanifest', ...Object.keys(icons)];
const worker = readFileSync(join(source, 'sw.js'), 'utf8').replace('@VERSION@', version).replace('@FILES@', JSON.stringify(offline));
writeFileSync(join(out, 'sw.js'), worker);

// The compressed copies, made anew (a stale .br beside a new file would be served in its place).
const compress = ['index.html', ...game, 'manifest.webmanifest', 'sw.js'];
for (const name of readdirSync(out)) if (/\.(br|gz)$/.test(name)) unlinkSync(join(out, name));
for (const name of compress) {
  const bytes = readFileSync(join(out, name));
  writeFileSync(join(out, name + '.br'), brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }));
  writeFileSync(join(out, name + '.gz'), gzipSync(bytes, { level: 9 }));
}
console.log(`web page finished: version ${version}, ${Object.keys(icons).length} icons, ${compress.length} files precompressed`);
