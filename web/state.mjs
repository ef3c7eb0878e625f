// The page's state, in one place, changed only by the named actions
// below, each a pure function from the state before to the state after.
// It holds what the page shows and says: the run (what kind, how far, how
// it ended), the field, the history of typed lines, the menu, and the
// control that should have the focus. What a run reads and writes (its
// bytes) is the run control's (control.mjs); what the page shows for a
// state is the view's (view.mjs).

import { isEmptyLine } from './entry.mjs';
import { CellCount } from './grid.mjs';

// A run's phase: 'running' or 'waiting' (for a typed line) while it
// lives, then 'ended', 'stopped' or 'broken' (it could not start).
export const isLive = (run) => run !== null && (run.phase === 'running' || run.phase === 'waiting');

export const initialState = () => ({
  run: null,
  // Lines typed in the tab's latest typed run, for Save the input.
  typedLines: 0,
  // The field's text, as a typed line's parts (entry.mjs), when an action
  // sets it; version counts the settings, so that each is applied once.
  field: { parts: [''], version: 0 },
  // Every line typed in the tab, oldest first; at: the one recalled
  // (null for none); draft: the line being typed before the first
  // recall; edits: what was typed into a recalled line, by its place.
  history: { lines: [], at: null, draft: null, edits: {} },
  menuOpen: false,
  // The control that should have the focus; version counts each wish.
  focus: { target: 'field', version: 0 },
  // The system as a table: shown or not, each cell's text, what the
  // program reads in each (judged, by index), the result of the latest
  // run on it, and a note of the latest paste.
  table: { shown: false, cells: Array(CellCount).fill(''), judged: {}, result: null, note: null },
});

const wantFocus = (state, target) => ({ focus: { target, version: state.focus.version + 1 } });
const setField = (state, parts) => ({ field: { parts, version: state.field.version + 1 } });
const sameLine = (a, b) => a.length === b.length && a.every((part, i) => part === b[i]);
const freshHistory = (history) => ({ ...history, at: null, draft: null, edits: {} });

