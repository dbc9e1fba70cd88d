// The browser tests' driver of the game page: Debian's Chromium through playwright-core, a phone-sized
// viewport with touch, the game's per-frame trace read from the console, touches sent as the browser's own
// touch events, and numbered screenshots.
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';

export const viewport = { width: 390, height: 844 };
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A step of a test that did not happen; its message says which and what the game last traced.
export class StepFailed extends Error {}

export const chromiumArgs = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

function chromiumOf(modulesParent) {
  const { chromium } = createRequire(join(modulesParent, 'package.json'))('playwright-core');
  const executablePath = process.env.QS_CHROMIUM ||
    execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  return { chromium, executablePath };
}

export async function launchBrowser(modulesParent) {
  const { chromium, executablePath } = chromiumOf(modulesParent);
  return chromium.launch({ executablePath, args: chromiumArgs });
}

// A browser with an ordinary profile on disk (the contexts of launchBrowser are incognito ones, where a web
// app cannot be installed), on the phone viewport; close() ends it.
export async function launchProfile(modulesParent, userDataDir) {
  const { chromium, executablePath } = chromiumOf(modulesParent);
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath, args: chromiumArgs, viewport, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
  await context.addInitScript(meterAudio);
  return context;
}

// Installed before the page's scripts: counts the sound buffers the page's audio output fills (SDL's Web Audio
// output is a ScriptProcessorNode whose handler fills each buffer) and those that are not silent.
function meterAudio() {
  window.qsAudio = { buffers: 0, loud: 0 };
  const create = AudioContext.prototype.createScriptProcessor;
  AudioContext.prototype.createScriptProcessor = function (...args) {
    const node = create.apply(this, args);
    let handler = null;
    Object.defineProperty(node, 'onaudioprocess', {
      get() { return handler; },
      set(fill) {
        handler = (e) => {
          fill(e);
          const samples = e.outputBuffer.getChannelData(0);
          let peak = 0;
          for (let i = 0; i < samples.length; ++i) peak = Math.max(peak, Math.abs(samples[i]));
          window.qsAudio.buffers += 1;
          if (peak > 0.001) window.qsAudio.loud += 1;
        };
        node.addEventListener('audioprocess', handler);
      },
    });
    return node;
  };
}

// A browser profile (empty IndexedDB) for one or more tabs of the game: the phone viewport unless `shape` says
// otherwise ({ viewport, deviceScaleFactor, hasTouch, isMobile }); `initScript` runs before the page's own.
export async function newProfile(browser, initScript = null, shape = {}) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: 2, hasTouch: true, isMobile: true, ...shape });
  await context.addInitScript(meterAudio);
  if (initScript) await context.addInitScript(initScript);
  return context;
}

export class GamePage {
  // A tab in a fresh profile; `shape` as for newProfile.
  static async open(browser, shotsDir, shotPrefix, initScript = null, shape = {}) {
    const context = await newProfile(browser, initScript, shape);
    const game = await GamePage.tab(context, shotsDir, shotPrefix);
    game.ownsContext = true;
    return game;
  }

  // One more tab of the game in a profile that may hold others.
  static async tab(context, shotsDir, shotPrefix) {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    mkdirSync(shotsDir, { recursive: true });
    return new GamePage(context, page, cdp, shotsDir, shotPrefix);
  }

  constructor(context, page, cdp, shotsDir, shotPrefix) {
    Object.assign(this, { context, page, cdp, shotsDir, shotPrefix });
    this.console = [];
    this.trace = [];
    this.last = {};
    this.problems = [];
    this.shots = 0;
    page.on('console', (m) => {
      const text = m.text();
      if (!text.startsWith('{')) this.console.push({ type: m.type(), text });
      if (text.startsWith('{')) {
        try {
          this.last = JSON.parse(text);
          this.trace.push(this.last);
          if (this.trace.length > 4000) this.trace = this.trace.slice(-2000);
        } catch { /* a log line that happens to start with a brace */ }
      } else if (m.type() === 'error') {
        this.problems.push(text);
      }
    });
    page.on('pageerror', (e) => this.problems.push('page error: ' + e.message));
  }

  lastLines() { return this.trace.slice(-3).map((t) => JSON.stringify(t)).join('\n  '); }

  // Reloads the page and waits until the game is back: a returning player's start screen or room. The new
  // run's first scene comes first, so that no trace line of the old run is taken for the new one.
  async reload() {
    await this.page.reload();
    this.trace = [];
    this.last = {};
    await this.waitFor('the loading scene after the reload', (t) => t.scene === 'Loading', 60000);
    await this.waitFor('the game after the reload', (t) => t.screen === 'start' || t.scene === 'Room', 60000);
  }

