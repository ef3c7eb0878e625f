// One layout for every combination of the page's views, checked as a
// matrix: each view alone and together (the console after a run, Postup
// výpočtu with a term chosen, the table computed, the table with Postup
// výpočtu and the share link, a typo's mend, the menu, the app's notice),
// at 360 x 740, 360 x 400, 768 x 1024 and 1280 x 800, in every engine.
// At each, from the page itself:
//  - nothing a person can read or press lies under something else: at the
//    middle of every control, cell and line in view, the page's topmost
//    element is that very one (document.elementFromPoint);
//  - the document never pans sideways;
//  - at 1024 px and wider, a row of the table stands whole in view;
//  - a chosen term and its marked cells are in view together.
// And a notice moves no control: the app's note, where it comes, leaves
// the field and every button where they stood.
import assert from 'node:assert/strict';
import { cpSync, rmSync } from 'node:fs';
import { join } from 'node:path';

import { waitForRead, waitUntilEnded } from './support.mjs';
import { Full, openTable, pasteInto } from './table_cases.mjs';

export const Sizes = [[360, 740], [360, 400], [768, 1024], [1280, 800]];

// The faults of what the page shows now (run in the page).
function layoutFaults() {
  const faults = [];
  const view = { left: 0, top: 0, right: window.innerWidth, bottom: window.innerHeight };
  const cross = (a, b) => ({ left: Math.max(a.left, b.left), top: Math.max(a.top, b.top),
    right: Math.min(a.right, b.right), bottom: Math.min(a.bottom, b.bottom) });
  const name = (element) => `${element.tagName.toLowerCase()}${element.id ? `#${element.id}` : ''}` +
    `${element.className && typeof element.className === 'string' ? `.${element.className.split(' ')[0]}` : ''}` +
    ` "${(element.textContent || element.value || element.getAttribute('aria-label') || '').trim().slice(0, 30)}"`;
  // What of ELEMENT its scrolling boxes let be seen, less the parts of
  // each box that its own sticky names cover (and, with BARS, its own
  // scrollbars, where they are drawn over what it holds).
  const seen = (element, withBars = true) => {
    let shown = element.getBoundingClientRect();
    for (let box = element.parentElement; box; box = box.parentElement) {
      const style = getComputedStyle(box);
      if (style.overflowX === 'visible' && style.overflowY === 'visible') continue;
      const rect = box.getBoundingClientRect();
      const inner = { left: rect.left + box.clientLeft, top: rect.top + box.clientTop,
        right: rect.left + box.clientLeft + box.clientWidth, bottom: rect.top + box.clientTop + box.clientHeight };
      // An engine's scrollbar drawn over the box's edge (WebKitGTK's) is the box's own.
      const [rightBar, bottomBar] = withBars ? bars(box, inner) : [0, 0];
      inner.right -= rightBar;
      inner.bottom -= bottomBar;
      for (const sticky of box.querySelectorAll('thead th, th[scope="row"], .terms-head')) {
        if (sticky.contains(element) || element.contains(sticky)) continue;
        const at = sticky.getBoundingClientRect();
        if (Math.abs(at.top - inner.top) < 2 && getComputedStyle(sticky).position === 'sticky') inner.top = Math.max(inner.top, at.bottom);
        if (Math.abs(at.left - inner.left) < 2 && sticky.matches('th[scope="row"]') && !element.closest('th')) {
          inner.left = Math.max(inner.left, at.right);
        }
      }
      shown = cross(shown, inner);
    }
    return cross(shown, view);
  };
  // How far in from its right and bottom edges a scrolling BOX's own
  // scrollbars take a point, where they are drawn over what it holds.
  const barsOf = new Map();
  const bars = (box, inner) => {
    if (!barsOf.has(box)) {
      const probe = (from) => {
        let depth = 0;
        for (; depth < 40; ++depth) {
          const [x, y] = from(depth);
          if (x < inner.left || y < inner.top || document.elementFromPoint(x, y) !== box) break;
        }
        return depth;
      };
      const middle = (inner.top + inner.bottom) / 2;
      const centre = (inner.left + inner.right) / 2;
      const right = box.scrollHeight > box.clientHeight ? probe((d) => [inner.right - 1 - d, middle]) : 0;
      const bottom = box.scrollWidth > box.clientWidth ? probe((d) => [centre, inner.bottom - 1 - d]) : 0;
      barsOf.set(box, [right === 40 ? 0 : right, bottom === 40 ? 0 : bottom]);
    }
    return barsOf.get(box);
  };
  const visible = (element) => {
    if (!element.getClientRects().length) return false;
    for (let node = element; node; node = node.parentElement) {
      const style = getComputedStyle(node);
      if (style.visibility === 'hidden' || style.opacity === '0') return false;
    }
    return true;
  };
  const things = document.querySelectorAll('main button, main input:not([type="file"]), main a, [role="option"], ' +
    '.line, #status, #help, #app-words, #table-result, caption, .coefficients td, .sum, #guide-view h2, label');
  for (const element of things) {
    if (!visible(element)) continue;
    // (Of text that runs over lines, its first line.)
    const box = getComputedStyle(element).display === 'inline' ? element.getClientRects()[0] : element.getBoundingClientRect();
    const x = (box.left + box.right) / 2;
    const y = (box.top + box.bottom) / 2;
    const part = seen(element);
    if (x < part.left || x > part.right || y < part.top || y > part.bottom) continue;  // not in view
    const top = document.elementFromPoint(x, y);
    if (top !== element && !element.contains(top) && !(top?.tagName === 'LABEL' && top.control === element)) {
      faults.push(`${name(element)} lies under ${top ? name(top) : 'nothing'}`);
    }
  }
  if (document.documentElement.scrollWidth > window.innerWidth) {
    faults.push(`the page pans sideways: ${document.documentElement.scrollWidth} > ${window.innerWidth}`);
  }
  // A row of the table whole in view, at 1024 px and wider.
  if (window.innerWidth >= 1024 && document.body.dataset.view === 'table' && document.body.dataset.layout !== 'guide') {
    const row = [...document.querySelectorAll('#table-box tbody tr')].find((line) => {
      const parts = [line.querySelector('th'), ...line.querySelectorAll('input')];
      return parts.every((part) => {
        const box = part.getBoundingClientRect();
        const shown = seen(part);
        return box.width > 0 && shown.left <= box.left + 1 && shown.right >= box.right - 1 &&
          shown.top <= box.top + 1 && shown.bottom >= box.bottom - 1;
      });
    });
    if (!row) faults.push('no row of the table stands whole in view');
  }
  // The chosen term and its marked cells, in view together.
  const chosen = document.querySelector('[role="option"][aria-selected="true"]');
  if (chosen) {
    for (const part of [chosen, ...document.querySelectorAll('.coefficients td.in')]) {
      const box = part.getBoundingClientRect();
      const shown = seen(part, false);
      if (shown.left > box.left + 1 || shown.right < box.right - 1 || shown.top > box.top + 1 || shown.bottom < box.bottom - 1) {
        faults.push(`${name(part)} of the chosen term is not whole in view: ${JSON.stringify([box.top, box.bottom, shown.top, shown.bottom, box.left, box.right, shown.left, shown.right])}`);
      }
    }
  }
  return faults;
}

