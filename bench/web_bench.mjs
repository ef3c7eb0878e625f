// The browser page against two floor pages in Chromium, by turns in one
// run: the time from the start of the navigation to the frame that first
// shows the greeting. The bare floor is a page of the same size that
// shows the same two lines (the greeting and the instruction) with no
// markup, style or module at all; the page's floor is the page itself,
// its markup and style (which hold the program's first lines, as the
// page's build draws them), with its scripts taken out, padded to the
// same size. Against the bare floor the ratio holds the markup and the
// style; against the page's, what the page's scripts hold up the first
// frame with. Then the page ready for input (the program waits, and the
// field has the focus) against the page's floor: the program's start,
// which comes after the first frame.
//   node web_bench.mjs PUPPETEER_DIR PAGE RUNS NATIVE_PROGRAM CHROMIUM
// A tab of its own for each run; medians; ratio = page / floor.
// Then what a student waits for: from the start of the navigation, "7"
// and Enter typed as soon as the document has loaded, to the frame that
// shows the program took the line (its echo in the transcript), against
// the page's floor, which shows them in its field; at full speed and with
// the CPU slowed six times, as on a cheap phone.
// Then the page against the native program on the same large inputs: a
// pasted line of 4 MiB, a file of 256 MiB and one of 50 MB of empty
// lines (also with the CPU slowed six times, as on a cheap phone), from
// the paste or the file's choice to the run's end; ratio = page / native.
// Then the table: 110 numbers pasted, to the moment the program has said
// what it reads in each, against one run of Spočítat on them, at full
// speed and slowed six times.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

const [puppeteerDir, pagePath, runsText, nativeProgram, chromium] = process.argv.slice(2);
const runs = Number(runsText);
if (!existsSync(puppeteerDir)) {
  console.log('The browser page: not measured (needs npm ci in tests/browser)');
  process.exit(0);
}
const puppeteer = (await import(pathToFileURL(join(puppeteerDir, 'lib/esm/puppeteer/puppeteer-core.js')).href))
  .default;
const aim = 1.5;
const ownAim = 1.1;

const page = readFileSync(pagePath);
const scratch = mkdtempSync(join(tmpdir(), 'rovnice-web-bench-'));
const floorHead =
  '<!DOCTYPE html>\n<html lang="cs">\n<head>\n<meta charset="utf-8">\n<title>floor</title>\n</head>\n<body>\n' +
  '<div>10 rovnic o 10ti neznamych</div>\n<div></div>\n<div></div>\n' +
  '<div>Po stisknuti entru zadavej postupne z leva do prava bez neznamych</div>\n</body>\n</html>\n<!--';
const floor = `${floorHead}${'x'.repeat(Math.max(0, page.length - floorHead.length - 4))}-->\n`;
const floorPath = join(scratch, 'floor.html');
writeFileSync(floorPath, floor);
const pageFloorText = page.toString('latin1')
  .replace(/<script type="application\/wasm;base64" id="module">[^<]*<\/script>/, '')
  .replace(/<script type="application\/json" id="page-data">[^<]*<\/script>/, '')
  .replace(/<template id="console">[^]*?<\/template>/, '')
  .replace(/<script type="module"[^>]*>[^]*?<\/script>/g, '');
if (/<script/.test(pageFloorText)) throw new Error(`${pagePath}: a script the page's floor keeps`);
if (!/<div id="transcript"[^>]*><div class="line out">10 rovnic o 10ti neznamych<\/div>/.test(pageFloorText)) {
  throw new Error(`${pagePath} does not draw the greeting in its markup`);
}
const pageFloor = `${pageFloorText}<!--${'x'.repeat(Math.max(0, page.length - pageFloorText.length - 8))}-->\n`;
const pageFloorPath = join(scratch, 'page-floor.html');
writeFileSync(pageFloorPath, Buffer.from(pageFloor, 'latin1'));

// Before anything of a page runs: watch for the greeting, and note the
// time of the first frame after it is in the document.
const watch = () => {
  window.__greeting = new Promise((resolve) => {
    const seen = () =>
      [...document.querySelectorAll('div')].some((line) => line.textContent === '10 rovnic o 10ti neznamych');
    new MutationObserver((changes, observer) => {
      if (!seen()) return;
      observer.disconnect();
      requestAnimationFrame(() => resolve(performance.now()));
    }).observe(document, { childList: true, subtree: true, characterData: true });
  });
  window.__ready = new Promise((resolve) => {
    const ready = () => {
      if (document.body?.dataset.state !== 'waiting' || document.activeElement?.id !== 'line') return;
      observer.disconnect();
      document.removeEventListener('focusin', ready, true);
      requestAnimationFrame(() => resolve(performance.now()));
    };
    const observer = new MutationObserver(ready);
    observer.observe(document, { subtree: true, attributes: true, attributeFilter: ['data-state'] });
    document.addEventListener('focusin', ready, true);
  });
};

