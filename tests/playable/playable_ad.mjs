// The playable ad checked the way an ad network's validator checks it: playable.html in Debian's Chromium, with
// every network request refused, in a sandboxed iframe of another site under a test double of mraid.js (or as a
// plain page with no host), on a phone-sized touch screen. A table of cases, each run against one of a few
// sessions of the ad; every case is reported, and any that fails fails the test.
//
// Usage: node playable_ad.mjs PLAYABLE_HTML SHOTS_DIR NODE_MODULES_PARENT   (chromium on PATH, or $QS_CHROMIUM)
import { readFileSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { GamePage, StepFailed, launchBrowser, sleep, viewport } from '../web/GamePage.mjs';
import { startHost } from './host.mjs';

const [htmlPath, shotsDir, modulesParent] = process.argv.slice(2);
if (!htmlPath || !shotsDir || !modulesParent) {
  console.error('usage: playable_ad.mjs PLAYABLE_HTML SHOTS_DIR NODE_MODULES_PARENT');
  process.exit(2);
}
const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const store = JSON.parse(readFileSync(join(root, 'content', 'StoreSettings.json'), 'utf8'));
const BudgetBytes = 2 * 1000 * 1000;
const FirstFrameMs = 2000;
const traceKeys = 'scene,screen,stage,alive,coins,lean,safe_lean';
const say = (text) => console.log(`playable ad: ${text}`);

// Installed in every frame before its scripts: window.open recorded instead of opened.
function recordWindowOpen() {
  window.qsOpened = [];
  window.open = (url) => { window.qsOpened.push({ url: String(url), t: performance.now() }); return null; };
}
function pretendIphone() {
  Object.defineProperty(navigator, 'userAgent', {
    get: () => 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile/15E148',
  });
}

// One run of the ad: the browser page, the ad's frame, and every request the ad made (each one refused).
class AdSession {
  static async open(browser, host, name, url, { iphone = false } = {}) {
    const initScript = iphone ? `(${recordWindowOpen})(); (${pretendIphone})();` : `(${recordWindowOpen})();`;
    const game = await GamePage.open(browser, shotsDir, `${name}-`, initScript);
    const session = new AdSession(game, host);
    await game.context.route('**/*', (route) => {
      const u = route.request().url();
      if (host.isOwn(u)) return route.continue();
      session.requests.push(u);
      return route.abort('blockedbyclient');
    });
    game.page.on('request', (r) => {
      const u = r.url();
      if (!host.isOwn(u) && !u.startsWith('data:') && !session.requests.includes(u)) session.requests.push(u);
    });
    await game.page.goto(url);
    session.frame = await session.findFrame();
    return session;
  }

  constructor(game, host) {
    Object.assign(this, { game, host, requests: [] });
  }

  async findFrame() {
    for (let i = 0; i < 100; ++i) {
      const f = this.game.page.frames().find((fr) => /\/(ad|ad-held|plain)\.html/.test(fr.url()));
      if (f) return f;
      await sleep(50);
    }
    throw new StepFailed('the ad\'s frame did not load');
  }

  ad() { return this.frame.evaluate(() => ({ ...window.qsAd })); }
  frames() { return this.frame.evaluate(() => (window.Module && Module._qs_playable_frames ? Module._qs_playable_frames() : 0)); }
  audio() { return this.frame.evaluate(() => ({ ...window.qsAudio })); }
  audioState() { return this.frame.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none')); }
  hostDoes(call, ...args) { return this.frame.evaluate(([c, a]) => window.mraidHost[c](...a), [call, args]); }
  mraidOpens() { return this.frame.evaluate(() => window.mraidHost.calls.filter((c) => c.name === 'open')); }
  windowOpens() { return this.frame.evaluate(() => window.qsOpened); }

  async waitAd(what, predicate, timeoutMs) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      const a = await this.ad();
      if (predicate(a)) return a;
      if (Date.now() > until) throw new StepFailed(`${what} did not happen within ${timeoutMs / 1000} s (ad state ${JSON.stringify(a)})`);
      await sleep(40);
    }
  }

  // The middle of an element of the ad, in the page's CSS pixels.
  async centre(selector) {
    const box = await this.frame.locator(selector).boundingBox();
    if (!box) throw new StepFailed(`the ad shows no ${selector}`);
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  }

  async tapElement(selector) {
    const c = await this.centre(selector);
    await this.game.tap(c.x, c.y);
  }

  // Plays until the end card: a swipe on each start screen, a drag toward the safe lean while the dodge is on
  // (or no lean at all, to lose), taps while the shoot control is up. Returns what it did.
  async playToEndCard({ dodge, shots = {} }) {
    const g = this.game;
    const did = { dodges: 0, taps: 0, swipes: 0, biggestLean: 0 };
    const until = Date.now() + 120000;
    const dodging = () => g.last.safe_lean !== null && g.last.safe_lean !== undefined && g.last.alive !== false;
    for (;;) {
      const ad = await this.ad();
      if (ad.ended) return { ...did, ended: ad.ended };
      if (Date.now() > until) throw new StepFailed(`no end card within 120 s; the last trace lines:\n  ${g.lastLines()}`);
      if (g.last.screen === 'start') {
        await g.swipeStart();
        did.swipes += 1;
        try {
          await g.waitFor('play after the swipe', (t) => t.screen !== 'start', 10000);
        } catch (e) {
          throw new StepFailed(`${e.message}\n  (ad state ${JSON.stringify(await this.ad())}, ${await this.frames()} frames)`);
        }
      } else if (dodge && dodging()) {
        did.dodges += 1;
        let x = viewport.width * 0.5;
        const y = viewport.height * 0.6;
        await g.touch('touchStart', x, y);
        while (dodging()) {
          const off = g.last.safe_lean - (g.last.lean ?? 0);
          x = Math.min(viewport.width - 1, Math.max(0, x + Math.max(-24, Math.min(24, off * 2))));
          await g.touch('touchMove', x, y);
          did.biggestLean = Math.max(did.biggestLean, Math.abs(g.last.lean ?? 0));
          if (shots.dodge && Math.abs(g.last.lean ?? 0) > 15) {
            await g.shot(shots.dodge);
            shots.dodge = null;
          }
          await sleep(30);
        }
        await g.touch('touchEnd');
      } else if (g.last.screen === 'shoot') {
        await g.tap(viewport.width * 0.5, viewport.height * 0.5);
        did.taps += 1;
        await sleep(200);
      } else {
        await sleep(40);
      }
    }
  }

  close() { return this.game.close(); }
}

