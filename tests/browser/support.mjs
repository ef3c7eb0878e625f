// What the page's cases share: a whole dialogue as typed, and ways to
// read what the page shows and to act on it as a user does. Every wait is
// for the page's own state, never for a time.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

// A whole dialogue as typed: 110 numbers of every kind the reader takes,
// then the two pauses.
export const DialogueLines = (() => {
  const forms = [(n) => String(n), (n) => `+${n}`, (n) => `${n}`.padStart(4, '0'), (n) => `-${n}`];
  const lines = [];
  for (let cell = 0; cell < 110; ++cell) lines.push(forms[cell % 4]((cell * 37) % 101));
  lines.push('', '');
  return lines;
})();

export const bytesOf = (text) => Buffer.from(text, 'latin1');

// The last line the native program writes for the example: its result.
export const exampleResult = (setting) =>
  setting.native(readFileSync(setting.example)).stdout.toString('latin1').trim().split('\r\n').at(-1);

// ---- What the page shows, read as drawn -------------------------------------

export const transcript = (driver) =>
  driver.evaluate(() =>
    [...document.querySelectorAll('#transcript .line')].map((line) => [line.classList[1], line.textContent]),
  );

// The standard output as the transcript shows it: its lines, each with
// the CR LF that the page does not draw.
export const shownOutput = (lines) =>
  lines
    .filter(([kind]) => kind === 'out')
    .map(([, text]) => `${text}\r\n`)
    .join('');

export const waitUntilEnded = (driver) => driver.waitFor(() => document.body.dataset.state === 'ended');

// Waits until the program has waited for its Count-th line.
export const waitForRead = (driver, count) =>
  driver.waitFor(
    (n) => document.body.dataset.state === 'waiting' && Number(document.body.dataset.waits) >= n,
    count,
  );

export const exitCode = (driver) => driver.evaluate(() => document.body.dataset.exitCode);

// What Save hands to the download, and the file's name: the link it
// clicks is caught, so that no browser asks where to save.
export const saved = (driver, button = 'save') =>
  driver.evaluate(async (id) => {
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
      document.getElementById(id).click();
    } finally {
      URL.createObjectURL = createURL;
      HTMLAnchorElement.prototype.click = click;
    }
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let text = '';
    for (const byte of bytes) text += String.fromCharCode(byte);
    return { name, base64: btoa(text) };
  }, button);

export async function expectRun(driver, setting, inputBytes, { echoes, code = 0 } = {}) {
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

export const typeLine = (driver, text) => driver.typeLine('#line', text);

// Pastes TEXT into the field, as a user's paste.
export const paste = (driver, text) =>
  driver.evaluate((pasted) => {
    const field = document.getElementById('line');
    field.focus();
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    const event = new Event('paste', { bubbles: true, cancelable: true });
    Object.defineProperty(event, 'clipboardData', { value: data });
    field.dispatchEvent(event);
  }, text);

// How many controls behind Další… show now (none while it is closed).
export const menuShown = (driver) =>
  driver.evaluate(() => [...document.querySelectorAll('.buttons > [data-place="menu"]')]
    .filter((slot) => slot.getClientRects().length > 0 && getComputedStyle(slot).opacity !== '0').length);
export const fieldValue = (driver) => driver.evaluate(() => document.getElementById('line').value);
export const statusText = (driver) => driver.evaluate(() => document.getElementById('status').textContent);

export async function expectNoViolation(driver, setting, where) {
  if (!(await driver.evaluate(() => Boolean(window.axe)))) await driver.evaluate(readFileSync(setting.axe, 'utf8'));
  const found = await driver.evaluate(async () => {
    const result = await window.axe.run(document);
    return result.violations.map((violation) => `${violation.id}: ${violation.help}`);
  });
  assert.deepEqual(found, [], `axe-core at ${where}`);
}

// A sparse file of SIZE bytes (zeros, which the program skips as blanks).
export const sparseFile = (setting, name, size) => {
  const path = join(setting.scratch, name);
  execFileSync('truncate', ['-s', String(size), path]);
  return path;
};

// The resident memory of the browser, every process of it, in MiB (the
// engine's own count of a tab leaves out the bytes of its ArrayBuffers).
export function browserMemory(browserPid) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // a process that ended meanwhile
    }
  }
  const tree = new Set([browserPid]);
  for (let grown = true; grown;) {
    grown = false;
    for (const [pid, parent] of parents) {
      if (tree.has(parent) && !tree.has(pid)) {
        tree.add(pid);
        grown = true;
      }
    }
  }
  let kibibytes = 0;
  for (const pid of tree) {
    try {
      kibibytes += Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1] ?? 0);
    } catch {
      // as above
    }
  }
  return kibibytes / 1024;
}

export const progress = (driver) =>
  driver.evaluate(() => {
    const bar = document.getElementById('progress');
    return { value: bar.value, max: bar.max, shown: !document.getElementById('reading').hidden,
      text: document.getElementById('read-amount').textContent };
  });

// The page printed on A4 by the engine's own print (Chromium's and
// Firefox's, through puppeteer), as the file NAME: its text, page by page,
// and each pair of lines printed over each other (their boxes, as
// pdftotext reads them, crossing by more than 2 pt both ways).
export async function printed(driver, setting, name) {
  const path = join(setting.scratch, name);
  writeFileSync(path, await driver.page.pdf({ format: 'A4', printBackground: false }));
  const text = execFileSync('pdftotext', ['-layout', path, '-'], { encoding: 'utf8' });
  const layout = execFileSync('pdftotext', ['-bbox-layout', path, '-'], { encoding: 'utf8' });
  const overprinted = [];
  for (const [at, page] of layout.split('<page ').slice(1).entries()) {
    const lines = [...page.matchAll(/<line xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^]*?)<\/line>/g)]
      .map(([, x0, y0, x1, y1, words]) => ({ x0: +x0, y0: +y0, x1: +x1, y1: +y1,
        text: [...words.matchAll(/>([^<]*)<\/word>/g)].map((word) => word[1]).join(' ') }));
    lines.forEach((line, i) => {
      for (const other of lines.slice(i + 1)) {
        const across = Math.min(line.x1, other.x1) - Math.max(line.x0, other.x0);
        const down = Math.min(line.y1, other.y1) - Math.max(line.y0, other.y0);
        if (across > 2 && down > 2) overprinted.push(`page ${at + 1}: "${line.text}" over "${other.text}"`);
      }
    });
  }
  return { text, pages: text.split('\f'), overprinted };
}

