// The page's cases, each written once and run in every engine that can
// run it. A case gets the driver (drivers.mjs) and the setting:
//   { engine, url (file://), servedUrl (over http, from the proxy),
//     native(bytes) -> { stdout, stderr, status }, example, scratch, axe }
// and throws on a fault. Every wait is for the page's own state, never
// for a time.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

// A whole dialogue as typed: 110 numbers of every kind the reader takes,
// then the two pauses.
export const DialogueLines = (() => {
  const forms = [(n) => String(n), (n) => `+${n}`, (n) => `${n}`.padStart(4, '0'), (n) => `-${n}`];
  const lines = [];
  for (let cell = 0; cell < 110; ++cell) lines.push(forms[cell % 4]((cell * 37) % 101));
  lines.push('', '');
  return lines;
})();

const bytesOf = (text) => Buffer.from(text, 'latin1');

// ---- What the page shows, read as drawn -------------------------------------

const transcript = (driver) =>
  driver.evaluate(() =>
    [...document.querySelectorAll('#transcript .line')].map((line) => [line.classList[1], line.textContent]),
  );

// The standard output as the transcript shows it: its lines, each with
// the CR LF that the page does not draw.
const shownOutput = (lines) =>
  lines
    .filter(([kind]) => kind === 'out')
    .map(([, text]) => `${text}\r\n`)
    .join('');

const waitUntilEnded = (driver) => driver.waitFor(() => document.body.dataset.state === 'ended');

// Waits until the program has waited for its Count-th line.
const waitForRead = (driver, count) =>
  driver.waitFor(
    (n) => document.body.dataset.state === 'waiting' && Number(document.body.dataset.waits) >= n,
    count,
  );

const exitCode = (driver) => driver.evaluate(() => document.body.dataset.exitCode);

// What Save hands to the download, and the file's name: the link it
// clicks is caught, so that no browser asks where to save.
const saved = (driver) =>
  driver.evaluate(async () => {
    const createURL = URL.createObjectURL;
    const click = HTMLAnchorElement.prototype.click;
    let blob = null;
    let name = null;
    URL.createObjectURL = (made) => {
      blob = made;
      return createURL.call(URL, made);
    };
    HTMLAnchorElement.prototype.click = function () {
      name = this.download;
    };
    try {
      document.getElementById('save').click();
    } finally {
      URL.createObjectURL = createURL;
      HTMLAnchorElement.prototype.click = click;
    }
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let text = '';
    for (const byte of bytes) text += String.fromCharCode(byte);
    return { name, base64: btoa(text) };
  });

async function expectRun(driver, setting, inputBytes, { echoes, code = 0 } = {}) {
  await waitUntilEnded(driver);
  const expected = setting.native(inputBytes);
  const lines = await transcript(driver);
  assert.equal(shownOutput(lines), expected.stdout.toString('latin1'), 'the transcript is the program output');
  assert.equal(await exitCode(driver), String(code));
  if (echoes) assert.deepEqual(lines.filter(([kind]) => kind === 'echo').map(([, text]) => text), echoes);
  const file = await saved(driver);
  assert.equal(file.name, 'vysledek.txt');
  assert.equal(Buffer.from(file.base64, 'base64').toString('latin1'), expected.stdout.toString('latin1'),
    'Save gives the bytes of the standard output');
  return { lines, expected };
}

const typeLine = async (driver, text) => {
  await driver.type('#line', text);
  await driver.enter();
};

// ---- The cases ----------------------------------------------------------------

export const Cases = [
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
      await driver.evaluate((pasted) => {
        const field = document.getElementById('line');
        field.focus();
        const data = new DataTransfer();
        data.setData('text/plain', pasted);
        const event = new Event('paste', { bubbles: true, cancelable: true });
        Object.defineProperty(event, 'clipboardData', { value: data });
        field.dispatchEvent(event);
      }, text);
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
      assert.equal(lines.filter(([kind]) => kind === 'out').at(-1)[1], 'Hlavni determinant je: 51948');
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
      assert.match(report[0], /^Exception EInOutError in module rovnice\.wasm at [0-9A-F]{8}\.$/);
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
    name: 'Ctrl+Z then Enter sends byte 26, which ends the input',
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      await driver.type('#line', '7');
      await driver.control('z');
      assert.equal(await driver.evaluate(() => document.getElementById('line').value), '7^Z');
      await driver.enter();
      await expectRun(driver, setting, bytesOf('7\x1a\n'), { echoes: ['7^Z'] });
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
      await tab();
      await tab();
      assert.deepEqual(reached, ['send', 'end', 'open', 'example', 'save', 'again']);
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
        statusRole: document.getElementById('status').getAttribute('role'),
        label: document.querySelector('label[for="line"]')?.textContent,
        fieldSize: parseFloat(getComputedStyle(document.getElementById('line')).fontSize),
        jspi: typeof WebAssembly.Suspending,
        // Nothing kept: no cookie, nothing in either storage.
        kept: (() => {
          let stored = 0;
          for (const name of ['localStorage', 'sessionStorage']) {
            try {
              stored += window[name].length;
            } catch {
              // a storage that file:// does not offer holds nothing
            }
          }
          return document.cookie.length + stored;
        })(),
      }));
      assert.deepEqual(
        { ...page, jspi: undefined },
        { lang: 'cs', send: 'Odeslat', status: 'Program čeká na řádek.', log: 'log', statusRole: 'status',
          label: 'Řádek vstupu', fieldSize: 16, jspi: undefined, kept: 0 },
      );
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
    name: 'on a phone: 360 x 740, touch',
    engines: ['chromium'],
    async run(driver, setting) {
      const { page } = driver;
      await page.emulate({
        userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36',
        viewport: { width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
      });
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      const layout = await page.evaluate(() => {
        const field = document.getElementById('line').getBoundingClientRect();
        return {
          width: document.documentElement.scrollWidth,
          viewport: window.innerWidth,
          fieldBottom: field.bottom,
          height: window.innerHeight,
          fontSize: parseFloat(getComputedStyle(document.getElementById('line')).fontSize),
        };
      });
      assert.ok(layout.width <= 360 && layout.viewport === 360, JSON.stringify(layout));
      assert.ok(layout.fieldBottom <= layout.height, `the field is below the screen: ${JSON.stringify(layout)}`);
      assert.ok(layout.fontSize >= 16, 'the field is small enough for a phone to zoom in on');
      // An on-screen keyboard leaves the page 360 x 400: the field stays
      // in view above it.
      await page.setViewport({ width: 360, height: 400, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      const bottom = await page.evaluate(() => document.getElementById('line').getBoundingClientRect().bottom);
      assert.ok(bottom <= 400, `the field is behind the keyboard: its bottom at ${bottom}`);
      await page.tap('#example');
      await expectRun(driver, setting, readFileSync(setting.example), { echoes: [] });
    },
  },
  {
    name: 'axe-core finds no violation',
    engines: ['chromium', 'firefox'],
    async run(driver, setting) {
      await driver.open(setting.url);
      await waitForRead(driver, 1);
      await driver.evaluate(readFileSync(setting.axe, 'utf8'));
      const found = await driver.evaluate(async () => {
        const result = await window.axe.run(document);
        return result.violations.map((violation) => `${violation.id}: ${violation.help}`);
      });
      assert.deepEqual(found, []);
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
