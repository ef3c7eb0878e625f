// The console's decisions: runs start, take lines, write and end; the
// field, its history and a typo's mending. Each case is
// (state, message, context) -> { state, effects }, CONTEXT the page's
// words (texts) and the program's own (words).
import { CellCount, tableNumbers } from './grid.mjs';
import { isEmptyLine } from './lines.mjs';
import { continuation, endOf, fixOf, hasControlZ, isLive, isTyping, newRun } from './runs.mjs';
import { endMessage, message } from './speech.mjs';
import { focus, isRepeatedTap, keep, none, sameLine, say, then, withField } from './state.mjs';
import { describeStatus } from './status.mjs';
import { previewOf, stepsOf } from './terms.mjs';

const FileTextLimit = 1 << 20;  // a file's lines are given again by Fix up to this size

// A new run, which replaces the one before it: PLAN as for newRun, and
// FIELD, the field's text to start with (a typed run keeps what the
// field holds otherwise).
export function startRun(state, plan, { texts }) {
  const id = state.runs + 1;
  const before = state.run;
  const run = newRun(id, plan);
  const stop = isLive(before) ? [{ type: 'stop', run: before.id }] : [];
  const input = plan.kind === 'typed' ? { input: 'typed' } : { input: 'file', file: plan.file, textLimit: FileTextLimit };
  let next = {
    ...state,
    runs: id,
    run,
    transcript: { lines: [], open: { out: null, report: null } },
    heard: [],
    // The field describes no prompt until the new run waits at one; the
    // page's first run waits at the one its markup shows.
    prompt: state.runs === 0 ? state.prompt : '',
    menuOpen: false,
    steps: null,
    typed: plan.kind === 'typed' && run.lines.length ? run.lines : state.typed,
    history: { ...state.history, at: null, draft: null, edits: {} },
    table: { ...state.table, note: null, result: plan.fromTable ? null : state.table.result },
  };
  if (plan.field) next = withField(next, plan.field);
  const sends = run.lines.map(({ parts, lineFeed }) => ({ type: 'send', run: id, parts, lineFeed }));
  const ends = run.endedByUser ? [{ type: 'end', run: id }] : [];
  let target = { typed: 'field', file: 'stop', example: 'save' }[plan.kind];
  if (state.view === 'table') target = plan.fromTable ? 'compute' : 'table-toggle';
  const status = plan.fileName !== null && plan.kind === 'file' ? say([texts.reading(plan.fileName)]) : [];
  return {
    state: next,
    effects: [...stop, { type: 'start', run: id, ...input }, ...sends, ...ends, focus(target), ...status, keep(next)],
  };
}

// A line sent into the typed run; LINEFEED: with the Enter that sends
// it; FROMFIELD: from the field, which empties and keeps the focus. It
// joins the history unless it is empty or the line before it; the
// lines held back behind a mended one follow it.
function sendLine(state, parts, { lineFeed = true, fromField = true } = {}) {
  const { run, history } = state;
  const last = history.lines[history.lines.length - 1];
  const remembered = isEmptyLine(parts) || (last && sameLine(last, parts)) ? history.lines : [...history.lines, parts];
  const sent = [{ parts, lineFeed }, ...run.held.map((held) => ({ parts: held, lineFeed: true }))];
  const lines = [...run.lines, ...sent];
  // Ctrl+Z in a line ends the input there, as the End of input does.
  const endedByUser = run.endedByUser || sent.some((line) => hasControlZ(line.parts));
  let next = {
    ...state,
    run: { ...run, lines, held: [], endedByUser, phase: run.phase === 'waiting' ? 'running' : run.phase },
    typed: lines,
    history: { lines: remembered, at: null, draft: null, edits: {} },
  };
  if (fromField) next = withField(next, ['']);
  const effects = sent.map((line) => ({ type: 'send', run: run.id, ...line }));
  return { state: next, effects: [...effects, ...(fromField ? [focus('field')] : []), keep(next)] };
}

export function endInput(state, parts) {
  let result = none(state);
  if (!isEmptyLine(parts)) result = sendLine(state, parts, { lineFeed: false });
  const next = { ...result.state, run: { ...result.state.run, endedByUser: true } };
  return { state: next, effects: [...result.effects, { type: 'end', run: state.run.id }, keep(next)] };
}

// The program's output, as it writes it: each line ended is told to a
// screen reader at the next moment to tell.
function wrote(state, stream, text) {
  const lines = [...state.transcript.lines];
  const open = { ...state.transcript.open };
  const heard = [...state.heard];
  const pieces = text.split('\n');
  pieces.forEach((piece, i) => {
    const last = i === pieces.length - 1;
    if (last && piece === '') return;
    let at = open[stream];
    if (at === null) {
      at = lines.length;
      lines.push({ kind: stream, text: '' });
    }
    const whole = lines[at].text + piece;
    lines[at] = { kind: stream, text: last ? whole : whole.replace(/\r$/, '') };
    open[stream] = last ? at : null;
    if (!last) heard.push(lines[at].text);
  });
  return { ...state, transcript: { lines, open }, heard };
}

