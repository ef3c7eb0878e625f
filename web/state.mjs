// The page's state, in one place, changed only by the named actions
// below, each a pure function from the state before to the state after.
// It holds what the page shows and says: the run (what kind, how far, how
// it ended), the field, the history of typed lines, the menu, and the
// control that should have the focus. What a run reads and writes (its
// bytes) is the run control's (control.mjs); what the page shows for a
// state is the view's (view.mjs).

import { isEmptyLine } from './entry.mjs';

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
});

const wantFocus = (state, target) => ({ focus: { target, version: state.focus.version + 1 } });
const setField = (state, parts) => ({ field: { parts, version: state.field.version + 1 } });
const sameLine = (a, b) => a.length === b.length && a.every((part, i) => part === b[i]);
const freshHistory = (history) => ({ ...history, at: null, draft: null, edits: {} });

export const Actions = {
  // A run starts: typed, or on a file (the example is one) of SIZE bytes.
  // GIVEN lines are given again at once (Fix, Continue), and FIELD is the
  // field's text to start with.
  runStarted(state, { id, kind, fileName = null, size = 0, given = 0, field = [''] }) {
    return {
      ...state,
      run: {
        id, kind, fileName, size, given: 0, phase: 'running', waits: 0, code: null, failure: null,
        readFailure: null, faulty: null, canFix: false, endedByUser: false, lines: given,
      },
      typedLines: kind === 'typed' ? given : state.typedLines,
      menuOpen: false,
      history: freshHistory(state.history),
      ...setField(state, field),
      ...wantFocus(state, kind === 'typed' ? 'field' : 'stop'),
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
  runEnded(state, { code, given = state.run.given, faulty = null, canFix = false, readFailure = null }) {
    const run = { ...state.run, phase: 'ended', code, given, faulty, canFix, readFailure };
    const mendable = (faulty !== null && canFix) || (run.kind === 'typed' && run.endedByUser && faulty === null);
    return { ...state, run, ...wantFocus(state, mendable ? 'fix' : 'save') };
  },

  runStopped(state, { given = state.run.given }) {
    return { ...state, run: { ...state.run, phase: 'stopped', given }, ...wantFocus(state, 'again') };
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
