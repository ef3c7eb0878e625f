// What the page shows and says for a state, as one pure function: which
// controls are there and which of them can act, which stand in the row
// of a narrow screen and which behind Další…, which went with the focus
// and stay a moment unseen, what the field may do and what describes
// it, the status, the help, the file's progress, the transcript's lines
// and the table's cells. The applier (document/apply.mjs) only makes the
// document so; the build draws the first state's controls into the
// page's markup from this too.
import { FocusFallbacks, controlsOf, outOfSight } from './controls.mjs';
import { describeStatus } from './status.mjs';
import { holdsNumbers } from './grid.mjs';

export { ControlOrder } from './controls.mjs';

export function describe(state, texts) {
  const { run, table } = state;
  const shown = controlsOf(state, texts);
  // What went out of sight with the focus stays, able to act, until it
  // may go (focus.mjs): a control of the row unseen in its place, whose
  // place then stays empty a while (held).
  const { leaving, held } = state.focus;
  let { controls, field } = shown;
  if (leaving.length || held.length) controls = { ...controls };
  for (const id of leaving) {
    const control = id === 'field' ? field : controls[id];
    if (!control) continue;
    const unseen = outOfSight(state, control);
    if (id === 'field') field = { ...field, enabled: true };
    else controls[id] = { ...control, leaving: unseen, enabled: true };
  }
  for (const id of held) if (controls[id]) controls[id] = { ...controls[id], held: true };
  return {
    body: {
      state: run?.phase ?? 'none',
      waits: String(run?.waits ?? 0),
      exitCode: run?.code === null || run?.code === undefined ? null : String(run.code),
      view: state.view,
      // How many cells the program has yet to say what it reads in.
      asked: String(Object.keys(table.asked).length),
      steps: state.steps !== null && state.stepsOpen ? 'open' : null,
      // Which of the page's layouts (page.css) lays out the views shown.
      layout: state.guideOpen ? 'guide' : `${state.view}${state.steps !== null && state.stepsOpen ? '-steps' : ''}`,
    },
    controls,
    menuOpen: state.menuOpen,
    field: { enabled: field.enabled, parts: state.field.parts, version: state.field.version },
    fieldContext: state.prompt,
    // A word of the app's: a new version ready, or its address gone.
    appNote: state.app.ready !== null ? texts.appReady(state.app.ready) : state.app.gone ? texts.appGone : null,
    status: describeStatus(state, texts),
    help: helpOf(state, texts),
    reading: reading(run, texts),
    transcript: state.transcript.lines,
    table: describeTable(table, state.speech.waiting, texts),
    // Postup výpočtu explains the numbers it was computed from; beside a
    // table that holds others now, it says so.
    steps: state.steps && { ...state.steps,
      stale: state.view === 'table' && !holdsNumbers(table, state.steps.numbers) },
    // The latest link, while the cells hold what it holds.
    link: state.link !== null && state.link.cells === table.cells ? state.link.text : null,
    fallbacks: FocusFallbacks,
    // What the focus left and may not move to; whether it waits to move.
    leaving: state.focus.leaving,
    focusHeld: state.focus.due !== null,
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
// while the eye sees a grey 0. A cell left that the program cannot read
// is marked as a screen reader is told of it (WAITING, what waits to be
// said): one that heard of the mark on the cell the focus just left,
// before it heard of the focus's move, would tell of that cell again.
function describeTable(table, waiting, texts) {
  const unsaid = new Set(waiting.map((part) => part.about));
  const cells = table.cells.map((text, index) => {
    const judged = table.judged[index];
    let mark = null;
    if (judged && judged.text === text && !unsaid.has(`cell-${index}`)) {
      if (judged.kind === 'malformed') mark = { kind: 'malformed', text: texts.cellMalformed(judged.reason) };
      else if (judged.kind === 'ends') mark = { kind: 'note', text: texts.cellEnds(judged.value) };
      else if (judged.kind === 'number' && String(judged.value) !== text) mark = { kind: 'note', text: texts.cellReads(judged.value) };
      else if (judged.kind === 'empty' && text !== '') mark = { kind: 'note', text: texts.cellBlank };
    }
    if (text === '') mark = { kind: 'empty', text: texts.cellEmpty };
    return { text, mark };
  });
  // A result beside the numbers it was computed from, or marked as the
  // result of the numbers before a change.
  const { result } = table;
  const fresh = (numbers) => numbers === null || holdsNumbers(table, numbers);
  const shown = result === null ? null : fresh(result.numbers) ? result.text : texts.resultStale(result.text);
  return { cells, result: shown };
}
