// The ad's host for the browser test, on a loopback port: a publisher's page at http://127.0.0.1:PORT/ that
// shows the ad in a sandboxed iframe from another site (http://localhost:PORT/), the ad's markup with the
// mraid.js test double before it, as a host injects it, and the ad as a plain page (/plain.html).
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

// The ad pages: /ad.html (the host is ready and the ad on screen once its markup is in), /ad-held.html (the
// host waits for the test), /plain.html (no host at all).
export async function startHost(adHtmlPath) {
  const ad = readFileSync(adHtmlPath, 'utf8');
  const stub = readFileSync(join(here, 'mraid-stub.js'), 'utf8');
  const withHost = (readyOnLoad) =>
    `<script>window.mraidHostReadyOnLoad = ${readyOnLoad};\n${stub}</script>\n` + ad;
  const pages = {
    '/ad.html': withHost(true),
    '/ad-held.html': withHost(false),
    '/plain.html': ad,
  };
  const server = createServer((req, res) => {
    const path = new URL(req.url, 'http://host').pathname;
    if (path === '/') {
      const query = new URL(req.url, 'http://host').searchParams;
      const src = `http://localhost:${server.address().port}/${query.get('ad') || 'ad.html'}${query.get('q') ? '?' + query.get('q') : ''}`;
      res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
      res.end('<!doctype html><html><head><meta name="viewport" content="width=device-width, initial-scale=1">' +
        '<style>html,body{margin:0;height:100%;overflow:hidden}iframe{border:0;width:100%;height:100%;display:block}</style>' +
        `</head><body><iframe id="ad" sandbox="allow-scripts" src="${src}"></iframe></body></html>`);
      return;
    }
    if (pages[path] !== undefined) {
      res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
      res.end(pages[path]);
      return;
    }
    res.writeHead(404);
    res.end();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const port = server.address().port;
  return {
    port,
    // The publisher's page with the ad of that page in its iframe; query goes to the ad (its flags).
    publisherUrl: (adPage, query = '') => `http://127.0.0.1:${port}/?ad=${adPage}&q=${encodeURIComponent(query)}`,
    plainUrl: (query = '') => `http://127.0.0.1:${port}/plain.html${query ? '?' + query : ''}`,
    // The documents of the test itself; any other request is the ad's.
    isOwn: (url) => {
      const u = new URL(url);
      if (u.port !== String(port)) return false;
      if (u.hostname === '127.0.0.1') return u.pathname === '/' || u.pathname === '/plain.html';
      return u.hostname === 'localhost' && (u.pathname === '/ad.html' || u.pathname === '/ad-held.html');
    },
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
