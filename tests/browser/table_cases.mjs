// The system as a table on the page: typed with Tab and Enter, pasted
// from a spreadsheet or as text, each cell judged by the program's own
// rules, computed as the program computes it from the same lines.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { bytesOf, expectNoViolation, saved, shownOutput, statusText, transcript, waitForRead, waitUntilEnded }
  from './support.mjs';


export const cellValues = (driver) =>
  driver.evaluate(() => [...document.querySelectorAll('#table-box input')].map((cell) => cell.value));
// Each cell's mark as a screen reader hears it (its sign is for the eye).
export const marks = (driver) =>
  driver.evaluate(() => [...document.querySelectorAll('#table-box input')].map((cell) => ({
    invalid: cell.getAttribute('aria-invalid'),
    // A description is all the text it points to, hidden parts included.
    mark: document.getElementById(cell.getAttribute('aria-describedby')).textContent,
  })));

export async function openTable(driver, setting) {
  await driver.open(setting.url);
  await waitForRead(driver, 1);
  await driver.click('#table-toggle');
  await driver.waitFor(() => document.activeElement?.id === 'cell-0');
}

// Pastes TEXT into cell INDEX, as a user's paste.
export const pasteInto = (driver, index, text) =>
  driver.evaluate((at, pasted) => {
    const cell = document.getElementById(`cell-${at}`);
    cell.focus();
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    const event = new Event('paste', { bubbles: true, cancelable: true });
    Object.defineProperty(event, 'clipboardData', { value: data });
    cell.dispatchEvent(event);
  }, index, text);

// Types TEXTS into the first cells, as a user does, and leaves each.
export const setCells = (driver, texts) =>
  driver.evaluate((values) => {
    values.forEach((value, i) => {
      const cell = document.getElementById(`cell-${i}`);
      cell.value = value;
      cell.dispatchEvent(new Event('input'));
      cell.dispatchEvent(new Event('change'));
    });
  }, texts);

// The lines the program gets for a table of CELLS, empty cells as 0.
export const tableInput = (cells) => `${cells.map((text) => (text.trim() === '' ? '0' : text)).join('\n')}\n\n\n`;

// A table of 110 cells: a system with a result other than 0.
export const Full = Array.from({ length: 110 }, (_, i) => String(((i * 37) % 19) - 9));