// ---- the cases ----
const results = [];
function check(name, pass, detail) {
  results.push({ name, pass: !!pass, detail });
  console.log(`${pass ? 'PASS' : 'FAIL'}  ${name}: ${detail}`);
}
async function attempt(name, body) {
  try {
    await body();
  } catch (e) {
    check(name, false, e instanceof StepFailed ? e.message : e.stack);
  }
}

const size = statSync(htmlPath).size;
check('size <= 2 MB', size <= BudgetBytes, `${(size / 1e6).toFixed(2)} MB (${size} bytes)`);

const host = await startHost(htmlPath);
const browser = await launchBrowser(modulesParent);
try {
  // 1. The usual host: ready and on screen at once. Played by touch to the end card, then INSTALL.
  await attempt('plays to the end card by touch', async () => {
    const t0 = performance.now();
    const s = await AdSession.open(browser, host, 'host', host.publisherUrl('ad.html', `trace=${traceKeys}`));
    try {
      const first = await s.waitAd('the first frame', (a) => a.firstFrameAt > 0, 30000);
      const ms = first.firstFrameAt - first.readyAt;
      check('first frame within 2 s of ready', ms <= FirstFrameMs, `${ms.toFixed(0)} ms from ready to the first frame`);
      await s.game.waitFor('the start screen', (t) => t.screen === 'start', 20000);
      await sleep(600);
      await s.game.shot('start');
      await sleep(1500);
      const beforeTouch = await s.audio();
      check('no audio before the first touch', beforeTouch.loud === 0,
        `${beforeTouch.loud} of ${beforeTouch.buffers} sound buffers had sound in them in the ${
          ((performance.now() - t0) / 1000).toFixed(1)} s before the first touch`);

      // A first touch above the start area (it starts nothing): the music comes on.
      await s.game.tap(viewport.width * 0.5, viewport.height * 0.12);
      await sleep(1000);
      const touched = await s.audio();
      check('sound once touched', touched.loud > 0, `${touched.loud} sound buffers with sound in the second after the touch`);

      // Not viewable: the frames and the sound stop; viewable again, they go on.
      await s.hostDoes('setViewable', false);
      await sleep(300);
      const f1 = await s.frames(), a1 = await s.audio();
      await sleep(1000);
      const f2 = await s.frames(), a2 = await s.audio();
      const pausedSound = await s.audioState();
      const pausedAd = await s.ad();
      await s.hostDoes('setViewable', true);
      await sleep(500);
      const f3 = await s.frames();
      check('paused while not viewable', f2 === f1 && a2.loud === a1.loud && pausedSound !== 'running' && !pausedAd.running && f3 > f2,
        `frames ${f1} -> ${f2} and sound buffers with sound ${a1.loud} -> ${a2.loud} in 1 s off screen (audio ${pausedSound}); ` +
        `${f3 - f2} frames in the half second after coming back`);

      // The host's volume at 0: silent; up again: the sound is back.
      await s.hostDoes('setVolume', 0);
      await sleep(300);
      const v1 = await s.audio();
      await sleep(1000);
      const v2 = await s.audio();
      await s.hostDoes('setVolume', 60);
      await sleep(1000);
      const v3 = await s.audio();
      check('follows audioVolumeChange', v2.loud === v1.loud && v3.loud > v2.loud,
        `${v2.loud - v1.loud} buffers with sound in 1 s at volume 0, ${v3.loud - v2.loud} in 1 s at 60`);

      const shots = { dodge: 'play' };
      const did = await s.playToEndCard({ dodge: true, shots });
      await sleep(700);
      check('plays to the end card by touch', did.ended === 'cleared' && did.dodges > 0 && did.taps > 0 && did.biggestLean > 5,
        `end card after a ${did.ended} level: ${did.swipes} swipes, ${did.dodges} dodges (largest lean ${did.biggestLean}), ` +
        `${did.taps} shooting taps`);

      // No click-through by itself; mraid.open with the store's address on a tap on INSTALL.
      await sleep(1500);
      const before = await s.mraidOpens();
      await s.tapElement('#install');
      await sleep(300);
      const after = await s.mraidOpens();
      const opened = after.map((c) => c.args[0]);
      const windowOpened = await s.windowOpens();
      check('mraid.open with the store URL only after a tap on INSTALL',
        before.length === 0 && after.length === 1 && opened[0] === store.storeUrl && windowOpened.length === 0,
        `${before.length} calls before the tap, then ${JSON.stringify(opened)}; window.open ${windowOpened.length} times`);
      await s.game.shot('endcard');
      check('0 requests to any address', s.requests.length === 0,
        s.requests.length ? `refused: ${s.requests.slice(0, 5).join(', ')}` : 'none made');
      const problems = s.game.problems.filter((p) => !/blockedbyclient/i.test(p));
      if (problems.length) check('no page errors', false, problems.slice(0, 5).join(' | '));
    } finally {
      await s.close();
    }
  });

  // 2. A host that takes its time: nothing runs before ready, nor while the ad is not yet on screen.
  await attempt('waits for ready and viewable', async () => {
    const s = await AdSession.open(browser, host, 'held', host.publisherUrl('ad-held.html'));
    try {
      await s.waitAd('the game unpacked', (a) => a.runtime, 30000);
      await sleep(1000);
      const beforeReady = await s.frames();
      await s.hostDoes('ready', false);
      await sleep(1000);
      const hidden = await s.frames();
      await s.hostDoes('setViewable', true);
      const shown = await s.waitAd('the first frame once viewable', (a) => a.firstFrameAt > 0, 5000);
      check('waits for ready and viewable', beforeReady === 0 && hidden === 0 && shown.firstFrameAt >= shown.readyAt,
        `${beforeReady} frames before ready, ${hidden} while ready but not viewable, the first once viewable`);
    } finally {
      await s.close();
    }
  });

  // 3. No host (a plain page), an iPhone: a death ends on the end card, "try again" replays once, and INSTALL
  //    opens the App Store's address through window.open.
  await attempt('a death ends on the end card; try again once', async () => {
    const s = await AdSession.open(browser, host, 'plain', host.plainUrl(`trace=${traceKeys}`), { iphone: true });
    try {
      await s.waitAd('the first frame without a host', (a) => a.firstFrameAt > 0, 30000);
      await s.game.waitFor('the start screen', (t) => t.screen === 'start', 20000);
      const first = await s.playToEndCard({ dodge: false });
      await sleep(700);
      const retryShown = await s.frame.locator('#retry').isVisible();
      await s.game.shot('lost');
      await s.tapElement('#retry');
      await s.game.waitFor('the start screen again', (t) => t.screen === 'start', 10000);
      const again = await s.ad();
      const second = await s.playToEndCard({ dodge: false });
      await sleep(700);
      const retryAgain = await s.frame.locator('#retry').isVisible();
      check('a death ends on the end card; try again once',
        first.ended === 'lost' && retryShown && again.ended === null && second.ended === 'lost' && !retryAgain,
        `first death: end card (${first.ended}), try again ${retryShown ? 'shown' : 'missing'}; after it the ad played on; ` +
        `second death: end card (${second.ended}), try again ${retryAgain ? 'still shown' : 'gone'}`);
      const before = await s.windowOpens();
      await s.tapElement('#install');
      await sleep(300);
      const after = await s.windowOpens();
      check('without MRAID: window.open with the iOS store URL on INSTALL',
        before.length === 0 && after.length === 1 && after[0].url === store.iosStoreUrl,
        `${before.length} before the tap, then ${JSON.stringify(after.map((o) => o.url))}`);
      check('0 requests as a plain page', s.requests.length === 0,
        s.requests.length ? `refused: ${s.requests.slice(0, 5).join(', ')}` : 'none made');
    } finally {
      await s.close();
    }
  });

  // 4. A flag the ad does not know: the game does not start, and the ad is its end card alone, with the reason.
  await attempt('a refused flag: the end card alone', async () => {
    const s = await AdSession.open(browser, host, 'flag', host.plainUrl('level=3'));
    try {
      const a = await s.waitAd('the end card', (x) => x.ended, 30000);
      const retry = await s.frame.locator('#retry').isVisible();
      const install = await s.frame.locator('#install').isVisible();
      check('a refused flag: the end card alone', /did not start/.test(a.failed) && install && !retry && a.firstFrameAt === 0,
        `"${a.failed}"; INSTALL ${install ? 'shown' : 'missing'}, try again ${retry ? 'shown' : 'hidden'}`);
    } finally {
      await s.close();
    }
  });
} finally {
  await browser.close();
  await host.close();
}

const failed = results.filter((r) => !r.pass);
console.log(`playable ad: ${results.length - failed.length} of ${results.length} cases passed`);
process.exit(failed.length ? 1 : 0);
