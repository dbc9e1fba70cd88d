#!/usr/bin/env node
// Serves the web build's folder on this machine's loopback address and prints the address.
// Usage: node scripts/web/serve.mjs DIR [PORT [GAME FLAGS...]]   (PORT taken: the next free one)
// The game's flags, when given, become the printed address's query (--level 3 -> ?level=3).
// Only files inside DIR are served, read-only; the server answers GET and HEAD alone. A file's precompressed
// copy beside it (NAME.br, NAME.gz) is sent when the browser accepts it, with Content-Encoding; every answer
// carries an ETag and Last-Modified, so that a return visit revalidates (304) instead of downloading again.
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, join, resolve, sep } from 'node:path';

const root = resolve(process.argv[2] ?? '.');
const wantedPort = Number(process.argv[3] ?? 8080);
const query = new URLSearchParams();
for (let i = 4; i < process.argv.length; ++i) {
  const flag = process.argv[i];
  if (!flag.startsWith('--')) {
    console.error(`serve: ${flag}: the game's flags begin with --`);
    process.exit(2);
  }
  const next = process.argv[i + 1];
  const takesValue = next !== undefined && !next.startsWith('--');
  query.append(flag.slice(2), takesValue ? next : '');
  if (takesValue) ++i;
}
if (!Number.isInteger(wantedPort) || wantedPort < 1 || wantedPort > 65535) {
  console.error(`serve: ${process.argv[3]}: not a port number`);
  process.exit(2);
}
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

function fileFor(url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return null;
  }
  if (path.endsWith('/')) path += 'index.html';
  const file = resolve(join(root, path));
  if (file !== root && !file.startsWith(root + sep)) return null;
  try {
    return statSync(file).isFile() ? file : null;
  } catch {
    return null;
  }
}

// The copy to send: brotli, then gzip, when the browser takes it and the build wrote it; else the file.
function variantFor(file, acceptEncoding) {
  const accepted = new Set((acceptEncoding ?? '').split(',').map((part) => part.split(';')[0].trim()));
  for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (!accepted.has(encoding)) continue;
    try {
      const stat = statSync(file + suffix);
      if (stat.isFile()) return { path: file + suffix, stat, encoding };
    } catch { /* none written */ }
  }
  return { path: file, stat: statSync(file), encoding: null };
}

const server = createServer((req, res) => {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  const file = fileFor(req.url);
  if (!file) {
    res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    return;
  }
  const sent = variantFor(file, req.headers['accept-encoding']);
  const etag = `"${sent.stat.size.toString(36)}-${Math.floor(sent.stat.mtimeMs).toString(36)}${sent.encoding ? '-' + sent.encoding : ''}"`;
  const headers = {
    'Content-Type': types[extname(file)] ?? 'application/octet-stream',
    // The names carry no version: the browser revalidates each time (a 304 costs one round trip), and the
    // service worker's copy makes a return visit need none.
    'Cache-Control': 'no-cache',
    ETag: etag,
    'Last-Modified': new Date(sent.stat.mtimeMs).toUTCString(),
    Vary: 'Accept-Encoding',
  };
  if (sent.encoding) headers['Content-Encoding'] = sent.encoding;
  const match = req.headers['if-none-match'];
  if (match && match.split(',').map((t) => t.trim().replace(/^W\//, '')).includes(etag)) {
    res.writeHead(304, headers).end();
    return;
  }
  headers['Content-Length'] = sent.stat.size;
  res.writeHead(200, headers);
  if (req.method === 'HEAD') res.end();
  else createReadStream(sent.path).pipe(res);
});

let port = wantedPort;
server.on('error', (err) => {
  if (err.code === 'EADDRINUSE' && port < wantedPort + 20) {
    port += 1;
    server.listen(port, '127.0.0.1');
  } else {
    console.error(`serve: ${err.message}`);
    process.exit(1);
  }
});
server.on('listening', () => {
  const search = query.toString();
  console.log(`http://127.0.0.1:${server.address().port}/${search ? '?' + search : ''}`);
});
server.listen(port, '127.0.0.1');
