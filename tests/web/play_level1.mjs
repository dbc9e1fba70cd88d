// The browser test: the web build in Debian's Chromium, driven like a phone. It opens the page with touch
// emulation on a phone-sized viewport, swipes the start area, drags to dodge while bullets fly, taps to shoot,
// plays level 1 to its clear screen, reloads the page and finds the saved level and coins. A screenshot is
// taken at each step. Any step that does not happen fails the test (exit 1) with what the game last traced.
//
// Usage: node play_level1.mjs URL SHOTS_DIR NODE_MODULES_PARENT
//   The chromium on PATH is used, or $QS_CHROMIUM.
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';

const [baseUrl, shotsDir, modulesParent] = process.argv.slice(2);
if (!baseUrl || !shotsDir || !modulesParent) {
  console.error('usage: play_level1.mjs URL SHOTS_DIR NODE_MODULES_PARENT');
  process.exit(2);
}
const { chromium } = createRequire(join(modulesParent, 'package.json'))('playwright-core');
const chromiumPath = process.env.QS_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
mkdirSync(shotsDir, { recursive: true });

const viewport = { width: 390, height: 844 };
const traceKeys = 'scene,screen,level,stage,coins,alive,bullets,lean,safe_lean';
let trace = [];
let last = {};
let shotNumber = 0;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const lastLines = () => trace.slice(-3).map((t) => JSON.stringify(t)).join('\n  ');

class StepFailed extends Error {}
async function waitFor(what, predicate, timeoutMs) {
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    if (predicate(last)) return last;
    await sleep(40);
  }
  throw new StepFailed(`${what} did not happen within ${timeoutMs / 1000} s; the last trace lines:\n  ${lastLines()}`);
}