export const Actions = {
  // A run starts: typed, or on a file (the example is one) of SIZE bytes.
  // GIVEN lines are given again at once (Fix, Continue), and FIELD is the
  // field's text to start with.
  // FROMTABLE: the run is Spočítat's, on the table's cells.
  runStarted(state, { id, kind, fileName = null, size = 0, given = 0, field = [''], fromTable = false }) {
    let focus = kind === 'typed' ? 'field' : 'stop';
    if (state.table.shown) focus = fromTable ? 'compute' : 'table-toggle';
    return {
      ...state,
      run: {
        id, kind, fileName, size, given: 0, phase: 'running', waits: 0, code: null, failure: null,
        readFailure: null, faulty: null, canFix: false, endedByUser: false, lines: given, fromTable,
      },
      typedLines: kind === 'typed' && given > 0 ? given : state.typedLines,
      menuOpen: false,
      history: freshHistory(state.history),
      table: { ...state.table, note: null, result: fromTable ? null : state.table.result },
      ...setField(state, field),
      ...wantFocus(state, focus),
    };
  },

  // A line is sent into the typed run. It joins the history, unless it is
  // empty or the same as the line before it, and the field empties.
  lineSent(state, { parts, fromField = true }) {
    const { lines } = state.history;
    const last = lines[lines.length - 1];
    const remembered = isEmptyLine(parts) || (last && sameLine(last, parts)) ? lines : [...lines, parts];
    return {
      ...state,
      run: { ...state.run, lines: state.run.lines + 1 },
      typedLines: state.run.lines + 1,
      history: { lines: remembered, at: null, draft: null, edits: {} },
      ...(fromField ? { ...setField(state, ['']), ...wantFocus(state, 'field') } : {}),
    };
  },

  // The user ended the typed input (End of input, Ctrl+D, Ctrl+Z).
  inputEnded(state) {
    return { ...state, run: { ...state.run, endedByUser: true } };
  },

  programWaits(state) {
    return { ...state, run: { ...state.run, phase: 'waiting', waits: state.run.waits + 1 } };
  },

  programRuns(state) {
    return state.run.phase === 'running' ? state : { ...state, run: { ...state.run, phase: 'running' } };
  },

  // How far the program has read its file.
  progress(state, { given }) {
    return { ...state, run: { ...state.run, given } };
  },

  // The program ended with CODE, having read GIVEN bytes of its file.
  // FAULTY is the input it could not read as a number ({ number, text }),
  // and CANFIX whether Fix can give the lines before it again.
  // READFAILURE is why its file could not be read to the end.
  // A run on the table: the result line (LASTLINE) stands by it, and a
  // cell that the program could not read is marked with the report's
  // words (REASON) and has the focus.
  runEnded(state, { code, given = state.run.given, faulty = null, canFix = false, readFailure = null, lastLine = null,
    reason = '' }) {
    const run = { ...state.run, phase: 'ended', code, given, faulty, canFix, readFailure };
    const mendable = (faulty !== null && canFix) || (run.kind === 'typed' && run.endedByUser && faulty === null);
    const ended = { ...state, run, ...wantFocus(state, mendable ? 'fix' : 'save') };
    if (!run.fromTable) return ended;
    const cell = faulty !== null && faulty.number <= CellCount ? faulty.number - 1 : null;
    const table = { ...state.table, result: code === 0 ? lastLine : null };
    if (cell === null) return { ...ended, table, ...(state.table.shown ? wantFocus(state, 'compute') : {}) };
    const judged = { ...table.judged, [cell]: { text: state.table.cells[cell], kind: 'malformed', reason } };
    return { ...ended, table: { ...table, judged }, ...wantFocus(state, `cell-${cell}`) };
  },

  // REPLACED: a new run stops it, which says what it is itself.
  runStopped(state, { given = state.run.given, replaced = false }) {
    return { ...state, run: { ...state.run, phase: 'stopped', given, replaced }, ...wantFocus(state, 'again') };
  },

  runBroken(state, { failure }) {
    return { ...state, run: { ...state.run, phase: 'broken', failure }, ...wantFocus(state, 'again') };
  },

  // Up (STEP -1) or Down (+1) through the history, from the field's
  // PARTS: a line typed into a recalled one stays with it until a line is
  // sent, as in a shell; Down past the newest gives the draft back.
  recall(state, { step, parts }) {
    const { lines, at, draft, edits } = state.history;
    if (lines.length === 0 || (at === null && step > 0)) return state;
    const kept = at === null ? edits : { ...edits, [at]: parts };
    const from = at === null ? lines.length : at;
    const to = Math.max(0, from + step);
    if (to >= lines.length) {
      return { ...state, history: { lines, at: null, draft: null, edits: kept }, ...setField(state, draft ?? ['']) };
    }
    return {
      ...state,
      history: { lines, at: to, draft: at === null ? parts : draft, edits: kept },
      ...setField(state, kept[to] ?? lines[to]),
    };
  },

  // The field's text set from outside the field: what a paste left after
  // its last line end.
  fieldSet(state, { parts }) {
    return { ...state, ...setField(state, parts) };
  },

  // The table shown, or the console again; the focus goes to the table's
  // first cell, or to the console's field where it can take a line.
  tableShown(state, { shown }) {
    const typing = isLive(state.run) && state.run.kind === 'typed';
    return {
      ...state,
      menuOpen: false,
      table: { ...state.table, shown },
      ...wantFocus(state, shown ? 'cell-0' : typing ? 'field' : 'table-toggle'),
    };
  },

  // A cell's text changed; what the program reads in it is asked anew.
  cellChanged(state, { index, text }) {
    if (state.table.cells[index] === text) return state;
    const cells = [...state.table.cells];
    cells[index] = text;
    const judged = { ...state.table.judged };
    delete judged[index];
    return { ...state, table: { ...state.table, cells, judged, note: null } };
  },

  // What the program reads in a cell's TEXT (control.mjs, judge), kept
  // while the cell still holds that text.
  cellJudged(state, { index, text, judgement }) {
    if (state.table.cells[index] !== text) return state;
    return { ...state, table: { ...state.table, judged: { ...state.table.judged, [index]: { text, ...judgement } } } };
  },

  // A block pasted (or a file read) into the table: PLACED cells
  // ({ index, text }), LEFT texts that did not fit.
  tableFilled(state, { placed, left, fileName = null }) {
    const cells = [...state.table.cells];
    const judged = { ...state.table.judged };
    for (const { index, text } of placed) {
      cells[index] = text;
      delete judged[index];
    }
    const note = { taken: placed.length, left, fileName };
    return { ...state, table: { ...state.table, cells, judged, note } };
  },

  menuToggled(state) {
    return { ...state, menuOpen: !state.menuOpen };
  },

  // The menu closes; TARGET, where given, is where the focus goes then.
  menuClosed(state, { target } = {}) {
    if (!state.menuOpen && !target) return state;
    return { ...state, menuOpen: false, ...(target ? wantFocus(state, target) : {}) };
  },

  focusWanted(state, { target }) {
    return { ...state, ...wantFocus(state, target) };
  },
};

// The one way the state changes: the named action with its payload.
export function reduce(state, name, payload) {
  const action = Actions[name];
  if (!action) throw new Error(`no action ${name}`);
  return action(state, payload);
}