// The lines the program has written to its standard output, as shown.
const outputLines = (state) =>
  state.transcript.lines.filter((line) => line.kind === 'out').map((line) => line.text.replace(/\r$/, ''));

// The numbers the current run read, once its preview shows them; else null.
export function readNumbers(state, { words }) {
  if (state.run?.numbers) return state.run.numbers;
  const numbers = previewOf(outputLines(state), words);
  return numbers?.length === CellCount && !numbers.some(Number.isNaN) ? numbers : null;
}

// Postup výpočtu of the current run, once its output holds the result:
// at its last pause, or at its end. The terms are asked of the program's
// code, and that it is ready is said, once.
function explained(state, { texts, words }) {
  const { run } = state;
  if (state.steps?.run === run.id) return none(state);
  const steps = stepsOf(outputLines(state), words);
  if (steps === null) return none(state);
  return { state: { ...state, steps: { run: run.id, ...steps, terms: null, chosen: null } },
    effects: [{ type: 'explain', run: run.id, numbers: steps.numbers }, ...say([texts.stepsReady])] };
}

function runEnded(state, { code, given, last, lineStart, text, readFailure }, context) {
  const { texts, words } = context;
  const report = state.transcript.lines.filter((line) => line.kind === 'report').map((line) => line.text);
  const end = endOf(state.run, { code, last, lineStart, text, report }, words.invalid);
  // The numbers the program read, from its preview, which the table takes.
  const run = { ...state.run, phase: 'ended', code, given: given ?? state.run.given, readFailure: readFailure ?? null,
    numbers: readNumbers(state, context), ...end };
  let next = { ...state, run, heard: [], prompt: '' };
  const explaining = code === 0 ? explained(next, context) : none(next);
  next = explaining.state;
  const effects = [];
  if (run.fromTable) {
    const lines = outputLines(state);
    // The result, with the numbers it was computed from: the preview's, or
    // else what the program read in the cells.
    const numbers = next.steps?.run === run.id ? next.steps.numbers : tableNumbers(state.table);
    const result = code === 0 && lines.length ? { text: lines[lines.length - 1], numbers } : null;
    const table = { ...state.table, result };
    if (run.cell !== null) {
      const judged = { ...table.judged, [run.cell]: { text: table.cells[run.cell], kind: 'malformed',
        reason: report[1] ?? '' } };
      next = { ...next, table: { ...table, judged } };
      effects.push(focus(state.view === 'table' ? `cell-${run.cell}` : 'fix'));
    } else {
      next = { ...next, table };
      effects.push(focus(state.view === 'table' ? 'compute' : 'save'));
    }
    // A screen reader hears the result, or the cell, not the dialogue.
    const status = describeStatus(next, texts);
    effects.push(...say(result ? [result.text, status] : [status]));
  } else {
    effects.push(focus(run.mend ? 'fix' : 'save'));
    effects.push(...say(endMessage(state.heard, report, describeStatus(next, texts), texts, words)));
  }
  // (Postup výpočtu ready said after how the run ended.)
  return { state: next, effects: [...effects, ...explaining.effects] };
}

// Fix and Continue, and in the table its cell; TYPEDKEY, a key typed on
// Fix, which takes the faulty line's place.
export function mend(state, typedKey, context) {
  const { run } = state;
  if (run === null || run.phase !== 'ended' || !run.mend) return none(state);
  if (run.mend === 'cell') {
    const next = { ...state, view: 'table', menuOpen: false };
    return { state: next, effects: [focus(`cell-${run.cell}`), keep(next)] };
  }
  if (run.mend === 'continue') {
    return startRun(state, { kind: 'typed', given: continuation(run.lines).map((parts) => ({ parts, lineFeed: true })),
      field: [''] }, context);
  }
  const { given, field, held } = fixOf(run);
  // A key typed right after the typo mends it: it takes the faulty
  // line's place, which Up brings back.
  const { lines } = state.history;
  const known = lines.length && sameLine(lines[lines.length - 1], field);
  const history = typedKey && !known ? { ...state.history, lines: [...lines, field] } : state.history;
  return startRun({ ...state, history }, { kind: 'typed', given: given.map((parts) => ({ parts, lineFeed: true })),
    held, field: typedKey ? [typedKey] : field }, context);
}

// A run of the example or of a file: the field keeps what it holds.
export const startFile = (state, { file, name, size }, context) =>
  startRun(state, { kind: name === null ? 'example' : 'file', file, fileName: name, size }, context);

