// What the page shows and says for a state (state.mjs), as one pure
// function: which controls stand where and which of them can act, what
// the field may do, the status's words, the file's progress, and where
// the focus goes. The page (page.mjs) only applies it.
import { isLive } from './state.mjs';

// The controls after the line field, in the order a user meets them.
// With the table shown, the way back stands where Tabulka stood, so that
// a double tap on Tabulka cannot land on Spočítat.
export const ControlOrder = ['fix', 'stop', 'save', 'again', 'table-toggle', 'compute', 'end', 'open', 'example',
  'save-input'];

// Where the focus goes when the control it should go to is not there,
// in turn: one of these always is.
const FocusFallbacks = ['field', 'fix', 'stop', 'save', 'again', 'compute', 'table-toggle', 'more-toggle'];

export function describe(state, texts) {
  const { run, table } = state;
  const live = isLive(run);
  const typed = run !== null && run.kind === 'typed';
  const over = run !== null && !live;
  const typing = live && typed;
  const mendable = over && run.phase === 'ended' &&
    ((run.faulty !== null && run.canFix) || (typed && run.endedByUser && run.faulty === null));
  const controls = {
    send: { shown: true, enabled: typing },
    end: { shown: typing, enabled: typing },
    fix: { shown: mendable, enabled: mendable, label: run?.faulty ? texts.fix : texts.continue },
    stop: { shown: live && !typed, enabled: live && !typed },
    'more-toggle': { shown: true, enabled: true },
    open: { shown: true, enabled: true },
    example: { shown: true, enabled: true },
    save: { shown: true, enabled: run !== null },
    'save-input': { shown: true, enabled: state.typedLines > 0 },
    again: { shown: true, enabled: true },
    'table-toggle': { shown: true, enabled: true, label: table.shown ? texts.console : texts.table },
    compute: { shown: table.shown, enabled: table.shown },
  };
  // On a narrow screen the row holds what a user needs next, and the
  // menu behind Další… the rest: after a run, Fix or Save with Run again
  // stand in the row, never covered by the menu.
  // With the table shown, Spočítat and the way back stand there.
  let row;
  if (table.shown) row = ['table-toggle', 'compute'];
  else if (!over) row = live && !typed ? ['stop'] : ['table-toggle'];
  else if (mendable) row = ['fix', 'again'];
  else row = ['save', 'again'];
  return {
    body: {
      state: run?.phase ?? 'none',
      waits: String(run?.waits ?? 0),
      exitCode: run?.code === null || run?.code === undefined ? null : String(run.code),
    },
    controls,
    row: ControlOrder.filter((id) => row.includes(id)),
    menu: ControlOrder.filter((id) => !row.includes(id)),
    menuOpen: state.menuOpen,
    field: { enabled: typing, parts: state.field.parts, version: state.field.version },
    status: table.shown && table.note ? texts.tableNote(table.note) : status(run, texts),
    reading: reading(run, texts),
    table: describeTable(table, texts),
    focus: { target: state.focus.target, fallbacks: FocusFallbacks, version: state.focus.version },
  };
}

function status(run, texts) {
  if (run === null) return '';
  const file = run.kind !== 'typed';
  switch (run.phase) {
  case 'running':
    if (!file) return texts.waiting;
    return run.fileName === null ? texts.running : texts.reading(run.fileName);
  case 'waiting':
    return texts.waiting;
  case 'stopped':
    return texts.stopped;
  case 'broken':
    return texts.broken(run.failure);
  default:
    break;
  }
  if (run.faulty !== null) {
    const { number, text } = run.faulty;
    if (!file) return texts.faulty(number, text, run.code);
    return texts.fileFaulty(run.fileName ?? texts.exampleName, number, text, run.code, run.canFix);
  }
  if (file && run.readFailure !== null) return texts.unreadable(run.fileName, run.readFailure, run.code);
  if (!file && run.endedByUser) return texts.endedEarly(run.code);
  return texts.ended(run.code);
}

// A chosen file's progress: how much of it the program has read.
function reading(run, texts) {
  if (run === null || run.kind !== 'file' || run.fileName === null) return null;
  return { value: run.given, max: run.size, text: texts.readAmount(run.given, run.size) };
}

// The table: each cell's text, its name, and what the program reads in
// it where that is not what the text shows: a text it cannot read (with
// the report's words), a number it reads as another, an end of input.
function describeTable(table, texts) {
  const cells = table.cells.map((text, index) => {
    const judged = table.judged[index];
    let mark = null;
    if (judged && judged.text === text) {
      if (judged.kind === 'malformed') mark = { kind: 'malformed', text: texts.cellMalformed(judged.reason) };
      else if (judged.kind === 'ends') mark = { kind: 'note', text: texts.cellEnds(judged.value) };
      else if (judged.kind === 'number' && String(judged.value) !== text) {
        mark = { kind: 'note', text: texts.cellReads(judged.value) };
      }
    }
    return { text, name: texts.cellName(Math.floor(index / 11), index % 11), mark };
  });
  return { shown: table.shown, cells, result: table.result };
}
