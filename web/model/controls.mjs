// The page's controls: which are there and which can act in a state,
// where each stands (in the row of a narrow screen, or behind Další…),
// and what a press of each decides.
import { ControlWords } from '../texts/controls.mjs';
import { endPressed, mend, startFile, startRun, stopPressed } from './console.mjs';
import { shareLink } from './link.mjs';
import { isLive, isTyping } from './runs.mjs';
import { focus, isRepeatedTap, keep, none } from './state.mjs';
import { stepsToggled } from './steps.mjs';
import { compute, judgeAll, showTable, tableGiven } from './table.mjs';

// The controls after the line field, in the document's order, which no
// state changes: a control that moved would take a screen reader's focus
// with it out of the document and back. Where each one shows (in the
// row, or behind Další… on a narrow screen) is the style's work. Those
// that a state may put in the row come before Další…, and those only
// ever behind it after it, so that Tab goes on from Další… into them.
export const ControlOrder = ['fix', 'stop', 'save', 'again', 'table-toggle', 'more-toggle', 'end', 'open', 'example',
  'save-input', 'print'];

// Whether ID names one of the page's controls.
export const isControl = (id) => id !== null && Object.hasOwn(ControlWords, id);

// Where the focus goes when the control it should go to is not there,
// in turn: one of these always is.
export const FocusFallbacks = ['field', 'fix', 'stop', 'save', 'again', 'compute', 'table-toggle', 'more-toggle'];

// Each control of a state: { shown, enabled, label, place, expanded };
// 'field' too, for the line field.
// Asked of each state after every message and by the view: made once a
// state, and never changed.
const Made = new WeakMap();
export function controlsOf(state, texts) {
  const made = Made.get(state);
  if (made?.texts === texts) return made.shown;
  const shown = makeControls(state, texts);
  Made.set(state, { texts, shown });
  return shown;
}

function makeControls(state, texts) {
  const { run } = state;
  const live = isLive(run);
  const typed = run !== null && run.kind === 'typed';
  const over = run !== null && !live;
  const typing = live && typed;
  const inTable = state.view === 'table';
  const mendBy = over && run.phase === 'ended' ? run.mend : null;
  const controls = {
    send: { shown: true, enabled: typing },
    end: { shown: typing && !inTable, enabled: typing && !inTable },
    fix: { shown: mendBy !== null, enabled: mendBy !== null, label: mendBy === 'continue' ? texts.continue : texts.fix },
    stop: { shown: live && run.kind === 'file', enabled: live && run.kind === 'file' },
    'more-toggle': { shown: true, enabled: true, expanded: state.menuOpen },
    open: { shown: true, enabled: true },
    example: { shown: true, enabled: true },
    save: { shown: true, enabled: run !== null },
    'save-input': { shown: true, enabled: inTable || state.typed.length > 0 || (typed && run.lines.length > 0) },
    again: { shown: true, enabled: true },
    'table-toggle': { shown: true, enabled: true, label: inTable ? texts.console : texts.table },
    compute: { shown: inTable, enabled: inTable },
    'share-link': { shown: inTable, enabled: inTable },
    'steps-toggle': { shown: state.steps !== null, enabled: state.steps !== null, expanded: state.stepsOpen },
    // An app on a Home Screen has no browser's menu to print from.
    print: { shown: state.display.standalone, enabled: state.display.standalone },
    switch: { shown: state.app.ready !== null, enabled: state.app.ready !== null },
    'guide-toggle': { shown: true, enabled: true, expanded: state.guideOpen,
      label: state.guideOpen ? texts.guideClose : texts.guideOpen },
  };
  // On a narrow screen the row holds what a user needs next, and the
  // menu behind Další… the rest: after a run, Fix or Save with Run again,
  // never covered by the menu; with the table, the way back. The example
  // ends within moments, so its run has the row of its end, and nothing
  // appears and goes under the finger or the focus.
  let row;
  if (inTable) row = mendBy ? ['fix', 'table-toggle'] : ['table-toggle'];
  else if (live && run.kind === 'file') row = ['stop'];
  else if (live && !typed) row = ['save', 'again'];
  else if (!over) row = ['table-toggle'];
  else if (mendBy) row = ['fix', 'again'];
  else row = ['save', 'again'];
  const placed = ControlOrder.filter((id) => id !== 'more-toggle');
  for (const id of placed) controls[id].place = row.includes(id) ? 'row' : 'menu';
  for (const [id, control] of Object.entries(controls)) control.label ??= texts[ControlWords[id]];
  return { controls, field: { shown: true, enabled: typing && !inTable } };
}

