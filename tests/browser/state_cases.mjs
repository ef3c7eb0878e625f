// The page beyond the happy path: what a student does around a run, by
// mistake or not, costs them none of their numbers, and the page always
// says and focuses what it should. Each case compares what the page
// shows with the native program's bytes where there is output.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import {
  DialogueLines, bytesOf, exampleResult, expectRun, fieldValue, menuShown, paste, progress, saved, statusText, transcript,
  typeLine, waitForRead, waitUntilEnded,
} from './support.mjs';

// How many lines of output a console shows before the program reads its
// input number K (0 to 109 the cells, 110 and 111 the pauses): the
// greeting and the instruction (5 lines), three lines a row before it
// (its prompt, "Za rovnitkem je cislo: " and an empty line), its own
// prompt, and before the right-hand side that line too; the preview and
// the first pause's prompt before the first pause; everything before the
// second.
function outputBeforeRead(k) {
  if (k === 110) return 48;
  if (k === 111) return 60;
  const row = Math.floor(k / 11);
  return 5 + 3 * row + 1 + (k % 11 === 10 ? 1 : 0);
}

// A file chosen whose run never ends by itself, only by Zastavit.
export async function chooseEndlessFile(driver, setting) {
  const path = join(setting.scratch, 'velky.txt');
  writeFileSync(path, '1\n');
  await driver.evaluate(() => {
    Blob.prototype.stream = () => new ReadableStream({ type: 'bytes', pull: () => new Promise(() => {}) });
    Blob.prototype.arrayBuffer = () => new Promise(() => {});
  });
  await driver.upload('#file', path);
}

// A console's transcript of LINES typed one by one, each at the read
// that takes it, the program writing STDOUT: [kind, text] a line, as the
// page draws them, up to the read of line UNTIL.
export function consoleTranscript(lines, stdout, until = lines.length) {
  const out = stdout.toString('latin1').split('\r\n').slice(0, -1);
  const shown = [];
  let written = 0;
  for (let k = 0; k <= until && k < 112; ++k) {
    const before = Math.min(outputBeforeRead(k), out.length);
    while (written < before) shown.push(['out', out[written++]]);
    if (k < until) shown.push(['echo', lines[k]]);
  }
  return shown;
}

const activeControl = (driver) =>
  driver.evaluate(() => {
    const active = document.activeElement;
    return {
      id: active === document.body ? 'body' : active?.id ?? '',
      usable: Boolean(active && active !== document.body && !active.disabled && active.getClientRects().length > 0),
    };
  });

// The focus is on a control that is shown and can act, never the page:
// on ID, where it is given, once it gets there (the page moves the focus
// from the field a moment after the field's text changed).
export async function expectFocusOn(driver, id, where) {
  if (id) await driver.waitFor((wanted) => document.activeElement?.id === wanted, id);
  const active = await activeControl(driver);
  assert.ok(active.usable, `${where}: the focus is on ${active.id}, which cannot act`);
  if (id) assert.equal(active.id, id, where);
}

const waitFor = (driver, fn, ...args) => driver.waitFor(fn, ...args);
const waitForFixedRun = (driver) =>
  waitFor(driver, () => document.body.dataset.state === 'waiting');

export async function typeAll(driver, lines, from = 1) {
  for (const [index, line] of lines.entries()) {
    await waitForRead(driver, from + index);
    await typeLine(driver, line);
  }
}

