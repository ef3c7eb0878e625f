// A system as a link: the page's own address with the table's 110 numbers
// in its fragment, which a browser keeps to itself and never sends to a
// server. Each number is written as the program reads it back, and a
// fragment is a system only where it holds exactly that: 110 integers of
// 32 bits, with commas between them and nothing else. And the link's
// decisions: Sdílet soustavu makes one of the table, and a link opened
// fills the table.
import { CellCount, tableNumbers } from './grid.mjs';
import { cellName, focus, keep, none, say } from './state.mjs';
import { AllCells, judgeAll, judgeCells, replacesOthers } from './table.mjs';

const LinkKey = 'soustava=';
const Int32 = /^(0|-?[1-9]\d{0,9})$/;

// The link to PAGE (an address) with NUMBERS in its fragment.
export function systemLink(page, numbers) {
  return `${page.split('#')[0]}#${LinkKey}${numbers.join(',')}`;
}

// What a fragment HASH (location.hash, with its '#') holds: null where it
// is no system link at all, { numbers } for a system, and for a fragment
// that names a system and holds none, why: { refused: { count } } where
// it holds another count of numbers, { refused: { at, text } } where its
// number AT (from 1) is no integer of 32 bits.
export function linkedSystem(hash) {
  if (!hash.startsWith(`#${LinkKey}`)) return null;
  const rest = hash.slice(LinkKey.length + 1);
  const texts = rest === '' ? [] : rest.split(',');
  if (texts.length !== CellCount) return { refused: { count: texts.length } };
  const numbers = texts.map(Number);
  const at = texts.findIndex((text, i) => !Int32.test(text) || (numbers[i] | 0) !== numbers[i]);
  if (at >= 0) return { refused: { at: at + 1, text: decoded(texts[at]) } };
  return { numbers };
}

// A piece of an address as its reader wrote it, where it can be read so.
function decoded(text) {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

// Sdílet soustavu, once the program has said what it reads in every
// cell: a link with the numbers it reads, or the cell it cannot read.
export function shareLink(state, { texts }) {
  const judging = judgeAll(state, 'linkReady');
  if (judging) return judging;
  const numbers = tableNumbers(state.table);
  if (numbers === null) {
    const index = AllCells.find((cell) => state.table.judged[cell].kind === 'malformed');
    return { state, effects: [focus(`cell-${index}`), ...say([texts.linkMalformed(cellName(texts, index))])] };
  }
  // The link goes to the clipboard, and stands in its field below, where
  // it is read only when the user goes to it: the focus stays.
  const link = { text: systemLink(state.address, numbers), cells: state.table.cells };
  return { state: { ...state, link }, effects: [{ type: 'copy', text: link.text }] };
}

// A system from a link's fragment: the table filled with it, or a
// sentence where the fragment holds none; the fragment goes either way,
// so that a reload keeps what the user does with the table after it.
// Where the table holds other numbers, the user is asked first.
export function openLink(state, linked, { texts }) {
  const unlink = { type: 'unlink' };
  if (linked.refused) {
    const refusal = texts.linkRefused(linked.refused);
    return { state: { ...state, refusal }, effects: [unlink, ...say([refusal])] };
  }
  const cells = linked.numbers.map(String);
  if (replacesOthers(state.table, cells)) {
    return { state, effects: [unlink, { type: 'ask', question: texts.replaceByLink,
      yes: { type: 'linkTaken', numbers: linked.numbers }, no: { type: 'linkDeclined' } }] };
  }
  const filled = fillFromLink(state, cells, texts);
  return { state: filled.state, effects: [unlink, ...filled.effects] };
}

function fillFromLink(state, cells, texts) {
  const next = { ...state, view: 'table', menuOpen: false, table: { ...state.table, cells, judged: {}, result: null, note: null } };
  const judging = judgeCells(next, AllCells) ?? none(next);
  return { state: judging.state, effects: [...judging.effects, focus('cell-0'), ...say([texts.linkOpened]), keep(judging.state)] };
}

export const LinkCases = {
  linkOpened: (state, { linked }, context) => openLink(state, linked, context),
  linkTaken: (state, { numbers }, { texts }) => fillFromLink(state, numbers.map(String), texts),
  linkDeclined: (state, message, { texts }) => ({ state, effects: say([texts.linkDeclined]) }),
  linkReady: (state, message, context) => shareLink(state, context),
  linkCopied: (state, message, { texts }) => ({ state, effects: say([texts.linkCopied]) }),
  // Where the browser would not copy it, the user copies it from its field.
  linkNotCopied: (state, message, { texts }) => ({ state, effects: say([texts.linkNotCopied]) }),
};
