// The page's one state, and the small makers of states and effects that
// every concern of the update shares. A state is plain data; so is an
// effect, which the effect runner carries out: { type: 'focus', target },
// { type: 'say', parts }, { type: 'keep', kept }, ...
import { ControlZMark } from './lines.mjs';
import { CellCount } from './grid.mjs';

export const TapMilliseconds = 600;  // a second tap this soon after one is the same tap
const TapReach = 24;  // px: a tap this near the one before lands where it did
const KeptHistory = 200;  // the newest lines of the history that a reload keeps
const KeptLine = 4096;  // characters of a line of the history that a reload keeps
const KeptCharacters = 1 << 18;  // characters of a run's typed lines that a reload keeps

// The state of a page that has not started its program. DRAWN: the
// program's first lines, which the page's markup shows; PROMPT: what the
// field's description says of them.
export function initialState({ drawn = [], prompt = '' } = {}) {
  return {
    runs: 0,
    run: null,
    // The program's lines and the typed ones, as drawn: { kind: 'out' or
    // 'report', text } or { kind: 'echo', parts }; OPEN: the line of each
    // stream still open (its index), whose text may end in a CR.
    transcript: { lines: drawn.map((text) => ({ kind: 'out', text })), open: { out: null, report: null } },
    heard: [],  // the program's lines since a screen reader was told of them
    prompt,
    typed: [],  // the lines of the latest typed run that had any
    field: { parts: [''], version: 0 },
    history: { lines: [], at: null, draft: null, edits: {} },
    menuOpen: false,
    view: 'console',
    touch: false,
    // The table: each cell's text, what the program reads in each (by
    // index) and which it has been asked, the result of the latest run on
    // it, and a note of the latest paste.
    table: { cells: Array(CellCount).fill(''), judged: {}, asked: {}, result: null, note: null },
    keeping: true,  // the tab's storage holds what a reload would otherwise lose
    tap: null,  // the latest tap on a control: { id, at, x, y }
    // The installed app: a new version ready (its number), the address
    // no longer served; a Home Screen's display, whether files can go to
    // the system's share sheet there, and whether the screen is narrow
    // (the row of buttons holds only some, the rest behind Další…).
    app: { ready: null, gone: false },
    display: { standalone: false, share: false, narrow: false },
    // Postup výpočtu of the latest run that reached its result: the
    // numbers it read, its subtotal and result lines, its terms once the
    // program's code has told them, the term chosen; whether it is open.
    steps: null,
    stepsOpen: false,
    guideOpen: false,  // the guide, which the single page carries, in the place of the views
    address: '',  // the page's address, without a fragment
    link: null,  // the latest link made: { text, cells } of the cells it holds
    refusal: null,  // why a link opened filled no table, said in the status until the user goes on
    focus: initialFocus(),
    speech: { waiting: [], timer: false, spoken: 0 },
  };
}

// Where the focus stands and what it left (focus.mjs).
export const initialFocus = () => ({
  on: null,  // what has the focus, as the document told: 'field', a control's id, 'cell-N', ...
  movedAt: 0,  // when it came there
  keyAt: -Infinity,  // the latest key, down or up
  actedAt: -Infinity,  // the latest key down or pointer down
  tappedAt: -Infinity,  // the latest pointer down
  leaving: [],  // what went out of sight with the focus on it, still there for a screen reader
  leftAt: null,  // when the latest of them went
  waitingForKey: false,  // they go at the next key or tap now
  held: [],  // the places in the row of controls gone, kept until the row changes
  row: '',  // the controls shown, to tell when that changes
  fieldAt: -Infinity,  // when the field's text last changed
  due: null,  // a move held until the field has settled: { target }
});

export const none = (state) => ({ state, effects: [] });
export const focus = (target) => ({ type: 'focus', target });
export const say = (parts, more = {}) => (parts.length ? [{ type: 'say', parts, ...more }] : []);
// A result after another: the second's state, both's effects.
export const then = (first, second) => ({ state: second.state, effects: [...first.effects, ...second.effects] });
export const withField = (state, parts) => ({ ...state, field: { parts, version: state.field.version + 1 } });
export const sameLine = (a, b) => a.length === b.length && a.every((part, i) => part === b[i]);
const serial = (parts) => parts.map((part) => (part === ControlZMark ? 0 : part));
// A line as the bytes' text the program reads in it: Ctrl+Z as byte 26.
export const readText = (parts) => parts.map((part) => (part === ControlZMark ? '\x1a' : part)).join('');
export const cellName = (texts, index) => texts.cellName(Math.floor(index / 11), index % 11);

// The current run's typed lines, where they are few enough to keep: a
// pasted line of megabytes is not written into the tab's storage at every
// line, and leaving the page asks first instead.
const lineLength = (parts) => parts.reduce((sum, part) => sum + (part === ControlZMark ? 1 : part.length), 0);
function keptLines(run) {
  if (run === null || run.kind !== 'typed' || run.fromTable) return [];
  let length = 0;
  for (const { parts } of run.lines) length += lineLength(parts);
  return length > KeptCharacters ? null : run.lines;
}

// What a reload must not lose: the table's cells and the lines typed into
// the current run, with whether the user ended its input.
export function keep(state) {
  const { run, table } = state;
  const lines = keptLines(run) ?? [];
  return {
    type: 'keep',
    kept: {
      cells: table.cells,
      view: state.view,
      steps: state.stepsOpen,
      lines: lines.map(({ parts, lineFeed }) => ({ parts: serial(parts), lineFeed })),
      ended: lines.length > 0 && run.endedByUser,
      // What the field holds, not yet sent, as the page last heard of it.
      field: serial(state.field.parts),
      history: state.history.lines.slice(-KeptHistory).filter((parts) => lineLength(parts) <= KeptLine).map(serial),
    },
  };
}

// A kept line's parts again, Ctrl+Z's mark for its 0.
export const unserial = (serialised) => serialised.map((part) => (part === 0 ? ControlZMark : String(part)));

// Whether leaving the page now would lose typed lines or cells that the
// tab's storage could not keep: the browser then asks first.
export const asksBeforeLeaving = (state) =>
  keptLines(state.run) === null ||
  (!state.keeping && (state.typed.length > 0 || state.table.cells.some((cell) => cell !== '')));

// Whether a tap is the one before it again: the same control, or another
// that stands where that one was tapped, within a moment. Such a tap does
// nothing, and does not take the focus.
export function isRepeatedTap(state, { id, tap }) {
  const before = state.tap;
  if (!tap || !before || tap.at - before.at >= TapMilliseconds) return false;
  const near = Math.abs(tap.x - before.x) <= TapReach && Math.abs(tap.y - before.y) <= TapReach;
  return id === before.id || near;
}