// Konec vstupu, from the field's PARTS.
export const endPressed = (state, parts) => (isTyping(state.run) ? endInput(state, parts) : none(state));

// Zastavit: a file's run ends where it stands, what it wrote kept.
export function stopPressed(state, { texts }) {
  const { run } = state;
  if (!isLive(run) || run.kind === 'typed') return none(state);
  const next = { ...state, run: { ...run, phase: 'stopped' }, heard: [], prompt: '' };
  return { state: next, effects: [{ type: 'stop', run: run.id }, focus('again'),
    ...say(message(state.heard, describeStatus(next, texts), texts))] };
}

const current = (state, run) => state.run !== null && state.run.id === run;

export const ConsoleCases = {
  // A line sent; TAP, where a pointer pressed Odeslat: an empty line
  // sent by a second tap of a double tap is not sent twice.
  lineEntered(state, { parts, tap = null }) {
    if (!isTyping(state.run)) return none(state);
    if (tap && isRepeatedTap(state, { id: 'send', tap }) && isEmptyLine(parts)) return none(state);
    return sendLine({ ...state, tap: tap ? { id: 'send', ...tap } : null }, parts);
  },
  // Lines pasted or dropped into the field: each sent, REST (a line's
  // parts) left in it.
  linesEntered(state, { lines, rest }) {
    if (!isTyping(state.run)) return none(state);
    let result = none(state);
    for (const parts of lines) result = then(result, sendLine(result.state, parts, { fromField: false }));
    return { state: withField(result.state, rest), effects: [...result.effects, focus('field')] };
  },
  inputEnded: (state, { parts }) => endPressed(state, parts),
  // Up (STEP -1) or Down (+1) through the history, from the field's
  // PARTS: a line typed into a recalled one stays with it until a line
  // is sent, as in a shell; Down past the newest gives the draft back.
  recalled(state, { step, parts }) {
    const { lines, at, draft, edits } = state.history;
    if (lines.length === 0 || (at === null && step > 0)) return none(state);
    const kept = at === null ? edits : { ...edits, [at]: parts };
    const from = at === null ? lines.length : at;
    const to = Math.max(0, from + step);
    if (to >= lines.length) {
      return none(withField({ ...state, history: { lines, at: null, draft: null, edits: kept } }, draft ?? ['']));
    }
    const history = { lines, at: to, draft: at === null ? parts : draft, edits: kept };
    return none(withField({ ...state, history }, kept[to] ?? lines[to]));
  },
  fileChosen(state, { file, name, size }, context) {
    if (state.view === 'table') return { state, effects: [{ type: 'readTable', file, name }] };
    return startFile(state, { file, name, size }, context);
  },
  menuDismissed(state, { toToggle = false }) {
    if (!state.menuOpen) return none(state);
    return { state: { ...state, menuOpen: false }, effects: toToggle ? [focus('more-toggle')] : [] };
  },
  keepFailed: (state) => none({ ...state, keeping: false }),

  // ---- What the runs tell ----
  // The program waits for a line: what it wrote since it took the last
  // one is the prompt, which is the field's description. A screen reader
  // hears a description change on the field that has the focus, and says
  // it with the field when the focus comes to it: the prompt needs no
  // other way to be heard.
  programWaits(state, { run }, context) {
    if (!current(state, run)) return none(state);
    const parts = message(state.heard, null, context.texts);
    const next = { ...state, run: { ...state.run, phase: 'waiting', waits: state.run.waits + 1 }, heard: [],
      prompt: parts.length ? parts.join(' ') : state.prompt };
    // At the last pause the result is drawn: Postup výpočtu is there.
    return explained(next, context);
  },
  // A line taken: what the program wrote before it was heard when it
  // was typed, or, for lines given again (Opravit, Pokračovat), before.
  lineTaken(state, { run, index }) {
    if (!current(state, run)) return none(state);
    const line = state.run.lines[index];
    const lines = [...state.transcript.lines, { kind: 'echo', parts: line.parts }];
    return none({ ...state, heard: [], transcript: { lines, open: { out: null, report: null } } });
  },
  programWrote(state, { run, stream, text }) {
    return none(current(state, run) ? wrote(state, stream, text) : state);
  },
  progress(state, { run, given }) {
    if (!current(state, run) || state.run.given === given) return none(state);
    return none({ ...state, run: { ...state.run, given } });
  },
  runEnded(state, ending, context) {
    return current(state, ending.run) && isLive(state.run) ? runEnded(state, ending, context) : none(state);
  },
  runBroken(state, { run, failure }, { texts }) {
    if (!current(state, run)) return none(state);
    const next = { ...state, run: { ...state.run, phase: 'broken', failure }, heard: [], prompt: '' };
    return { state: next, effects: [focus('again'), ...say([describeStatus(next, texts)])] };
  },
};
