// Every decision of the page in one function: update(state, message)
// gives the state after MESSAGE and the effects that carry it out, as
// plain data: which run starts and what it is given, what the table and
// the console hand each other, what is kept for a reload, where the
// focus goes and what a screen reader hears. A message is what the user
// did ({ type: 'pressed', id: 'fix' }) or what a run told
// ({ type: 'programWrote', run, stream, text }). The effect runner
// (effects.mjs) carries the effects out; the view (view.mjs) is what a
// state shows. Nothing here touches the document or the program, so the
// tests give messages and read states and effects.
import { ControlZMark, isEmptyLine } from './entry.mjs';
import { CellCount, cellsOfLines, placeBlock, pastedRows, tableLines } from './grid.mjs';
import { systemLink } from './link.mjs';
import { continuation, endOf, fixOf, hasControlZ, isLive, isTyping, newRun } from './runs.mjs';
import { message } from './speech.mjs';
import { describeStatus } from './status.mjs';
import { stepsOf, TermCount, termSaid } from './terms.mjs';

export const TapMilliseconds = 600;  // a second tap this soon after one is the same tap
const TapReach = 24;  // px: a tap this near the one before lands where it did
const FileTextLimit = 1 << 20;  // a file's lines are given again by Fix up to this size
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
    // index) and which it has been asked, what waits for those answers,
    // the result of the latest run on it, and a note of the latest paste.
    table: { cells: Array(CellCount).fill(''), judged: {}, asked: {}, waiting: [], result: null, note: null },
    keeping: true,  // the tab's storage holds what a reload would otherwise lose
    tap: null,  // the latest tap on a control: { id, at, x, y }
    // The installed app: a new version ready (its number), the address
    // no longer served; a Home Screen's display, and whether files can
    // go to the system's share sheet there.
    app: { ready: null, gone: false },
    display: { standalone: false, share: false },
    // Postup výpočtu of the latest run that reached its result: the
    // numbers it read, its subtotal and result lines, its terms once the
    // program's code has told them, the term chosen; whether it is open.
    steps: null,
    stepsOpen: false,
    address: '',  // the page's address, without a fragment
    link: null,  // the latest link made: { text, cells } of the cells it holds
  };
}

// ---- Small makers of state and effects -------------------------------------

const focus = (target) => ({ type: 'focus', target });
const none = (state) => ({ state, effects: [] });
const say = (parts) => (parts.length ? [{ type: 'say', parts }] : []);
const withField = (state, parts) => ({ ...state, field: { parts, version: state.field.version + 1 } });
const serial = (parts) => parts.map((part) => (part === ControlZMark ? 0 : part));
const sameLine = (a, b) => a.length === b.length && a.every((part, i) => part === b[i]);
// A line as the bytes' text the program reads in it: Ctrl+Z as byte 26.
const readText = (parts) => parts.map((part) => (part === ControlZMark ? '\x1a' : part)).join('');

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
function keep(state) {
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
      history: state.history.lines.slice(-KeptHistory).filter((parts) => lineLength(parts) <= KeptLine).map(serial),
    },
  };
}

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

// ---- The update --------------------------------------------------------------

