// The page's cases, each written once and run in every engine that can
// run it (engines), each a test of its own (run.mjs); a case that
// measures (measures) runs while no other browser does. A case gets the
// driver (drivers.mjs), a new page in its engine's browser, and the
// setting:
//   { engine, url (file://), servedUrl (over http, from the proxy),
//     native(bytes) -> { stdout, stderr, status }, example, scratch, axe }
// and throws on a fault.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import {
  DialogueLines,
  bytesOf,
  transcript,
  shownOutput,
  waitUntilEnded,
  waitForRead,
  exitCode,
  saved,
  expectRun,
  typeLine,
  paste,
  fieldValue,
  statusText,
  expectNoViolation,
  sparseFile,
  browserMemory,
  progress,
  menuShown,
  exampleResult,
} from './support.mjs';
import { AppCases } from './app_cases.mjs';
import { LayoutCases } from './layout_cases.mjs';
import { LoopCases } from './loop_cases.mjs';
import { StateCases } from './state_cases.mjs';
import { StepsCases } from './steps_cases.mjs';
import { TableCases } from './table_cases.mjs';

// ---- The cases ----------------------------------------------------------------

const BasicCases = [
  {
    name: 'the whole dialogue typed line by line',
    async run(driver, setting) {
      await driver.open(setting.url);
      for (const [index, line] of DialogueLines.entries()) {
        await waitForRead(driver, index + 1);
        await typeLine(driver, line);
      }
      await expectRun(driver, setting, bytesOf(DialogueLines.map((line) => `${line}\n`).join('')),
        { echoes: DialogueLines });
    },
  },
  {
    name: 'the same system pasted at once',
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      const text = DialogueLines.map((line) => `${line}\n`).join('');
      await paste(driver, text);
      await expectRun(driver, setting, bytesOf(text), { echoes: DialogueLines });
    },
  },
  {
    name: 'soustava.txt opened as a file',
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      await driver.upload('#file', setting.example);
      const { lines } = await expectRun(driver, setting, readFileSync(setting.example), { echoes: [] });
      assert.equal(lines.filter(([kind]) => kind === 'out').at(-1)[1], exampleResult(setting));
    },
  },
  {
    name: 'a malformed number: the report and exit code 1',
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      await typeLine(driver, '12abc');
      const { lines } = await expectRun(driver, setting, bytesOf('12abc\n'), { echoes: ['12abc'], code: 1 });
      const report = lines.filter(([kind]) => kind === 'report').map(([, text]) => text);
      assert.equal(report.length, 3, report.join('|'));
      assert.match(report[0], /^Exception EInOutError in module rovnice at [0-9A-F]{8}\.$/);
      assert.deepEqual(report.slice(1), ['Invalid numeric input.', '']);
    },
  },
  {
    name: 'Ctrl+D at the start of a line ends the input',
    async run(driver, setting) {
      await driver.open(setting.url);
      for (const [index, line] of ['5', '6'].entries()) {
        await waitForRead(driver, index + 1);
        await typeLine(driver, line);
      }
      await waitForRead(driver, 3);
      await driver.control('d');
      await expectRun(driver, setting, bytesOf('5\n6\n'), { echoes: ['5', '6'] });
    },
  },
  {
    name: 'Ctrl+Z then Enter sends byte 26, which ends the input; ^ and Z typed are text',
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      await driver.type('#line', '7');
      await driver.control('z');
      // The key's mark stands before the field, as no text can.
      const marked = await driver.evaluate(() => ({
        field: document.getElementById('line').value,
        marks: document.getElementById('marks').innerHTML,
      }));
      assert.deepEqual(marked, { field: '', marks: '7<kbd>^Z</kbd>' });
      await driver.enter();
      await expectRun(driver, setting, bytesOf('7\x1a\n'), { echoes: ['7^Z'] });
      assert.equal(await driver.evaluate(() => document.querySelectorAll('#transcript .echo kbd').length), 1);
      // The same two characters typed, and pasted, are text: a malformed number.
      for (const how of ['typed', 'pasted']) {
        await driver.click('#again');
        await waitForRead(driver, 1);
        if (how === 'typed') await typeLine(driver, '5^Z');
        else await paste(driver, '5^Z\n');
        await expectRun(driver, setting, bytesOf('5^Z\n'), { echoes: ['5^Z'], code: 1 });
        assert.equal(await driver.evaluate(() => document.querySelectorAll('#transcript kbd').length), 0);
      }
    },
  },
  {
    name: 'a typo costs nothing: the status names it, Fix sends the lines before it, Save the input keeps them',
    async run(driver, setting) {
      await driver.open(setting.url);
      const typed = ['5', '6', '12abc'];
      for (const [index, line] of typed.entries()) {
        await waitForRead(driver, index + 1);
        await typeLine(driver, line);
        if (index === 1 && setting.engine !== 'webkit') await expectNoViolation(driver, setting, 'echoed lines');
      }
      await expectRun(driver, setting, bytesOf('5\n6\n12abc\n'), { echoes: typed, code: 1 });
      assert.match(await statusText(driver), /3\. vstup \(„12abc“\).*Vstupy před ním zůstaly/);
      if (setting.engine !== 'webkit') await expectNoViolation(driver, setting, 'the report, the run ended');
      const input = await saved(driver, 'save-input');
      assert.equal(input.name, 'vstup.txt');
      assert.equal(Buffer.from(input.base64, 'base64').toString('latin1'), '5\n6\n12abc\n');
      await driver.click('#fix');
      // The two lines before it are given again at once: the first wait is for the third.
      await waitForRead(driver, 1);
      assert.equal(await fieldValue(driver), '12abc', 'the faulty line is back in the field');
      if (setting.engine !== 'webkit') await expectNoViolation(driver, setting, 'after Fix');
      await driver.evaluate(() => {
        document.getElementById('line').value = '';
      });
      await typeLine(driver, '12');
      await waitForRead(driver, 2);
      await driver.click('#end');
      await expectRun(driver, setting, bytesOf('5\n6\n12\n'), { echoes: ['5', '6', '12'] });
    },
  },
  {
    name: 'Save the input, then the saved file opened: the same output',
    async run(driver, setting) {
      await driver.open(setting.url);
      for (const [index, line] of ['3', '-4', '$1F'].entries()) {
        await waitForRead(driver, index + 1);
        await typeLine(driver, line);
      }
      await waitForRead(driver, 4);
      await driver.type('#line', '9');
      await driver.control('z');
      await driver.enter();
      const bytes = bytesOf('3\n-4\n$1F\n9\x1a\n');
      const { lines } = await expectRun(driver, setting, bytes, { echoes: ['3', '-4', '$1F', '9^Z'] });
      const input = Buffer.from((await saved(driver, 'save-input')).base64, 'base64');
      assert.ok(input.equals(bytes), 'the saved input is the bytes typed');
      const path = join(setting.scratch, 'vstup.txt');
      writeFileSync(path, input);
      await driver.upload('#file', path);
      const again = await expectRun(driver, setting, input, { echoes: [] });
      assert.equal(shownOutput(again.lines), shownOutput(lines));
    },
  },
  {
    name: 'Up and Down recall earlier lines',
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      await typeLine(driver, '11');
      await waitForRead(driver, 2);
      await typeLine(driver, '22');
      await waitForRead(driver, 3);
      await driver.type('#line', '3');
      const seen = [];
      for (const key of ['ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowDown', 'ArrowDown']) {
        await driver.press(key);
        seen.push(await fieldValue(driver));
      }
      assert.deepEqual(seen, ['22', '11', '11', '22', '3']);
      // A line typed and not sent outlives a new run, here the example's.
      await driver.click('#example');
      await waitUntilEnded(driver);
      assert.equal(await fieldValue(driver), '3');
    },
  },
  {
    name: 'a long line costs time in proportion to its length',
    engines: ['chromium', 'firefox'],
    measures: true,
    async run(driver, setting) {
      // The time from the paste to the program's next wait, the least of three.
      const cost = async (size) => {
        const times = [];
        for (let run = 0; run < 3; ++run) {
          await driver.open(setting.url);
          await waitForRead(driver, 1);
          times.push(await driver.evaluate(async (length) => {
            const text = `${'5 '.repeat(length / 2 - 1)}5\n`;
            const field = document.getElementById('line');
            const data = new DataTransfer();
            data.setData('text/plain', text);
            const event = new Event('paste', { bubbles: true, cancelable: true });
            Object.defineProperty(event, 'clipboardData', { value: data });
            const start = performance.now();
            field.dispatchEvent(event);
            await new Promise((resolve) => {
              new MutationObserver((changes, observer) => {
                if (document.body.dataset.waits !== '2') return;
                observer.disconnect();
                resolve();
              }).observe(document.body, { attributes: true });
            });
            return performance.now() - start;
          }, size));
        }
        return Math.min(...times);
      };
      const short = await cost(128 << 10);
      const long = await cost(1 << 20);
      // Eight times the bytes: about eight times the time, where the
      // square of the length would give sixty-four.
      assert.ok(long / short < 24, `128 KiB: ${short.toFixed(1)} ms, 1 MiB: ${long.toFixed(1)} ms`);
      return `128 KiB ${short.toFixed(1)} ms, 1 MiB ${long.toFixed(1)} ms, ratio ${(long / short).toFixed(1)}`;
    },
  },
  {
    name: 'a file over 2 GiB: its reading shows progress, Stop ends it at once',
    async run(driver, setting) {
      const path = sparseFile(setting, 'velky.txt', 2200 * 1048576);
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      await driver.upload('#file', path);
      await driver.waitFor(() => document.getElementById('progress').value > 0);
      const shown = await progress(driver);
      assert.ok(shown.shown && shown.max === 2200 * 1048576, JSON.stringify(shown));
      assert.match(shown.text, / MiB z 2\s?200,0 MiB$/);
      assert.match(await statusText(driver), /^Program čte soubor velky\.txt\.$/);
      await driver.click('#stop');
      const after = await driver.evaluate(() => [document.body.dataset.state, document.getElementById('status').textContent]);
      assert.deepEqual(after, ['stopped', 'Program byl zastaven. Jeho dosavadní výstup zůstal.']);
      // The output so far stays, and Save gives it.
      const lines = await transcript(driver);
      const file = Buffer.from((await saved(driver)).base64, 'base64').toString('latin1');
      assert.ok(file.length > 0 && file.startsWith(shownOutput(lines).slice(0, 20)), file.slice(0, 40));
    },
  },
  {
    name: "a large file: the browser's memory stays as it was, and the run gives the thread back",
    engines: ['chromium'],
    measures: true,
    async run(driver, setting) {
      const page = await driver.browser.newPage();
      await page.evaluateOnNewDocument(() => {
        window.longTasks = [];
        new PerformanceObserver((list) => {
          for (const task of list.getEntries()) window.longTasks.push([task.startTime, task.duration]);
        }).observe({ type: 'longtask', buffered: true });
      });
      const run = async (path, whileRunning) => {
        await page.goto(setting.url);
        await page.waitForFunction(() => document.body.dataset.state === 'waiting');
        const from = await page.evaluate(() => performance.now());
        await (await page.$('#file')).uploadFile(path);
        if (whileRunning) {
          await page.waitForFunction(() => document.getElementById('progress').value * 2 > document.getElementById('progress').max,
            { polling: 50 });
          whileRunning();
        }
        await page.waitForFunction(() => document.body.dataset.state === 'ended', { timeout: 120000, polling: 50 });
        return page.evaluate((start) => Math.max(0, ...window.longTasks.filter(([at]) => at >= start).map(([, took]) => took)), from);
      };
      // A small file first, so that what any run sets up once is there.
      await run(sparseFile(setting, 'maly.bin', 1048576));
      const before = browserMemory(driver.browserPid);
      let during = 0;
      const longest = await run(sparseFile(setting, 'velky3.bin', 512 * 1048576), () => {
        during = browserMemory(driver.browserPid);
      });
      const after = browserMemory(driver.browserPid);
      await page.close();
      const figures = `${before.toFixed(0)} MiB before, ${during.toFixed(0)} during, ${after.toFixed(0)} after; ` +
        `the longest task ${longest.toFixed(0)} ms`;
      assert.ok(Math.max(during, after) - before < 32, `the memory grew with the file: ${figures}`);
      // The program runs in slices of 20 ms, and on a quiet machine no task
      // reaches Chromium's long-task mark of 50 ms. A loaded machine may
      // hold any task's thread for longer, so the limit here is one that
      // every fault of the slicing passes (the whole run in one task takes
      // seconds; a slice that never ends, as long).
      assert.ok(longest < 400, `a task of the page ran too long: ${figures}`);
      return figures;
    },
  },
  {
    name: 'a file that cannot be read: the program reports it, and the status says so',
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      // Every read of a Blob fails, by a stream or by a slice.
      await driver.evaluate(() => {
        const failure = () => new DOMException('the file is gone', 'NotReadableError');
        Blob.prototype.stream = () =>
          new ReadableStream({ type: 'bytes', pull: (controller) => controller.error(failure()) });
        Blob.prototype.arrayBuffer = () => Promise.reject(failure());
      });
      await driver.upload('#file', setting.example);
      await waitUntilEnded(driver);
      assert.equal(await exitCode(driver), '1');
      const report = (await transcript(driver)).filter(([kind]) => kind === 'report').map(([, text]) => text);
      assert.match(report[0] ?? '', /^Exception EInOutError in module rovnice at [0-9A-F]{8}\.$/, report.join('|'));
      assert.match(await statusText(driver),
        /^Soubor soustava\.txt nelze dočíst \(NotReadableError: the file is gone\)\. Program skončil s návratovým kódem 1\.$/);
    },
  },
  {
    name: 'a module that cannot be compiled: the status says so, and the page stays usable',
    engines: ['chromium'],
    async run(driver, setting) {
      const page = await driver.browser.newPage();
      await page.evaluateOnNewDocument(() => {
        WebAssembly.Module = function refuse() {
          throw new WebAssembly.CompileError('the module is broken');
        };
      });
      await page.goto(setting.url);
      const broken = 'Program nelze spustit: CompileError: the module is broken';
      await page.waitForFunction((text) => document.getElementById('status').textContent === text, {}, broken);
      // The program's first words, drawn by the page's build, go with it.
      const lines = await page.evaluate(() => document.querySelectorAll('#transcript .line').length);
      await page.click('#example');
      await page.waitForFunction(() => document.body.dataset.state === 'broken');
      const status = await page.evaluate(() => document.getElementById('status').textContent);
      await page.close();
      assert.equal(lines, 0);
      assert.equal(status, broken);
    },
  },
  {
    name: 'the status changes once for each thing to hear, not at every line',
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      await driver.evaluate(() => {
        window.statusChanges = [];
        new MutationObserver(() => window.statusChanges.push(document.getElementById('status').textContent))
          .observe(document.getElementById('status'), { childList: true, characterData: true, subtree: true });
      });
      for (const [index, line] of ['1', '2', '3'].entries()) {
        await waitForRead(driver, index + 1);
        await typeLine(driver, line);
      }
      await waitForRead(driver, 4);
      await driver.click('#end');
      await waitUntilEnded(driver);
      assert.deepEqual(await driver.evaluate(() => window.statusChanges),
        ['Program skončil s návratovým kódem 0. Pokračovat pošle všechny vstupy znovu a čeká na další.']);
    },
  },
  {
    name: 'the newest run wins: a large file overtaken by Example and by another file',
    async run(driver, setting) {
      const path = sparseFile(setting, 'velky2.txt', 300 * 1048576);
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      const greeting = await transcript(driver);
      for (const overtaker of ['example', 'file']) {
        await driver.upload('#file', path);
        await driver.waitFor(() => document.getElementById('progress').value > 0);
        if (overtaker === 'example') await driver.click('#example');
        else await driver.upload('#file', setting.example);
        await expectRun(driver, setting, readFileSync(setting.example), { echoes: [] });
        // A run after them shows its own greeting alone.
        await driver.click('#again');
        await waitForRead(driver, 1);
        assert.deepEqual(await transcript(driver), greeting);
      }
    },
  },
  {
    name: 'a compile refused on the main thread: the module compiled in the background, and the dialogue runs',
    engines: ['chromium'],
    async run(driver, setting) {
      const page = await driver.browser.newPage();
      await page.evaluateOnNewDocument(() => {
        // A constructor, as new calls it.
        const refuse = function refuse() {
          throw new RangeError('WebAssembly.Compile is disallowed on the main thread, if the buffer size is larger than 4KB.');
        };
        WebAssembly.Module = refuse;
        WebAssembly.Instance = refuse;
      });
      await page.goto(setting.url);
      await page.waitForFunction(() => document.body.dataset.state === 'waiting');
      await page.click('#example');
      await page.waitForFunction(() => document.body.dataset.state === 'ended');
      const last = await page.evaluate(() => [...document.querySelectorAll('#transcript .out')].at(-1).textContent);
      await page.close();
      assert.equal(last, exampleResult(setting));
    },
  },
  {
    name: 'the end-of-input button, then Run again',
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      await typeLine(driver, '8');
      await waitForRead(driver, 2);
      await driver.click('#end');
      await expectRun(driver, setting, bytesOf('8\n'), { echoes: ['8'] });
      // A fresh run: a new transcript, the field taking lines again.
      await driver.click('#again');
      await waitForRead(driver, 1);
      await typeLine(driver, '9');
      await waitForRead(driver, 2);
      await driver.click('#end');
      await expectRun(driver, setting, bytesOf('9\n'), { echoes: ['9'] });
    },
  },
  {
    name: 'a file dropped on the page',
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      const example = readFileSync(setting.example, 'latin1');
      await driver.evaluate((text) => {
        const data = new DataTransfer();
        data.items.add(new File([text], 'soustava.txt', { type: 'text/plain' }));
        const main = document.querySelector('main');
        for (const type of ['dragover', 'drop']) {
          const event = new Event(type, { bubbles: true, cancelable: true });
          Object.defineProperty(event, 'dataTransfer', { value: data });
          main.dispatchEvent(event);
        }
      }, example);
      await expectRun(driver, setting, readFileSync(setting.example), { echoes: [] });
    },
  },
  {
    name: 'over http, as a web server gives it',
    async run(driver, setting) {
      await driver.open(setting.servedUrl);
      await waitForRead(driver, 1);
      await driver.click('#example');
      await expectRun(driver, setting, readFileSync(setting.example), { echoes: [] });
    },
  },
  {
    name: 'the Example button',
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      await driver.click('#example');
      await expectRun(driver, setting, readFileSync(setting.example), { echoes: [] });
    },
  },
  {
    name: 'everything with the keyboard alone',
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      // From the field, Tab reaches the buttons in order; Enter on the
      // Example button runs the example; the rest come after it.
      const reached = [];
      const tab = async () => {
        await driver.tab();
        reached.push(await driver.evaluate(() => document.activeElement?.id ?? ''));
        return reached.at(-1);
      };
      while ((await tab()) !== 'example') assert.ok(reached.length < 12, reached.join(' '));
      await driver.enter();
      await expectRun(driver, setting, readFileSync(setting.example), { echoes: [] });
      // The run over, the focus is on Save, and Tab goes on from there;
      // Save the input has nothing typed to save.
      reached.push(await driver.evaluate(() => document.activeElement?.id ?? ''));
      await tab();
      await tab();
      await tab();
      assert.deepEqual(reached,
        ['send', 'save', 'again', 'table-toggle', 'end', 'open', 'example', 'save', 'again', 'table-toggle', 'open']);
    },
  },
  {
    name: "the page's words, in Czech, and its roles for a screen reader",
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      const page = await driver.evaluate(() => ({
        lang: document.documentElement.lang,
        send: document.getElementById('send').textContent,
        status: document.getElementById('status').textContent,
        log: document.getElementById('transcript').getAttribute('role'),
        logLive: document.getElementById('transcript').getAttribute('aria-live'),
        // What a screen reader hears comes from one polite region, and the
        // field says the program's latest prompt as its description.
        speech: document.getElementById('speech').getAttribute('aria-live'),
        described: document.getElementById(document.getElementById('line').getAttribute('aria-describedby'))
          ?.textContent,
        label: document.querySelector('label[for="line"]')?.textContent,
        fieldSize: parseFloat(getComputedStyle(document.getElementById('line')).fontSize),
        jspi: typeof WebAssembly.Suspending,
      }));
      assert.deepEqual(
        { ...page, jspi: undefined },
        { lang: 'cs', send: 'Odeslat', status: 'Program čeká na vstup.', log: 'log', logLive: 'off', speech: 'polite',
          described: '10 rovnic o 10ti neznamych Po stisknuti entru zadavej postupne z leva do prava bez neznamych ' +
            'Prvni radek:',
          label: 'Vstup', fieldSize: 16, jspi: undefined },
      );
      // Nothing kept but the tab's own numbers, for a reload: no cookie,
      // nothing in the storage that outlives the tab, and nothing at all
      // before there is anything to keep.
      const kept = () => driver.evaluate(() => {
        const names = [];
        for (const name of ['localStorage', 'sessionStorage']) {
          try {
            for (let i = 0; i < window[name].length; ++i) names.push(`${name}.${window[name].key(i)}`);
          } catch {
            // a storage that file:// does not offer holds nothing
          }
        }
        return [document.cookie, ...names].join(' ');
      });
      assert.equal(await kept(), '');
      await typeLine(driver, '5');
      await waitForRead(driver, 2);
      assert.equal(await kept(), ' sessionStorage.rovnice');
      return `WebAssembly.Suspending: ${page.jspi}`;
    },
  },
  {
    name: 'the words in English where the browser asks for it',
    engines: ['chromium'],
    async run(driver, setting) {
      const page = await driver.browser.newPage();
      await page.evaluateOnNewDocument(() =>
        Object.defineProperty(navigator, 'languages', { get: () => ['en-GB', 'cs'] }),
      );
      await page.goto(setting.url);
      await page.waitForFunction(() => document.body.dataset.state === 'waiting');
      const words = await page.evaluate(() => [document.documentElement.lang, document.getElementById('send').textContent]);
      await page.close();
      assert.deepEqual(words, ['en', 'Send']);
    },
  },
  {
    name: 'on a phone: 360 x 740 and 360 x 400, touch; the newest line in view, rows unbroken, text of 16 px',
    engines: ['chromium'],
    async run(driver, setting) {
      const { page } = driver;
      const userAgent = await driver.browser.userAgent();
      const phone = { deviceScaleFactor: 3, isMobile: true, hasTouch: true };
      await page.emulate({
        userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36',
        viewport: { width: 360, height: 740, ...phone },
      });
      // What the screen shows, once the frames after a change are drawn.
      const layout = () =>
        page.evaluate(async () => {
          await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
          const log = document.getElementById('transcript');
          const lines = [...log.querySelectorAll('.line')];
          const shownBox = log.getBoundingClientRect();
          const newest = lines.at(-1)?.getBoundingClientRect();
          const size = (id) => parseFloat(getComputedStyle(document.getElementById(id)).fontSize);
          return {
            width: document.documentElement.scrollWidth,
            fieldBottom: document.getElementById('line').getBoundingClientRect().bottom,
            height: window.innerHeight,
            newestInView: !newest || (newest.top >= shownBox.top - 1 && newest.bottom <= shownBox.bottom + 1),
            linesShown: log.clientHeight / parseFloat(getComputedStyle(log).lineHeight),
            broken: lines.filter((line) => line.getClientRects().length > 1 || line.offsetHeight > 1.5 *
              parseFloat(getComputedStyle(log).lineHeight)).length,
            sideways: log.scrollWidth > log.clientWidth,
            sizes: [size('transcript'), size('status'), size('line-label'), size('line')],
            // (A control that went with the focus a moment ago is unseen.)
            buttonRows: new Set([...document.querySelectorAll('.buttons > [data-for] > button')]
              .filter((button) => button.offsetParent && getComputedStyle(button.parentElement).opacity !== '0')
              .map((button) => Math.round(button.getBoundingClientRect().top))).size,
          };
        });
      const check = (shown, where, { lines = 0 } = {}) => {
        const text = `${where}: ${JSON.stringify(shown)}`;
        assert.ok(shown.width <= 360, text);
        assert.ok(shown.fieldBottom <= shown.height, `the field is out of view, ${text}`);
        assert.ok(shown.newestInView, `the newest line is out of view, ${text}`);
        assert.equal(shown.broken, 0, `a line is broken, ${text}`);
        assert.ok(shown.sizes.every((px) => px >= 16), `text under 16 px, ${text}`);
        assert.ok(shown.linesShown >= lines, `fewer than ${lines} lines shown, ${text}`);
        assert.equal(shown.buttonRows, 1, `the buttons take more than one row, ${text}`);
      };
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      check(await layout(), 'the first prompt at 360 x 740');
      // An on-screen keyboard leaves the page 360 x 400.
      await page.setViewport({ width: 360, height: 400, ...phone });
      check(await layout(), 'the first prompt at 360 x 400', { lines: 8 });
      for (const [index, line] of DialogueLines.slice(0, 110).entries()) {
        await waitForRead(driver, index + 1);
        await typeLine(driver, line);
      }
      await waitForRead(driver, 111);
      const typing = await layout();
      check(typing, 'the preview at 360 x 400', { lines: 8 });
      assert.ok(typing.sideways, 'the 70-character rule scrolls sideways');
      // The keyboard closes, and opens again.
      await page.setViewport({ width: 360, height: 740, ...phone });
      check(await layout(), 'the keyboard closed');
      await page.setViewport({ width: 360, height: 400, ...phone });
      check(await layout(), 'the keyboard open again', { lines: 8 });
      // The rest of the buttons, behind one.
      await page.tap('#more-toggle');
      await page.tap('#example');
      await expectRun(driver, setting, readFileSync(setting.example), { echoes: [] });
      // The buttons behind it close once one is chosen: nothing covers the run.
      assert.deepEqual([await menuShown(driver),
        await page.evaluate(() => document.getElementById('more-toggle').getAttribute('aria-expanded'))], [0, 'false']);
      check(await layout(), 'the run ended at 360 x 400');
      // The help names the buttons, not keys that a phone lacks.
      const help = await page.evaluate(() => document.getElementById('help').textContent);
      assert.doesNotMatch(help, /Ctrl|přetáh/);
      await page.emulate({ userAgent, viewport: { width: 800, height: 600 } });
    },
  },
  {
    name: 'printed: the whole transcript and no control',
    engines: ['chromium'],
    async run(driver, setting) {
      const { page } = driver;
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      await driver.click('#example');
      await waitUntilEnded(driver);
      await page.emulateMediaType('print');
      const printed = await page.evaluate(() => {
        const log = document.getElementById('transcript');
        const shown = (selector) =>
          [...document.querySelectorAll(selector)].filter((control) => control.getClientRects().length > 0).length;
        return { clipped: log.scrollHeight > log.clientHeight + 1, controls: shown('button, input') };
      });
      await page.emulateMediaType(null);
      assert.deepEqual(printed, { clipped: false, controls: 0 });
    },
  },
  {
    name: 'axe-core finds no violation at the first prompt (and, in the typo case, at every later state)',
    engines: ['chromium', 'firefox'],
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      await expectNoViolation(driver, setting, 'the first prompt');
    },
  },
  {
    name: 'Save downloads the file itself',
    engines: ['chromium'],
    async run(driver, setting) {
      const { page } = driver;
      const session = await page.createCDPSession();
      await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: setting.scratch });
      const done = new Promise((resolve) =>
        session.on('Browser.downloadProgress', (event) => event.state === 'completed' && resolve()),
      );
      await session.send('Browser.setDownloadBehavior', {
        behavior: 'allow', downloadPath: setting.scratch, eventsEnabled: true,
      });
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      await driver.click('#example');
      await waitUntilEnded(driver);
      await driver.click('#save');
      await done;
      const file = readFileSync(`${setting.scratch}/vysledek.txt`);
      assert.ok(file.equals(setting.native(readFileSync(setting.example)).stdout), 'the downloaded file');
    },
  },
];

export const Cases = [...BasicCases, ...StateCases, ...TableCases, ...LoopCases, ...StepsCases, ...AppCases, ...LayoutCases];