// The page in each size, once the frames after the change are drawn;
// SKIPPED gets the sizes the engine's window cannot show.
async function checkSizes(driver, what, skipped) {
  const all = [];
  for (const [width, height] of Sizes) {
    if (!(await driver.resize(width, height))) {
      skipped.add(`${width} x ${height}`);
      continue;
    }
    // (A chosen term is brought back into view a frame after the screen changes.)
    await driver.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() =>
      requestAnimationFrame(done)))));
    const faults = await driver.evaluate(layoutFaults);
    all.push(...faults.map((fault) => `${what} at ${width} x ${height}: ${fault}`));
  }
  return all;
}

// A control pressed as a user does: behind Další… on a narrow screen,
// the menu opened first.
async function press(driver, id) {
  const inMenu = await driver.evaluate((name) => document.getElementById(name).getClientRects().length === 0 &&
    document.getElementById('more-toggle').getClientRects().length > 0, id);
  if (inMenu) await driver.click('#more-toggle');
  await driver.click(`#${id}`);
}

// A term chosen by its click (a tap on it is steps_cases' to test).
async function chooseTerm(driver, index) {
  await driver.evaluate((at) => document.getElementById(`term-${at}`).click(), index);
  await driver.waitFor((at) => document.getElementById(`term-${at}`)?.getAttribute('aria-selected') === 'true', index);
}

