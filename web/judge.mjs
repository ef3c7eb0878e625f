// What the program reads in each of many texts (the table's cells, or
// typed lines), asked of the program itself, so that the page holds no
// copy of its rules. Each text is a line, and after it come two lines of
// two marker numbers, Low and High: the preview then shows, for each
// text, what the program read in it and both markers, or, for a text
// with no number (which the program reads past), the markers alone; so
// nothing can be mistaken, whatever a text reads as. A run reads 110
// numbers, so 36 texts go into one; a text that the program cannot read
// ends its run, and the next run goes on without it. WORDS: the
// program's own (program_words.mjs).
//   { kind: 'number', value } the text reads as VALUE
//   { kind: 'empty' }         it holds no number: the program reads on
//   { kind: 'ends', value }   it ends the input (byte 26) after VALUE
//   { kind: 'malformed', reason } the program stops on it, with REASON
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

const Low = -2147483648;
const High = 2147483647;
const TextsPerRun = 36;
const NumbersPerRun = 110;

// The numbers of the preview, in the order the program read them.
function previewNumbers(output, words) {
  const lines = output.split('\r\n');
  const at = lines.indexOf(words.rule);
  if (at < 0) return null;
  return lines.slice(at + 1, at + 11).flatMap((row) => {
    const [left, right] = row.split(words.equals);
    return [...left.split(words.between), right].map(Number);
  });
}

export async function judgeTexts(module, texts, words) {
  const results = new Array(texts.length);
  let pending = texts.map((_, index) => index);
  while (pending.length > 0) {
    const batch = pending.slice(0, TextsPerRun);
    const run = await runOnLines(await module, batch.flatMap((index) => [texts[index], String(Low), String(High)]));
    if (run.code !== 0) {
      const index = batch[Math.floor(run.last / 3)];
      results[index] = { kind: 'malformed', reason: run.report.split('\r\n')[1] ?? '' };
      pending = pending.filter((other) => other !== index);
      continue;
    }
    const numbers = previewNumbers(run.output, words);
    if (numbers === null || numbers.length !== NumbersPerRun) throw new Error('a preview the page cannot read');
    let at = 0;
    let judged = 0;
    for (const index of batch) {
      judged += 1;
      if (numbers[at] === Low && numbers[at + 1] === High) {
        results[index] = { kind: 'empty' };
        at += 2;
        continue;
      }
      if (numbers[at + 1] !== Low) {
        // The input ended in this text: every number after it read as 0.
        results[index] = { kind: 'ends', value: numbers[at] };
        break;
      }
      results[index] = { kind: 'number', value: numbers[at] };
      at += 3;
    }
    pending = pending.filter((index) => !batch.slice(0, judged).includes(index));
  }
  return results;
}
