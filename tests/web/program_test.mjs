// The page's parts that run the program, under node with the page's own
// build of the module (ROVNICE_WEB_MODULE): what the program reads in
// many texts at once against what it reads in each alone, and in how
// many runs, the words the
// build takes from it, the line a file's typo is on however many empty
// lines stand before it, and the module as the page carries it, in
// base64.
//   ROVNICE_WEB_MODULE=build/wasm32-wasi/rovnice-web.wasm node --test tests/web/program_test.mjs
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { compileModule } from '../../web/program/module.mjs';
import { FileInput } from '../../web/program/input.mjs';
import { judgeTexts, runOnLines } from '../../web/program/judge.mjs';
import { programWords } from '../../web/program/program_words.mjs';
import { runProgram } from '../../web/program/wasi.mjs';

const bytes = readFileSync(process.env.ROVNICE_WEB_MODULE);
const module = new WebAssembly.Module(bytes);
const words = await programWords(module);

// What the program reads in TEXT alone: the text, then a number that no
// text of the table reads as, then the end; the preview's first row
// tells what became of both, and a report what stopped it.
const Marker = 123456789;
async function alone(text) {
  const run = await runOnLines(module, [text, String(Marker)]);
  if (run.code !== 0) return { kind: 'malformed', reason: run.report.split('\r\n')[1] };
  const lines = run.output.split('\r\n');
  const [first, second] = lines[lines.indexOf(words.rule) + 1].split(words.between).map(Number);
  if (first === Marker) return { kind: 'empty' };
  if (second === Marker) return { kind: 'number', value: first };
  return { kind: 'ends', value: first };
}

const Texts = ['5', '', '   ', '\t', '$1F', '0x1F', 'x1F', '+5', '-0', '007', '5 6', '5;6', '1,5', '5.', '-2147483648',
  '2147483647', '2147483648', '-2147483649', '$80000000', '\x1a', '7\x1a', '  8\x1a9', 'abc', '\uFEFF7', '-', '+',
  '1'.repeat(32), '1'.repeat(33), 'Ž', '12abc'];

test('many texts judged at once read as each alone, over several runs and past every typo', async () => {
  // Three times the list, so that the texts stand at every place of a run.
  const many = [...Texts, ...Texts.slice(1), ...Texts.slice(2)];
  const together = await judgeTexts(module, many, words);
  const each = [];
  for (const text of many) each.push(await alone(text));
  assert.deepEqual(together, each);
  assert.ok(each.some((judged) => judged.kind === 'malformed' && judged.reason === 'Invalid numeric input.'));
  assert.ok(each.some((judged) => judged.kind === 'ends'));
});

test('110 cells are judged in one run, one more for each typo, and one more where some hold no number', async () => {
  const counted = async (cells) => {
    let runs = 0;
    // The module as judgeTexts awaits it before each run: each await a run.
    const counting = { then: (resolve) => { runs += 1; resolve(module); } };
    const judged = await judgeTexts(counting, cells, words);
    return { judged, runs };
  };
  const typos = await counted(Array.from({ length: 110 }, (_, i) => (i === 50 || i === 90 ? '1,5' : String(i))));
  assert.equal(typos.judged[50].kind, 'malformed');
  assert.deepEqual(typos.judged[51], { kind: 'number', value: 51 });
  assert.equal(typos.runs, 1 + 2);
  const empty = await counted(Array.from({ length: 110 }, (_, i) => (i % 3 ? '' : '-2147483648')));
  assert.deepEqual([empty.judged[0], empty.judged[1]], [{ kind: 'number', value: -2147483648 }, { kind: 'empty' }]);
  assert.equal(empty.runs, 2);
});

test("the program's words: its first lines, the preview's rule and spacing, the report's line", () => {
  assert.deepEqual(words.firstLines.slice(0, 1), ['10 rovnic o 10ti neznamych']);
  assert.equal(words.rule, '-'.repeat(70));
  assert.deepEqual([words.between, words.equals, words.invalid], ['  ', ' = ', 'Invalid numeric input.']);
});

// The line a file's run stopped at: what its input says once the
// program has failed on FILE.
async function stoppedAt(file) {
  const input = new FileInput(new Blob([file]));
  const code = await runProgram(module, { args: ['rovnice'], input, signal: new AbortController().signal,
    output: () => {}, error: () => {}, onWait: () => {} });
  return { code, line: input.last, start: input.lastLineStart() };
}

test("a file's typo is on its line, after any number of empty lines, LF or CR LF, split across reads", async () => {
  for (const [file, line] of [
    ['1\nx\n', 1],
    ['\n\n\n5\n\n x\n', 5],
    ['\r\n\r\n5\r\n\r\n4;\r\n', 4],
    [`${'\n'.repeat(1000)}7\n${'\r\n'.repeat(999)}1,5\n`, 2000],
    [`${'\n'.repeat(127)}\r\n6x\n`, 128],
  ]) {
    const stopped = await stoppedAt(file);
    assert.equal(stopped.code, 1, JSON.stringify(file.slice(0, 20)));
    assert.equal(stopped.line, line, JSON.stringify(file.slice(-12)));
    assert.equal(stopped.start, file.split('\n')[line].replace(/\r$/, ''));
  }
});

test('the module carried as base64 compiles; cut short or damaged, it is refused', async () => {
  const text = bytes.toString('base64');
  const whole = await compileModule(text);
  assert.deepEqual(WebAssembly.Module.exports(whole), WebAssembly.Module.exports(module));
  for (const [what, damaged] of [['cut short', text.slice(0, -2000)], ['cut by one character', text.slice(0, -1)],
    ['not base64', `${text.slice(0, 100)}!${text.slice(101)}`], ['empty', '']]) {
    await assert.rejects(Promise.resolve().then(() => compileModule(damaged)), what);
  }
});