// Czech first, as a Czech user's browser asks for it: the page then
// shows the words its floor shows.
mkdirSync(join(scratch, 'profile', 'Default'), { recursive: true });
writeFileSync(join(scratch, 'profile', 'Default', 'Preferences'), JSON.stringify({ intl: { accept_languages: 'cs' } }));
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: join(scratch, 'profile'),
  args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-background-networking', '--disable-component-update', '--no-first-run',
    '--proxy-server=http://127.0.0.1:9', '--proxy-bypass-list=<-loopback>'],
});
const timeOf = async (path, ready) => {
  const tab = await browser.newPage();
  await tab.evaluateOnNewDocument(watch);
  await tab.goto(pathToFileURL(resolve(path)).href);
  const at = await tab.evaluate(() => window.__greeting);
  if (ready) ready.push(await tab.evaluate(() => window.__ready));
  await tab.close();
  return at;
};
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// The frame that shows the typed 7: taken by the program (its echo in
// the transcript) in the page, in the field of the page's floor, which
// has no script to take it.
const watchTyped = () => {
  const seen = () => [...document.querySelectorAll('.line.echo')].some((line) => line.textContent === '7') ||
    (!document.querySelector('template') && document.getElementById('line')?.value === '7');
  window.__typed = new Promise((resolve) => {
    const check = () => {
      if (!seen()) return;
      observer.disconnect();
      document.removeEventListener('input', check, true);
      requestAnimationFrame(() => resolve(performance.now()));
    };
    const observer = new MutationObserver(check);
    observer.observe(document, { childList: true, subtree: true, characterData: true });
    document.addEventListener('input', check, true);
  });
};
// From the navigation's start: "7" and Enter typed as soon as the
// document has loaded and the field has the focus (the page gives it at
// once, its floor as it draws its first frame), to the frame that shows
// them; THROTTLE slows the CPU.
const typedAt = async (path, throttle) => {
  const tab = await browser.newPage();
  if (throttle) await tab.emulateCPUThrottling(throttle);
  await tab.evaluateOnNewDocument(watchTyped);
  await tab.goto(pathToFileURL(resolve(path)).href, { waitUntil: 'domcontentloaded' });
  await tab.waitForFunction(() => document.activeElement?.id === 'line', { polling: 'raf' });
  await tab.keyboard.type('7');
  await tab.keyboard.press('Enter');
  const at = await tab.evaluate(() => window.__typed);
  await tab.close();
  return at;
};

const paths = { page: pagePath, floor: floorPath, pageFloor: pageFloorPath };
const times = { page: [], floor: [], pageFloor: [] };
const ready = [];
for (let warm = 0; warm < 3; ++warm) for (const path of Object.values(paths)) await timeOf(path);
const orders = [['page', 'floor', 'pageFloor'], ['floor', 'pageFloor', 'page'], ['pageFloor', 'page', 'floor']];
for (let run = 0; run < runs; ++run) {
  for (const which of orders[run % 3]) times[which].push(await timeOf(paths[which], which === 'page' ? ready : null));
}

const waits = [];
for (const throttle of [0, 6]) {
  const taken = [];
  const floors = [];
  for (let run = 0; run < Math.ceil(runs / 2); ++run) {
    for (const which of run % 2 ? ['floor', 'page'] : ['page', 'floor']) {
      (which === 'page' ? taken : floors).push(await typedAt(which === 'page' ? pagePath : pageFloorPath, throttle));
    }
  }
  waits.push({ throttle, taken: median(taken), floor: median(floors) });
}

// The large inputs: a line of "5 " pairs, then the end of the input.
const LineBytes = 4 << 20;
const FileBytes = 256 << 20;
const lineText = `${'5 '.repeat(LineBytes / 2 - 1)}5\n`;
const filePath = join(scratch, 'large.txt');
writeFileSync(filePath, Buffer.alloc(FileBytes, '7 '));
const nativeTime = (input) => {
  const start = process.hrtime.bigint();
  const run = spawnSync(nativeProgram, [], { input, maxBuffer: 1 << 20 });
  if (run.status !== 0) throw new Error(`the native program ended with ${run.status}`);
  return Number(process.hrtime.bigint() - start) / 1e6;
};
const pageTime = async (start, prepare) => {
  const tab = await browser.newPage();
  await tab.goto(pathToFileURL(resolve(pagePath)).href);
  await tab.waitForFunction(() => document.body.dataset.state === 'waiting');
  if (prepare) await prepare(tab);
  const began = Date.now();
  await start(tab);
  await tab.waitForFunction(() => document.body.dataset.state === 'ended', { timeout: 0, polling: 50 });
  const took = Date.now() - began;
  await tab.close();
  return took;
};
// The line is made in the tab beforehand, as flat as a clipboard's text,
// so that neither its passage from node nor its making is timed.
const makeLine = (tab) =>
  tab.evaluate((length) => {
    const made = `${'5 '.repeat(length / 2 - 1)}5\n`;
    window.pastedLine = new TextDecoder().decode(new TextEncoder().encode(made));
  }, LineBytes);
