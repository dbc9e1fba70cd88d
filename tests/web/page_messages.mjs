// The browser test of what the page says around the game: the loading cover until the data has arrived, a
// clear message and no download in a browser without WebGL 2, and the reason when the game cannot start.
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
      const until = Date.now() + 30000;
      let shown = await game.cover();
      while (!(shown.shown && /could not start/.test(shown.message)) && Date.now() < until) {
        await sleep(100);
        shown = await game.cover();
      }
      await game.shot('message');
      if (!/could not start: quickstep: .*level/.test(shown.message)) throw new StepFailed(`no reason shown for a refused flag: ${JSON.stringify(shown)}`);
      say(`a refused flag: "${shown.message}"`);
      await game.close();
    }
  } finally {
    await browser.close();
  }
});
