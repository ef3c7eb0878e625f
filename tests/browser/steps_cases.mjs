// Postup výpočtu and a system as a link, in the page as a user meets
// them: the twenty terms after a table run, a console run and Příklad,
// each term's cells marked and said, the print on A4, a phone, and the
// link made, opened and refused. What is expected of each term comes from
// the numbers and the rule written out here, and from the native
// program's own lines.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

import { asPhone, typeAll } from './state_cases.mjs';
import {
  bytesOf, expectNoViolation, printed, statusText, waitForRead, waitUntilEnded,
} from './support.mjs';
import { Full, cellValues, openTable, pasteInto, tableInput } from './table_cases.mjs';

// The columns of term INDEX (0 to 19) in rows 0 to 9, as the rule reads:
// D(0) to D(9), then A(9), A(0), ..., A(8).
const termColumns = (index) => Array.from({ length: 10 }, (_, row) => {
  if (index < 10) return (row + index) % 10;
  const k = index === 10 ? 9 : index - 11;
  return (((k - row) % 10) + 10) % 10;
});
const factorsOf = (numbers, index) => termColumns(index).map((column, row) => numbers[row * 11 + column]);
const exactOf = (factors) => factors.reduce((all, value) => all * BigInt(value), 1n);

// The program's own lines after the preview: its six subtotals and result.
const ownLines = (output) => {
  const written = output.split('\r\n').filter((line) => line !== '');
  return [...written.slice(-8, -2), written.at(-1)];
};

async function openSteps(driver) {
  await driver.waitFor(() => !document.getElementById('steps').hidden && document.querySelectorAll('[role="option"]').length === 20);
  await driver.click('#steps-toggle');
  await driver.waitFor(() => !document.getElementById('steps-box').hidden);
}

// What Postup výpočtu shows: each row's number and sign, factors, product
// (with its sentence of a wrap) and total, and the program's lines.
const shownSteps = (driver) => driver.evaluate(() => ({
  rows: [...document.querySelectorAll('.terms [role="option"]')].map((row) => ({
    term: row.querySelector('.term').textContent,
    factors: [...row.querySelectorAll('.factor')].map((factor) => factor.lastChild.textContent),
    places: [...row.querySelectorAll('.factor small')].map((place) => place.textContent),
    product: row.querySelectorAll('.number')[0].firstChild.textContent,
    wrapped: row.querySelector('.wrapped')?.textContent ?? null,
    total: row.querySelectorAll('.number')[1].textContent,
  })),
  lines: [...document.querySelectorAll('.terms .sum')].map((line) => line.textContent),
}));

// The term chosen: the list's active option and its selection, the cells
// marked (their text and how they look), and the chosen option's name,
// which a screen reader says as the choice comes to it.
const chosenTerm = (driver) => driver.evaluate(() => {
  const marked = [...document.querySelectorAll('.coefficients td.in')];
  const plain = document.querySelector('.coefficients td:not(.in)');
  const look = (cell) => {
    const style = getComputedStyle(cell);
    return { outline: style.outlineStyle, weight: Number(style.fontWeight) >= 700, line: style.textDecorationLine };
  };
  return {
    focused: document.activeElement.id,
    active: document.activeElement.getAttribute('aria-activedescendant'),
    selected: [...document.querySelectorAll('[role="option"][aria-selected="true"]')].map((option) => option.id),
    cells: marked.map((cell) => cell.textContent),
    look: marked.length ? look(marked[0]) : null,
    plain: look(plain),
    said: document.querySelector('[role="option"][aria-selected="true"] .unseen')?.textContent ?? '',
    spoken: document.getElementById('speech').textContent,
  };
});