// Whether a control of a state is out of sight: not shown, or behind a
// closed Další… on a narrow screen.
export const outOfSight = (state, control) =>
  !control.shown || (state.display.narrow && control.place === 'menu' && !state.menuOpen);

// Whether a control (or 'field') is in sight and can act in a state's
// CONTROLS.
export function inSight(state, { controls, field }, id) {
  const control = id === 'field' ? field : controls[id];
  if (!control) return true;  // a cell, a term, the link: the views' own
  return control.enabled && !outOfSight(state, control);
}

// What Save the input saves: what the view in front of the user holds.
function saveInput(state) {
  if (state.view === 'table') {
    return judgeAll(state, 'tableInputReady') ?? { state, effects: [{ type: saving(state), name: 'vstup.txt', lines: tableGiven(state) }] };
  }
  const { run } = state;
  const lines = run !== null && run.kind === 'typed' && run.lines.length ? run.lines : state.typed;
  return { state, effects: [{ type: saving(state), name: 'vstup.txt', lines }] };
}

// A file saved goes to the system's share sheet in an app on a Home
// Screen, which has no download list to find it in; else it downloads.
const saving = (state) => (state.display.standalone && state.display.share ? 'share' : 'download');

function act(state, { id, parts = [''], typed = null }, context) {
  const { run } = state;
  switch (id) {
  case 'more-toggle':
    return none({ ...state, menuOpen: !state.menuOpen });
  case 'end':
    return endPressed(state, parts);
  case 'stop':
    return stopPressed(state, context);
  case 'fix':
    return mend(state, typed, context);
  case 'again':
    return startRun(state, { kind: 'typed', field: parts }, context);
  case 'table-toggle':
    if (state.view === 'table') {
      const next = { ...state, view: 'console' };
      return { state: next, effects: [focus(isTyping(run) ? 'field' : 'table-toggle'), keep(next)] };
    }
    return showTable(state, context);
  case 'compute':
    return state.view === 'table' ? compute(state, context) : none(state);
  case 'steps-toggle':
    return stepsToggled(state, { open: !state.stepsOpen });
  case 'guide-toggle': {
    // Opened, the guide takes the focus, which a screen reader reads from;
    // closed, the focus goes back to its button.
    const next = { ...state, guideOpen: !state.guideOpen };
    return { state: next, effects: [focus(next.guideOpen ? 'guide-view' : 'guide-toggle')] };
  }
  case 'share-link':
    return state.view === 'table' ? shareLink(state, context) : none(state);
  case 'save':
    return { state, effects: run === null ? [] : [{ type: saving(state), name: 'vysledek.txt', run: run.id }] };
  case 'print':
    return { state, effects: [{ type: 'print' }] };
  case 'switch':
    return { state, effects: state.app.ready !== null ? [{ type: 'reload' }] : [] };
  case 'save-input':
    return saveInput(state);
  case 'open':
    return { state, effects: [{ type: 'pick' }] };
  case 'example':
    return startFile(state, { file: 'example', name: null, size: 0 }, context);
  default:
    return none(state);
  }
}

export const ControlCases = {
  // A control pressed: by a tap (TAP, its time and place, which a
  // repeated tap is told by), a click or a key. The menu closes at any
  // choice; a choice of it that starts nothing leaves the focus on the
  // control that opened it.
  pressed(state, press, context) {
    const { id } = press;
    if (isRepeatedTap(state, press)) return none(state);
    const tapped = { ...state, tap: press.tap ? { id, ...press.tap } : null };
    const base = id === 'more-toggle' ? tapped : { ...tapped, menuOpen: false };
    const stays = state.menuOpen && ['save', 'save-input', 'open'].includes(id) ? [focus('more-toggle')] : [];
    const result = act(base, press, context);
    return { state: result.state, effects: [...result.effects, ...stays] };
  },
  // A pointer going down on control ID: a repeated tap keeps the focus
  // where it is, as it does nothing else either.
  tapStarting(state, { id, tap }) {
    return { state, effects: isRepeatedTap(state, { id, tap }) ? [{ type: 'keepFocus' }] : [] };
  },
  tableInputReady: (state) => saveInput(state),
};