// A phone: 360 x 740, touch, in Chromium.
export async function asPhone(driver, height = 740) {
  await driver.page.emulate({
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36',
    viewport: { width: 360, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  });
}

const pageWidth = (driver) => driver.evaluate(() => document.documentElement.scrollWidth);

// Opens the page with its frames' callbacks held back, so that it stands
// as drawn before the program starts, until startProgram lets them come.
export async function openBeforeStart(driver, setting) {
  if (!driver.startHeld) {
    await driver.page.evaluateOnNewDocument(() => {
      const request = window.requestAnimationFrame.bind(window);
      const held = [];
      let released = false;
      window.requestAnimationFrame = (callback) => (released ? request(callback) : held.push(callback));
      window.startProgram = () => {
        released = true;
        for (const callback of held.splice(0)) request(callback);
      };
    });
    driver.startHeld = true;
  }
  await driver.open(setting.url);
  await driver.evaluate(() => {
    window.drawnLines = [...document.getElementById('transcript').children];
  });
}
export const startProgram = (driver) => driver.evaluate(() => window.startProgram());
const sameLinesAsDrawn = (driver) =>
  driver.evaluate(() => window.drawnLines.every((line, i) => document.getElementById('transcript').children[i] === line));

export const StateCases = [
  {
    name: 'Fix draws the replay as typed: each line after the output before its read',
    async run(driver, setting) {
      await driver.open(setting.url);
      await typeAll(driver, ['1', '2', '3', '4;']);
      await waitUntilEnded(driver);
      await driver.click('#fix');
      await waitForFixedRun(driver);
      const expected = consoleTranscript(['1', '2', '3'], setting.native(bytesOf('1\n2\n3\n')).stdout);
      assert.deepEqual(await transcript(driver), expected);
      assert.equal(await fieldValue(driver), '4;');
    },
  },
  {
    name: 'Fix over 109 lines: the replay reads as the dialogue typed at its prompts',
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      const lines = [...DialogueLines.slice(0, 109), '7x'];
      await paste(driver, `${lines.join('\n')}\n`);
      await waitUntilEnded(driver);
      // The pasted block itself was drawn as typed too.
      const typedOnce = consoleTranscript(lines, setting.native(bytesOf(`${lines.join('\n')}\n`)).stdout, 110);
      assert.deepEqual((await transcript(driver)).slice(0, typedOnce.length), typedOnce);
      await driver.click('#fix');
      await waitForFixedRun(driver);
      const stdout = setting.native(bytesOf(`${lines.slice(0, 109).join('\n')}\n`)).stdout;
      assert.deepEqual(await transcript(driver), consoleTranscript(lines, stdout, 109));
      assert.equal(await fieldValue(driver), '7x');
    },
  },
  {
    name: 'Send keeps the focus in the field: the next number goes in, nothing empty is sent',
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      await driver.type('#line', '5');
      await driver.click('#send');
      await expectFocusOn(driver, 'line', 'after Send');
      await waitForRead(driver, 2);
      await driver.type('#line', '6');
      await driver.enter();
      await waitForRead(driver, 3);
      await driver.click('#end');
      await expectRun(driver, setting, bytesOf('5\n6\n'), { echoes: ['5', '6'] });
    },
  },
  {
    name: 'on a phone: a tap on Send keeps the field and its keyboard, taps on Fix and the menu',
    engines: ['chromium'],
    async run(driver, setting) {
      await asPhone(driver);
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      await driver.type('#line', '5');
      await driver.page.tap('#send');
      await expectFocusOn(driver, 'line', 'after a tap on Send');
      await waitForRead(driver, 2);
      await driver.type('#line', '1.5');
      await driver.page.tap('#send');
      await waitUntilEnded(driver);
      await expectFocusOn(driver, 'fix', 'after the typo');
      await driver.page.tap('#fix');
      await waitForFixedRun(driver);
      assert.equal(await fieldValue(driver), '1.5');
      await expectFocusOn(driver, 'line', 'after Fix');
      // The menu opens on a tap and closes on a tap outside it, and on Escape.
      await driver.page.tap('#more-toggle');
      assert.ok((await menuShown(driver)) > 0, 'the menu opens');
      await driver.page.tap('#help');
      assert.equal(await menuShown(driver), 0);
      await driver.page.tap('#more-toggle');
      await driver.press('Escape');
      assert.deepEqual([await menuShown(driver), await driver.evaluate(() => document.activeElement.id)],
        [0, 'more-toggle']);
    },
  },
  {
    name: 'the focus is never lost: after a typo, the end, Stop and every menu choice at 360 px',
    async run(driver, setting) {
      await driver.open(setting.url);
      await typeAll(driver, ['5', 'x']);
      await waitUntilEnded(driver);
      await expectFocusOn(driver, 'fix', 'after a typo');
      await driver.click('#again');
      await typeAll(driver, ['5']);
      await waitForRead(driver, 2);
      await driver.click('#end');
      await waitUntilEnded(driver);
      await expectFocusOn(driver, 'fix', 'after End of input');
      await driver.click('#example');
      await waitUntilEnded(driver);
      await expectFocusOn(driver, 'save', 'after the example');
      await chooseEndlessFile(driver, setting);
      await waitFor(driver, () => document.body.dataset.state === 'running');
      await expectFocusOn(driver, 'stop', 'while a file is read');
      await driver.click('#stop');
      await expectFocusOn(driver, 'again', 'after Stop');
    },
  },
  {
    name: 'at 360 px every choice of the menu leaves the focus on a control that can act',
    engines: ['chromium', 'firefox'],
    async run(driver, setting) {
      if (driver.page.setViewport) await driver.page.setViewport({ width: 360, height: 740 });
      await driver.open(setting.url);
      await typeAll(driver, ['3']);
      for (const choice of ['example', 'save', 'save-input', 'again']) {
        await driver.click('#more-toggle');
        if (choice.startsWith('save')) await saved(driver, choice);
        else await driver.click(`#${choice}`);
        await waitFor(driver, () => ['waiting', 'ended'].includes(document.body.dataset.state));
        await expectFocusOn(driver, null, `after ${choice} from the menu`);
        assert.equal(await menuShown(driver), 0, `the menu closes after ${choice}`);
      }
    },
  },
  {
    name: 'a double click on Fix does what one does',
    async run(driver, setting) {
      await driver.open(setting.url);
      await typeAll(driver, ['5', '6', 'x']);
      await waitUntilEnded(driver);
      await driver.doubleClick('#fix');
      await waitForFixedRun(driver);
      assert.equal(await fieldValue(driver), 'x');
      assert.equal(await driver.evaluate(() => document.body.dataset.state), 'waiting');
      await driver.evaluate(() => {
        document.getElementById('line').value = '7';
      });
      await driver.enter();
      await waitForRead(driver, 2);
      await driver.click('#end');
      await expectRun(driver, setting, bytesOf('5\n6\n7\n'), { echoes: ['5', '6', '7'] });
    },
  },
  {
    name: 'a long typo or file name wraps: the page is never wider than 360 px',
    engines: ['chromium'],
    async run(driver, setting) {
      await asPhone(driver);
      await driver.open(setting.url);
      await typeAll(driver, ['x'.repeat(60)]);
      await waitUntilEnded(driver);
      assert.ok((await pageWidth(driver)) <= 360, `after a long typo: ${await pageWidth(driver)} px`);
      const path = join(setting.scratch, `${'soustava-s-velmi-dlouhym-jmenem-'.repeat(2)}0123456789ab.txt`);
      writeFileSync(path, '1\n2\n');
      await driver.upload('#file', path);
      await waitUntilEnded(driver);
      assert.ok((await pageWidth(driver)) <= 360, `after a long file name: ${await pageWidth(driver)} px`);
    },
  },
  {
    name: 'the progress shows all of a file read to its end',
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      await driver.upload('#file', setting.example);
      await waitUntilEnded(driver);
      const small = await progress(driver);
      assert.ok(small.shown && small.value === small.max && small.max > 0, JSON.stringify(small));
      // 1.5 MiB that the program reads whole: blanks, then one number.
      const path = join(setting.scratch, 'velky.txt');
      writeFileSync(path, `${' '.repeat(1572864 - 5)}\n7\n\n\n`);
      await driver.upload('#file', path);
      await waitUntilEnded(driver);
      const large = await progress(driver);
      assert.ok(large.value === large.max, JSON.stringify(large));
      assert.match(large.text, /^1,5 MiB z 1,5 MiB$/);
    },
  },
  {
    name: 'history keeps no stale place across runs, and an edited recalled line stays',
    async run(driver, setting) {
      await driver.open(setting.url);
      await typeAll(driver, ['11', '22']);
      await waitForRead(driver, 3);
      await driver.type('#line', 'draft');
      await driver.press('ArrowUp');
      await driver.click('#again');
      await waitForRead(driver, 1);
      // What the field held outlives the new run; Down finds no place.
      assert.equal(await fieldValue(driver), '22');
      await driver.evaluate(() => {
        document.getElementById('line').value = '';
      });
      await driver.type('#line', '5');
      await driver.press('ArrowDown');
      assert.equal(await fieldValue(driver), '5');
      // History spans the runs; an edit to a recalled line stays with it.
      const seen = [];
      for (const key of ['ArrowUp', 'Backspace', 'ArrowUp', 'ArrowDown', 'ArrowDown']) {
        await driver.press(key);
        seen.push(await fieldValue(driver));
      }
      assert.deepEqual(seen, ['22', '2', '11', '2', '5']);
    },
  },
  {
    name: 'typed lines outlive a reload and a run that replaces them: Save the input keeps them',
    async run(driver, setting) {
      await driver.open(setting.url);
      const asks = () => driver.evaluate(() => {
        const event = new Event('beforeunload', { cancelable: true });
        window.dispatchEvent(event);
        return event.defaultPrevented;
      });
      const lines = DialogueLines.slice(0, 12);
      await typeAll(driver, lines);
      assert.equal(await asks(), false, 'the tab keeps the lines: a reload need not ask');
      // The page opened again in the tab: the lines again, as typed, and
      // the program waiting for the next.
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      const stdout = setting.native(bytesOf(lines.map((line) => `${line}\n`).join(''))).stdout;
      assert.deepEqual(await transcript(driver), consoleTranscript(lines, stdout, lines.length));
      await driver.click('#example');
      await waitUntilEnded(driver);
      const input = await saved(driver, 'save-input');
      assert.equal(Buffer.from(input.base64, 'base64').toString('latin1'), lines.map((line) => `${line}\n`).join(''));
      await driver.click('#again');
      await waitForRead(driver, 1);
      await driver.press('ArrowUp');
      assert.equal(await fieldValue(driver), lines.at(-1));
    },
  },
  {
    name: 'Fix after a pasted block gives the rest of the block once the line is mended',
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      await paste(driver, '1\n2\nab\n4\n5\n6\n');
      await waitUntilEnded(driver);
      await driver.click('#fix');
      await waitForFixedRun(driver);
      assert.equal(await fieldValue(driver), 'ab');
      await driver.evaluate(() => {
        document.getElementById('line').value = '3';
      });
      await driver.enter();
      await waitForRead(driver, 2);
      await driver.click('#end');
      await expectRun(driver, setting, bytesOf('1\n2\n3\n4\n5\n6\n'), { echoes: ['1', '2', '3', '4', '5', '6'] });
    },
  },
  {
    name: "a file's typo is named by its line, and Fix gives the lines before it",
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      const path = join(setting.scratch, 'preklep.txt');
      writeFileSync(path, '1\n2\n3\n4\n5\n6\n4;\n8\n9\n');
      await driver.upload('#file', path);
      await waitUntilEnded(driver);
      assert.match(await statusText(driver), /7\. řádek souboru preklep\.txt \(„4;“\).*Opravit pošle řádky před ním/);
      await driver.click('#fix');
      await waitForFixedRun(driver);
      assert.equal(await fieldValue(driver), '4;');
      const stdout = setting.native(bytesOf('1\n2\n3\n4\n5\n6\n')).stdout;
      assert.deepEqual(await transcript(driver), consoleTranscript(['1', '2', '3', '4', '5', '6'], stdout, 6));
      await driver.evaluate(() => {
        document.getElementById('line').value = '7';
      });
      await driver.enter();
      await waitForRead(driver, 2);
      await driver.click('#end');
      await expectRun(driver, setting, bytesOf('1\n2\n3\n4\n5\n6\n7\n8\n9\n'),
        { echoes: ['1', '2', '3', '4', '5', '6', '7', '8', '9'] });
    },
  },
  {
    name: 'before the program starts: its first words are drawn, lines sent wait for it, the run keeps the lines',
    engines: ['chromium', 'firefox'],
    async run(driver, setting) {
      await openBeforeStart(driver, setting);
      const greeting = consoleTranscript([], setting.native(bytesOf('')).stdout, 0);
      assert.deepEqual(await transcript(driver), greeting);
      assert.equal(await driver.evaluate(() => document.body.dataset.state), undefined);
      // The field has the focus, and its description the first prompt.
      assert.deepEqual(await driver.evaluate(() => [document.activeElement.id,
        document.getElementById(document.activeElement.getAttribute('aria-describedby')).textContent]),
      ['line', '10 rovnic o 10ti neznamych Po stisknuti entru zadavej postupne z leva do prava bez neznamych Prvni radek:']);
      // A line sent with Enter, then a pasted block whose end stays in the
      // field, then more typed after it.
      await driver.typeLine('#line', '5');
      await paste(driver, '6\n7\n8');
      await driver.page.keyboard.type('9');
      assert.equal(await fieldValue(driver), '89');
      await startProgram(driver);
      await waitForRead(driver, 1);
      const stdout = setting.native(bytesOf('5\n6\n7\n')).stdout;
      assert.deepEqual(await transcript(driver), consoleTranscript(['5', '6', '7'], stdout, 3));
      assert.ok(await sameLinesAsDrawn(driver), 'the drawn lines were drawn again');
      assert.equal(await fieldValue(driver), '89');
      await driver.evaluate(() => {
        document.getElementById('line').value = '';
      });
      await driver.click('#end');
      await expectRun(driver, setting, bytesOf('5\n6\n7\n'), { echoes: ['5', '6', '7'] });
    },
  },
  {
    name: 'before the program starts: a click waits for it; first words drawn unlike the program’s are mended',
    engines: ['chromium', 'firefox'],
    async run(driver, setting) {
      await openBeforeStart(driver, setting);
      await driver.evaluate(() => {
        document.querySelector('#transcript .line').textContent = 'not the program’s';
      });
      await startProgram(driver);
      await waitForRead(driver, 1);
      // The line's words are the program's; the lines stay in their places.
      assert.deepEqual(await transcript(driver), consoleTranscript([], setting.native(bytesOf('')).stdout, 0));
      assert.ok(await sameLinesAsDrawn(driver), 'the lines were drawn anew');
      // Příklad, clicked before the program starts, runs the example once it has.
      await openBeforeStart(driver, setting);
      await driver.click('#example');
      await startProgram(driver);
      await expectRun(driver, setting, readFileSync(setting.example), { echoes: [] });
    },
  },
  {
    name: 'End of input by mistake: Continue gives every line again and waits for the next',
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      const lines = DialogueLines.slice(0, 40);
      await paste(driver, `${lines.join('\n')}\n`);
      await waitForRead(driver, 2);
      await driver.click('#end');
      await waitUntilEnded(driver);
      assert.equal(await driver.evaluate(() => document.getElementById('fix').textContent), 'Pokračovat');
      await driver.click('#fix');
      await waitForRead(driver, 1);
      assert.equal(await fieldValue(driver), '');
      const rest = DialogueLines.slice(40);
      await paste(driver, `${rest.join('\n')}\n`);
      await expectRun(driver, setting, bytesOf(DialogueLines.map((line) => `${line}\n`).join('')),
        { echoes: DialogueLines });
    },
  },
  {
    name: 'text dropped on the field goes in; Send cannot act while the field cannot',
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      await driver.evaluate(() => {
        const data = new DataTransfer();
        data.setData('text/plain', '5\n6\n');
        const event = new Event('drop', { bubbles: true, cancelable: true });
        Object.defineProperty(event, 'dataTransfer', { value: data });
        document.getElementById('line').dispatchEvent(event);
      });
      await waitForRead(driver, 2);
      await driver.click('#end');
      await expectRun(driver, setting, bytesOf('5\n6\n'), { echoes: ['5', '6'] });
      assert.deepEqual(await driver.evaluate(() => [document.getElementById('line').disabled,
        document.getElementById('send').disabled]), [true, true]);
    },
  },
  {
    name: 'at 360 px the result and Save and Run again stand in view after a run, the menu closed',
    engines: ['chromium'],
    async run(driver, setting) {
      await asPhone(driver);
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      await driver.page.tap('#more-toggle');
      await driver.page.tap('#example');
      await waitUntilEnded(driver);
      const shown = await driver.evaluate(async () => {
        // Once the frames after the change are drawn.
        await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
        const inView = (element) => {
          const box = element.getBoundingClientRect();
          return box.width > 0 && box.top >= 0 && box.bottom <= window.innerHeight;
        };
        const result = [...document.querySelectorAll('#transcript .out')].at(-1);
        const log = document.getElementById('transcript').getBoundingClientRect();
        const box = result.getBoundingClientRect();
        const menu = [...document.querySelectorAll('.buttons > [data-place="menu"]')]
          .filter((control) => control.getClientRects().length > 0)
          .map((control) => control.getBoundingClientRect())
          .reduce((all, one) => ({ height: 1, top: Math.min(all.top, one.top), bottom: Math.max(all.bottom, one.bottom) }),
            { height: 0, top: Infinity, bottom: -Infinity });
        return {
          result: result.textContent,
          resultInView: box.top >= log.top - 1 && box.bottom <= log.bottom + 1,
          covered: menu.height > 0 && menu.top < box.bottom && menu.bottom > box.top,
          save: inView(document.getElementById('save')),
          again: inView(document.getElementById('again')),
        };
      });
      assert.deepEqual(shown, { result: exampleResult(setting), resultInView: true, covered: false, save: true,
        again: true });
    },
  },
];
