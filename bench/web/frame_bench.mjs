// The browser frame benchmark: the game's frame against a bare SDL2 + WebGL clear-and-swap page, in one
// headless Chromium, alternating (bare, game, bare, game) so that both see the same machine. Every
// animation-frame callback of the page is timed from the page's own clock (the emscripten main loop runs in
// them), and the intervals between frames give the frame rate the browser reached.
//
// Usage: node bench/web/frame_bench.mjs BUILD_WEB_DIR NODE_MODULES_PARENT [GAME_QUERY] [SECONDS]
//   GAME_QUERY defaults to level=5&stage=2&autoplay (the bot plays the stage); SECONDS per page, default 10.
import { execFileSync, spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const [buildDir, modulesParent, query = 'level=5&stage=2&autoplay', seconds = '10'] = process.argv.slice(2);
if (!buildDir || !modulesParent) {
  console.error('usage: frame_bench.mjs BUILD_WEB_DIR NODE_MODULES_PARENT [GAME_QUERY] [SECONDS]');
  process.exit(2);
}
const { chromium } = createRequire(join(modulesParent, 'package.json'))('playwright-core');
const chromiumPath = process.env.QS_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const here = dirname(fileURLToPath(import.meta.url));

const server = spawn('node', [join(here, '../../scripts/web/serve.mjs'), buildDir, '18490'], { stdio: ['ignore', 'pipe', 'inherit'] });
const base = await new Promise((resolve) => server.stdout.once('data', (d) => resolve(String(d).trim())));

// Installed before any page script: times each animation-frame callback.
const timer = () => {
  const raf = window.requestAnimationFrame.bind(window);
  window.qsFrames = { callbackMs: [], stamps: [] };
  window.requestAnimationFrame = (cb) => raf((t) => {
    const start = performance.now();
    cb(t);
    window.qsFrames.callbackMs.push(performance.now() - start);
    window.qsFrames.stamps.push(t);
  });
};

const browser = await chromium.launch({
  executablePath: chromiumPath,
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
         '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
const stat = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return { mean: s.reduce((a, b) => a + b, 0) / Math.max(1, s.length), median: at(0.5), p95: at(0.95), n: s.length };
};

async function measure(path, warmupMs) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  await context.addInitScript(timer);
  const page = await context.newPage();
  await page.goto(base + path);
  await page.waitForTimeout(warmupMs);
  await page.evaluate(() => { window.qsFrames.callbackMs = []; window.qsFrames.stamps = []; });
  await page.waitForTimeout(Number(seconds) * 1000);
  const frames = await page.evaluate(() => window.qsFrames);
  await context.close();
  const intervals = frames.stamps.slice(1).map((t, i) => t - frames.stamps[i]);
  return { callback: stat(frames.callbackMs), interval: stat(intervals) };
}

const rows = [];
const pages = [['bare', 'bench-web/bare.html', 2000], ['game', `web/?${query}`, 8000]];
for (let round = 1; round <= 2; ++round) {
  for (const [name, path, warmup] of pages) {
    const r = await measure(path, warmup);
    rows.push({ round, name, ...r });
    console.log(`${name} (round ${round}): frame callback mean ${r.callback.mean.toFixed(3)} ms, median ${r.callback.median.toFixed(3)} ms, ` +
                `p95 ${r.callback.p95.toFixed(3)} ms over ${r.callback.n} frames; ${(1000 / r.interval.mean).toFixed(1)} frames/s`);
  }
}
await browser.close();
server.kill();
for (let round = 1; round <= 2; ++round) {
  const bare = rows.find((r) => r.round === round && r.name === 'bare');
  const game = rows.find((r) => r.round === round && r.name === 'game');
  console.log(`round ${round}: the game's frame callback is ${(game.callback.mean / bare.callback.mean).toFixed(1)}x the bare page's ` +
              `(mean ${game.callback.mean.toFixed(2)} vs ${bare.callback.mean.toFixed(3)} ms); frame rate ${(1000 / game.interval.mean).toFixed(1)} vs ${(1000 / bare.interval.mean).toFixed(1)} /s`);
}
