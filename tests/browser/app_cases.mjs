// The installable app, its folder served on the loopback as a school's
// web server would serve it: installable, offline after one visit, at any
// of its addresses; updated as the guides say, a new version unpacked
// over the old in the same folder, said once it is ready and taken at the
// next load or at the student's word; an address no longer served said;
// its guide and example offline; on a Home Screen, files to the share
// sheet. Nothing is asked of any other address (run.mjs checks that
// after every case).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, readFileSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { bytesOf, expectRun, typeLine, waitForRead } from './support.mjs';
import { Full, cellValues, pasteInto } from './table_cases.mjs';

const here = dirname(fileURLToPath(import.meta.url));

// The app's page, with no worker or cache left from an earlier case.
async function openApp(driver, setting) {
  await driver.open(`${setting.app.url}index.html`);
  await waitForRead(driver, 1);
  await driver.evaluate(async () => {
    for (const registration of await navigator.serviceWorker.getRegistrations()) await registration.unregister();
    for (const name of await caches.keys()) await caches.delete(name);
  });
  await driver.open(`${setting.app.url}index.html`);
  await waitForRead(driver, 1);
}

// The worker is active, holds its cache, and controls the page once it
// has been loaded again.
async function installed(driver, setting) {
  await driver.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await driver.open(`${setting.app.url}index.html`);
  await waitForRead(driver, 1);
  return driver.evaluate(async () => ({
    controlled: navigator.serviceWorker.controller !== null,
    caches: await caches.keys(),
  }));
}

const cacheOf = (folder) => `rovnice-${/const Version = '([^']+)'/.exec(readFileSync(join(folder, 'sw.js'), 'utf8'))[1]}`;

// Runs the example in the page, offline or not: the native program's bytes.
async function runExample(driver, setting) {
  await driver.click('#example');
  await expectRun(driver, setting, readFileSync(setting.example), { echoes: [] });
}

// The release's web zip of the app in FOLDER, as VERSION: its one
// folder, rovnice, unpacked over what DEST holds (unzip -o), as a teacher
// puts a new version in place of the old. Returns the app's folder.
function unpackOver(folder, scratch, version, dest) {
  const staged = join(scratch, `zip-${version}`);
  rmSync(staged, { recursive: true, force: true });
  mkdirSync(staged, { recursive: true });
  cpSync(folder, join(staged, 'rovnice'), { recursive: true });
  const zipPath = join(scratch, `rovnice-${version}-web.zip`);
  execFileSync('zip', ['-q', '-r', zipPath, 'rovnice'], { cwd: staged });
  execFileSync('unzip', ['-o', '-q', zipPath, '-d', dest]);
  return join(dest, 'rovnice');
}

// The app of VERSION, made by the page's build from the page's own module.
function buildApp(setting, version) {
  const out = join(setting.scratch, `app-${version}`);
  const example = join(here, '..', '..', 'doc', 'soustava.txt');
  execFileSync(process.execPath, [join(here, '..', '..', 'web', 'build', 'build.mjs'), setting.esbuild, setting.module,
    example, version, join(out, 'page.html'), join(out, 'app')], { stdio: 'ignore' });
  return join(out, 'app');
}

// Waits until the worker of VERSION (its cache's name) is active and its
// cache the only one: each step an event of the worker's.
const workerActive = (driver, cache) =>
  driver.evaluate(async (name) => {
    const registration = await navigator.serviceWorker.getRegistration();
    await new Promise((resolve) => {
      const check = async () => {
        const names = await caches.keys();
        if (names.length === 1 && names[0] === name && registration.active?.state === 'activated') resolve();
      };
      const watch = (worker) => worker?.addEventListener('statechange', check);
      registration.addEventListener('updatefound', () => watch(registration.installing));
      watch(registration.installing);
      watch(registration.waiting);
      watch(registration.active);
      check();
    });
  }, cache);

const versionShown = (driver) =>
  driver.evaluate(() => /rovnice (\S+)/.exec(document.querySelector('.version').textContent)[1]);
const appNote = (driver) =>
  driver.evaluate(() => (document.getElementById('app-note').hidden ? null : document.getElementById('app-words').textContent));