const paste = (tab) =>
  tab.evaluate(() => {
    const field = document.getElementById('line');
    const data = new DataTransfer();
    data.setData('text/plain', window.pastedLine);
    const event = new Event('paste', { bubbles: true, cancelable: true });
    Object.defineProperty(event, 'clipboardData', { value: data });
    field.dispatchEvent(event);
    document.getElementById('end').click();
  });
const choose = async (tab) => {
  const input = await tab.$('#file');
  await input.uploadFile(filePath);
};
// A file of 50 MB of empty lines, which the program passes over.
const EmptyBytes = 50 * 1000 * 1000;
const emptyPath = join(scratch, 'empty-lines.txt');
writeFileSync(emptyPath, Buffer.alloc(EmptyBytes, '\n'));
const chooseEmpty = async (tab) => {
  const input = await tab.$('#file');
  await input.uploadFile(emptyPath);
};
const inputs = [];
if (nativeProgram) {
  const fileBytes = readFileSync(filePath);
  const slowly = (prepare) => async (tab) => {
    await tab.emulateCPUThrottling(6);
    if (prepare) await prepare(tab);
  };
  const measured = [['4 MiB line', paste, makeLine, Buffer.from(lineText)], ['256 MiB file', choose, null, fileBytes],
    ['50 MB of empty lines', chooseEmpty, null, readFileSync(emptyPath)],
    ['the same, CPU / 6', chooseEmpty, slowly(null), readFileSync(emptyPath)]];
  for (const [name, start, prepare, bytes] of measured) {
    const page = [];
    const native = [];
    for (let run = 0; run < 3; ++run) {
      page.push(await pageTime(start, prepare));
      native.push(nativeTime(bytes));
    }
    inputs.push({ name, page: median(page), native: median(native) });
  }
}

// The table: 110 numbers pasted, to the moment the program has said what
// it reads in each; then Spočítat on them, the run alone. Timed in the
// tab.
const tableTime = async (throttle) => {
  const tab = await browser.newPage();
  await tab.goto(pathToFileURL(resolve(pagePath)).href);
  await tab.waitForFunction(() => document.body.dataset.state === 'waiting');
  if (throttle) await tab.emulateCPUThrottling(throttle);
  await tab.click('#table-toggle');
  await tab.waitForFunction(() => document.activeElement?.id === 'cell-0');
  const times = await tab.evaluate(async () => {
    const ended = () => new Promise((resolve) => {
      const observer = new MutationObserver(() => {
        if (document.body.dataset.state !== 'ended') return;
        observer.disconnect();
        resolve(performance.now());
      });
      observer.observe(document.body, { attributes: true, attributeFilter: ['data-state'] });
    });
    const data = new DataTransfer();
    data.setData('text/plain', `${Array.from({ length: 110 }, (_, i) => String(((i * 37) % 19) - 9)).join('\n')}\n`);
    const event = new Event('paste', { bubbles: true, cancelable: true });
    Object.defineProperty(event, 'clipboardData', { value: data });
    const judged = () => new Promise((resolve) => {
      const observer = new MutationObserver(() => {
        if (document.body.dataset.asked !== '0') return;
        observer.disconnect();
        resolve(performance.now());
      });
      observer.observe(document.body, { attributes: true, attributeFilter: ['data-asked'] });
    });
    const first = performance.now();
    const read = judged();
    document.getElementById('cell-0').dispatchEvent(event);
    const judging = (await read) - first;
    await new Promise((resolve) => setTimeout(resolve, 50));
    const second = performance.now();
    const again = ended();
    document.getElementById('compute').click();
    const run = (await again) - second;
    // Postup výpočtu open, Spočítat once more: to the frame that shows the
    // new run's twenty terms, against its run alone.
    const box = document.getElementById('steps-box');
    await new Promise((resolve) => {
      const shown = () => box.querySelectorAll('.term').length === 20;
      if (shown()) resolve();
      else new MutationObserver((_, observer) => shown() && (observer.disconnect(), resolve())).observe(box, { childList: true });
    });
    document.getElementById('steps-toggle').click();
    await new Promise((resolve) => setTimeout(resolve, 50));
    const before = box.firstChild;
    const drawn = new Promise((resolve) => {
      new MutationObserver((_, observer) => {
        if (box.firstChild === before || box.querySelectorAll('.term').length !== 20) return;
        observer.disconnect();
        requestAnimationFrame(() => resolve(performance.now()));
      }).observe(box, { childList: true });
    });
    const third = performance.now();
    const runAgain = ended();
    document.getElementById('compute').click();
    return { judging, run, steps: (await drawn) - third, stepsRun: (await runAgain) - third };
  });
  await tab.close();
  return times;
};
const tables = [];
for (const throttle of [0, 6]) {
  const judged = [];
  const alone = [];
  const steps = [];
  const stepsRuns = [];
  for (let run = 0; run < 5; ++run) {
    const { judging, run: once, steps: drawn, stepsRun } = await tableTime(throttle);
    judged.push(judging);
    alone.push(once);
    steps.push(drawn);
    stepsRuns.push(stepsRun);
  }
  tables.push({ throttle, judging: median(judged), run: median(alone), steps: median(steps), stepsRun: median(stepsRuns) });
}
await browser.close();
rmSync(scratch, { recursive: true, force: true });

