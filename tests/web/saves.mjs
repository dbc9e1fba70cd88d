// Save files the desktop game wrote, read from its files directory and copied into a tab's files directory.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';

// The save files alone (the serializer's folder), as they lie on the desktop.
export function readSave(dataDir) {
  const out = [];
  const walk = (d) => {
    for (const name of readdirSync(d)) {
      const path = join(d, name);
      if (statSync(path).isDirectory()) walk(path);
      else out.push({ path: relative(dataDir, path), bytes: [...readFileSync(path)] });
    }
  };
  walk(join(dataDir, 'serialize_data'));
  return out;
}

// Writes the files into the tab's /data and stores them; resolves to whether the tab stored them.
export function copyIntoPage(game, files) {
  return game.page.evaluate(async (list) => {
    for (const f of list) {
      const path = '/data/' + f.path;
      const dir = path.slice(0, path.lastIndexOf('/'));
      if (!Module.FS.analyzePath(dir).exists) Module.FS.mkdirTree(dir);
      Module.FS.writeFile(path, new Uint8Array(f.bytes));
    }
    return Module.qsPersistFiles();
  }, files);
}
