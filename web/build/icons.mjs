// The app's icons, drawn here and written as PNG files, the same bytes
// every time: the determinant's bars around a matrix of three by three
// cells, white on the theme's blue, filling the square so that it serves
// as a maskable icon too (all that matters stands within the middle
// 60 %, inside the circle that any mask leaves).
// The build (build.mjs) writes them into the app's folder.
import { deflateSync } from 'node:zlib';

export const ThemeColour = '#1e5aa8';
const Background = [0x1e, 0x5a, 0xa8];
const Foreground = [0xff, 0xff, 0xff];

// The CRC-32 of PNG's chunks.
const CrcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = CrcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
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

// Whether the point (X, Y), in units of the icon's side (0 to 1), is
// drawn: two bars, and nine cells between them.
function drawn(x, y) {
  const inside = (left, top, width, height) => x >= left && x < left + width && y >= top && y < top + height;
  if (inside(0.22, 0.24, 0.05, 0.52) || inside(0.73, 0.24, 0.05, 0.52)) return true;
  for (let row = 0; row < 3; ++row) {
    for (let column = 0; column < 3; ++column) {
      if (inside(0.33 + column * 0.12, 0.31 + row * 0.13, 0.1, 0.1)) return true;
    }
  }
  return false;
}

export function iconPng(size) {
  const raw = Buffer.alloc(size * (size * 3 + 1));
  for (let y = 0; y < size; ++y) {
    raw[y * (size * 3 + 1)] = 0;  // no filter
    for (let x = 0; x < size; ++x) {
      const colour = drawn((x + 0.5) / size, (y + 0.5) / size) ? Foreground : Background;
      raw.set(colour, y * (size * 3 + 1) + 1 + x * 3);
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 2, 0, 0, 0], 8);  // 8 bits, RGB, deflate, no filter, no interlace
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// The app's icons by file name and side.
export const Icons = { 'icon-192.png': 192, 'icon-512.png': 512, 'apple-touch-icon.png': 180 };