const ratio = median(times.page) / median(times.floor);
const ownRatio = median(times.page) / median(times.pageFloor);
console.log(`The browser page in Chromium, navigation to the greeting on screen (${runs} runs each)`);
console.log(`  time     page  ${median(times.page).toFixed(1).padStart(9)} ms   bare floor ${median(times.floor)
  .toFixed(1).padStart(9)} ms   ratio ${ratio.toFixed(3)} (aim <= ${aim})`);
console.log(`  time     page  ${median(times.page).toFixed(1).padStart(9)} ms   page floor ${median(times.pageFloor)
  .toFixed(1).padStart(9)} ms   ratio ${ownRatio.toFixed(3)} (aim <= ${ownAim}: what the scripts hold it up by)`);
console.log(`  ready    page  ${median(ready).toFixed(1).padStart(9)} ms   page floor ${median(times.pageFloor)
  .toFixed(1).padStart(9)} ms   ratio ${(median(ready) / median(times.pageFloor)).toFixed(3)} ` +
  '(the program started after the first frame, waiting for input)');
console.log(`  size     ${page.length} bytes (at most ${192 * 1024}), ${gzipSync(page, { level: 9 }).length} bytes ` +
  `gzip -9 (at most ${64 * 1024}); the floor pages the same`);
console.log(`What a student waits for: "7" and Enter typed as the document has loaded, to the frame that shows them ` +
  `taken, against the page without its scripts showing them in its field (${Math.ceil(runs / 2)} runs each)`);
for (const { throttle, taken, floor: drawn } of waits) {
  console.log(`  ${throttle ? 'CPU / 6' : 'full CPU'.padEnd(7)}  taken ${taken.toFixed(1).padStart(9)} ms   page floor ` +
    `${drawn.toFixed(1).padStart(9)} ms   ratio ${(taken / drawn).toFixed(3)} (limit ${throttle ? 1.7 : 1.6}, aim 1.30)`);
}
console.log('The table: what the program reads in 110 pasted cells, against one run of Spočítat (5 runs each)');
for (const { throttle, judging, run } of tables) {
  console.log(`  ${throttle ? 'CPU / 6' : 'full CPU'.padEnd(7)}  judging ${judging.toFixed(1).padStart(7)} ms   one run ` +
    `${run.toFixed(1).padStart(7)} ms   ratio ${(judging / run).toFixed(2)} (limit 2)`);
}
console.log('Postup výpočtu open: Spočítat to the frame that shows the twenty terms, against that run alone (5 runs each)');
for (const { throttle, steps, stepsRun } of tables) {
  console.log(`  ${throttle ? 'CPU / 6' : 'full CPU'.padEnd(7)}  drawn   ${steps.toFixed(1).padStart(7)} ms   the run ` +
    `${stepsRun.toFixed(1).padStart(7)} ms   ratio ${(steps / stepsRun).toFixed(2)}`);
}
if (inputs.length) console.log('The browser page against the native program on the same input, to the run\'s end (3 runs each)');
for (const { name, page: pageMs, native } of inputs) {
  console.log(`  ${name.padEnd(13)} page ${pageMs.toFixed(0).padStart(7)} ms   native ${native.toFixed(0).padStart(7)} ms` +
    `   ratio ${(pageMs / native).toFixed(2)} (aim <= 4)`);
}