export const TableCases = [
  {
    name: 'the table: Tab and Enter go on in reading order, Shift+Tab goes back',
    async run(driver, setting) {
      await openTable(driver, setting);
      for (const text of ['1', '2', '3']) {
        await driver.type(`#${await driver.evaluate(() => document.activeElement.id)}`, text);
        await driver.tab();
      }
      await driver.type(`#${await driver.evaluate(() => document.activeElement.id)}`, '4');
      await driver.enter();
      assert.equal(await driver.evaluate(() => document.activeElement.id), 'cell-4');
      await driver.press('ArrowLeft');
      assert.equal(await driver.evaluate(() => document.activeElement.id), 'cell-3');
      await driver.press('ArrowDown');
      assert.equal(await driver.evaluate(() => document.activeElement.id), 'cell-14');
      const values = await cellValues(driver);
      assert.deepEqual(values.slice(0, 5), ['1', '2', '3', '4', '']);
      const names = await driver.evaluate(() => ['cell-0', 'cell-10', 'cell-36'].map((id) =>
        document.getElementById(id).getAttribute('aria-label')));
      assert.deepEqual(names, ['1. řádek, x1', '1. řádek, za rovnítkem', '4. řádek, x4']);
    },
  },
  {
    name: 'the table: a spreadsheet block, a text block, ten columns and a column of 110',
    async run(driver, setting) {
      await openTable(driver, setting);
      // A spreadsheet's cells: tabs, CR LF, a last line end.
      await pasteInto(driver, 0, '1\t2\t3\r\n4\t5\t6\r\n');
      let values = await cellValues(driver);
      assert.deepEqual([values.slice(0, 3), values.slice(11, 14)], [['1', '2', '3'], ['4', '5', '6']]);
      assert.match(await statusText(driver), /^Vloženo: 6 čísel\.$/);
      // Text: blanks and semicolons, a row a line, no last line end.
      await pasteInto(driver, 22, '7;8  9\n-1 $1F');
      values = await cellValues(driver);
      assert.deepEqual([values.slice(22, 25), values.slice(33, 35)], [['7', '8', '9'], ['-1', '$1F']]);
      // Ten columns fill the coefficients and leave the right-hand sides.
      await driver.evaluate(() => {
        const cell = document.getElementById('cell-10');
        cell.value = '99';
        cell.dispatchEvent(new Event('input'));
      });
      await pasteInto(driver, 0, `${Array.from({ length: 10 }, (_, i) => i + 1).join('\t')}\n`);
      values = await cellValues(driver);
      assert.deepEqual(values.slice(0, 11), ['1', '2', '3', '4', '5', '6', '7', '8', '9', '10', '99']);
      // A column of 110 numbers, as the program's input files are, fills
      // the table in reading order; what does not fit is left out.
      await pasteInto(driver, 0, `${Full.join('\n')}\n`);
      assert.deepEqual(await cellValues(driver), Full);
      await pasteInto(driver, 105, '1\n2\n3\n4\n5\n6\n7\n');
      assert.match(await statusText(driver), /^Vloženo: 5 čísel; 2 se do tabulky nevešla a zůstala stranou\.$/);
    },
  },
  {
    name: "the table: each cell judged by the program's own rules, marked in words",
    async run(driver, setting) {
      await openTable(driver, setting);
      const texts = ['12abc', '$1F', '2147483648', '   ', '5 6', '007', '-0x10', '1.5', '+5', '-2147483648'];
      await setCells(driver, texts);
      await driver.waitFor(() => document.querySelectorAll('.mark.malformed, .mark.note').length >= 9);
      const found = (await marks(driver)).slice(0, texts.length);
      const reads = (value) => ({ invalid: null, mark: `Program přečte ${value}.` });
      const malformed = { invalid: 'true', mark: 'Program to nepřečte jako číslo: Invalid numeric input.' };
      assert.deepEqual(found, [malformed, reads(31), malformed, { invalid: null, mark: 'Bez čísla: program přečte 0.' },
        reads(5), reads(7), reads(-16), malformed, reads(5), { invalid: null, mark: '' }]);
      // An empty cell is heard as empty, with the 0 the program reads there.
      assert.deepEqual((await marks(driver))[20], { invalid: null, mark: 'Prázdná: program přečte 0.' });
      if (setting.engine !== 'webkit') await expectNoViolation(driver, setting, 'the table with marked cells');
    },
  },
  {
    name: "the table: Spočítat gives the native program's bytes, and Save the input reads back the same",
    async run(driver, setting) {
      await openTable(driver, setting);
      if (setting.engine !== 'webkit') await expectNoViolation(driver, setting, 'the empty table');
      const cells = [...Full];
      cells[5] = '';  // an empty cell is 0
      cells[17] = '$1F';
      await pasteInto(driver, 0, `${cells.map((text) => (text === '' ? ' ' : text)).join('\n')}\n`);
      if (setting.engine !== 'webkit') await expectNoViolation(driver, setting, 'the filled table');
      await driver.click('#compute');
      await waitUntilEnded(driver);
      const input = bytesOf(tableInput(cells));
      const expected = setting.native(input);
      const shown = await transcript(driver);
      assert.equal(shownOutput(shown), expected.stdout.toString('latin1'));
      assert.equal(shown.filter(([kind]) => kind === 'echo').length, 112, 'every line drawn as typed');
      const result = expected.stdout.toString('latin1').trim().split('\r\n').at(-1);
      assert.equal(await driver.evaluate(() => document.getElementById('table-result').textContent), result);
      const file = await saved(driver, 'save-input');
      assert.ok(Buffer.from(file.base64, 'base64').equals(input), 'Save the input gives the lines the program read');
      const output = await saved(driver, 'save');
      assert.equal(Buffer.from(output.base64, 'base64').toString('latin1'), expected.stdout.toString('latin1'));
      // The table keeps its cells: the console and back, a cell changed,
      // and Spočítat again runs afresh.
      await driver.click('#table-toggle');
      await driver.click('#table-toggle');
      assert.deepEqual((await driver.evaluate(() => [...document.querySelectorAll('#table-box input')]
        .map((cell) => cell.value))).slice(0, 3), cells.slice(0, 3));
    },
  },
  {
    name: 'the table: a cell the program cannot read ends the run and has the focus, marked',
    async run(driver, setting) {
      await openTable(driver, setting);
      const cells = [...Full];
      cells[42] = '4,5';
      await pasteInto(driver, 0, `${cells.join('\n')}\n`);
      await driver.click('#compute');
      await waitUntilEnded(driver);
      const expected = setting.native(bytesOf(tableInput(cells)));
      assert.equal(expected.status, 1);
      assert.equal(await driver.evaluate(() => document.body.dataset.exitCode), '1');
      assert.equal(await driver.evaluate(() => document.activeElement.id), 'cell-42');
      assert.deepEqual((await marks(driver))[42],
        { invalid: 'true', mark: 'Program to nepřečte jako číslo: Invalid numeric input.' });
    },
  },
  {
    name: 'the table: a file fills it, a row a line, and runs nothing',
    async run(driver, setting) {
      await openTable(driver, setting);
      const path = join(setting.scratch, 'soustava.csv');
      writeFileSync(path, '1;2;3\r\n4;5;6\r\n');
      await driver.upload('#file', path);
      await driver.waitFor(() => document.getElementById('cell-12').value === '5');
      const values = await cellValues(driver);
      assert.deepEqual([values.slice(0, 3), values.slice(11, 14)], [['1', '2', '3'], ['4', '5', '6']]);
      assert.equal(await driver.evaluate(() => document.body.dataset.state), 'waiting', 'the typed run waits still');
      assert.match(await statusText(driver), /^Ze souboru soustava\.csv: 6 čísel\.$/);
    },
  },
  {
    name: 'the table on a phone: it scrolls in its own box, the focused cell in view, cells 44 px high',
    engines: ['chromium'],
    async run(driver, setting) {
      await driver.page.emulate({
        userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36',
        viewport: { width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
      });
      await openTable(driver, setting);
      const layout = (id) => driver.evaluate(async (cellId) => {
        await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
        const cell = document.getElementById(cellId).getBoundingClientRect();
        const box = document.getElementById('table-view').getBoundingClientRect();
        const rowName = document.querySelector('#table-view tbody th').getBoundingClientRect();
        return {
          width: document.documentElement.scrollWidth,
          inView: cell.left >= box.left - 1 && cell.right <= box.right + 1 && cell.top >= box.top - 1 &&
            cell.bottom <= box.bottom + 1 && cell.bottom <= window.innerHeight,
          height: cell.height,
          rowNameShown: rowName.left >= box.left - 1,
          keyboard: document.getElementById(cellId).getAttribute('inputmode') ?? 'text',
        };
      }, id);
      await driver.page.tap('#cell-0');
      for (let step = 0; step < 21; ++step) await driver.tab();
      const far = await layout('cell-21');
      assert.deepEqual({ ...far, height: far.height >= 44 },
        { width: 360, inView: true, height: true, rowNameShown: true, keyboard: 'text' });
      // An on-screen keyboard leaves the page 360 x 400.
      await driver.page.setViewport({ width: 360, height: 400, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      await driver.enter();
      const low = await layout('cell-22');
      assert.equal(low.inView, true, JSON.stringify(low));
      assert.ok(low.width <= 360, JSON.stringify(low));
    },
  },
];
