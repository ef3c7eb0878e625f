// A result term by term, as the page's module tells it, against the
// program's own output for a table of systems: the running totals are
// its subtotal lines and its result, each exact product reduces to the
// product the program keeps, and each term takes one cell of every row
// and of every unknown.
//   ROVNICE_WEB_MODULE=build/wasm32-wasi/rovnice-web.wasm node --test tests/web/terms_test.mjs
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { previewNumbers, runOnLines } from '../../web/program/judge.mjs';
import { programWords } from '../../web/program/program_words.mjs';
import { stepsOf, termSaid } from '../../web/model/terms.mjs';
import { resultTerms } from '../../web/program/terms.mjs';
import { pageTexts } from '../../web/texts/page.mjs';

const module = new WebAssembly.Module(readFileSync(process.env.ROVNICE_WEB_MODULE));
const words = await programWords(module);

const system = (cell) => Array.from({ length: 110 }, (_, i) => cell(Math.floor(i / 11), i % 11));
let seed = 20261217;
const random = () => {
  seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
  return seed;
};
const Systems = {
  'all zero': system(() => 0),
  identity: system((r, c) => Number(r === c)),
  'ten 10s on the diagonal, which wrap': system((r, c) => (r === c ? 10 : 0)),
  'all 10: every product wraps, and the total': system(() => 10),
  'the most negative value everywhere': system(() => -2147483648),
  'the numbers 1 to 110': system((r, c) => 11 * r + c + 1),
  random: system(() => random() | 0),
  example: readFileSync(new URL('../../doc/soustava.txt', import.meta.url), 'latin1').trim().split('\n').map(Number),
};

for (const [name, numbers] of Object.entries(Systems)) {
  test(`${name}: the terms add up to the program's own lines`, async () => {
    const run = await runOnLines(module, [...numbers.map(String), '', '']);
    assert.equal(run.code, 0);
    const read = previewNumbers(run.output, words);
    assert.deepEqual(read, numbers);
    const terms = resultTerms(module, read);
    assert.deepEqual(terms.map((term) => term.number), Array.from({ length: 20 }, (_, i) => i + 1));
    assert.deepEqual(terms.map((term) => term.subtracted), Array.from({ length: 20 }, (_, i) => i >= 10));
    const lines = run.output.split('\r\n').filter((line) => line !== '');
    const last = lines.slice(-8);
    [3, 6, 9, 12, 15, 18].forEach((number, i) => {
      assert.ok(last[i].endsWith(` ${terms[number - 1].total}`), `${last[i]} after term ${number}`);
    });
    assert.ok(last[7].endsWith(` ${terms[19].total}`), last[7]);
    for (const term of terms) {
      assert.deepEqual(term.factors.map(({ row }) => row).sort(), [...Array(10).keys()]);
      assert.deepEqual(term.factors.map(({ column }) => column).sort((a, b) => a - b), [...Array(10).keys()]);
      for (const { row, column, value } of term.factors) assert.equal(value, numbers[row * 11 + column]);
      const exact = term.factors.reduce((all, { value }) => all * BigInt(value), 1n);
      assert.equal(BigInt.asIntN(32, exact), BigInt(term.product), `term ${term.number}`);
      assert.equal(term.exact, exact === BigInt(term.product) ? null : String(exact));
    }
  });
}

test('ten 10s on the diagonal: the first term wraps; the eleventh takes x10 of the first row', () => {
  const terms = resultTerms(module, Systems['ten 10s on the diagonal, which wrap']);
  assert.equal(terms[0].product, 1410065408);
  assert.equal(terms[0].exact, '10000000000');
  assert.deepEqual(terms[10].factors.map(({ column }) => column), [9, 8, 7, 6, 5, 4, 3, 2, 1, 0]);
});

test('what the page shows of a run: the numbers it read and its own last lines; a term as a screen reader hears it', async () => {
  const run = await runOnLines(module, [...Systems.example.map(String), '', '']);
  const lines = run.output.split('\r\n');
  const steps = stepsOf(lines, words);
  assert.deepEqual(steps.numbers, Systems.example);
  assert.deepEqual(steps.subtotals, lines.filter((text) => text.startsWith('Mezisoucet')));
  assert.equal(steps.result, 'Hlavni determinant je: 51948');
  const typo = await runOnLines(module, ['5', 'x']);
  assert.equal(stepsOf(typo.output.split('\r\n'), words), null);
  // At the first pause the preview is there and the result not yet; at the
  // last pause it is.
  const first = await runOnLines(module, Systems.example.map(String), { untilWait: true });
  assert.equal(stepsOf(first.output.split('\r\n'), words), null);
  const last = await runOnLines(module, [...Systems.example.map(String), ''], { untilWait: true });
  assert.equal(stepsOf(last.output.split('\r\n'), words).result, 'Hlavni determinant je: 51948');
  const terms = resultTerms(module, steps.numbers);
  assert.equal(termSaid(pageTexts(['cs']), terms[11]), 'Člen 12, odečítá se: 1. řádek x1 (1) krát 2. řádek x10 (2) krát ' +
    '3. řádek x9 (1) krát 4. řádek x8 (3) krát 5. řádek x7 (2) krát 6. řádek x6 (1) krát 7. řádek x5 (3) krát ' +
    '8. řádek x4 (2) krát 9. řádek x3 (1) krát 10. řádek x2 (3), součin 216, mezisoučet 56916.');
  const wrapped = resultTerms(module, Systems['ten 10s on the diagonal, which wrap'])[0];
  assert.match(termSaid(pageTexts(['en']), wrapped),
    /^Term 1, added: row 1 x1 \(10\) times .* product 1410065408, exactly 10000000000, it overflowed 32 bits, running total 1410065408\.$/);
});