// Each state the matrix sees, reached as a user does.
const States = {
  async 'the console after a run'(driver, setting) {
    await driver.open(setting.url);
    await waitForRead(driver, 1);
    await press(driver, 'example');
    await waitUntilEnded(driver);
  },
  async 'Postup výpočtu with a term chosen'(driver, setting) {
    await States['the console after a run'](driver, setting);
    await driver.waitFor(() => document.querySelectorAll('[role="option"]').length === 20);
    await driver.click('#steps-toggle');
    await chooseTerm(driver, 11);
  },
  async 'the table computed'(driver, setting) {
    await openTable(driver, setting);
    await pasteInto(driver, 0, `${Full.join('\n')}\n`);
    await driver.click('#compute');
    await waitUntilEnded(driver);
    await driver.waitFor(() => !document.getElementById('table-result').hidden);
  },
  async 'the table with Postup výpočtu and the share link'(driver, setting) {
    await States['the table computed'](driver, setting);
    await driver.waitFor(() => document.querySelectorAll('[role="option"]').length === 20);
    await driver.click('#share-link');
    await driver.waitFor(() => !document.getElementById('link-box').hidden);
    await driver.click('#steps-toggle');
    await chooseTerm(driver, 4);
  },
  async "a typo's mend"(driver, setting) {
    await driver.open(setting.url);
    await waitForRead(driver, 1);
    await driver.typeLine('#line', 'x'.repeat(60));
    await waitUntilEnded(driver);
    await driver.click('#fix');
    await waitForRead(driver, 1);
  },
  async 'the menu'(driver, setting) {
    await driver.open(setting.url);
    await waitForRead(driver, 1);
    await driver.click('#more-toggle');
    await driver.waitFor(() => document.getElementById('more-toggle').getAttribute('aria-expanded') === 'true');
  },
};

async function withSize(driver, check) {
  const [width, height] = await driver.evaluate(() => [window.innerWidth, window.innerHeight]);
  try {
    return await check();
  } finally {
    await driver.resize(width, height);
  }
}

export const LayoutCases = [
  ...Object.entries(States).map(([what, reach]) => ({
    name: `one layout: ${what}, at four sizes: nothing under anything, no sideways pan`,
    async run(driver, setting) {
      return withSize(driver, async () => {
        // Reached on a phone's screen, where Další… is (at wider ones its
        // menu's controls stand in the row), or as narrow as the window goes.
        // (As low a one, where the window cannot be as narrow: Další… is there too.)
        if (!(await driver.resize(...Sizes[0]))) await driver.resize(768, 480);
        await reach(driver, setting);
        const skipped = new Set();
        const faults = await checkSizes(driver, what, skipped);
        assert.deepEqual(faults, []);
        assert.ok(skipped.size < Sizes.length, 'no size shown at all');
        return skipped.size ? `not shown by this engine's window: ${[...skipped].join(', ')}` : 'every size';
      });
    },
  })),
  {
    name: "one layout: the app's notice, at four sizes, which moves neither the field nor a button",
    engines: ['chromium', 'firefox'],
    async run(driver, setting) {
      const gone = join(setting.scratch, 'gone');
      cpSync(setting.app.folder, gone, { recursive: true });
      setting.app.serve(gone);
      await withSize(driver, async () => {
        const faults = [];
        for (const [width, height] of Sizes) {
          await driver.resize(width, height);
          await driver.open(`${setting.app.url}index.html`);
          await waitForRead(driver, 1);
          const place = () => driver.evaluate(() => Object.fromEntries(['line', 'send', 'table-toggle', 'more-toggle', 'save']
            .map((id) => [id, document.getElementById(id)]).filter(([, control]) => control.getClientRects().length)
            .map(([id, control]) => [id, Math.round(control.getBoundingClientRect().top)])));
          const before = await place();
          // The address no longer serves the app: the note comes.
          rmSync(join(gone, 'sw.js'), { force: true });
          await driver.open(`${setting.app.url}index.html`);
          await waitForRead(driver, 1);
          await driver.waitFor(() => !document.getElementById('app-note').hidden);
          await driver.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
          const noted = await place();
          if (JSON.stringify(noted) !== JSON.stringify(before)) {
            faults.push(`at ${width} x ${height} the note moved the controls: ${JSON.stringify(before)} to ${JSON.stringify(noted)}`);
          }
          faults.push(...(await driver.evaluate(layoutFaults)).map((fault) => `the notice at ${width} x ${height}: ${fault}`));
          cpSync(join(setting.app.folder, 'sw.js'), join(gone, 'sw.js'));
        }
        assert.deepEqual(faults, []);
      });
    },
  },
];
