// The browser test of the installed app: after a first visit, the service worker holds this version, a second
// visit with the network off reaches the game (the start screen, or the room) from it alone, and Chromium's installability check
// finds nothing missing (manifest, icons, service worker).
//
// Usage: node offline.mjs URL SHOTS_DIR NODE_MODULES_PARENT
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { GamePage, StepFailed, launchProfile, runTest } from './GamePage.mjs';

const [baseUrl, shotsDir, modulesParent] = process.argv.slice(2);
if (!modulesParent) {
  console.error('usage: offline.mjs URL SHOTS_DIR NODE_MODULES_PARENT');
  process.exit(2);
}
const say = (text) => console.log(`offline: ${text}`);

await runTest('offline', async () => {
  const profile = mkdtempSync(join(tmpdir(), 'quickstep-web-profile-'));
  const context = await launchProfile(modulesParent, profile);
  try {
    const first = await GamePage.tab(context, shotsDir, 'offline-first-');
    await first.page.goto(`${baseUrl}?trace=scene,screen`);
    await first.waitFor('the start screen', (t) => t.screen === 'start', 60000);
    const kept = await first.read(async () => {
      const ready = await Promise.race([navigator.serviceWorker.ready, new Promise((r) => setTimeout(r, 20000))]);
      if (!ready) return null;
      for (let i = 0; i < 200 && !navigator.serviceWorker.controller; ++i) await new Promise((r) => setTimeout(r, 100));
      const names = await caches.keys();
      const cache = names.length ? await caches.open(names[0]) : null;
      return { names, files: cache ? (await cache.keys()).map((r) => new URL(r.url).pathname) : [], controlled: !!navigator.serviceWorker.controller };
    });
    if (!kept || !kept.controlled || kept.names.length !== 1 || !['/', '/quickstep.wasm', '/quickstep.data', '/quickstep.js'].every((f) => kept.files.includes(f)))
      throw new StepFailed(`the service worker does not keep this version: ${JSON.stringify(kept)}`);
    const { installabilityErrors } = await first.cdp.send('Page.getInstallabilityErrors');
    if (installabilityErrors.length) throw new StepFailed(`installability errors: ${JSON.stringify(installabilityErrors)}`);
    const manifest = await first.cdp.send('Page.getAppManifest');
    say(`the cache ${kept.names[0]} keeps ${kept.files.length} files; the installability check is empty (manifest ${manifest.url})`);
    await first.page.close();

    await context.setOffline(true);
    const second = await GamePage.tab(context, shotsDir, 'offline-second-');
    const fromNetwork = [];
    second.page.on('response', (r) => { if (!r.fromServiceWorker()) fromNetwork.push(r.url()); });
    await second.page.goto(`${baseUrl}?trace=scene,screen`);
    // A returning player (the first visit stored its progress) starts in the room.
    await second.waitFor('the game with the network off', (t) => t.screen === 'start' || t.scene === 'Room', 60000);
    await second.shot('start');
    if (fromNetwork.length) throw new StepFailed(`offline, these came from elsewhere than the service worker: ${fromNetwork.join(', ')}`);
    say(`a second visit with the network off reaches the game (${second.last.scene}, ${second.last.screen})`);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
});
