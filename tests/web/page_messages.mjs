// The browser test of what the page says around the game: the loading cover until the data has arrived, a
// clear message and no download in a browser without WebGL 2, the reason when the game cannot start, the
// message to reload when a download fails, the note when the progress cannot be kept (no IndexedDB, or one that
// refuses to open), and the note when the browser refuses to store it.
//
// Usage: node page_messages.mjs URL SHOTS_DIR NODE_MODULES_PARENT
import { GamePage, StepFailed, launchBrowser, runTest, sleep } from './GamePage.mjs';

const [baseUrl, shotsDir, modulesParent] = process.argv.slice(2);
if (!modulesParent) {
  console.error('usage: page_messages.mjs URL SHOTS_DIR NODE_MODULES_PARENT');
  process.exit(2);
}
const say = (text) => console.log(`the page's messages: ${text}`);

await runTest("the page's messages", async () => {
  const browser = await launchBrowser(modulesParent);
  try {
    // 1. While the data is on its way, the loading cover and its bar are up; when it arrives, the game.
    {
      const game = await GamePage.open(browser, shotsDir, 'page-loading-');
      let release;
      const held = new Promise((resolve) => { release = resolve; });
      await game.page.route('**/quickstep.data', async (route) => {
        await held;
        await route.continue();
      });
      await game.page.goto(`${baseUrl}?trace=scene`);
      await sleep(1500);
      const loading = await game.cover();
      await game.shot('held');
      if (!loading.shown || !loading.bar) throw new StepFailed(`no loading cover while the data is held back (${JSON.stringify(loading)})`);
      if (!(loading.filled < 100)) throw new StepFailed(`the loading bar is full while the data is held back (${loading.filled}%)`);
      if (game.trace.length) throw new StepFailed('the game ran before its data arrived');
      release();
      await game.waitFor('the game once the data arrived', (t) => t.scene === 'Loading' || t.scene === 'Game', 60000);
      if ((await game.cover()).shown) throw new StepFailed('the loading cover stays over the running game');
      say('the loading cover is up until the data arrives');
      await game.close();
    }

    // 2. Without WebGL 2: the message, and the game is not even downloaded.
    {
      const noWebGl2 = () => {
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
        };
      };
      const game = await GamePage.open(browser, shotsDir, 'page-no-webgl2-', noWebGl2);
      const downloads = [];
      game.page.on('request', (r) => downloads.push(r.url()));
      await game.page.goto(baseUrl);
      await sleep(1000);
      const shown = await game.cover();
      await game.shot('message');
      if (!shown.shown || !/needs WebGL 2/.test(shown.message)) throw new StepFailed(`no WebGL 2 message: ${JSON.stringify(shown)}`);
      const fetched = downloads.filter((u) => /quickstep\.(js|wasm|data)$/.test(u));
      if (fetched.length) throw new StepFailed(`without WebGL 2 the page still downloads ${fetched.join(', ')}`);
      say(`without WebGL 2: "${shown.message}"`);
      await game.close();
    }

    // 3. A flag the game refuses: the page says why it did not start.
    {
      const game = await GamePage.open(browser, shotsDir, 'page-bad-flag-');
      await game.page.goto(`${baseUrl}?level=0`);
      const shown = await game.coverWhen((c) => c.shown && /could not start/.test(c.message), 30000);
      await game.shot('message');
      if (!/could not start: quickstep: .*level/.test(shown.message)) throw new StepFailed(`no reason shown for a refused flag: ${JSON.stringify(shown)}`);
      say(`a refused flag: "${shown.message}"`);
      await game.close();
    }

    // 4. A download that fails: the message to reload, with its button, never "Loading…" for ever.
    const downloads = [
      { file: 'quickstep.wasm', fault: 'abort' }, { file: 'quickstep.wasm', fault: 404 },
      { file: 'quickstep.data', fault: 'abort' }, { file: 'quickstep.data', fault: 404 },
      { file: 'quickstep.js', fault: 404 },
    ];
    for (const { file, fault } of downloads) {
      const game = await GamePage.open(browser, shotsDir, `page-download-${file.split('.')[1]}-${fault}-`);
      await game.page.route(`**/${file}`, (route) =>
        fault === 'abort' ? route.abort('connectionreset') : route.fulfill({ status: 404, body: 'not found' }));
      await game.page.goto(`${baseUrl}?trace=scene`);
      const shown = await game.coverWhen((c) => /could not be downloaded/.test(c.message), 20000);
      await game.shot('message');
      if (!(shown.shown && /could not be downloaded \(.*\)\. .*reload the page/i.test(shown.message) && shown.button === 'Reload'))
        throw new StepFailed(`${file} ${fault}: no message to reload (${JSON.stringify(shown)})`);
      if (game.trace.length) throw new StepFailed(`${file} ${fault}: the game ran without it`);
      say(`${file} ${fault}: "${shown.message}"`);
      await game.close();
    }

    // 5. No IndexedDB, or one that refuses to open: the game plays, and a note says the progress is not kept.
    const stores = [
      { name: 'no IndexedDB', init: () => Object.defineProperty(window, 'indexedDB', { configurable: true, get: () => undefined }) },
      {
        name: 'IndexedDB refusing to open',
        init: () => {
          IDBFactory.prototype.open = function () {
            const request = {};
            setTimeout(() => {
              request.error = new DOMException('refused', 'UnknownError');
              if (request.onerror) request.onerror({ preventDefault() {} });
            }, 0);
            return request;
          };
        },
      },
    ];
    for (const { name, init } of stores) {
      const game = await GamePage.open(browser, shotsDir, `page-${name.split(' ').slice(-1)[0]}-`, init);
      await game.page.goto(`${baseUrl}?trace=scene,screen`);
      await game.waitFor(`the start screen with ${name}`, (t) => t.screen === 'start', 60000);
      const shown = await game.cover();
      await game.shot('note');
      if (shown.shown || !/progress will not be kept/.test(shown.note ?? ''))
        throw new StepFailed(`${name}: the game is not playing under a note that the progress is not kept (${JSON.stringify(shown)})`);
      say(`${name}: plays, and says "${shown.note}"`);
      await game.close();
    }

    // 6. The browser refuses to store the progress: the note "progress not saved", once, until a write goes
    //    through again; then a reload has what was written.
    const faults = () => {
      window.qsStoreFault = null;
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        if (window.qsStoreFault === 'quota') throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        const request = put.apply(this, args);
        // Aborted after the puts were queued: each request fails later, with no exception at the call.
        const transaction = this.transaction;
        if (window.qsStoreFault === 'abort') Promise.resolve().then(() => { try { transaction.abort(); } catch { /* aborted */ } });
        return request;
      };
    };
    for (const fault of ['quota', 'abort']) {
      const game = await GamePage.open(browser, shotsDir, `page-store-${fault}-`, faults);
      await game.page.goto(`${baseUrl}?trace=scene,screen`);
      await game.waitFor('the start screen', (t) => t.screen === 'start', 60000);
      if ((await game.cover()).note) throw new StepFailed(`${fault}: a note before any fault: ${(await game.cover()).note}`);
      const write = (args) => game.page.evaluate(async ({ fault, text }) => {
        window.qsStoreFault = fault;
        Module.FS.writeFile('/data/probe.txt', text);
        return Module.qsPersistFiles();
      }, args);
      const results = [await write({ fault, text: 'a' }), await write({ fault, text: 'b' }), await write({ fault, text: 'c' })];
      const refused = await game.cover();
      await game.shot('refused');
      const errors = game.console.filter((m) => m.type === 'error' && /cannot be stored/.test(m.text));
      if (results.some((ok) => ok) || !/^progress not saved/.test(refused.note ?? ''))
        throw new StepFailed(`${fault}: writes ${JSON.stringify(results)}, note ${JSON.stringify(refused.note)}`);
      if (errors.length !== 1) throw new StepFailed(`${fault}: ${errors.length} console errors for three refused writes, not one`);
      const again = await write({ fault: null, text: 'kept' });
      const after = await game.cover();
      if (!again || after.note) throw new StepFailed(`${fault}: a write that goes through leaves ${JSON.stringify(after.note)} (stored: ${again})`);
      await game.reload();
      const kept = await game.page.evaluate(() => Module.FS.readFile('/data/probe.txt', { encoding: 'utf8' }));
      if (kept !== 'kept') throw new StepFailed(`${fault}: after the reload the store holds "${kept}"`);
      say(`${fault}: "${refused.note}" once (${errors.length} console error), gone after the next write`);
      await game.close();
    }
  } finally {
    await browser.close();
  }
});
