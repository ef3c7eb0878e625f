// The status line's words for a state of the page (update.mjs): how the
// run stands, or how it ended and what mends it. The view shows them and
// a screen reader hears them when a run ends.

// The status's words for a state: how the run stands, or how it ended;
// before them, why a link opened filled no table, until the user goes on.
export function describeStatus(state, texts) {
  const status = runStatus(state, texts);
  return state.refusal ? `${state.refusal} ${status}`.trim() : status;
}

function runStatus(state, texts) {
  const { run, table } = state;
  if (state.view === 'table' && table.note) return texts.tableNote(table.note);
  if (run === null) return '';
  const file = run.kind !== 'typed';
  switch (run.phase) {
  case 'running':
    if (!file) return texts.waiting;
    return run.fileName === null ? texts.running : texts.reading(run.fileName);
  case 'waiting':
    // At the last pause, after the result: Enter ends the run.
    return state.steps?.run === run.id ? texts.waitingForEnd : texts.waiting;
  case 'stopped':
    return texts.stopped;
  case 'broken':
    return texts.broken(run.failure);
  default:
    break;
  }
  if (run.faulty !== null) {
    const { number, text } = run.faulty;
    if (run.fromTable && run.cell !== null) {
      return texts.cellFaulty(texts.cellName(Math.floor(run.cell / 11), run.cell % 11), text, run.code);
    }
    if (!file) return texts.faulty(number, text, run.code);
    const name = run.fileName ?? texts.exampleName;
    return texts.fileFaulty(name, number, text, run.code, run.mend === 'fix', run.faulty.bom);
  }
  if (file && run.readFailure !== null) return texts.unreadable(run.fileName, run.readFailure, run.code);
  if (!file && run.endedByUser && !run.fromTable) return texts.endedEarly(run.code);
  return texts.ended(run.code);
}

