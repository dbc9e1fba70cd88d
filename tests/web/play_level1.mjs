// The browser test of a new player's first level: the web build in Debian's Chromium, driven like a phone. It
// opens the page with touch emulation on a phone-sized viewport, swipes the start area, drags to dodge while
// the dodge is on, taps to shoot, plays level 1 to its clear screen, reloads the page and finds the saved
// level and coins. The test grants the page no user activation of its own: the sound has to start from the
// touches. A screenshot is taken at each step; any step that does not happen fails the test.
//
// Usage: node play_level1.mjs URL SHOTS_DIR NODE_MODULES_PARENT   (chromium on PATH, or $QS_CHROMIUM)
import { GamePage, StepFailed, launchBrowser, runTest, sleep, viewport } from './GamePage.mjs';

const [baseUrl, shotsDir, modulesParent] = process.argv.slice(2);
if (!baseUrl || !shotsDir || !modulesParent) {
  console.error('usage: play_level1.mjs URL SHOTS_DIR NODE_MODULES_PARENT');
  process.exit(2);
}
const say = (text) => console.log(`level 1 in the browser: ${text}`);

await runTest('level 1 in the browser', async () => {
  const browser = await launchBrowser(modulesParent);
  try {
    const game = await GamePage.open(browser, shotsDir, 'level1-');

    // 1. The page loads and the game reaches its start screen.
    await game.page.goto(`${baseUrl}?trace=scene,screen,level,stage,coins,alive,lean,safe_lean`);
    await game.waitFor('the start screen', (t) => t.screen === 'start', 60000);
    if ((await game.cover()).shown) throw new StepFailed('the loading cover is still over the game at the start screen');
    if (game.last.level !== 1) throw new StepFailed(`a new player starts at level ${game.last.level}, not 1`);
    await sleep(500);
    await game.shot('start');
    say(`start screen, level ${game.last.level}, ${game.last.coins} coins`);

    // Nothing so far counts as a gesture: the page's sound waits for the first touch that does.
    const before = await game.audio();
    if (before.activated !== false) throw new StepFailed(`the page had a user gesture before the first touch (${JSON.stringify(before)})`);
    if (before.loud > 0) throw new StepFailed(`the page played sound before any gesture (${JSON.stringify(before)})`);

    // 2. A swipe across the start area starts play.
    await game.swipeStart();
    await game.waitFor('play after the swipe on the start area', (t) => t.screen === 'play' || t.screen === 'shoot', 10000);
    await game.shot('play');
    say('play began');

    // 3. Level 1 to its clear screen. While the dodge is on, the finger drags the body toward the lean the
    //    best-move ghost would show (about 4 CSS pixels a degree); whenever the shoot control is up, it taps.
    let dodges = 0, biggestLean = 0, shootTaps = 0, dodgeShot = false, shootShot = false;
    const until = Date.now() + 180000;
    const dodging = () => game.last.safe_lean !== null && game.last.safe_lean !== undefined;
    while (game.last.screen !== 'clear') {
      if (Date.now() > until) throw new StepFailed(`level 1 was not cleared within 180 s; the last trace lines:\n  ${game.lastLines()}`);
      if (game.last.screen === 'continue' || game.last.screen === 'gameover' || game.last.alive === false)
        throw new StepFailed(`the player was hit (screen ${game.last.screen}); the last trace lines:\n  ${game.lastLines()}`);
      if (dodging()) {
        dodges += 1;
        let lean = 0;
        let x = viewport.width * 0.5;
        const y = viewport.height * 0.6;
        await game.touch('touchStart', x, y);
        while (dodging() && game.last.alive !== false) {
          const off = game.last.safe_lean - (game.last.lean ?? 0);
          x = Math.min(viewport.width - 1, Math.max(0, x + Math.max(-24, Math.min(24, off * 2))));
          await game.touch('touchMove', x, y);
          lean = Math.max(lean, Math.abs(game.last.lean ?? 0));
          if (!dodgeShot && Math.abs(game.last.lean ?? 0) > 15) {
            await game.shot('dodge');
            dodgeShot = true;
          }
          await sleep(30);
        }
        await game.touch('touchEnd');
        biggestLean = Math.max(biggestLean, lean);
        say(`dodge in stage ${game.last.stage}: lean reached ${lean}`);
      } else if (game.last.screen === 'shoot') {
        if (!shootShot) {
          await game.shot('shoot');
          shootShot = true;
        }
        await game.tap(viewport.width * 0.5, viewport.height * 0.5);
        shootTaps += 1;
        await sleep(200);
      } else {
        await sleep(40);
      }
    }
    if (dodges === 0) throw new StepFailed('the dodge never came on in level 1');
    if (biggestLean < 5) throw new StepFailed(`the drag did not lean the body (largest lean ${biggestLean})`);
    if (shootTaps === 0) throw new StepFailed('level 1 was cleared without a shot');
    const audio = await game.audio();
    if (!(audio.loud > 0)) throw new StepFailed(`level 1 was silent: ${audio.buffers} sound buffers played, none with sound in it (audio ${audio.state})`);
    say(`${audio.loud} of ${audio.buffers} sound buffers played had sound in them`);

    // The clear screen counts its bonus into the coins: wait until they hold still.
    let coins = game.last.coins, stillSince = Date.now();
    const settleBy = Date.now() + 20000;
    while (Date.now() - stillSince < 2000 && Date.now() < settleBy) {
      await sleep(100);
      if (game.last.coins !== coins) {
        coins = game.last.coins;
        stillSince = Date.now();
      }
    }
    await game.shot('clear');
    const cleared = { ...game.last };
    say(`clear screen: level ${cleared.level}, ${cleared.coins} coins (${dodges} dodges, ${shootTaps} taps)`);

    // 4. A reload finds the progress: the next level and the coins.
    await game.reload();
    await sleep(800);
    await game.shot('reloaded');
    say(`after the reload: scene ${game.last.scene}, ${game.last.coins} coins`);
    if (game.last.coins !== cleared.coins)
      throw new StepFailed(`the reload shows ${game.last.coins} coins; level 1 ended with ${cleared.coins}`);
    if (game.last.scene === 'Room') {
      await game.playFromRoom();
      await sleep(800);
      await game.shot('next-level');
    }
    say(`next level: ${game.last.level}, ${game.last.coins} coins`);
    if (game.last.level !== cleared.level || !(game.last.level >= 2))
      throw new StepFailed(`the game goes on at level ${game.last.level} after the reload; level 1 ended at level ${cleared.level}`);
    if (!(game.last.coins > 0) || game.last.coins !== cleared.coins)
      throw new StepFailed(`the next level starts with ${game.last.coins} coins; level 1 ended with ${cleared.coins}`);
    if (game.problems.length) throw new StepFailed('the page reported errors:\n  ' + game.problems.slice(0, 5).join('\n  '));
  } finally {
    await browser.close();
  }
});
