// The table's decisions: its cells typed, pasted or read from a file,
// what the program reads in each (asked of the program itself, the
// answers coming back as messages), the console's numbers carried into
// it, and Spočítat, a typed run of its cells.
import { CellCount, cellsOfLines, placeBlock, pastedRows, tableLines } from './grid.mjs';
import { readNumbers, startRun } from './console.mjs';
import { cellName, focus, keep, none, readText, say } from './state.mjs';

export const AllCells = [...Array(CellCount).keys()];
const Console = { kind: 'console', name: null };  // where typed numbers come from

// What the program reads in the cells INDICES, asked of it for those
// not judged and not asked already; THEN, the message that goes on once
// every answer asked for so far is in (the runner answers in order), for
// Spočítat or Save the input, which ask again if a cell changed since;
// ANNOUNCE: a text the program cannot read is said. Null where every
// cell of INDICES is judged already.
export function judgeCells(state, indices, { then = null, announce = false } = {}) {
  const { cells, judged, asked } = state.table;
  const missing = indices.filter((index) => judged[index]?.text !== cells[index]);
  if (missing.length === 0) return null;
  const ask = missing.filter((index) => asked[index] !== cells[index]);
  const nowAsked = { ...asked };
  for (const index of ask) nowAsked[index] = cells[index];
  const next = { ...state, table: { ...state.table, asked: nowAsked } };
  if (ask.length === 0 && then === null) return none(next);
  const judge = { type: 'judge', cells: ask.map((index) => ({ index, text: cells[index] })), announce, then };
  return { state: next, effects: [judge] };
}

// Every cell judged first, then the message THEN; null where every cell is.
export const judgeAll = (state, then) => judgeCells(state, AllCells, { then: { type: then } });

// The table's cells as the lines the program is given, an empty one as 0.
export const tableGiven = ({ table: { cells, judged } }) =>
  tableLines(cells, (index) => judged[index].kind === 'empty').map((parts) => ({ parts, lineFeed: true }));

// Cells filled (PLACED: { index, text }), their old judgements gone.
function placeCells(state, placed, more = {}) {
  const cells = [...state.table.cells];
  const judged = { ...state.table.judged };
  for (const { index, text } of placed) {
    cells[index] = text;
    delete judged[index];
  }
  return { ...state, table: { ...state.table, cells, judged, ...more } };
}

// A block pasted or read from a file into the cells, and a note of it.
function fillTable(state, { placed, taken, left }, { texts }, fileName = null) {
  const note = { taken, left, fileName };
  const filled = placeCells(state, placed, { note });
  const judging = judgeCells(filled, placed.map(({ index }) => index)) ?? none(filled);
  return { state: judging.state, effects: [...judging.effects, ...say([texts.tableNote(note)]), keep(judging.state)] };
}

// The table shown over a typed run: the numbers the program has read
// so far go into their cells, once the program has said what it reads
// in each line; a cell that holds another number is replaced only when
// the user agrees.
// A keyboard's user hears once, as the table opens, how it computes. The
// numbers of the latest run that read any go into the table: those its
// preview shows, or, before it, what the program reads in the lines typed.
export function showTable(state, context) {
  const { texts } = context;
  const next = { ...state, view: 'table', menuOpen: false };
  const { run } = state;
  const keys = state.touch ? [] : say([texts.tableKeys]);
  const read = run === null || run.fromTable ? null : readNumbers(state, context);
  if (read !== null) {
    const from = run.kind === 'typed' ? Console : { kind: run.kind, name: run.fileName };
    const carried = carry(next, read.map(String), from, context);
    return { state: carried.state, effects: [...keys, ...carried.effects, keep(carried.state)] };
  }
  const lines = run !== null && run.kind === 'typed' && !run.fromTable ? run.lines : [];
  if (lines.length === 0) return { state: next, effects: [focus('cell-0'), ...keys, keep(next)] };
  // The focus goes once, to where the console's numbers end, once the
  // program has said what it reads in them: a screen reader told of two
  // cells in a moment says the second twice.
  return {
    state: next,
    effects: [{ type: 'judgeLines', run: run.id, lines: lines.map((line) => readText(line.parts)) }, ...keys, keep(next)],
  };
}

