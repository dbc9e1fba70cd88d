// The browser test of the sound and the pause: the page's audio stays silent until a gesture the browser counts
// (a tap's touchend, a click, a key), whichever comes first and however many uncounted touches came before; and
// a hidden page suspends its sound and stops the game's time, which go on where they were when it is shown.
//
// Usage: node page_sound.mjs URL SHOTS_DIR NODE_MODULES_PARENT
import { GamePage, StepFailed, launchBrowser, runTest, sleep, viewport } from './GamePage.mjs';

const [baseUrl, shotsDir, modulesParent] = process.argv.slice(2);
if (!modulesParent) {
  console.error('usage: page_sound.mjs URL SHOTS_DIR NODE_MODULES_PARENT');
  process.exit(2);
}
const say = (text) => console.log(`sound and pause: ${text}`);

// Waits until the page's audio satisfies predicate; returns the last state seen.
const audioWhen = (game, predicate, timeoutMs) => game.until(() => game.audio(), predicate, timeoutMs);

// On an empty corner of the start screen (below the title, above the start area).
const spot = { x: viewport.width * 0.5, y: viewport.height * 0.45 };
const gestures = [
  { name: 'a tap', run: (game) => game.tap(spot.x, spot.y) },
  { name: 'a finger held down, then a tap', run: async (game) => {
    await game.touch('touchStart', spot.x, spot.y);
    await sleep(300);
    const held = await game.audio();
    if (held.state === 'running') throw new StepFailed('a finger held down (no gesture yet) started the sound');
    await game.touch('touchEnd');
  } },
  { name: 'a mouse click', run: (game) => game.page.mouse.click(spot.x, spot.y) },
  { name: 'a key', run: (game) => game.page.keyboard.press('KeyA') },
];

await runTest('sound and pause', async () => {
  const browser = await launchBrowser(modulesParent);
  try {
    for (const gesture of gestures) {
      const game = await GamePage.open(browser, shotsDir, `sound-${gesture.name.split(' ').slice(-1)[0]}-`);
      await game.page.goto(`${baseUrl}?trace=scene,screen,t`);
      await game.waitFor('the start screen', (t) => t.screen === 'start', 60000);
      await sleep(500);
      const before = await game.audio();
      if (before.activated !== false || before.state === 'running' || before.loud > 0)
        throw new StepFailed(`${gesture.name}: before any gesture the sound is ${JSON.stringify(before)}`);
      await gesture.run(game);
      const after = await audioWhen(game, (a) => a.state === 'running' && a.loud > 0, 5000);
      if (after.state !== 'running' || !(after.loud > 0))
        throw new StepFailed(`${gesture.name}: the sound did not start (${JSON.stringify(after)})`);
      say(`${gesture.name}: silent before (${before.state}), then ${after.loud} of ${after.buffers} buffers with sound`);
      await game.close();
    }

    // Hidden, on the start screen and during play: the sound suspended, the game's time still; shown, both
    // go on from where they were.
    for (const where of ['the start screen', 'play']) {
      const game = await GamePage.open(browser, shotsDir, `hidden-${where.split(' ').slice(-1)[0]}-`);
      await game.page.goto(`${baseUrl}?trace=scene,screen,t`);
      await game.waitFor('the start screen', (t) => t.screen === 'start', 60000);
      await game.tap(spot.x, spot.y);
      await audioWhen(game, (a) => a.state === 'running' && a.loud > 0, 5000);
      if (where === 'play') {
        await game.swipeStart();
        await game.waitFor('play', (t) => t.screen === 'play' || t.screen === 'shoot', 10000);
      }
      await sleep(300);
      await game.setHidden(true);
      const hiddenAt = game.last.t;
      const heard = (await game.audio()).loud;
      await sleep(1500);
      const whileHidden = await game.audio();
      const tHidden = game.last.t;
      if (!(whileHidden.state === 'suspended' || whileHidden.loud === heard))
        throw new StepFailed(`${where}: the sound plays on while hidden (${JSON.stringify(whileHidden)}, ${heard} loud buffers before)`);
      if (tHidden - hiddenAt > 0.05) throw new StepFailed(`${where}: the game's time went on while hidden (${hiddenAt} -> ${tHidden})`);
      await game.setHidden(false);
      const shownAt = Date.now();
      await sleep(1000);
      const back = await audioWhen(game, (a) => a.state === 'running' && a.loud > whileHidden.loud, 3000);
      const tBack = game.last.t;
      const wall = (Date.now() - shownAt) / 1000;
      if (back.state !== 'running' || !(back.loud > whileHidden.loud)) throw new StepFailed(`${where}: no sound after being shown (${JSON.stringify(back)})`);
      if (!(tBack > tHidden) || tBack - tHidden > wall + 0.1)
        throw new StepFailed(`${where}: shown again, the game's time went from ${tHidden} to ${tBack} in ${wall.toFixed(2)} s`);
      await game.shot('shown');
      say(`hidden during ${where}: the game's time held at ${tHidden} s for 1.5 s (sound ${whileHidden.state}), then on to ${tBack} s`);
      await game.close();
    }
  } finally {
    await browser.close();
  }
});
