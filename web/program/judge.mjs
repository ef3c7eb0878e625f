// What the program reads in each of many texts (the table's cells, or
// typed lines), asked of the program itself, so that the page holds no
// copy of its rules. Each text is a line, with a blank and a marker
// number after it: the program reads a line's first number and passes
// over the rest, so the preview shows for each text what the program
// read in it, or the marker where the text holds no number. A text that
// reads as the marker itself is told apart by a second run, with another
// marker, of the texts that showed the first. A run reads 110 numbers; a
// text that the program cannot read ends its run, and the next run goes
// on without it; one that ends the input (byte 26) ends what its run can
// tell, and the next run goes on after it. WORDS: the program's own
// (program_words.mjs).
//   { kind: 'number', value } the text reads as VALUE
//   { kind: 'empty' }         it holds no number: the program reads on
//   { kind: 'ends', value }   it ends the input (byte 26) after VALUE
//   { kind: 'malformed', reason } the program stops on it, with REASON
import { previewOf } from '../model/terms.mjs';
import { TypedInput } from './input.mjs';
import { runProgram } from './wasi.mjs';

// One run of MODULE on typed LINES, then the end of the input; or, with
// UNTILWAIT, until its first read finds nothing: its code, its standard
// output and standard error as text (a character a byte), and the line
// its last read took from.
export async function runOnLines(module, lines, { untilWait = false } = {}) {
  const out = [];
  const report = [];
  const input = new TypedInput();
  const encoder = new TextEncoder();
  for (const line of lines) input.send(encoder.encode(`${line}\n`));
  if (!untilWait) input.end();
  const stop = new AbortController();
  const code = await runProgram(module, {
    args: ['rovnice'], input, signal: stop.signal,
    output: (bytes) => out.push(bytes), error: (bytes) => report.push(bytes),
    onWait: () => stop.abort(),
  });
  const text = (pieces) => {
    let all = '';
    for (const piece of pieces) for (const byte of piece) all += String.fromCharCode(byte);
    return all;
  };
  return { code, output: text(out), report: text(report), last: input.last };
}

const Markers = [-2147483648, 2147483647];
const NumbersPerRun = 110;

// The numbers of the preview, in the order the program read them.
export function previewNumbers(output, words) {
  const numbers = previewOf(output.split('\r\n'), words);
  if (numbers === null) throw new Error('a run without the preview the page reads');
  return numbers;
}

// One run over TEXTS (at most 110), each followed by MARKER, and an
// empty line for the first pause: { malformed } the place of the text
// that stopped it, or { numbers, ended } what it read for each text and
// the place of the text that ended the input, if one did.
async function markedRun(module, texts, marker, words) {
  const run = await runOnLines(await module, [...texts.map((text) => `${text} ${marker}`), '']);
  if (run.code !== 0) return { malformed: run.last, reason: run.report.split('\r\n')[1] ?? '' };
  return { numbers: previewNumbers(run.output, words), ended: run.last < texts.length ? run.last : null };
}

export async function judgeTexts(module, texts, words) {
  const results = new Array(texts.length);
  let pending = texts.map((_, index) => index);
  while (pending.length > 0) {
    const batch = pending.slice(0, NumbersPerRun);
    const first = await markedRun(module, batch.map((index) => texts[index]), Markers[0], words);
    if (first.malformed !== undefined) {
      const index = batch[first.malformed];
      results[index] = { kind: 'malformed', reason: first.reason };
      pending = pending.filter((other) => other !== index);
      continue;
    }
    const told = first.ended === null ? batch : batch.slice(0, first.ended + 1);
    const marked = [];
    told.forEach((index, place) => {
      const value = first.numbers[place];
      if (place === first.ended) results[index] = { kind: 'ends', value };
      else if (value === Markers[0]) marked.push(index);
      else results[index] = { kind: 'number', value };
    });
    // The texts that showed the marker: no number, or the marker's value.
    if (marked.length > 0) {
      const second = await markedRun(module, marked.map((index) => texts[index]), Markers[1], words);
      marked.forEach((index, place) => {
        results[index] = second.numbers[place] === Markers[1] ? { kind: 'empty' } : { kind: 'number', value: Markers[0] };
      });
    }
    pending = pending.slice(told.length);
  }
  return results;
}