// The update for the page's words TEXTS and the program's own WORDS
// ({ invalid }: what its report says of a number it cannot read).
export function makeUpdate(texts, words) {
  // A new run, which replaces the one before it: PLAN as for newRun, and
  // FIELD, the field's text to start with (a typed run keeps what the
  // field holds otherwise).
  function startRun(state, plan, effects = []) {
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
      effects: [...stop, { type: 'start', run: id, ...input }, ...sends, ...ends, ...effects, focus(target), ...status,
        keep(next)],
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

  function endInput(state, parts) {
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

  function runEnded(state, { code, given, last, lineStart, text, readFailure }) {
    const report = state.transcript.lines.filter((line) => line.kind === 'report').map((line) => line.text);
    const end = endOf(state.run, { code, last, lineStart, text, report }, words.invalid);
    const run = { ...state.run, phase: 'ended', code, given: given ?? state.run.given, readFailure: readFailure ?? null, ...end };
    const outs = state.transcript.lines.filter((line) => line.kind === 'out');
    const steps = code === 0 ? stepsOf(outs.map((line) => line.text.replace(/\r$/, '')), words) : null;
    let next = { ...state, run, heard: [], steps: steps && { run: run.id, ...steps, terms: null, chosen: null } };
    const effects = steps ? [{ type: 'explain', run: run.id, numbers: steps.numbers }] : [];
    if (run.fromTable) {
      const table = { ...state.table, result: code === 0 ? outs[outs.length - 1]?.text ?? null : null };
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
      const status = statusOf(next);
      effects.push(...say(code === 0 && table.result ? [table.result, status] : [status]));
    } else {
      effects.push(focus(run.mend ? 'fix' : 'save'));
      effects.push(...say(message(state.heard, statusOf(next), texts)));
    }
    return { state: next, effects };
  }

  const statusOf = (state) => describeStatus(state, texts);

  // Fix and Continue, and in the table its cell.
  function mend(state, typedKey) {
    const { run } = state;
    if (run === null || run.phase !== 'ended' || !run.mend) return none(state);
    if (run.mend === 'cell') {
      const next = { ...state, view: 'table', menuOpen: false };
      return { state: next, effects: [focus(`cell-${run.cell}`), keep(next)] };
    }
    if (run.mend === 'continue') {
      return startRun(state, { kind: 'typed', given: continuation(run.lines).map((parts) => ({ parts, lineFeed: true })),
        field: [''] });
    }
    const { given, field, held } = fixOf(run);
    // A key typed right after the typo mends it: it takes the faulty
    // line's place, which Up brings back.
    const { lines } = state.history;
    const known = lines.length && sameLine(lines[lines.length - 1], field);
    const history = typedKey && !known ? { ...state.history, lines: [...lines, field] } : state.history;
    return startRun({ ...state, history }, { kind: 'typed', given: given.map((parts) => ({ parts, lineFeed: true })),
      held, field: typedKey ? [typedKey] : field });
  }

  // A run of the example or of a file: the field keeps what it holds.
  const startFile = (state, { file, name, size }) =>
    startRun(state, { kind: name === null ? 'example' : 'file', file, fileName: name, size });

  // ---- The table --------------------------------------------------------------

  // What the program reads in the cells INDICES, asked of it for those
  // not judged and not asked already; THEN, a message to take once every
  // cell asked is judged (Spočítat, Save the input).
  const judgeCells = (state, indices, then = null, announce = false) => {
    const { cells, judged, asked, waiting } = state.table;
    const missing = indices.filter((index) => judged[index]?.text !== cells[index]);
    if (missing.length === 0) return then ? update(state, then) : none(state);
    const ask = missing.filter((index) => asked[index] !== cells[index]);
    const nowAsked = { ...asked };
    for (const index of ask) nowAsked[index] = cells[index];
    const next = { ...state, table: { ...state.table, asked: nowAsked, waiting: then ? [...waiting, then] : waiting } };
    const judge = { type: 'judge', cells: ask.map((index) => ({ index, text: cells[index] })), announce };
    return { state: next, effects: ask.length ? [judge] : [] };
  };

  function fillTable(state, { placed, taken, left }, fileName = null) {
    const cells = [...state.table.cells];
    const judged = { ...state.table.judged };
    for (const { index, text } of placed) {
      cells[index] = text;
      delete judged[index];
    }
    const note = { taken, left, fileName };
    const judging = judgeCells({ ...state, table: { ...state.table, cells, judged, note } },
      placed.map(({ index }) => index));
    return { state: judging.state, effects: [...judging.effects, ...say([texts.tableNote(note)]), keep(judging.state)] };
  }

  // The table shown over a typed run: the numbers the program has read
  // so far go into their cells, once the program has said what it reads
  // in each line; a cell that holds another number is replaced only when
  // the user agrees.
  function showTable(state) {
    const next = { ...state, view: 'table', menuOpen: false };
    const { run } = state;
    const lines = run !== null && run.kind === 'typed' && !run.fromTable ? run.lines : [];
    if (lines.length === 0) return { state: next, effects: [focus('cell-0'), keep(next)] };
    return {
      state: next,
      effects: [{ type: 'judgeLines', run: run.id, lines: lines.map((line) => readText(line.parts)) }, focus('cell-0'),
        keep(next)],
    };
  }

  function linesJudged(state, { run, lines, judged }) {
    if (state.run?.id !== run) return none(state);
    const filled = cellsOfLines(lines, judged);
    const differs = filled.some((text, i) => state.table.cells[i] !== '' && state.table.cells[i] !== text);
    const placed = filled.map((text, index) => ({ index, text }));
    const apply = { type: 'cellsTaken', placed };
    if (filled.every((text, i) => state.table.cells[i] === text)) return { state, effects: [focus(`cell-${Math.min(filled.length, CellCount - 1)}`)] };
    if (differs) return { state, effects: [{ type: 'ask', question: texts.replaceCells(filled.length), yes: apply }] };
    return update(state, apply);
  }

  function cellsTaken(state, { placed }) {
    const cells = [...state.table.cells];
    const judged = { ...state.table.judged };
    for (const { index, text } of placed) {
      cells[index] = text;
      delete judged[index];
    }
    const judging = judgeCells({ ...state, table: { ...state.table, cells, judged } }, placed.map(({ index }) => index));
    return { state: judging.state, effects: [...judging.effects, focus(`cell-${Math.min(placed.length, CellCount - 1)}`),
      keep(judging.state)] };
  }

  // Spočítat, once the program has said what it reads in every cell: a
  // typed run with each cell as a line (an empty one as 0) and the two
  // Enters.
  function compute(state) {
    return judgeAll(state, 'computeReady') ?? startRun(state, { kind: 'typed', fromTable: true, given: tableGiven(state) });
  }

  // Every cell asked of the program first, then the message THEN again;
  // null where the program has said what it reads in every cell.
  const AllCells = [...Array(CellCount).keys()];
  const judgeAll = (state, then) =>
    (AllCells.some((index) => state.table.judged[index]?.text !== state.table.cells[index]) ?
      judgeCells(state, AllCells, { type: then }) : null);
  // The table's cells as the lines the program is given, an empty one as 0.
  const tableGiven = ({ table: { cells, judged } }) =>
    tableLines(cells, (index) => judged[index].kind === 'empty').map((parts) => ({ parts, lineFeed: true }));

  // Sdílet soustavu, once the program has said what it reads in every
  // cell: a link with the numbers it reads, or the cell it cannot read.
  function shareLink(state) {
    const judging = judgeAll(state, 'linkReady');
    if (judging) return judging;
    const numbers = [];
    let ended = false;
    for (const index of AllCells) {
      const judged = state.table.judged[index];
      if (judged.kind === 'malformed') {
        const cell = texts.cellName(Math.floor(index / 11), index % 11);
        return { state, effects: [focus(`cell-${index}`), ...say([texts.linkMalformed(cell)])] };
      }
      numbers.push(ended || judged.kind === 'empty' ? 0 : judged.value);
      ended ||= judged.kind === 'ends';
    }
    const link = { text: systemLink(state.address, numbers), cells: state.table.cells };
    return { state: { ...state, link }, effects: [{ type: 'copy', text: link.text }, focus('link')] };
  }

  // A system from a link's fragment: the table filled with it, or a
  // sentence where the fragment holds none; the fragment goes either way,
  // so that a reload keeps what the user does with the table after it.
  function openLink(state, linked) {
    const unlink = { type: 'unlink' };
    if (linked.refused) return { state, effects: [unlink, ...say([texts.linkRefused])] };
    const cells = linked.numbers.map(String);
    const next = { ...state, view: 'table', menuOpen: false, table: { ...state.table, cells, judged: {}, result: null, note: null } };
    const judging = judgeCells(next, AllCells);
    return { state: judging.state,
      effects: [unlink, ...judging.effects, focus('cell-0'), ...say([texts.linkOpened]), keep(judging.state)] };
  }

  // A term of Postup výpočtu chosen: its cells marked, and said.
  function chooseTerm(state, { index }) {
    const { steps } = state;
    if (steps === null || steps.terms === null) return none(state);
    const chosen = Math.max(0, Math.min(TermCount - 1, index));
    const next = { ...state, steps: { ...steps, chosen } };
    return { state: next, effects: [focus(`term-${chosen}`), ...say([termSaid(texts, steps.terms[chosen])])] };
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

  // ---- The controls -----------------------------------------------------------

  function pressed(state, press) {
    const { id } = press;
    if (isRepeatedTap(state, press)) return none(state);
    const tapped = { ...state, tap: press.tap ? { id, ...press.tap } : null };
    // The menu closes at any choice; a choice of it that starts nothing
    // leaves the focus on the control that opened it.
    const base = id === 'more-toggle' ? tapped : { ...tapped, menuOpen: false };
    const stays = state.menuOpen && ['save', 'save-input', 'open'].includes(id) ? [focus('more-toggle')] : [];
    const result = act(base, press);
    return { state: result.state, effects: [...result.effects, ...stays] };
  }

  function act(state, { id, parts = [''], typed = null }) {
    const { run } = state;
    switch (id) {
    case 'more-toggle':
      return { state: { ...state, menuOpen: !state.menuOpen }, effects: [] };
    case 'end':
      return isTyping(run) ? endInput(state, parts) : none(state);
    case 'stop':
      if (!isLive(run) || run.kind === 'typed') return none(state);
      return stopped(state, { type: 'stop', run: run.id });
    case 'fix':
      return mend(state, typed);
    case 'again':
      return startRun(state, { kind: 'typed', field: parts });
    case 'table-toggle':
      if (state.view === 'table') {
        const next = { ...state, view: 'console' };
        return { state: next, effects: [focus(isTyping(run) ? 'field' : 'table-toggle'), keep(next)] };
      }
      return showTable(state);
    case 'compute':
      return state.view === 'table' ? compute(state) : none(state);
    case 'steps-toggle':
      return On.stepsToggled(state, { open: !state.stepsOpen });
    case 'share-link':
      return state.view === 'table' ? shareLink(state) : none(state);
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
      return startFile(state, { file: 'example', name: null, size: 0 });
    default:
      return none(state);
    }
  }

  function stopped(state, stop) {
    const run = { ...state.run, phase: 'stopped' };
    const next = { ...state, run, heard: [] };
    return { state: next, effects: [stop, focus('again'), ...say(message(state.heard, statusOf(next), texts))] };
  }

  // ---- Every message ----------------------------------------------------------

  const current = (state, run) => state.run !== null && state.run.id === run;
  const On = {
    // The page at work: the first run, typed, given again what a reload
    // kept of the one before (KEPT, or null); LINKED, what the address's
    // fragment holds of a system (link.mjs), and ADDRESS, the page's
    // own address, which a link made here starts with.
    started(state, { kept = null, linked = null, address = '' }) {
      let next = { ...state, address };
      let given = [];
      let ended = false;
      if (kept) {
        const cells = Array.isArray(kept.cells) && kept.cells.length === CellCount ? kept.cells.map(String) : next.table.cells;
        next = { ...next, view: kept.view === 'table' ? 'table' : 'console', table: { ...next.table, cells } };
        const parts = (serialised) => serialised.map((part) => (part === 0 ? ControlZMark : String(part)));
        given = (kept.lines ?? []).map((line) => ({ parts: parts(line.parts), lineFeed: line.lineFeed !== false }));
        next = { ...next, history: { ...next.history, lines: (kept.history ?? []).map(parts) } };
        ended = kept.ended === true;
        next = { ...next, stepsOpen: kept.steps === true };
      }
      let result = startRun(next, { kind: 'typed', given });
      if (ended && !result.state.run.endedByUser) {
        const end = endInput(result.state, ['']);
        result = { state: end.state, effects: [...result.effects, ...end.effects] };
      }
      if (linked === null) return result;
      const opened = openLink(result.state, linked);
      return { state: opened.state, effects: [...result.effects, ...opened.effects] };
    },
    linkOpened(state, { linked }) {
      return openLink(state, linked);
    },
    linkReady: shareLink,
    // Where the browser would not copy it, the link stands in its field,
    // focused and selected, which a screen reader says.
    linkCopied(state) {
      return { state, effects: say([texts.linkCopied]) };
    },
    termsReady(state, { run, terms }) {
      if (state.steps?.run !== run) return none(state);
      return { state: { ...state, steps: { ...state.steps, terms } }, effects: [] };
    },
    stepsToggled(state, { open }) {
      if (state.stepsOpen === open) return none(state);
      const next = { ...state, stepsOpen: open };
      return { state: next, effects: [keep(next)] };
    },
    termChosen: chooseTerm,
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
      for (const parts of lines) {
        const sent = sendLine(result.state, parts, { fromField: false });
        result = { state: sent.state, effects: [...result.effects, ...sent.effects] };
      }
      return { state: withField(result.state, rest), effects: [...result.effects, focus('field')] };
    },
    inputEnded(state, { parts }) {
      return isTyping(state.run) ? endInput(state, parts) : none(state);
    },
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
        return { state: withField({ ...state, history: { lines, at: null, draft: null, edits: kept } }, draft ?? ['']),
          effects: [] };
      }
      const history = { lines, at: to, draft: at === null ? parts : draft, edits: kept };
      return { state: withField({ ...state, history }, kept[to] ?? lines[to]), effects: [] };
    },
    pressed,
    menuDismissed(state, { toToggle = false }) {
      if (!state.menuOpen) return none(state);
      return { state: { ...state, menuOpen: false }, effects: toToggle ? [focus('more-toggle')] : [] };
    },
    touchChanged(state, { touch }) {
      return { state: { ...state, touch }, effects: [] };
    },
    fileChosen(state, { file, name, size }) {
      if (state.view === 'table') return { state, effects: [{ type: 'readTable', file, name }] };
      return startFile(state, { file, name, size });
    },
    tableFileRead(state, { name, text }) {
      return fillTable(state, placeBlock(pastedRows(text.replace(/^\uFEFF/, '')), 0), name);
    },
    cellEdited(state, { index, text }) {
      if (state.table.cells[index] === text) return none(state);
      const cells = [...state.table.cells];
      cells[index] = text;
      const judged = { ...state.table.judged };
      delete judged[index];
      const next = { ...state, table: { ...state.table, cells, judged, note: null } };
      return { state: next, effects: [{ type: 'unsay', about: `cell-${index}` }, keep(next)] };
    },
    // A cell left: what the program reads in it is asked, and a text it
    // cannot read is said, as it is shown.
    cellLeft(state, { index }) {
      return judgeCells(state, [index], null, true);
    },
    cellsPasted(state, { index, text }) {
      return fillTable(state, placeBlock(pastedRows(text), index));
    },
    cellsJudged(state, { results, announce = false }) {
      const judged = { ...state.table.judged };
      const asked = { ...state.table.asked };
      const said = [];
      for (const { index, text, judgement } of results) {
        if (asked[index] === text) delete asked[index];
        if (state.table.cells[index] !== text) continue;
        judged[index] = { text, ...judgement };
        if (announce && judgement.kind === 'malformed') {
          const words = `${texts.cellName(Math.floor(index / 11), index % 11)}: ${texts.cellMalformed(judgement.reason)}`;
          said.push({ type: 'say', parts: [words], about: `cell-${index}` });
        }
      }
      let result = { state: { ...state, table: { ...state.table, judged, asked } }, effects: said };
      // Once nothing asked is still out, what waited for it goes on.
      if (Object.keys(asked).length === 0 && state.table.waiting.length) {
        const { waiting } = state.table;
        result = { ...result, state: { ...result.state, table: { ...result.state.table, waiting: [] } } };
        for (const then of waiting) {
          const next = update(result.state, then);
          result = { state: next.state, effects: [...result.effects, ...next.effects] };
        }
      }
      return result;
    },
    linesJudged,
    cellsTaken,
    computeReady: (state) => (state.view === 'table' ? compute(state) : none(state)),
    tableInputReady: (state) => saveInput(state),

    // ---- What the runs tell ----
    programWaits(state, { run }) {
      if (!current(state, run)) return none(state);
      const parts = message(state.heard, null, texts);
      const next = { ...state, run: { ...state.run, phase: 'waiting', waits: state.run.waits + 1 }, heard: [],
        prompt: parts.length ? parts.join(' ') : state.prompt };
      // The prompt is the field's description, which a screen reader says
      // with the field when the focus comes to it: said now only where the
      // field has the focus already, and not the page's first prompt,
      // which it said with the field as the page opened.
      const opening = state.runs === 1 && state.run.waits === 0 && parts.join(' ') === state.prompt;
      const news = parts.length > 0 && !opening;
      return { state: next, effects: news && state.view === 'console' ? [{ type: 'say', parts, onlyIn: 'field' }] : [] };
    },
    lineTaken(state, { run, index }) {
      if (!current(state, run)) return none(state);
      const line = state.run.lines[index];
      const open = { out: null, report: null };
      const lines = [...state.transcript.lines, { kind: 'echo', parts: line.parts }];
      return { state: { ...state, transcript: { lines, open } }, effects: [] };
    },
    programWrote(state, { run, stream, text }) {
      return current(state, run) ? { state: wrote(state, stream, text), effects: [] } : none(state);
    },
    progress(state, { run, given }) {
      if (!current(state, run) || state.run.given === given) return none(state);
      return { state: { ...state, run: { ...state.run, given } }, effects: [] };
    },
    runEnded(state, ending) {
      return current(state, ending.run) && isLive(state.run) ? runEnded(state, ending) : none(state);
    },
    runBroken(state, { run, failure }) {
      if (!current(state, run)) return none(state);
      const next = { ...state, run: { ...state.run, phase: 'broken', failure }, heard: [] };
      return { state: next, effects: [focus('again'), ...say([statusOf(next)])] };
    },
    // The app: a new version fetched (VERSION, its number) while this
    // page runs the one before, which says so and reloads only when
    // asked; the address gone; the display.
    appVersionReady(state, { version }) {
      if (state.app.ready === version) return none(state);
      const next = { ...state, app: { ...state.app, ready: version } };
      return { state: next, effects: say([texts.appReady(version)]) };
    },
    appGone(state) {
      if (state.app.gone) return none(state);
      return { state: { ...state, app: { ...state.app, gone: true } }, effects: say([texts.appGone]) };
    },
    displayChanged(state, { standalone, share }) {
      return { state: { ...state, display: { standalone, share } }, effects: [] };
    },
    keepFailed(state) {
      return { state: { ...state, keeping: false }, effects: [] };
    },
  };

  // What the user does between two taps makes the second a tap of its own.
  const Between = new Set(['menuDismissed', 'recalled', 'inputEnded', 'linesEntered', 'cellEdited', 'cellsPasted',
    'fileChosen']);
  function update(state, msg) {
    const handle = On[msg.type];
    if (!handle) throw new Error(`no message ${msg.type}`);
    return handle(Between.has(msg.type) && state.tap ? { ...state, tap: null } : state, msg);
  }
  return update;
}