// Every row against the numbers: the ten factors of its cells in row
// order, each with its row and unknown, the product as the program keeps
// it (the exact one reduced to 32 bits), the exact one where they differ;
// and the program's own lines where it writes them.
function checkSteps(shown, numbers, output) {
  assert.equal(shown.rows.length, 20);
  shown.rows.forEach((row, index) => {
    const factors = factorsOf(numbers, index);
    assert.equal(row.term, `${index + 1} ${index < 10 ? '+' : '−'}`);
    assert.deepEqual(row.factors, factors.map(String), `term ${index + 1}`);
    assert.deepEqual(row.places, termColumns(index).map((column, r) => `ř${r + 1} x${column + 1}`));
    const exact = exactOf(factors);
    assert.equal(row.product, String(BigInt.asIntN(32, exact)), `term ${index + 1}`);
    assert.equal(row.wrapped, BigInt.asIntN(32, exact) === exact ? null : `přesně ${exact}, přeteklo 32 bitů`);
  });
  assert.deepEqual(shown.lines, ownLines(output));
  // The running totals that the program writes, after terms 3, 6, ... 18.
  [2, 5, 8, 11, 14, 17].forEach((index, i) => assert.ok(shown.lines[i].endsWith(` ${shown.rows[index].total}`)));
  assert.ok(shown.lines[6].endsWith(` ${shown.rows[19].total}`));
}

const example = (setting) => readFileSync(setting.example, 'latin1').trim().split('\n').map(Number);

