// Where two features of the page meet: the table with the console, a
// reload, print and a phone; slips of the hand; the first moments. Each
// case compares what the page shows and saves with the native program's
// bytes where there is output.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import {
  bytesOf, expectRun, fieldValue, printed, saved, shownOutput, statusText, transcript, waitForRead, waitUntilEnded,
} from './support.mjs';
import { asPhone, chooseEndlessFile, expectFocusOn, openBeforeStart, startProgram, typeAll } from './state_cases.mjs';
import { Full, cellValues, marks, openTable, pasteInto, setCells, tableInput } from './table_cases.mjs';

const active = (driver) => driver.evaluate(() => document.activeElement?.id ?? '');
const lastLine = (stdout) => stdout.toString('latin1').trim().split('\r\n').at(-1);
const tableShown = (driver) => driver.waitFor(() => document.body.dataset.view === 'table');
// The result that the table shows, once it shows one.
const tableResult = async (driver) => {
  await driver.waitFor(() => !document.getElementById('table-result').hidden);
  return driver.evaluate(() => document.getElementById('table-result').textContent);
};
// A press from the keyboard: the control focused, then Enter.
const pressKey = async (driver, id) => {
  await driver.evaluate((control) => document.getElementById(control).focus(), id);
  await driver.enter();
};

