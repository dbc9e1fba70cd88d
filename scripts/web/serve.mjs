#!/usr/bin/env node
// Serves the web build's folder on this machine's loopback address and prints the address.
// Usage: node scripts/web/serve.mjs DIR [PORT [GAME FLAGS...]]   (PORT taken: the next free one)
// The game's flags, when given, become the printed address's query (--level 3 -> ?level=3).
// Only files inside DIR are served, read-only; the server answers GET and HEAD alone.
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
  res.writeHead(200, {
    'Content-Type': types[extname(file)] ?? 'application/octet-stream',
    'Content-Length': statSync(file).size,
    'Cache-Control': 'no-cache',
  });
  if (req.method === 'HEAD') res.end();
  else createReadStream(file).pipe(res);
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