  async waitFor(what, predicate, timeoutMs) {
    const until = Date.now() + timeoutMs;
    while (Date.now() < until) {
      if (predicate(this.last)) return this.last;
      await sleep(40);
    }
    throw new StepFailed(`${what} did not happen within ${timeoutMs / 1000} s; the last trace lines:\n  ${this.lastLines()}`);
  }

  // One finger, in CSS pixels of the viewport.
  touch(type, x, y) {
    return this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  }

  async tap(x, y) {
    await this.touch('touchStart', x, y);
    await sleep(50);
    await this.touch('touchEnd');
  }

  async shot(name) {
    this.shots += 1;
    const file = `${this.shotPrefix}${String(this.shots).padStart(2, '0')}-${name}.png`;
    // Through CDP: playwright's screenshot gives the page a user activation, which would start its sound.
    const { data } = await this.cdp.send('Page.captureScreenshot', { format: 'png' });
    writeFileSync(join(this.shotsDir, file), Buffer.from(data, 'base64'));
  }

  // Runs fn(arg) in the page and returns its value, granting the page no user activation (playwright's own
  // evaluate counts as a gesture, which would start the page's sound by itself).
  async read(fn, arg) {
    const expression = `(${fn})(${arg === undefined ? '' : JSON.stringify(arg)})`;
    const r = await this.cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true, userGesture: false });
    if (r.exceptionDetails) throw new Error(`in the page: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    return r.result.value;
  }

  // What the page shows around the game: the loading cover, its bar (how full, in %), its message and button,
  // and the note over the game.
  cover() {
    return this.read(() => {
      const $ = (id) => document.getElementById(id);
      const shown = (id) => !!$(id) && !$(id).classList.contains('hidden');
      return {
        shown: shown('cover'),
        bar: shown('bar'),
        filled: parseFloat($('fill').style.width || '0'),
        message: $('message').textContent,
        button: shown('action') ? $('action').textContent : null,
        note: shown('note') ? $('note').textContent : null,
      };
    });
  }

  // Reads state with look() until it satisfies predicate; returns it (or the last one seen, when it did not).
  async until(look, predicate, timeoutMs) {
    const by = Date.now() + timeoutMs;
    let seen = await look();
    while (!predicate(seen) && Date.now() < by) {
      await sleep(100);
      seen = await look();
    }
    return seen;
  }

  coverWhen(predicate, timeoutMs) { return this.until(() => this.cover(), predicate, timeoutMs); }

  // { buffers, loud, state, activated }: the sound buffers the page has played and how many were not silent,
  // the state of SDL's audio context, and whether the page has had a user gesture.
  audio() {
    return this.read(() => ({
      ...window.qsAudio,
      state: window.Module?.SDL2?.audioContext?.state ?? null,
      activated: navigator.userActivation ? navigator.userActivation.hasBeenActive : null,
    }));
  }

  // The headless browser never hides a page (no tab strip, no minimised window): this tells the page that it
  // is hidden or shown as the browser would, through document.visibilityState and the visibilitychange event.
  setHidden(hidden) {
    return this.read((h) => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  }

  // A swipe across the start area, which starts play.
  async swipeStart(fromX = viewport.width * 0.3, toX = viewport.width * 0.7, y = viewport.height * 0.72) {
    await this.touch('touchStart', fromX, y);
    for (let i = 1; i <= 8; ++i) {
      await sleep(30);
      await this.touch('touchMove', fromX + ((toX - fromX) * i) / 8, y);
    }
    await this.touch('touchEnd');
  }

  // A returning player lands in the room: its play button leads to the level's start screen.
  async playFromRoom() {
    await this.tap(viewport.width * 0.5, viewport.height * 0.89);
    await this.waitFor('the start screen from the room', (t) => t.screen === 'start', 20000);
  }

  close() { return this.ownsContext ? this.context.close() : this.page.close(); }
}

// Runs `body` and exits the process: 0 when it returned, 1 with the step that failed.
export async function runTest(name, body) {
  let failed = null;
  try {
    await body();
  } catch (e) {
    failed = e;
  }
  if (failed) {
    console.error(`${name} FAILED: ${failed instanceof StepFailed ? failed.message : failed.stack}`);
    process.exit(1);
  }
  console.log(`${name}: passed`);
  process.exit(0);
}
