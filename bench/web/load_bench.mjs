// The browser load benchmark: how long a phone on a slow network (1.6 Mbps down, 750 kbps up, 150 ms of
// latency: Chromium's network emulation) waits for the game's first frame and for its start screen, on a first
// visit (an empty profile) and on a return visit (the same profile: the service worker's copy). Each visit is
// timed from the navigation; the server is scripts/web/serve.mjs (precompressed files, validators).
//
// Usage: node bench/web/load_bench.mjs BUILD_WEB_DIR NODE_MODULES_PARENT [ROUNDS]   (ROUNDS default 2)
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const [buildDir, modulesParent, rounds = '2'] = process.argv.slice(2);
if (!buildDir || !modulesParent) {
  console.error('usage: load_bench.mjs BUILD_WEB_DIR NODE_MODULES_PARENT [ROUNDS]');
  process.exit(2);
}
const { chromium } = createRequire(join(modulesParent, 'package.json'))('playwright-core');
const executablePath = process.env.QS_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const here = dirname(fileURLToPath(import.meta.url));
const server = spawn('node', [join(here, '../../scripts/web/serve.mjs'), join(buildDir, 'web'), '18491'], { stdio: ['ignore', 'pipe', 'inherit'] });
const base = await new Promise((resolve) => server.stdout.once('data', (d) => resolve(String(d).trim())));
const network = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };

// One visit: seconds from the navigation to the first traced frame and to the start screen, and the bytes
// that came over the network.
async function visit(context) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', network);
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  const marks = {};
  const t0 = Date.now();
  page.on('console', (m) => {
    const text = m.text();
    if (!text.startsWith('{')) return;
    const t = JSON.parse(text);
    marks.frame ??= (Date.now() - t0) / 1000;
    if (t.screen === 'start' || t.scene === 'Room') marks.start ??= (Date.now() - t0) / 1000;  // a returning player starts in the room
  });
  await page.goto(`${base}?trace=scene,screen`);
  const until = Date.now() + 120000;
  while (marks.start === undefined && Date.now() < until) await new Promise((r) => setTimeout(r, 20));
  // The service worker's own copies, on the first visit, come after the start screen and are not counted.
  await page.close();
  return { ...marks, bytes };
}

const results = { first: [], back: [] };
for (let i = 0; i < Number(rounds); ++i) {
  const profile = mkdtempSync(join(tmpdir(), 'quickstep-load-bench-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run'],
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
  results.first.push(await visit(context));
  // Let the service worker finish its copies before the return visit.
  const page = await context.newPage();
  await page.goto(`${base}sw.js`);
  await page.evaluate(async () => {
    for (let i = 0; i < 300; ++i) {
      const names = await caches.keys();
      if (names.length && (await (await caches.open(names[0])).keys()).length >= 5) return;
      await new Promise((r) => setTimeout(r, 100));
    }
  });
  await page.close();
  results.back.push(await visit(context));
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}
server.kill();
const fmt = (v) => (v === undefined ? 'never' : v.toFixed(2) + ' s');
console.log('load on 1.6 Mbps, 150 ms (first frame, start screen or room, bytes over the network)');
for (const [name, list] of [['first visit', results.first], ['return visit', results.back]])
  for (const r of list) console.log(`${name.padEnd(13)} ${fmt(r.frame).padEnd(9)} ${fmt(r.start).padEnd(9)} ${(r.bytes / 1e3).toFixed(0)} kB`);
