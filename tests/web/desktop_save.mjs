// The browser test of the save format: a save made by the desktop game is copied into the page's files
// directory (its IndexedDB store) byte for byte, and after a reload the browser game plays on from it.
//
// Usage: node desktop_save.mjs URL SHOTS_DIR NODE_MODULES_PARENT DESKTOP_DATA_DIR LEVEL COINS
//   DESKTOP_DATA_DIR is the desktop game's files directory; LEVEL and COINS are what it holds.
import { GamePage, StepFailed, launchBrowser, runTest, sleep } from './GamePage.mjs';
import { copyIntoPage, readSave } from './saves.mjs';

const [baseUrl, shotsDir, modulesParent, desktopDir, levelText, coinsText] = process.argv.slice(2);
if (!coinsText) {
  console.error('usage: desktop_save.mjs URL SHOTS_DIR NODE_MODULES_PARENT DESKTOP_DATA_DIR LEVEL COINS');
  process.exit(2);
}
const level = Number(levelText), coins = Number(coinsText);
const say = (text) => console.log(`a desktop save in the browser: ${text}`);

await runTest('a desktop save in the browser', async () => {
  const files = readSave(desktopDir);
  if (files.length === 0) throw new StepFailed(`no save files in ${desktopDir}/serialize_data`);
  const browser = await launchBrowser(modulesParent);
  try {
    const game = await GamePage.open(browser, shotsDir, 'desktop-save-');
    await game.page.goto(`${baseUrl}?trace=scene,screen,level,coins`);
    await game.waitFor('the start screen', (t) => t.screen === 'start', 60000);

    // The files go in as into the folder of a game that is not running: its frames stop first, and its
    // last save on leaving the page is turned off, so only the copied files are stored.
    await game.page.evaluate(() => {
      Module.pauseMainLoop();
      Module._qs_web_page_hidden = undefined;
    });
    const stored = await copyIntoPage(game, files);
    if (!stored) throw new StepFailed('the page could not store the copied files in IndexedDB');
    say(`${files.length} desktop save files copied in`);

    await game.reload();
    if (game.last.scene === 'Room') await game.playFromRoom();
    await sleep(800);
    await game.shot('level');
    say(`the game goes on at level ${game.last.level} with ${game.last.coins} coins`);
    if (game.last.level !== level || game.last.coins !== coins)
      throw new StepFailed(`the browser reads level ${game.last.level} and ${game.last.coins} coins; the desktop save holds level ${level} and ${coins} coins`);
  } finally {
    await browser.close();
  }
});