// A run's numbers in their cells (PLACED), and how many were carried,
// from where (FROM, as texts.carried has it).
function cellsTaken(state, { placed, from }, { texts }) {
  const filled = placeCells(state, placed);
  const judging = judgeCells(filled, placed.map(({ index }) => index)) ?? none(filled);
  return { state: judging.state, effects: [...judging.effects, focus(`cell-${Math.min(placed.length, CellCount - 1)}`),
    ...say([texts.carried(placed.length, from)]), keep(judging.state)] };
}

// Whether putting the texts FILLED into the table's first cells would
// replace other numbers there: the user is asked first then.
export const replacesOthers = ({ cells }, filled) => filled.some((text, i) => cells[i] !== '' && cells[i] !== text);

// The texts FILLED (in the order the program reads them) into the table,
// asked about first where it holds other numbers.
function carry(state, filled, from, context) {
  const placed = filled.map((text, index) => ({ index, text }));
  if (filled.every((text, i) => state.table.cells[i] === text)) {
    return { state, effects: [focus(`cell-${Math.min(filled.length, CellCount - 1)}`)] };
  }
  const yes = { type: 'cellsTaken', placed, from };
  if (replacesOthers(state.table, filled)) {
    return { state, effects: [{ type: 'ask', question: context.texts.replaceCells(filled.length), yes,
      no: { type: 'cellsKept' } }] };
  }
  return cellsTaken(state, yes, context);
}

// Spočítat, once the program has said what it reads in every cell: a
// typed run with each cell as a line (an empty one as 0) and the two
// Enters.
export const compute = (state, context) =>
  judgeAll(state, 'computeReady') ?? startRun(state, { kind: 'typed', fromTable: true, given: tableGiven(state) }, context);

export const TableCases = {
  tableFileRead(state, { name, text }, context) {
    return fillTable(state, placeBlock(pastedRows(text.replace(/^\uFEFF/, '')), 0), context, name);
  },
  cellEdited(state, { index, text }) {
    if (state.table.cells[index] === text) return none(state);
    const next = placeCells(state, [{ index, text }], { note: null });
    return { state: next, effects: [{ type: 'unsay', about: `cell-${index}` }, keep(next)] };
  },
  // A cell left: what the program reads in it is asked, and a text it
  // cannot read is said, as it is shown.
  cellLeft(state, { index }) {
    return judgeCells(state, [index], { announce: true }) ?? none(state);
  },
  cellsPasted(state, { index, text }, context) {
    return fillTable(state, placeBlock(pastedRows(text), index), context);
  },
  // What the program reads in cells; a cell left that it cannot read is
  // said.
  cellsJudged(state, { results, announce = false }, { texts }) {
    const judged = { ...state.table.judged };
    const asked = { ...state.table.asked };
    const said = [];
    for (const { index, text, judgement } of results) {
      if (asked[index] === text) delete asked[index];
      if (state.table.cells[index] !== text) continue;
      judged[index] = { text, ...judgement };
      if (announce && judgement.kind === 'malformed') {
        said.push(...say([`${cellName(texts, index)}: ${texts.cellMalformed(judgement.reason)}`], { about: `cell-${index}` }));
      }
    }
    return { state: { ...state, table: { ...state.table, judged, asked } }, effects: said };
  },
  // What the program reads in the console's typed LINES: the cells they
  // fill, asked about first where the table holds other numbers.
  linesJudged(state, { run, lines, judged }, context) {
    if (state.run?.id !== run) return none(state);
    return carry(state, cellsOfLines(lines, judged), Console, context);
  },
  cellsTaken,
  // The console's numbers not taken: the table as it was.
  cellsKept: (state) => ({ state, effects: [focus('cell-0')] }),
  computeReady: (state, message, context) => (state.view === 'table' ? compute(state, context) : none(state)),
};
