// What the page shows and says for a state (update.mjs), as one pure
// function: which controls are there and which of them can act, which
// stand in the row of a narrow screen and which behind Další…, what the
// field may do and what describes it, the status, the help, the file's
// progress, the transcript's lines and the table's cells. The applier
// (apply.mjs) only makes the document so; the build draws the first
// state's controls into the page's markup from this too.
import { ControlWords } from './controls.mjs';
import { isLive } from './runs.mjs';
import { describeStatus } from './status.mjs';

// The controls after the line field, in the document's order, which no
// state changes: a control that moved would take a screen reader's focus
// with it out of the document and back. Where each one shows (in the
// row, or behind Další… on a narrow screen) is the style's work. Those
// that a state may put in the row come before Další…, and those only
// ever behind it after it, so that Tab goes on from Další… into them.
export const ControlOrder = ['fix', 'stop', 'save', 'again', 'table-toggle', 'more-toggle', 'end', 'open', 'example',
  'save-input', 'print'];

// Where the focus goes when the control it should go to is not there,
// in turn: one of these always is.
export const FocusFallbacks = ['field', 'fix', 'stop', 'save', 'again', 'compute', 'table-toggle', 'more-toggle'];

export function describe(state, texts) {
  const { run, table } = state;
  const live = isLive(run);
  const typed = run !== null && run.kind === 'typed';
  const over = run !== null && !live;
  const typing = live && typed;
  const inTable = state.view === 'table';
  const mend = over && run.phase === 'ended' ? run.mend : null;
  const controls = {
    send: { shown: true, enabled: typing },
    end: { shown: typing && !inTable, enabled: typing && !inTable },
    fix: { shown: mend !== null, enabled: mend !== null, label: mend === 'continue' ? texts.continue : texts.fix },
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
  };
  // On a narrow screen the row holds what a user needs next, and the
  // menu behind Další… the rest: after a run, Fix or Save with Run again,
  // never covered by the menu; with the table, the way back. The example
  // ends within moments, so its run has the row of its end, and nothing
  // appears and goes under the finger or the focus.
  let row;
  if (inTable) row = mend ? ['fix', 'table-toggle'] : ['table-toggle'];
  else if (live && run.kind === 'file') row = ['stop'];
  else if (live && !typed) row = ['save', 'again'];
  else if (!over) row = ['table-toggle'];
  else if (mend) row = ['fix', 'again'];
  else row = ['save', 'again'];
  const placed = ControlOrder.filter((id) => id !== 'more-toggle');
  const menu = placed.filter((id) => !row.includes(id) && controls[id].shown);
  for (const id of placed) controls[id].place = row.includes(id) ? 'row' : 'menu';
  for (const [id, control] of Object.entries(controls)) control.label ??= texts[ControlWords[id]];
  return {
    body: {
      state: run?.phase ?? 'none',
      waits: String(run?.waits ?? 0),
      exitCode: run?.code === null || run?.code === undefined ? null : String(run.code),
      view: state.view,
      // How many cells the program has yet to say what it reads in.
      asked: String(Object.keys(table.asked).length),
      steps: state.steps !== null && state.stepsOpen ? 'open' : null,
    },
    controls,
    // Each control of the menu's place in it, counted from the top.
    menu,
    menuOpen: state.menuOpen,
    field: { enabled: typing && !inTable, parts: state.field.parts, version: state.field.version },
    fieldContext: state.prompt,
    // A word of the app's: a new version ready, or its address gone.
    appNote: state.app.ready !== null ? texts.appReady(state.app.ready) : state.app.gone ? texts.appGone : null,
    status: describeStatus(state, texts),
    help: helpOf(state, texts),
    reading: reading(run, texts),
    transcript: state.transcript.lines,
    table: describeTable(table, texts),
    steps: state.steps,
    // The latest link, while the cells hold what it holds.
    link: state.link !== null && state.link.cells === table.cells ? state.link.text : null,
    fallbacks: FocusFallbacks,
  };
}

// The help names what there is to press: a phone's buttons where there is
// no keyboard to press Ctrl on, the cells' keys with the table.
function helpOf(state, texts) {
  if (state.view === 'table') return state.touch ? texts.tableTouchHelp : texts.tableHelp;
  return state.touch ? texts.touchHelp : texts.help;
}

// A chosen file's progress: how much of it the program has read.
function reading(run, texts) {
  if (run === null || run.kind !== 'file' || run.fileName === null) return null;
  return { value: run.given, max: run.size, text: texts.readAmount(run.given, run.size) };
}

// The table: each cell's text, and what the program reads in
// it where that is not what the text shows: a text it cannot read (with
// the report's words), a number it reads as another, an end of input,
// and for an empty cell the 0 it reads, which a screen reader hears
// while the eye sees a grey 0.
function describeTable(table, texts) {
  const cells = table.cells.map((text, index) => {
    const judged = table.judged[index];
    let mark = null;
    if (judged && judged.text === text) {
      if (judged.kind === 'malformed') mark = { kind: 'malformed', text: texts.cellMalformed(judged.reason) };
      else if (judged.kind === 'ends') mark = { kind: 'note', text: texts.cellEnds(judged.value) };
      else if (judged.kind === 'number' && String(judged.value) !== text) mark = { kind: 'note', text: texts.cellReads(judged.value) };
      else if (judged.kind === 'empty' && text !== '') mark = { kind: 'note', text: texts.cellBlank };
    }
    if (text === '') mark = { kind: 'empty', text: texts.cellEmpty };
    return { text, mark };
  });
  return { cells, result: table.result };
}
