// The browser test of one owner of the progress: tabs of the game in one browser profile. Whatever a second,
// older tab does (hidden, closed, or played again after another took over), a new tab finds the newest
// progress; the tab that does not own the progress says so and offers to play here; and a tab hidden with
// nothing changed writes no save file.
//
// Usage: node two_tabs.mjs URL SHOTS_DIR NODE_MODULES_PARENT SAVE_DIR_1 COINS_1 SAVE_DIR_2 COINS_2
//   SAVE_DIR_n: a desktop game's files directory holding COINS_n coins (progress a tab makes, copied in).
import { GamePage, StepFailed, launchBrowser, newProfile, runTest, sleep } from './GamePage.mjs';
import { copyIntoPage, readSave } from './saves.mjs';

const [baseUrl, shotsDir, modulesParent, dir1, coins1, dir2, coins2] = process.argv.slice(2);
if (!coins2) {
  console.error('usage: two_tabs.mjs URL SHOTS_DIR NODE_MODULES_PARENT SAVE_DIR_1 COINS_1 SAVE_DIR_2 COINS_2');
  process.exit(2);
}
const progress = [{ files: readSave(dir1), coins: Number(coins1) }, { files: readSave(dir2), coins: Number(coins2) }];
const say = (text) => console.log(`two tabs: ${text}`);
const query = '?trace=scene,screen,coins';

// Counts the save files the tab puts into or deletes from IndexedDB.
function countStoreWrites() {
  window.qsSaveWrites = 0;
  for (const method of ['put', 'delete']) {
    const own = IDBObjectStore.prototype[method];
    IDBObjectStore.prototype[method] = function (...args) {
      if (String(method === 'put' ? args[1] : args[0]).includes('serialize_data')) window.qsSaveWrites += 1;
      return own.apply(this, args);
    };
  }
}

async function playing(game, what) {
  await game.waitFor(`${what}: the game`, (t) => t.screen === 'start' || t.scene === 'Room', 60000);
  return game.last.coins;
}
async function openTab(context, name) {
  const game = await GamePage.tab(context, shotsDir, `tabs-${name}-`);
  await game.page.goto(baseUrl + query);
  return game;
}
async function saysElsewhere(game, what) {
  const shown = await game.coverWhen((c) => c.shown && /open in another tab/.test(c.message), 10000);
  if (!(shown.shown && /open in another tab/.test(shown.message) && shown.button === 'Play here'))
    throw new StepFailed(`${what}: the tab does not say that the game is open elsewhere (${JSON.stringify(shown)})`);
}
async function playHere(game, what) {
  game.trace = [];
  game.last = {};
  await game.page.click('#action');
  return playing(game, what);
}
async function makeProgress(game, p, what) {
  if (!(await copyIntoPage(game, p.files))) throw new StepFailed(`${what}: the owner could not store its progress`);
}

// The cases: what the older tab (B, which played first) does once A has taken over and made progress.
const cases = [
  { name: 'stale tab hidden', stale: async (b) => { await b.setHidden(true); await sleep(500); await b.setHidden(false); } },
  { name: 'stale tab closed', stale: (b) => b.page.close() },
  {
    name: 'both playing',
    stale: async (b, a) => {
      // B plays again: it reloads, takes over from A and reads A's progress, then makes its own.
      await b.page.click('#action');
      b.trace = [];
      b.last = {};
      const read = await playing(b, 'B playing again');
      if (read !== progress[0].coins) throw new StepFailed(`B took over with ${read} coins; A had stored ${progress[0].coins}`);
      await saysElsewhere(a, 'A after B took over again');
      await makeProgress(b, progress[1], 'B');
      await a.setHidden(true);
      await a.page.close();
    },
    newest: 1,
  },
];

await runTest('two tabs', async () => {
  const browser = await launchBrowser(modulesParent);
  try {
    for (const c of cases) {
      const context = await newProfile(browser, countStoreWrites);
      const b = await openTab(context, `${c.name.split(' ').pop()}-b`);
      if ((await playing(b, 'B, the first tab')) !== 0) throw new StepFailed('a new profile does not start with 0 coins');
      const a = await openTab(context, `${c.name.split(' ').pop()}-a`);
      await saysElsewhere(a, `${c.name}: A while B plays`);
      const readByA = await playHere(a, `${c.name}: A playing here`);
      await saysElsewhere(b, `${c.name}: B after A took over`);
      await b.shot('elsewhere');
      await makeProgress(a, progress[0], 'A');
      await c.stale(b, a);
      const expected = progress[c.newest ?? 0].coins;
      for (const tab of [a, b]) if (!tab.page.isClosed()) await tab.page.close();
      const fresh = await openTab(context, `${c.name.split(' ').pop()}-new`);
      const coins = await playing(fresh, `${c.name}: a new tab`);
      await fresh.shot('new');
      if (coins !== expected) throw new StepFailed(`${c.name}: a new tab has ${coins} coins; the newest progress holds ${expected}`);
      // Hidden with nothing changed: not one save file written. (The first hide stores what the game's start
      // wrote, the keys a desktop save lacked; the second has nothing to store.)
      await fresh.setHidden(true);
      await sleep(500);
      await fresh.setHidden(false);
      await sleep(300);
      const writes = await fresh.read(() => window.qsSaveWrites);
      await fresh.setHidden(true);
      await sleep(500);
      const hiddenWrites = (await fresh.read(() => window.qsSaveWrites)) - writes;
      if (hiddenWrites !== 0) throw new StepFailed(`${c.name}: the new tab, hidden with nothing changed, wrote ${hiddenWrites} save files`);
      say(`${c.name}: A started with ${readByA} coins, a new tab has ${coins} (the newest), and hidden it writes nothing`);
      await context.close();
    }
  } finally {
    await browser.close();
  }
});
