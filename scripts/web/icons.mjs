// The app's icons, drawn from the game's own look: the player in the default skin (its colours from
// content/characters/SkinLooks.json, its proportions from content/characters/Rig.json) in front of a coin, on
// the page's colour. Written as PNG with node's zlib; no image library.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}
export function encodePng(size, rgba) {
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; ++y) {
    rows[y * (size * 4 + 1)] = 0;  // no filter
    rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0);
  ihdr.writeUInt32BE(size, 4);
  ihdr.set([8, 6, 0, 0, 0], 8);  // 8 bits, RGBA
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
                        chunk('IDAT', deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

const hex = (text) => [1, 3, 5].map((i) => parseInt(text.slice(i, i + 2), 16));

// Signed distance from p to a rounded box centred at c with half sizes h, turned by angle a (radians).
function box(px, py, s) {
  const cos = Math.cos(-s.angle || 0), sin = Math.sin(-s.angle || 0);
  const dx = px - s.x, dy = py - s.y;
  const lx = Math.abs(dx * cos - dy * sin) - (s.w / 2 - s.r), ly = Math.abs(dx * sin + dy * cos) - (s.h / 2 - s.r);
  return Math.hypot(Math.max(lx, 0), Math.max(ly, 0)) + Math.min(Math.max(lx, ly), 0) - s.r;
}

// The figure in rig units (metres, y up from the feet), front view, as boxes in drawing order.
function figure(rig, look) {
  const c = (name) => hex(look[name] ?? '#888888');
  const shapes = [];
  const add = (x, y, w, h, color, r = 0.03, angle = 0) => shapes.push({ x, y, w, h, color, r: Math.min(r, w / 2, h / 2), angle });
  const hip = rig.hipHeight, legW = rig.legWidth;
  for (const side of [-1, 1]) {
    add(side * rig.hipSpacing, hip / 2, legW, hip, c('trousers'), 0.05);
    add(side * rig.hipSpacing, rig.footSize[1] / 2, rig.footSize[0] * 1.2, rig.footSize[1], c('shoes'), 0.04);
  }
  const waistTop = hip + rig.waistSize[1];
  add(0, hip + rig.waistSize[1] / 2, rig.waistSize[0], rig.waistSize[1], c('trousers'), 0.05);
  const chestBottom = waistTop + rig.spineLength - 0.04;
  add(0, (waistTop - 0.02 + chestBottom) / 2, rig.bellySize[0], chestBottom - waistTop + 0.06, c('shirt'), 0.06);
  const chestTop = chestBottom + rig.chestLength;
  add(0, (chestBottom + chestTop) / 2, rig.chestSize[0], rig.chestLength + 0.02, c('shirt'), 0.08);
  const stripe = look.accessories?.find((a) => a.type === 'Stripe');
  if (stripe) add(0, chestBottom + rig.chestLength * 0.45, rig.chestSize[0] * 0.98, 0.06, hex(stripe.color), 0.01);
  const shoulderY = chestTop - 0.06, armLength = rig.upperArmLength + rig.forearmLength;
  for (const side of [-1, 1]) {
    const x = side * (rig.chestSize[0] / 2 + rig.armWidth / 2 + 0.01), angle = side * 0.22;
    const along = (t) => ({ x: x + Math.sin(angle) * t, y: shoulderY - Math.cos(angle) * t });
    const mid = along(armLength / 2), hand = along(armLength + rig.handSize[1] / 2), sleeve = along(rig.upperArmLength * 0.3);
    add(mid.x, mid.y, rig.armWidth, armLength, c('skin'), 0.05, angle);
    add(sleeve.x, sleeve.y, rig.armWidth * 1.15, rig.upperArmLength * 0.6, c('shirt'), 0.05, angle);
    add(hand.x, hand.y, rig.handSize[0] * 1.2, rig.handSize[1], c('skin'), 0.05, angle);
  }
  const headY = chestTop + rig.neckLength + rig.headSize[1] / 2;
  add(0, chestTop + rig.neckLength / 2, 0.12, rig.neckLength + 0.04, c('skin'), 0.02);
  add(0, headY, rig.headSize[0], rig.headSize[1], c('skin'), 0.14);
  add(0, headY + rig.headSize[1] * 0.36, rig.headSize[0] * 1.02, rig.headSize[1] * 0.32, c('hair'), 0.12);
  for (const side of [-1, 1]) add(side * rig.headSize[0] * 0.2, headY - 0.01, 0.05, 0.07, [40, 30, 30], 0.025);
  add(0, headY - rig.headSize[1] * 0.24, 0.12, 0.025, [150, 70, 60], 0.012);
  return { shapes, height: headY + rig.headSize[1] / 2 };
}

// size px square; safe: the share of the square the drawing keeps to (a maskable icon is cut to a circle).
function draw(size, fig, { safe, rounded }) {
  const out = Buffer.alloc(size * size * 4);
  const bgTop = hex('#2c3650'), bgBottom = hex('#1b2233'), coin = hex('#ffc83d'), coinEdge = hex('#e0a418');
  const scale = (size * safe) / (fig.height * 1.04);  // pixels per rig unit
  const originY = size / 2 + (fig.height / 2) * scale;  // the feet's y in pixels
  const corner = rounded ? size * 0.18 : 0;
  for (let py = 0; py < size; ++py) {
    for (let px = 0; px < size; ++px) {
      const x = px + 0.5, y = py + 0.5;
      const t = py / size;
      let color = bgTop.map((v, i) => v + (bgBottom[i] - v) * t);
      let alpha = 1;
      if (corner) {
        const d = box(x, y, { x: size / 2, y: size / 2, w: size, h: size, r: corner });
        alpha = Math.min(1, Math.max(0, 0.5 - d));
      }
      const mix = (c, cover) => { color = color.map((v, i) => v + (c[i] - v) * cover); };
      const coinR = size * safe * 0.4, cd = Math.hypot(x - size / 2, y - size * 0.47) - coinR;
      mix(coinEdge, Math.min(1, Math.max(0, 0.5 - cd)));
      mix(coin, Math.min(1, Math.max(0, 0.5 - (cd + size * safe * 0.03))));
      const ux = (x - size / 2) / scale, uy = (originY - y) / scale;
      for (const s of fig.shapes) {
        const d = box(ux, uy, s) * scale;
        if (d < 1) mix(s.color, Math.min(1, Math.max(0, 0.5 - d)));
      }
      const o = (py * size + px) * 4;
      out[o] = Math.round(color[0]);
      out[o + 1] = Math.round(color[1]);
      out[o + 2] = Math.round(color[2]);
      out[o + 3] = Math.round(alpha * 255);
    }
  }
  return encodePng(size, out);
}

// { file name: PNG bytes } of every icon the page and its manifest name.
export function drawIcons(contentDir) {
  const rig = JSON.parse(readFileSync(join(contentDir, 'characters/Rig.json'), 'utf8'));
  const looks = JSON.parse(readFileSync(join(contentDir, 'characters/SkinLooks.json'), 'utf8')).looks;
  const fig = figure(rig, looks.find((l) => l.name === 'Default') ?? looks[0]);
  return {
    'icon-32.png': draw(32, fig, { safe: 0.92, rounded: true }),
    'apple-touch-icon.png': draw(180, fig, { safe: 0.82, rounded: false }),
    'icon-192.png': draw(192, fig, { safe: 0.86, rounded: true }),
    'icon-512.png': draw(512, fig, { safe: 0.86, rounded: true }),
    'icon-maskable-512.png': draw(512, fig, { safe: 0.66, rounded: false }),
  };
}