export const AppCases = [
  {
    name: 'the app: installable, its manifest whole, offline after one visit',
    engines: ['chromium'],
    async run(driver, setting) {
      await openApp(driver, setting);
      const state = await installed(driver, setting);
      assert.deepEqual(state, { controlled: true, caches: [cacheOf(setting.app.folder)] });
      const session = await driver.page.createCDPSession();
      const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      const manifest = JSON.parse(readFileSync(join(setting.app.folder, 'manifest.webmanifest'), 'utf8'));
      assert.deepEqual(
        { ...manifest, icons: manifest.icons.map((icon) => `${icon.src} ${icon.sizes} ${icon.purpose}`) },
        { name: 'rovnice: deset rovnic o deseti neznámých', short_name: 'rovnice', lang: 'cs',
          start_url: './index.html', scope: './', display: 'standalone', theme_color: '#1e5aa8',
          background_color: '#ffffff',
          icons: ['icon-192.png 192x192 any', 'icon-512.png 512x512 any', 'icon-512.png 512x512 maskable'] });
      const touchIcon = readFileSync(join(setting.app.folder, 'apple-touch-icon.png'));
      assert.deepEqual([touchIcon.readUInt32BE(16), touchIcon.readUInt32BE(20)], [180, 180], 'a 180 px touch icon');

      // The network off: the app loads and runs all the same.
      setting.app.down(true);
      await driver.open(`${setting.app.url}index.html`);
      await waitForRead(driver, 1);
      await runExample(driver, setting);

    },
  },
  {
    name: 'the app offline after one visit, in this engine too',
    engines: ['firefox', 'webkit'],
    async run(driver, setting) {
      await openApp(driver, setting);
      const state = await installed(driver, setting);
      assert.deepEqual(state, { controlled: true, caches: [cacheOf(setting.app.folder)] });
      setting.app.down(true);
      await driver.open(`${setting.app.url}index.html`);
      await waitForRead(driver, 1);
      await runExample(driver, setting);
    },
  },
  {
    name: "the app updated as the guides say: the next version's zip unpacked over the old, in the same folder",
    engines: ['chromium'],
    async run(driver, setting) {
      const served = join(setting.scratch, 'server');
      const older = unpackOver(setting.app.folder, setting.scratch, 'A', served);
      setting.app.serve(older);
      await openApp(driver, setting);
      assert.deepEqual(await installed(driver, setting), { controlled: true, caches: [cacheOf(older)] });
      setting.app.down(true);
      await driver.open(`${setting.app.url}index.html`);
      await waitForRead(driver, 1);
      await runExample(driver, setting);
      const first = await versionShown(driver);
      // Version B over A, under the same name: the app at its next load
      // while online fetches it, says so, and goes on as it was.
      const next = buildApp(setting, '9.9.9');
      unpackOver(next, setting.scratch, 'B', served);
      setting.app.down(false);
      await driver.open(`${setting.app.url}index.html`);
      await waitForRead(driver, 1);
      await driver.evaluate(() => {
        window.notReloaded = true;
      });
      await typeLine(driver, '5');
      await driver.waitFor(() => !document.getElementById('app-note').hidden);
      assert.equal(await appNote(driver), 'Je připravena nová verze 9.9.9: použije se při příštím otevření.');
      assert.deepEqual(await driver.evaluate(() => [window.notReloaded, document.activeElement.id,
        document.getElementById('switch').textContent]), [true, 'line', 'Použít hned']);
      assert.equal(await versionShown(driver), first);
      // The student's word: the new version, the typed line kept, and the
      // number typed and not yet sent too.
      await driver.type('#line', '42');
      await driver.click('#switch');
      await driver.waitFor(() => window.notReloaded === undefined && document.body.dataset.state === 'waiting');
      assert.equal(await versionShown(driver), '9.9.9');
      assert.deepEqual(await driver.evaluate(() => [...document.querySelectorAll('#transcript .echo')]
        .map((line) => line.textContent)), ['5']);
      assert.equal(await driver.evaluate(() => document.getElementById('line').value), '42');
      await workerActive(driver, cacheOf(older));
      setting.app.down(true);
      await driver.open(`${setting.app.url}index.html`);
      await waitForRead(driver, 1);
      assert.equal(await versionShown(driver), '9.9.9');
      assert.deepEqual(await driver.evaluate(() => caches.keys()), [cacheOf(older)]);
    },
  },
  {
    name: 'the app at any of its addresses offline: with a query, a fragment, its folder alone',
    engines: ['chromium', 'firefox'],
    async run(driver, setting) {
      await openApp(driver, setting);
      await installed(driver, setting);
      setting.app.down(true);
      for (const address of ['?x=1', '#vstup', '', 'index.html?from=school']) {
        await driver.open(`${setting.app.url}${address}`);
        await waitForRead(driver, 1);
      }
      await runExample(driver, setting);
    },
  },
  {
    name: 'the app on a server: a system\'s link made in its table opens offline too and fills the table',
    engines: ['chromium', 'firefox'],
    async run(driver, setting) {
      await openApp(driver, setting);
      await installed(driver, setting);
      await driver.click('#table-toggle');
      await driver.waitFor(() => document.activeElement?.id === 'cell-0');
      await pasteInto(driver, 0, `${Full.join('\n')}\n`);
      await driver.click('#share-link');
      await driver.waitFor(() => !document.getElementById('link-box').hidden);
      const link = await driver.evaluate(() => document.getElementById('link').value);
      assert.equal(link, `${setting.app.url}index.html#soustava=${Full.join(',')}`);
      setting.app.down(true);
      await driver.open('about:blank');
      await driver.open(link);
      await driver.waitFor(() => document.body.dataset.view === 'table' && location.hash === '');
      assert.deepEqual(await cellValues(driver), Full);
    },
  },
  {
    name: 'an address that no longer serves the app: said at a load while online, and the app runs on offline',
    engines: ['chromium'],
    async run(driver, setting) {
      const gone = join(setting.scratch, 'gone');
      cpSync(setting.app.folder, gone, { recursive: true });
      setting.app.serve(gone);
      await openApp(driver, setting);
      await installed(driver, setting);
      rmSync(join(gone, 'sw.js'));
      await driver.open(`${setting.app.url}index.html`);
      await waitForRead(driver, 1);
      await driver.waitFor(() => !document.getElementById('app-note').hidden);
      assert.match(await appNote(driver), /^Tato adresa už aplikaci nenabízí/);
      setting.app.down(true);
      await driver.open(`${setting.app.url}index.html`);
      await waitForRead(driver, 1);
      await runExample(driver, setting);
    },
  },
  {
    name: "the app's guide offline, in the reader's language, and the example beside it as the native program reads it",
    engines: ['chromium', 'firefox'],
    async run(driver, setting) {
      await openApp(driver, setting);
      await installed(driver, setting);
      setting.app.down(true);
      await driver.open(`${setting.app.url}index.html`);
      await waitForRead(driver, 1);
      assert.deepEqual(await driver.evaluate(() => [document.getElementById('guide').textContent,
        document.getElementById('guide').getAttribute('href')]), ['Návod', 'navod.html']);
      await driver.open(`${setting.app.url}navod.html`);
      const guide = await driver.evaluate(() => ({
        lang: document.documentElement.lang,
        title: document.querySelector('h1').textContent,
        chapters: [...document.querySelectorAll('h2')].map((heading) => heading.textContent),
        contents: [...document.querySelectorAll('nav[aria-label] a')].map((link) => link.getAttribute('href')),
        links: [...document.querySelectorAll('a')].map((link) => link.getAttribute('href')),
        // Each contents' link names a chapter of the page.
        targets: [...document.querySelectorAll('nav[aria-label] a')].every((link) =>
          document.getElementById(link.getAttribute('href').slice(1))?.tagName === 'H2'),
        small: [...document.querySelectorAll('a')].filter((link) => {
          const box = link.getBoundingClientRect();
          return box.width < 24 || box.height < 24;
        }).length,
      }));
      // The guide's text, as its headings: the title and the eight chapters.
      const text = readFileSync(join(here, '..', '..', 'doc', 'NAVOD.txt'), 'utf8').split('\n');
      assert.equal(guide.lang, 'cs');
      assert.equal(guide.title, text[0]);
      assert.deepEqual(guide.chapters, text.filter((line, i) => /^-+$/.test(text[i + 1] ?? '')));
      assert.equal(guide.contents.length, 8);
      assert.ok(guide.targets);
      assert.equal(guide.small, 0, 'every link a target of at least 24 x 24 px');
      assert.ok(guide.links.includes('index.html') && guide.links.includes('soustava.txt'));
      // The example file as the app serves it, offline, opened in the app.
      await driver.open(`${setting.app.url}index.html`);
      await waitForRead(driver, 1);
      assert.equal(await driver.evaluate(async () => (await fetch('soustava.txt')).text()),
        readFileSync(setting.example, 'latin1'));
      await driver.upload('#file', join(setting.app.folder, 'soustava.txt'));
      await expectRun(driver, setting, readFileSync(setting.example), { echoes: [] });
    },
  },
  {
    name: 'an app on a Home Screen: Save the output and the input go to the share sheet, and Tisk is a button',
    engines: ['chromium', 'webkit'],
    async run(driver, setting) {
      await driver.open(`${setting.app.url}index.html`);
      await waitForRead(driver, 1);
      // The page made to see a Home Screen's display and a share sheet,
      // which keeps what it is given.
      await driver.evaluate(() => {
        const query = window.matchMedia.bind(window);
        window.matchMedia = (text) => (text.includes('standalone') ?
          { matches: true, addEventListener() {} } : query(text));
        navigator.canShare = (data) => Boolean(data.files?.length);
        navigator.share = async ({ files }) => {
          window.shared = await Promise.all(files.map(async (file) => ({ name: file.name,
            bytes: [...new Uint8Array(await file.arrayBuffer())] })));
        };
      });
      for (const line of ['3', '-4']) {
        await typeLine(driver, line);
        await driver.waitFor(() => document.getElementById('line').value === '');
      }
      await driver.click('#end');
      await driver.waitFor(() => document.body.dataset.state === 'ended');
      const expected = setting.native(bytesOf('3\n-4\n'));
      await driver.click('#save');
      await driver.waitFor(() => window.shared?.length === 1);
      const output = await driver.evaluate(() => window.shared[0]);
      assert.equal(output.name, 'vysledek.txt');
      assert.ok(Buffer.from(output.bytes).equals(expected.stdout), 'the output shared is the program\'s bytes');
      await driver.evaluate(() => {
        window.shared = null;
      });
      await driver.click('#save-input');
      await driver.waitFor(() => window.shared?.length === 1);
      assert.deepEqual(await driver.evaluate(() => window.shared[0]), { name: 'vstup.txt', bytes: [...bytesOf('3\n-4\n')] });
      assert.equal(await driver.evaluate(() => document.getElementById('print').getClientRects().length > 0), true,
        'Tisk shows');
    },
  },
];