export const StepsCases = [
  {
    name: 'Postup výpočtu after a table run: the twenty terms, the program\'s lines, a term chosen by keys marked and said',
    async run(driver, setting) {
      await openTable(driver, setting);
      // Nines on the diagonal: the first term's product wraps.
      const cells = Full.map((text, i) => (i % 12 === 0 ? '9' : text));
      await pasteInto(driver, 0, `${cells.join('\n')}\n`);
      await driver.click('#compute');
      await waitUntilEnded(driver);
      await openSteps(driver);
      const numbers = cells.map(Number);
      const output = setting.native(bytesOf(tableInput(cells))).stdout.toString('latin1');
      const shown = await shownSteps(driver);
      checkSteps(shown, numbers, output);
      assert.ok(shown.rows.some((row) => row.wrapped !== null), 'some product of this system wraps');
      // Tab comes to the list, which chooses its first term; the arrow
      // keys choose on.
      await driver.evaluate(() => document.getElementById('steps-toggle').focus());
      await driver.tab();
      await driver.waitFor(() => document.activeElement?.getAttribute('aria-activedescendant') === 'term-0');
      await driver.press('ArrowDown');
      await driver.press('ArrowDown');
      await driver.waitFor(() => document.activeElement?.getAttribute('aria-activedescendant') === 'term-2');
      let chosen = await chosenTerm(driver);
      assert.equal(chosen.focused, 'terms');
      assert.deepEqual(chosen.selected, ['term-2']);
      assert.deepEqual(chosen.cells.map(Number).sort(), factorsOf(numbers, 2).sort());
      // Marked by a frame, bold figures and a line under them.
      assert.deepEqual(chosen.look, { outline: 'solid', weight: true, line: 'underline' });
      assert.deepEqual(chosen.plain, { outline: 'none', weight: false, line: 'none' });
      const factors = factorsOf(numbers, 2);
      assert.match(chosen.said, new RegExp(`Člen 3, přičítá se: 1\\. řádek x3 \\(${factors[0]}\\) krát 2\\. řádek x4 \\(${factors[1]}\\)`));
      // Left goes back, End to the last, Home to the first.
      await driver.press('ArrowLeft');
      await driver.waitFor(() => document.activeElement?.getAttribute('aria-activedescendant') === 'term-1');
      await driver.press('End');
      await driver.waitFor(() => document.activeElement?.getAttribute('aria-activedescendant') === 'term-19');
      await driver.press('Home');
      await driver.waitFor(() => document.activeElement?.getAttribute('aria-activedescendant') === 'term-0');
      // The list scrolls the chosen term into view in the next frame: the
      // click below waits for that, as a user's eye does.
      await driver.waitFor(() => {
        const head = document.querySelector('.terms-head').getBoundingClientRect();
        const term = document.getElementById('term-0').getBoundingClientRect();
        return Math.abs(term.top - head.bottom) < 1;
      });
      // A click on term 12, subtracted, which takes x10 of the second row.
      await driver.click('#term-11');
      await driver.waitFor(() => document.activeElement?.getAttribute('aria-activedescendant') === 'term-11');
      chosen = await chosenTerm(driver);
      assert.equal(chosen.focused, 'terms');
      assert.deepEqual(chosen.selected, ['term-11']);
      assert.match(chosen.said, /Člen 12, odečítá se: 1\. řádek x1 \(.*\) krát 2\. řádek x10 /);
      assert.doesNotMatch(chosen.spoken, /Člen/, 'a term is said by its name alone, not in the live region too');
      if (setting.engine !== 'webkit') await expectNoViolation(driver, setting, 'Postup výpočtu open, a term chosen');
    },
  },
  {
    name: 'Postup výpočtu after a console run and after Příklad; none after a typo',
    async run(driver, setting) {
      await driver.open(setting.url);
      const typed = Array.from({ length: 110 }, (_, i) => String((i * 13) % 23 - 11));
      await typeAll(driver, [...typed, '', '']);
      await waitUntilEnded(driver);
      await openSteps(driver);
      const output = setting.native(bytesOf(`${typed.join('\n')}\n\n\n`)).stdout.toString('latin1');
      checkSteps(await shownSteps(driver), typed.map(Number), output);
      await driver.click('#example');
      await waitUntilEnded(driver);
      await driver.waitFor(() => document.querySelectorAll('[role="option"]').length === 20 &&
        [...document.querySelectorAll('.terms .sum')].at(-1)?.textContent.endsWith('51948'));
      const exampleOutput = setting.native(readFileSync(setting.example)).stdout.toString('latin1');
      checkSteps(await shownSteps(driver), example(setting), exampleOutput);
      assert.equal(await driver.evaluate(() => document.getElementById('steps-box').hidden), false, 'it stays open');
      await driver.click('#again');
      await typeAll(driver, ['5', 'x']);
      await waitUntilEnded(driver);
      assert.equal(await driver.evaluate(() => document.getElementById('steps').hidden), true);
    },
  },
  {
    name: 'printed with Postup výpočtu open: the explanation alone, its coefficients whole on a page, the chosen term marked',
    engines: ['chromium', 'firefox'],
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      await driver.click('#example');
      await waitUntilEnded(driver);
      await openSteps(driver);
      await driver.click('#term-2');
      await driver.waitFor(() => document.getElementById('term-2').getAttribute('aria-selected') === 'true');
      const { text, pages, overprinted } = await printed(driver, setting, 'postup.pdf');
      assert.deepEqual(overprinted, [], 'no line printed over another');
      const numbers = example(setting);
      // The coefficients, whole on the first page, and no term there.
      for (let row = 1; row <= 10; ++row) assert.match(pages[0], new RegExp(`^\\s*${row}\\. řádek(\\s+-?\\d+){10}\\s*$`, 'm'), `row ${row}`);
      assert.doesNotMatch(pages[0], /Člen|Činitelé/);
      // Then the terms, the program's lines and the result.
      const lines = ownLines(setting.native(readFileSync(setting.example)).stdout.toString('latin1'));
      for (const line of lines) assert.ok(text.includes(line), `${line}: in the hand-out`);
      for (let index = 0; index < 20; ++index) {
        const row = new RegExp(`^\\s*(▶ )?${index + 1} ?${index < 10 ? '\\+' : '−'}\\s`, 'm');
        assert.match(text, row, `term ${index + 1}`);
        assert.ok(text.includes(String(BigInt.asIntN(32, exactOf(factorsOf(numbers, index))))), `product ${index + 1}`);
      }
      // The chosen term marked by more than a colour; nothing but the explanation.
      assert.match(text, /^\s*▶ 3 \+/m);
      assert.doesNotMatch(text, /10 rovnic o 10ti neznamych|Program skončil/, 'the hand-out holds the explanation alone');
      assert.doesNotMatch(text, /Sdílet soustavu|Postup výpočtu/, 'no control printed');
    },
  },
  {
    name: 'on a phone at 360 x 740, by touch: a term tapped, its ten cells in view, the page never pans sideways',
    engines: ['chromium'],
    async run(driver, setting) {
      await asPhone(driver);
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      await driver.evaluate(() => document.getElementById('example').click());
      await waitUntilEnded(driver);
      await driver.waitFor(() => document.querySelectorAll('[role="option"]').length === 20);
      await driver.page.tap('#steps-toggle');
      await driver.waitFor(() => !document.getElementById('steps-box').hidden);
      await driver.page.tap('#term-0');
      await driver.waitFor(() => document.activeElement?.id === 'terms');
      await driver.page.tap('#term-1');
      await driver.waitFor(() => document.querySelectorAll('.coefficients td.in').length === 10 &&
        document.getElementById('term-1').getAttribute('aria-selected') === 'true');
      // Two frames: the page scrolls the cells into view after the focus.
      await driver.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      const seen = await driver.evaluate(() => {
        const box = document.getElementById('steps-box').getBoundingClientRect();
        const inBox = (node) => {
          const rect = node.getBoundingClientRect();
          return rect.top >= box.top - 1 && rect.bottom <= box.bottom + 1;
        };
        const first = document.querySelector('.coefficients td.in');
        const grid = document.querySelector('.grid-box').getBoundingClientRect();
        const cell = first.getBoundingClientRect();
        return {
          pans: document.documentElement.scrollWidth > window.innerWidth,
          cells: [...document.querySelectorAll('.coefficients td.in')].every(inBox),
          firstAcross: cell.left >= grid.left - 1 && cell.right <= grid.right + 1,
          box: box.bottom <= window.innerHeight,
        };
      });
      assert.deepEqual(seen, { pans: false, cells: true, firstAcross: true, box: true });
    },
  },
  {
    name: 'a system as a link: made from the table, opened it fills the table, asks nothing, and a reload keeps edits',
    async run(driver, setting) {
      await openTable(driver, setting);
      const cells = [...Full];
      cells[5] = '';
      cells[17] = '$1F';
      await pasteInto(driver, 0, `${cells.map((text) => (text === '' ? ' ' : text)).join('\n')}\n`);
      await driver.click('#share-link');
      await driver.waitFor(() => !document.getElementById('link-box').hidden);
      const link = await driver.evaluate(() => document.getElementById('link').value);
      const numbers = cells.map((text) => (text === '' ? 0 : text === '$1F' ? 31 : Number(text)));
      assert.equal(link, `${setting.url.split('#')[0]}#soustava=${numbers.join(',')}`);
      // Read only on demand: the focus stays on Sdílet soustavu.
      assert.equal(await driver.evaluate(() => document.activeElement.id), 'share-link');
      await driver.waitFor(() => /Odkaz (je ve schránce|se do schránky nedostal)/.test(document.getElementById('speech').textContent));
      // Opened afresh: the numbers, as the program reads them, in the table.
      await driver.open('about:blank');
      await driver.open(link);
      await driver.waitFor(() => document.body.dataset.view === 'table' && document.getElementById('cell-10').value !== '');
      assert.deepEqual(await cellValues(driver), numbers.map(String));
      await driver.waitFor(() => document.activeElement?.id === 'cell-0' &&
        /vyplněná soustavou z odkazu/.test(document.getElementById('speech').textContent) && location.hash === '');
      // An edit outlives a reload, which no longer has the link.
      await driver.evaluate(() => {
        const cell = document.getElementById('cell-0');
        cell.value = '77';
        cell.dispatchEvent(new Event('input'));
      });
      await driver.open(setting.url.split('#')[0]);
      await driver.waitFor(() => document.getElementById('cell-0')?.value === '77');
      assert.deepEqual((await cellValues(driver)).slice(1), numbers.slice(1).map(String));
    },
  },
  {
    name: 'a link that holds no system is refused with a sentence, and fills nothing',
    async run(driver, setting) {
      const url = `${setting.url.split('#')[0]}#soustava=1,2,3`;
      await driver.open('about:blank');
      await driver.open(url);
      await driver.waitFor(() => /nenese soustavu/.test(document.getElementById('speech').textContent));
      assert.equal(await driver.evaluate(() => document.body.dataset.view), 'console');
      // Said, and on the screen with its reason, to be read again.
      assert.match(await statusText(driver), /^Odkaz nenese soustavu 110 celých čísel: nese 3 čísla\. Tabulka se nevyplnila\. Program čeká na vstup\.$/);
      await driver.click('#table-toggle');
      assert.deepEqual(await cellValues(driver), Array(110).fill(''));
    },
  },
];
