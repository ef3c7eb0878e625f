// What the page decides about a run, as pure functions of its data: a
// run is typed (lines from the field, or the table's cells) or reads a
// file (the example is one), and lives ('running', or 'waiting' for a
// typed line) until it has 'ended', was 'stopped', or is 'broken' (it
// could not start). The update (update.mjs) calls these; nothing here
// knows of the document.
import { ControlZMark, lineText } from './lines.mjs';
import { CellCount } from './grid.mjs';

export const isLive = (run) => run !== null && (run.phase === 'running' || run.phase === 'waiting');
export const isTyping = (run) => isLive(run) && run.kind === 'typed';
export const hasControlZ = (parts) => parts.includes(ControlZMark);

// A new run's data. GIVEN: the lines it gets at once ({ parts, lineFeed }).
export function newRun(id, { kind, fromTable = false, fileName = null, size = 0, given = [], held = [] }) {
  return {
    id, kind, fromTable, fileName, size, given: 0, phase: 'running', waits: 0, code: null, failure: null,
    readFailure: null, faulty: null, cell: null, mend: null, endedByUser: given.some((line) => hasControlZ(line.parts)),
    lines: given, held, fileText: null, replaced: false,
  };
}

// The lines that continue a typed input that the user ended: every line
// typed, without the Ctrl+Z that ended it and what followed that key on
// its line; a line left empty goes.
export function continuation(lines) {
  const given = [];
  for (const { parts } of lines) {
    const mark = parts.indexOf(ControlZMark);
    const kept = mark < 0 ? parts : parts.slice(0, mark);
    if (kept.some((part) => part !== '')) given.push(kept);
  }
  return given;
}

// How a run that ended with CODE is mended, from what its runner told:
// LAST, the line its last read took from (counted from 0); LINESTART, the
// start of that line for a file; TEXT, a small file's text, which Fix can
// give again as typed lines. INVALID: the program's words for a number it
// cannot read, which its report holds after a typo.
//   faulty: the input it could not read ({ number, text, bom }) or null
//   cell:   the table's cell of that input, for a run on the table
//   mend:   'fix' (the lines before the typo again, the typo to mend),
//           'continue' (every line again, after an end by the user),
//           'cell' (the table's cell to mend), or null
export function endOf(run, { code, last, lineStart = '', text = null, report = [] }, invalid) {
  const typo = code === 1 && last >= 0 && report.some((line) => line.includes(invalid));
  if (!typo) {
    const mend = run.kind === 'typed' && !run.fromTable && run.endedByUser ? 'continue' : null;
    return { faulty: null, cell: null, mend, fileText: null };
  }
  if (run.kind === 'typed') {
    const faulty = { number: last + 1, text: lineText(run.lines[last]?.parts ?? ['']), bom: false };
    if (run.fromTable) return { faulty, cell: last < CellCount ? last : null, mend: last < CellCount ? 'cell' : null, fileText: null };
    return { faulty, cell: null, mend: 'fix', fileText: null };
  }
  // A byte-order mark, which some editors put before a file's first
  // line, is a character that no number begins with.
  const faulty = { number: last + 1, text: lineStart.replace(/^\uFEFF/, ''), bom: last === 0 && lineStart.startsWith('\uFEFF') };
  return { faulty, cell: null, mend: text === null ? null : 'fix', fileText: text };
}

// The typed lines of a file's text, each without its line feed.
export const fileLines = (text) => text.split('\n').map((line) => [line]);

// Fix after a typo: the lines before it again, the faulty one to mend,
// and the lines after it held until it is sent.
export function fixOf(run) {
  const lines = run.fileText !== null ? fileLines(run.fileText) : run.lines.map((line) => line.parts);
  const at = run.faulty.number - 1;
  const held = lines.slice(at + 1);
  if (run.fileText !== null && held.length && held[held.length - 1][0] === '') held.pop();
  return { given: lines.slice(0, at), field: lines[at] ?? [''], held };
}
