// Every decision of the page: update(state, message) gives the state
// after MESSAGE and the effects that carry it out, as plain data: which
// run starts and what it is given, what the table and the console hand
// each other, what is kept for a reload, where the focus goes, what a
// screen reader hears and when. A message is what the user did
// ({ type: 'pressed', id: 'fix' }), what a run told
// ({ type: 'programWrote', run, stream, text }), or a timer's end; each
// carries AT, when it happened. Each concern holds its own cases: the
// console, the table, Postup výpočtu, the link, the app, the controls,
// the focus and the speech. The effect runner carries the effects out,
// and tells what came of them by further messages; the view is what a
// state shows. Nothing here touches the document, a timer, the storage
// or the program, so the tests give messages and read states and
// effects.
import { AppCases } from './app.mjs';
import { ConsoleCases, endInput, startRun } from './console.mjs';
import { ControlCases } from './controls.mjs';
import { FocusCases, followFocus } from './focus.mjs';
import { CellCount } from './grid.mjs';
import { LinkCases, openLink } from './link.mjs';
import { SpeechCases, followSpeech } from './speech.mjs';
import { asksBeforeLeaving, initialFocus, keep, none, sameLine, then, unserial, withField } from './state.mjs';
import { StepsCases } from './steps.mjs';
import { TableCases } from './table.mjs';

export { asksBeforeLeaving, initialState, isRepeatedTap } from './state.mjs';

const PageCases = {
  // The page at work: the first run, typed, given again what a reload
  // kept of the one before (KEPT, or null); LINKED, what the address's
  // fragment holds of a system (link.mjs), and ADDRESS, the page's own
  // address, which a link made here starts with; FOCUSED, what had the
  // focus as the page started, and NARROW, whether its screen is.
  started(state, { kept = null, linked = null, address = '', focused = null, narrow = false, at = 0 }, context) {
    let next = { ...state, address, display: { ...state.display, narrow },
      focus: { ...initialFocus(), on: focused, movedAt: at } };
    let given = [];
    let ended = false;
    if (kept) {
      const cells = Array.isArray(kept.cells) && kept.cells.length === CellCount ? kept.cells.map(String) : next.table.cells;
      next = { ...next, view: kept.view === 'table' ? 'table' : 'console', table: { ...next.table, cells } };
      given = (kept.lines ?? []).map((line) => ({ parts: unserial(line.parts), lineFeed: line.lineFeed !== false }));
      next = { ...next, history: { ...next.history, lines: (kept.history ?? []).map(unserial) } };
      ended = kept.ended === true;
      next = { ...next, stepsOpen: kept.steps === true };
      if (Array.isArray(kept.field) && kept.field.length) next = withField(next, unserial(kept.field));
    }
    let result = startRun(next, { kind: 'typed', given }, context);
    if (ended && !result.state.run.endedByUser) result = then(result, endInput(result.state, ['']));
    // What the tab's storage holds is this very state: nothing to keep.
    result = { ...result, effects: result.effects.filter((effect) => effect.type !== 'keep') };
    if (linked === null) return result;
    return then(result, openLink(result.state, linked, context));
  },
  touchChanged: (state, { touch }) => none({ ...state, touch }),
  // The page is about to be left, or hidden (a phone may end it then):
  // what the field holds (FIELD, its parts) is kept with the rest; the
  // browser asks first where leaving would lose what the tab's storage
  // could not keep.
  pageLeaving(state, { field }) {
    const { state: next, effects } = keptDraft(state, field);
    return { state: next, effects: [...effects, ...(asksBeforeLeaving(next) ? [{ type: 'askBeforeLeaving' }] : [])] };
  },
  pageHidden: (state, { field }) => keptDraft(state, field),
};

// What the field holds now (FIELD), kept where it is not what was kept.
function keptDraft(state, field) {
  if (sameLine(state.field.parts, field)) return none(state);
  const next = { ...state, field: { ...state.field, parts: field } };
  return { state: next, effects: [keep(next)] };
}

const Concerns = [PageCases, ConsoleCases, TableCases, StepsCases, LinkCases, AppCases, ControlCases, FocusCases,
  SpeechCases];
const Cases = new Map();
for (const cases of Concerns) {
  for (const [type, handle] of Object.entries(cases)) {
    if (Cases.has(type)) throw new Error(`two cases of the message ${type}`);
    Cases.set(type, handle);
  }
}

// What the user goes on with after a refused link, which the status
// then no longer names.
const GoingOn = new Set(['pressed', 'lineEntered', 'linesEntered', 'inputEnded', 'linkOpened', 'cellEdited', 'fileChosen']);

// What the user does between two taps makes the second a tap of its own.
const Between = new Set(['menuDismissed', 'recalled', 'inputEnded', 'linesEntered', 'cellEdited', 'cellsPasted',
  'fileChosen']);

// The update for the page's words TEXTS and the program's own WORDS
// ({ invalid, rule, between, equals }: what its report says of a number
// it cannot read, and how its preview is laid out).
export function makeUpdate(texts, words) {
  const context = { texts, words };
  return function update(state, message) {
    const handle = Cases.get(message.type);
    if (!handle) throw new Error(`no message ${message.type}`);
    const at = message.at ?? 0;
    let before = Between.has(message.type) && state.tap ? { ...state, tap: null } : state;
    if (GoingOn.has(message.type) && before.refusal) before = { ...before, refusal: null };
    const result = handle(before, message, context);
    return followSpeech(followFocus(state, result, { at }, texts), { at });
  };
}
