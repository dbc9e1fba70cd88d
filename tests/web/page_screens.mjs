// The browser test of the shapes of screen: a phone held sideways gets the hint to turn it, over the column,
// and a swipe beside the column still starts play; a phone upright or a desktop window gets no hint; and the
// canvas renders at the device pixel ratio up to the cap (2 unless ?max-pixel-ratio says otherwise).
//
// Usage: node page_screens.mjs URL SHOTS_DIR NODE_MODULES_PARENT
import { GamePage, StepFailed, launchBrowser, runTest } from './GamePage.mjs';

const [baseUrl, shotsDir, modulesParent] = process.argv.slice(2);
if (!modulesParent) {
  console.error('usage: page_screens.mjs URL SHOTS_DIR NODE_MODULES_PARENT');
  process.exit(2);
}
const say = (text) => console.log(`shapes of screen: ${text}`);
const phone = { hasTouch: true, isMobile: true, deviceScaleFactor: 2 };

const shapes = [
  { name: 'a phone sideways (844x390)', shape: { ...phone, viewport: { width: 844, height: 390 } }, hint: true },
  { name: 'a phone upright (390x844)', shape: { ...phone, viewport: { width: 390, height: 844 } }, hint: false },
  { name: 'a desktop window (1280x800)', shape: { viewport: { width: 1280, height: 800 }, hasTouch: false, isMobile: false, deviceScaleFactor: 1 }, hint: false },
];
const ratios = [
  { dpr: 1, query: '', expect: 1 },
  { dpr: 2, query: '', expect: 2 },
  { dpr: 3, query: '', expect: 2 },
  { dpr: 3, query: '&max-pixel-ratio=3', expect: 3 },
];

const canvasState = () => {
  const c = document.getElementById('canvas');
  const r = c.getBoundingClientRect();
  const turn = document.getElementById('turn');
  return { cssWidth: r.width, cssHeight: r.height, left: r.left, width: c.width, height: c.height,
           hint: !turn.classList.contains('hidden') && turn.getBoundingClientRect().width > 0 };
};

await runTest('shapes of screen', async () => {
  const browser = await launchBrowser(modulesParent);
  try {
    for (const s of shapes) {
      const game = await GamePage.open(browser, shotsDir, `screen-${s.shape.viewport.width}-`, null, s.shape);
      await game.page.goto(`${baseUrl}?trace=scene,screen`);
      await game.waitFor('the start screen', (t) => t.screen === 'start', 60000);
      const seen = await game.read(canvasState);
      await game.shot('start');
      if (seen.hint !== s.hint) throw new StepFailed(`${s.name}: the hint to turn the phone is ${seen.hint ? 'shown' : 'not shown'}`);
      if (s.hint) {
        // Beside the column, left of it: the swipe reaches the game.
        const y = s.shape.viewport.height * 0.72;
        await game.swipeStart(seen.left * 0.15, seen.left * 0.85, y);
        await game.waitFor(`${s.name}: play after a swipe beside the column`, (t) => t.screen === 'play' || t.screen === 'shoot', 10000);
      }
      say(`${s.name}: ${seen.hint ? 'the hint to turn the phone, and a swipe beside the column plays' : 'no hint'} (column ${Math.round(seen.cssWidth)}x${Math.round(seen.cssHeight)})`);
      await game.close();
    }
    for (const r of ratios) {
      const game = await GamePage.open(browser, shotsDir, `ratio-${r.dpr}-`, null, { ...phone, deviceScaleFactor: r.dpr });
      await game.page.goto(`${baseUrl}?trace=scene,screen${r.query}`);
      await game.waitFor('the start screen', (t) => t.screen === 'start', 60000);
      const seen = await game.read(canvasState);
      const ratio = seen.width / seen.cssWidth;
      if (Math.abs(ratio - r.expect) > 0.02) throw new StepFailed(`device pixel ratio ${r.dpr}${r.query}: the canvas renders ${seen.width}x${seen.height} for ${seen.cssWidth} CSS px (${ratio.toFixed(2)}), not ${r.expect}`);
      say(`device pixel ratio ${r.dpr}${r.query}: ${seen.width}x${seen.height} pixels for ${Math.round(seen.cssWidth)}x${Math.round(seen.cssHeight)} CSS px`);
      await game.close();
    }
  } finally {
    await browser.close();
  }
});
