// The browser test of what a link may ask of the game: the address's query becomes flags that choose what to
// play or print, never one that names a file. A refused key is reported once in the console, and the game
// plays on without it (nothing written where it pointed).
//
// Usage: node page_links.mjs URL SHOTS_DIR NODE_MODULES_PARENT
import { GamePage, StepFailed, launchBrowser, runTest } from './GamePage.mjs';

const [baseUrl, shotsDir, modulesParent] = process.argv.slice(2);
if (!modulesParent) {
  console.error('usage: page_links.mjs URL SHOTS_DIR NODE_MODULES_PARENT');
  process.exit(2);
}
const say = (text) => console.log(`the page's links: ${text}`);

// refused: the keys the page must leave out; path: a file the flag would have written (it must not exist).
const links = [
  { query: 'record=/data/serialize_data/coins', refused: ['record'], path: '/data/serialize_data/coins' },
  { query: 'audio-out=/data/sound.wav', refused: ['audio-out'], path: '/data/sound.wav' },
  { query: 'screenshot=/data/shot.png', refused: ['screenshot'], path: '/data/shot.png' },
  { query: 'data-dir=/elsewhere', refused: ['data-dir'], path: '/elsewhere' },
  { query: 'input=/data/missing.json', refused: ['input'] },
  { query: 'replay=/data/missing.json', refused: ['replay'] },
  { query: 'record=/data/a.json&audio-out=/data/b.wav&record=/data/c.json', refused: ['record', 'audio-out'], path: '/data/a.json' },
  { query: 'level=2', refused: [], level: 2 },
];

await runTest("the page's links", async () => {
  const browser = await launchBrowser(modulesParent);
  try {
    for (const link of links) {
      const game = await GamePage.open(browser, shotsDir, `link-${link.refused[0] ?? 'level'}-`);
      await game.page.goto(`${baseUrl}?${link.query}&trace=scene,screen,level`);
      await game.waitFor(`the game with ?${link.query}`, (t) => t.screen === 'start' || t.screen === 'play' || t.screen === 'shoot', 60000);
      const notes = game.console.filter((m) => /the address may not set/.test(m.text));
      const named = notes.length ? link.refused.every((k) => notes[0].text.includes(` ${k}`)) : false;
      if (link.refused.length ? notes.length !== 1 || !named : notes.length !== 0)
        throw new StepFailed(`?${link.query}: the console says ${JSON.stringify(notes.map((m) => m.text))}`);
      if (link.path && (await game.page.evaluate((p) => Module.FS.analyzePath(p).exists, link.path)))
        throw new StepFailed(`?${link.query}: ${link.path} was written`);
      if (link.level && game.last.level !== link.level) throw new StepFailed(`?${link.query}: the game plays level ${game.last.level}`);
      say(`?${link.query}: ${link.refused.length ? `"${notes[0].text}"` : `taken (level ${game.last.level})`}`);
      await game.close();
    }
  } finally {
    await browser.close();
  }
});