export const LoopCases = [
  {
    name: 'one system, two views: numbers typed in the console stand in their cells, and Spočítat computes them',
    async run(driver, setting) {
      await driver.open(setting.url);
      await typeAll(driver, ['3', '', '$1F', '-4 5']);
      await waitForRead(driver, 5);
      await pressKey(driver, 'table-toggle');
      await driver.waitFor(() => document.getElementById('cell-2').value === '-4 5');
      assert.deepEqual((await cellValues(driver)).slice(0, 4), ['3', '$1F', '-4 5', '']);
      // The console shows the typed run still; Spočítat computes the cells.
      await driver.click('#compute');
      await waitUntilEnded(driver);
      const cells = ['3', '$1F', '-4 5', ...Array(107).fill('')];
      const expected = setting.native(bytesOf(tableInput(cells)));
      assert.equal(await tableResult(driver), lastLine(expected.stdout));
      // In the console, that run; Save the input there saves its lines.
      await pressKey(driver, 'table-toggle');
      assert.equal(shownOutput(await transcript(driver)), expected.stdout.toString('latin1'));
      const input = await saved(driver, 'save-input');
      assert.ok(Buffer.from(input.base64, 'base64').equals(bytesOf(tableInput(cells))));
    },
  },
  {
    name: 'the table: Save the input saves the cells as they stand, an edit after Spočítat included',
    async run(driver, setting) {
      await openTable(driver, setting);
      const cells = [...Full];
      await pasteInto(driver, 0, `${cells.join('\n')}\n`);
      let input = await saved(driver, 'save-input');
      assert.ok(Buffer.from(input.base64, 'base64').equals(bytesOf(tableInput(cells))), 'before any Spočítat');
      await driver.click('#compute');
      await tableResult(driver);
      cells[7] = '0x10';
      await setCells(driver, cells.slice(0, 8));
      input = await saved(driver, 'save-input');
      assert.ok(Buffer.from(input.base64, 'base64').equals(bytesOf(tableInput(cells))), 'after an edit');
    },
  },
  {
    name: "the table: Spočítat's typo is mended in its cell: Opravit focuses it, and the status names it",
    async run(driver, setting) {
      await openTable(driver, setting);
      const cells = [...Full];
      cells[12] = '1,5';
      await pasteInto(driver, 0, `${cells.join('\n')}\n`);
      await driver.click('#compute');
      await waitUntilEnded(driver);
      assert.equal(await active(driver), 'cell-12');
      assert.equal(await statusText(driver), 'Program skončil s návratovým kódem 1: v buňce 2. řádek, x2 nepřečetl ' +
        '„1,5“ jako číslo. Buňka je v tabulce označená; Opravit vás k ní vrátí.');
      // From the console, Opravit goes back to the cell, in the table.
      await pressKey(driver, 'table-toggle');
      await driver.waitFor(() => document.body.dataset.view === 'console');
      await pressKey(driver, 'fix');
      await tableShown(driver);
      assert.equal(await active(driver), 'cell-12');
      assert.equal(await fieldValue(driver), '', 'the console\'s field is left alone');
      assert.equal((await marks(driver))[12].invalid, 'true');
    },
  },
  {
    name: 'the table by keys: Tab from the last cell reaches Spočítat, Ctrl+Enter computes from any cell, no stop unnamed',
    async run(driver, setting) {
      await openTable(driver, setting);
      await driver.evaluate(() => document.getElementById('cell-109').focus());
      await driver.tab();
      assert.equal(await active(driver), 'compute');
      assert.equal(await driver.evaluate(() => document.getElementById('compute').getAttribute('aria-keyshortcuts')),
        'Control+Enter');
      // Shift+Tab from the first cell: a control with a name, not the box.
      await driver.evaluate(() => document.getElementById('cell-0').focus());
      await driver.chord('Shift', 'Tab');
      const before = await driver.evaluate(() => ({ id: document.activeElement.id,
        name: document.activeElement.textContent || document.activeElement.getAttribute('aria-label') || '' }));
      assert.ok(before.name !== '' && before.id !== 'table-box', JSON.stringify(before));
      await setCells(driver, ['2']);
      await driver.evaluate(() => document.getElementById('cell-33').focus());
      await driver.chord('Control', 'Enter');
      await waitUntilEnded(driver);
      const expected = setting.native(bytesOf(tableInput(['2', ...Array(109).fill('')])));
      assert.equal(await tableResult(driver), lastLine(expected.stdout));
    },
  },
  {
    name: 'the table and the typed lines survive a reload of the tab',
    async run(driver, setting) {
      await openTable(driver, setting);
      await setCells(driver, ['7', '-8', '$1F']);
      await driver.open(setting.url);
      await tableShown(driver);
      assert.deepEqual((await cellValues(driver)).slice(0, 4), ['7', '-8', '$1F', '']);
      assert.equal(await driver.evaluate(() => {
        const event = new Event('beforeunload', { cancelable: true });
        window.dispatchEvent(event);
        return event.defaultPrevented;
      }), false, 'the tab keeps them: the reload need not ask');
    },
  },
  {
    name: 'the table at 360 x 740: after Spočítat the result stands in view, no scroll',
    engines: ['chromium'],
    async run(driver, setting) {
      await asPhone(driver);
      await openTable(driver, setting);
      await pasteInto(driver, 0, `${Full.join('\n')}\n`);
      await driver.page.tap('#compute');
      const result = await tableResult(driver);
      const seen = await driver.evaluate(async () => {
        await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
        const box = document.getElementById('table-result').getBoundingClientRect();
        return { top: box.top >= 0, bottom: box.bottom <= window.innerHeight, scrolled: window.scrollY,
          width: document.documentElement.scrollWidth };
      });
      assert.deepEqual(seen, { top: true, bottom: true, scrolled: 0, width: 360 });
      assert.equal(result, lastLine(setting.native(bytesOf(tableInput(Full))).stdout));
    },
  },
  {
    name: 'printed, the table view: every column, the result and the transcript, on A4, no line over another',
    engines: ['chromium', 'firefox'],
    async run(driver, setting) {
      await openTable(driver, setting);
      await pasteInto(driver, 0, `${Full.join('\n')}\n`);
      await driver.click('#compute');
      const result = await tableResult(driver);
      const { text, overprinted } = await printed(driver, setting, 'tabulka.pdf');
      assert.deepEqual(overprinted, [], 'no line printed over another');
      for (const header of ['x1', 'x5', 'x10', 'za rovnítkem']) assert.ok(text.includes(header), `no ${header}`);
      // The last row of the table whole, and the run's own lines.
      const lastRow = text.split('\n').find((line) => line.includes('10. řádek')) ?? '';
      assert.deepEqual(lastRow.replace('10. řádek', '').trim().split(/\s+/), Full.slice(99));
      assert.ok(text.includes(result), 'the result');
      assert.ok(text.includes('Vsechny cisla byla uspesne zadana. Toto je nahled:'), 'the transcript');
    },
  },
  {
    name: 'Ctrl+Z then Enter ends the input, and Pokračovat goes on with it',
    async run(driver, setting) {
      await driver.open(setting.url);
      await typeAll(driver, ['5', '6']);
      await waitForRead(driver, 3);
      await driver.type('#line', '7');
      await driver.control('z');
      await driver.enter();
      await waitUntilEnded(driver);
      assert.equal(await driver.evaluate(() => document.getElementById('fix').textContent), 'Pokračovat');
      await driver.click('#fix');
      await waitForRead(driver, 1);
      await driver.click('#end');
      await expectRun(driver, setting, bytesOf('5\n6\n7\n'), { echoes: ['5', '6', '7'] });
    },
  },
  {
    name: 'a double click on Konec vstupu, Spočítat or Zastavit does what one does, and leaves the focus on a control',
    async run(driver, setting) {
      await driver.open(setting.url);
      await typeAll(driver, ['4']);
      await waitForRead(driver, 2);
      await driver.doubleClick('#end');
      await waitUntilEnded(driver);
      await expectFocusOn(driver, null, 'after a double click on Konec vstupu');
      await pressKey(driver, 'table-toggle');
      await tableShown(driver);
      await driver.doubleClick('#compute');
      await tableResult(driver);
      await expectFocusOn(driver, null, 'after a double click on Spočítat');
      await pressKey(driver, 'table-toggle');
      await chooseEndlessFile(driver, setting);
      await driver.waitFor(() => document.body.dataset.state === 'running');
      await expectFocusOn(driver, 'stop', 'while the file is read');
      await driver.doubleClick('#stop');
      await driver.waitFor(() => document.body.dataset.state === 'stopped');
      await expectFocusOn(driver, 'again', 'after a double click on Zastavit');
    },
  },
  {
    name: 'a control gone with the focus leaves its place empty until the row changes, so that nothing moves under a pointer',
    async run(driver, setting) {
      const places = () => driver.evaluate(() => Object.fromEntries(
        [...document.querySelectorAll('.buttons > [data-for]')].filter((slot) => {
          const style = getComputedStyle(slot);
          return slot.getClientRects().length > 0 && style.visibility === 'visible' && style.opacity !== '0';
        })
          .map((slot) => [slot.dataset.for, JSON.stringify(slot.firstElementChild.getBoundingClientRect())])));
      await driver.open(setting.url);
      await typeAll(driver, ['4']);
      await waitForRead(driver, 2);
      await driver.click('#end');
      await waitUntilEnded(driver);
      const ended = await places();
      assert.ok(!('end' in ended), 'Konec vstupu is out of sight');
      // Konec vstupu stays where a screen reader had it until the next key.
      assert.ok(await driver.evaluate(() => document.querySelector('.buttons > .leaving [id="end"]') !== null),
        'Konec vstupu is there for a screen reader');
      await driver.press('Escape');
      await driver.waitFor(() => document.querySelector('.buttons > .leaving') === null);
      assert.deepEqual(await places(), ended, 'the row as it stood when the run ended');
      await pressKey(driver, 'table-toggle');
      await tableShown(driver);
      assert.equal(await driver.evaluate(() => document.querySelectorAll('.buttons > .held').length), 0,
        'the empty place given up with the next change of the row');
    },
  },
  {
    name: 'on a phone: a hurried double tap on Opravit does what one tap does',
    engines: ['chromium'],
    async run(driver, setting) {
      await asPhone(driver);
      await driver.open(setting.url);
      await typeAll(driver, ['5', 'x']);
      await waitUntilEnded(driver);
      const box = await driver.evaluate(() => {
        const { x, y, width, height } = document.getElementById('fix').getBoundingClientRect();
        return { x: x + width / 2, y: y + height / 2 };
      });
      await driver.page.touchscreen.tap(box.x, box.y);
      await driver.page.touchscreen.tap(box.x, box.y);
      await driver.waitFor(() => document.body.dataset.state === 'waiting');
      assert.equal(await driver.evaluate(() => document.body.dataset.view), 'console', 'Tabulka took no tap');
      assert.equal(await fieldValue(driver), 'x');
      await expectFocusOn(driver, 'line', 'after the double tap');
    },
  },
  {
    name: 'a number typed and not sent survives Příklad and Spustit znovu',
    async run(driver, setting) {
      await driver.open(setting.url);
      await typeAll(driver, ['1']);
      await waitForRead(driver, 2);
      await driver.type('#line', '42');
      await driver.click('#example');
      await waitUntilEnded(driver);
      await driver.click('#again');
      await waitForRead(driver, 1);
      assert.equal(await fieldValue(driver), '42');
      await driver.enter();
      await waitForRead(driver, 2);
      await driver.click('#end');
      await expectRun(driver, setting, bytesOf('42\n'), { echoes: ['42'] });
    },
  },
  {
    name: 'a key typed right after a typo mends it: it goes into the field in place of the faulty line',
    engines: ['chromium', 'firefox'],
    async run(driver, setting) {
      await driver.open(setting.url);
      await typeAll(driver, ['5', '12abc']);
      await waitUntilEnded(driver);
      await expectFocusOn(driver, 'fix', 'after the typo');
      await driver.page.keyboard.type('12');
      await driver.waitFor(() => document.getElementById('line').value === '12');
      await driver.enter();
      await waitForRead(driver, 2);
      await driver.click('#end');
      await expectRun(driver, setting, bytesOf('5\n12\n'), { echoes: ['5', '12'] });
      // The faulty line is still there, one Up away.
      await driver.click('#again');
      await waitForRead(driver, 1);
      await driver.press('ArrowUp');
      assert.equal(await fieldValue(driver), '12');
      await driver.press('ArrowUp');
      assert.equal(await fieldValue(driver), '12abc');
    },
  },
  {
    name: 'before the program starts: Ctrl+Z, Ctrl+D, Up and Spustit znovu are held as lines are',
    engines: ['chromium', 'firefox'],
    async run(driver, setting) {
      await openBeforeStart(driver, setting);
      await driver.typeLine('#line', '5');
      await driver.type('#line', '6');
      await driver.control('z');
      await driver.enter();
      await startProgram(driver);
      await expectRun(driver, setting, bytesOf('5\n6\x1a\n'), { echoes: ['5', '6^Z'] });
      // A line, Spustit znovu and Up before the start: the line is the
      // first run's, the new run is the focus's, and Up brings the line
      // back into its field; Ctrl+D then ends it.
      await driver.evaluate(() => sessionStorage.clear());
      await openBeforeStart(driver, setting);
      await driver.typeLine('#line', '7');
      await driver.click('#again');
      await driver.press('ArrowUp');
      await startProgram(driver);
      await driver.waitFor(() => document.getElementById('line').value === '7');
      assert.equal(await active(driver), 'line', 'the focus in the field, not on Spustit znovu');
      await driver.evaluate(() => {
        document.getElementById('line').value = '';
      });
      await driver.control('d');
      await expectRun(driver, setting, bytesOf(''), { echoes: [] });
    },
  },
  {
    name: "a file that begins with a byte-order mark: the status says why its first number can't be read",
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      const path = join(setting.scratch, 'bom.txt');
      writeFileSync(path, Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), readFileSync(setting.example)]));
      await driver.upload('#file', path);
      await expectRun(driver, setting, readFileSync(path), { echoes: [], code: 1 });
      assert.match(await statusText(driver), /1\. řádek souboru bom\.txt \(„\d+“\) nepřečetl jako číslo\. Soubor začíná neviditelnou značkou pořadí bajtů \(BOM\)/);
    },
  },
  {
    name: 'a spreadsheet block pasted: the note counts its numbers, and the blanks around a number go',
    async run(driver, setting) {
      await openTable(driver, setting);
      await pasteInto(driver, 0, ' 1 \t\t 2\t\t\r\n\t3 \t\t\t\r\n');
      assert.deepEqual((await cellValues(driver)).slice(0, 5), ['1', '', '2', '', '']);
      assert.equal((await cellValues(driver))[12], '3');
      assert.equal(await statusText(driver), 'Vloženo: 3 čísla.');
      await pasteInto(driver, 108, '1\t2\t3\t\t\n');
      assert.equal(await statusText(driver), 'Vloženo: 2 čísla; 1 se do tabulky nevešlo a zůstalo stranou.');
      await driver.click('#compute');
      await tableResult(driver);
      const input = Buffer.from((await saved(driver, 'save-input')).base64, 'base64').toString('latin1');
      assert.equal(input.split('\n').slice(0, 3).join(' '), '1 0 2');
    },
  },
];