const browser = await chromium.launch({
  executablePath: chromiumPath,
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
         '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
let failed = null;
try {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const problems = [];
  page.on('console', (m) => {
    const text = m.text();
    if (text.startsWith('{')) {
      try {
        last = JSON.parse(text);
        trace.push(last);
        if (trace.length > 4000) trace = trace.slice(-2000);
      } catch { /* a log line that happens to start with a brace */ }
    } else if (m.type() === 'error') {
      problems.push(text);
    }
  });
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  const cdp = await context.newCDPSession(page);
  const touch = (type, x, y) =>
    cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  const shot = async (name) => {
    shotNumber += 1;
    await page.screenshot({ path: join(shotsDir, `${String(shotNumber).padStart(2, '0')}-${name}.png`) });
  };
  const step = (text) => console.log(`web test: ${text}`);
  const url = `${baseUrl}?trace=${traceKeys}`;

  // 1. The page loads and the game reaches its start screen.
  await page.goto(url);
  await waitFor('the start screen', (t) => t.screen === 'start', 60000);
  const hidden = await page.evaluate(() => document.getElementById('cover').classList.contains('hidden'));
  if (!hidden) throw new StepFailed('the loading cover is still over the game at the start screen');
  if (last.level !== 1) throw new StepFailed(`a new player starts at level ${last.level}, not 1`);
  await sleep(500);
  await shot('start');
  step(`start screen, level ${last.level}, ${last.coins} coins`);

  // 2. A swipe across the start area starts play.
  const startY = viewport.height * 0.72;
  await touch('touchStart', viewport.width * 0.3, startY);
  for (let i = 1; i <= 8; ++i) {
    await sleep(30);
    await touch('touchMove', viewport.width * (0.3 + 0.05 * i), startY);
  }
  await touch('touchEnd');
  await waitFor('play after the swipe on the start area', (t) => t.screen === 'play' || t.screen === 'shoot', 10000);
  await shot('play');
  step('play began');

  // 3. Level 1 to its clear screen: a drag while the first bullets fly (the body must lean with it), taps
  //    whenever the shoot control is up.
  let dodges = 0, biggestLean = 0, shootTaps = 0, dodgeShot = false, shootShot = false;
  const until = Date.now() + 180000;
  while (last.screen !== 'clear') {
    if (Date.now() > until) throw new StepFailed(`level 1 was not cleared within 180 s; the last trace lines:\n  ${lastLines()}`);
    if (last.screen === 'continue' || last.screen === 'gameover' || last.alive === false)
      throw new StepFailed(`the player was hit (screen ${last.screen}); the last trace lines:\n  ${lastLines()}`);
    if (last.safe_lean !== null && last.safe_lean !== undefined) {
      // The dodge is on: the finger goes down and drags the body toward the lean the best-move ghost would
      // show (about 4 CSS pixels a degree), until the dodge ends.
      dodges += 1;
      let x = viewport.width * 0.5;
      const y = viewport.height * 0.6;
      await touch('touchStart', x, y);
      while (last.safe_lean !== null && last.safe_lean !== undefined && last.alive !== false) {
        const off = last.safe_lean - (last.lean ?? 0);
        x = Math.min(viewport.width - 1, Math.max(0, x + Math.max(-24, Math.min(24, off * 2))));
        await touch('touchMove', x, y);
        biggestLean = Math.max(biggestLean, Math.abs(last.lean ?? 0));
        if (!dodgeShot && Math.abs(last.lean ?? 0) > 15) {
          await shot('dodge');
          dodgeShot = true;
        }
        await sleep(30);
      }
      await touch('touchEnd');
      step(`dodge in stage ${last.stage}: lean reached ${biggestLean}`);
    } else if (last.screen === 'shoot') {
      if (!shootShot) {
        await shot('shoot');
        shootShot = true;
      }
      await touch('touchStart', viewport.width * 0.5, viewport.height * 0.5);
      await sleep(50);
      await touch('touchEnd');
      shootTaps += 1;
      await sleep(200);
    } else {
      await sleep(40);
    }
  }
  if (dodges === 0) throw new StepFailed('no bullets flew in level 1: there was nothing to dodge');
  if (biggestLean < 5) throw new StepFailed(`the drag did not lean the body (largest lean ${biggestLean})`);
  if (shootTaps === 0) throw new StepFailed('level 1 was cleared without a shot');
  // The clear screen counts its bonus into the coins: wait until they hold still.
  let coins = last.coins, stillSince = Date.now();
  const settleBy = Date.now() + 20000;
  while (Date.now() - stillSince < 2000 && Date.now() < settleBy) {
    await sleep(100);
    if (last.coins !== coins) {
      coins = last.coins;
      stillSince = Date.now();
    }
  }
  await shot('clear');
  const cleared = { ...last };
  step(`clear screen: level ${cleared.level}, ${cleared.coins} coins (${dodges} dodges, ${shootTaps} taps)`);

  // 4. A reload finds the progress: the next level and the coins.
  await page.waitForTimeout(500);  // IndexedDB writes are asynchronous
  trace = [];
  last = {};
  await page.reload();
  await waitFor('the game after the reload', (t) => t.screen === 'start' || t.scene === 'Room', 60000);
  await sleep(800);
  await shot('reloaded');
  step(`after the reload: scene ${last.scene}, ${last.coins} coins`);
  if (last.coins !== cleared.coins)
    throw new StepFailed(`the reload shows ${last.coins} coins; level 1 ended with ${cleared.coins}`);
  if (last.scene === 'Room') {
    // A returning player lands in the room: its play button leads to the next level.
    await touch('touchStart', viewport.width * 0.5, viewport.height * 0.89);
    await sleep(60);
    await touch('touchEnd');
    await waitFor('the start screen from the room', (t) => t.screen === 'start', 20000);
    await sleep(800);
    await shot('next-level');
  }
  step(`next level: ${last.level}, ${last.coins} coins`);
  if (last.level !== cleared.level || !(last.level >= 2))
    throw new StepFailed(`the game goes on at level ${last.level} after the reload; level 1 ended at level ${cleared.level}`);
  if (!(last.coins > 0) || last.coins !== cleared.coins)
    throw new StepFailed(`the next level starts with ${last.coins} coins; level 1 ended with ${cleared.coins}`);
  if (problems.length) throw new StepFailed('the page reported errors:\n  ' + problems.slice(0, 5).join('\n  '));
  step('passed');
} catch (e) {
  failed = e;
} finally {
  await browser.close();
}
if (failed) {
  console.error(`web test FAILED: ${failed instanceof StepFailed ? failed.message : failed.stack}`);
  process.exit(1);
}
