// The packer of the playable ad, on small fixtures: what it puts in the one file comes back out unchanged (the
// browser's own DecompressionStream unpacks it, as the shell does), a store address that is not an http(s)
// one stops the build with the field named, and a file over the budget fails the build.
// Usage: node pack_test.mjs
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { randomBytes } from 'node:crypto';

const here = dirname(fileURLToPath(import.meta.url));
const pack = join(here, '..', '..', 'scripts', 'playable', 'pack.mjs');
const work = mkdtempSync(join(tmpdir(), 'qs-pack-'));
const shell = join(work, 'shell.html');
writeFileSync(shell, '<script id="game-js">{{GAME_JS}}</script><script id="game-wasm">{{GAME_WASM}}</script>' +
  '<script id="game-data">{{GAME_DATA}}</script><script>var STORE = {{STORE_URLS}};</script>');
const good = { storeUrl: 'https://play.example/app?id=q&x=</script>', iosStoreUrl: 'https://apps.example/app/id1' };

function fixture(name, { store = good, wasmBytes = 1000 } = {}) {
  const dir = join(work, name);
  mkdirSync(join(dir, 'build'), { recursive: true });
  mkdirSync(join(dir, 'content'), { recursive: true });
  writeFileSync(join(dir, 'content', 'StoreSettings.json'), JSON.stringify(store));
  writeFileSync(join(dir, 'build', 'game.js'), 'console.log("the game\'s glue, \\u00e9");');
  writeFileSync(join(dir, 'build', 'game.wasm'), randomBytes(wasmBytes));
  writeFileSync(join(dir, 'build', 'game.data'), Buffer.from('level data '.repeat(500)));
  return dir;
}
function runPack(dir) {
  return spawnSync(process.execPath, [pack, join(dir, 'build'), shell, join(dir, 'content'), join(dir, 'out.html')],
    { encoding: 'utf8' });
}

const cases = [];
function check(name, pass, detail) {
  cases.push(pass);
  console.log(`${pass ? 'PASS' : 'FAIL'}  ${name}: ${detail}`);
}

try {
  // What goes in comes back out, byte for byte, through the browser's decompressor.
  {
    const dir = fixture('roundtrip');
    const r = runPack(dir);
    const html = r.status === 0 ? readFileSync(join(dir, 'out.html'), 'utf8') : '';
    const inside = (id) => Buffer.from(new RegExp(`id="${id}">([^<]*)<`).exec(html)?.[1] ?? '', 'base64');
    let same = r.status === 0;
    for (const [id, file] of [['game-js', 'game.js'], ['game-wasm', 'game.wasm'], ['game-data', 'game.data']]) {
      const packed = inside(id);
      const unpacked = Buffer.from(await new Response(new Blob([packed]).stream()
        .pipeThrough(new DecompressionStream('gzip'))).arrayBuffer());
      same = same && unpacked.equals(readFileSync(join(dir, 'build', file)));
    }
    const storeText = /var STORE = ([^;]*);<\/script>/.exec(html)?.[1] ?? 'null';
    const store = JSON.parse(storeText);
    check('the packed parts unpack to the same bytes', same && store?.android === good.storeUrl && store?.ios === good.iosStoreUrl &&
      !storeText.includes('</'),
      r.status === 0 ? `store addresses ${storeText}; ${r.stdout.trim().split('\n').pop()}` : r.stderr.trim());
  }
  // Store addresses: each field is checked and named.
  const badStores = [
    ['no iOS address', { storeUrl: good.storeUrl }, 'iosStoreUrl'],
    ['a javascript: address', { ...good, storeUrl: 'javascript:alert(1)' }, 'storeUrl'],
    ['an address with a space', { ...good, iosStoreUrl: 'https://apps.example/a b' }, 'iosStoreUrl'],
  ];
  for (const [what, store, field] of badStores) {
    const r = runPack(fixture(what.replace(/\W+/g, '-'), { store }));
    check(`refused: ${what}`, r.status === 1 && r.stderr.includes(field), (r.stderr || r.stdout).trim());
  }
  // Over the budget: incompressible bytes beyond it.
  {
    const dir = fixture('big', { wasmBytes: 1600 * 1000 });
    const r = runPack(dir);
    check('refused: a file over the budget', r.status === 1 && /over the budget/.test(r.stderr) && !existsSync(join(dir, 'out.html')),
      (r.stderr || r.stdout).trim().split('\n').pop());
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
const failed = cases.filter((c) => !c).length;
console.log(`playable packer: ${cases.length - failed} of ${cases.length} cases passed`);
process.exit(failed ? 1 : 0);
