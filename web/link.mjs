// A system as a link: the page's own address with the table's 110 numbers
// in its fragment, which a browser keeps to itself and never sends to a
// server. Each number is written as the program reads it back, and a
// fragment is a system only where it holds exactly that: 110 integers of
// 32 bits, with commas between them and nothing else.
import { CellCount } from './grid.mjs';

const LinkKey = 'soustava=';
const Int32 = /^(0|-?[1-9]\d{0,9})$/;

// The link to PAGE (an address) with NUMBERS in its fragment.
export function systemLink(page, numbers) {
  return `${page.split('#')[0]}#${LinkKey}${numbers.join(',')}`;
}

// What a fragment HASH (location.hash, with its '#') holds: null where it
// is no system link at all, { numbers } for a system, { refused: true }
// for a fragment that names a system and holds none.
export function linkedSystem(hash) {
  if (!hash.startsWith(`#${LinkKey}`)) return null;
  const texts = hash.slice(LinkKey.length + 1).split(',');
  const numbers = texts.map(Number);
  const fits = (text, i) => Int32.test(text) && (numbers[i] | 0) === numbers[i];
  if (texts.length !== CellCount || !texts.every(fits)) return { refused: true };
  return { numbers };
}
