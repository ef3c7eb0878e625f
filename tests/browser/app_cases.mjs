// The installable app, its folder served on the loopback as a school's
// web server would serve it: installable, offline after one visit, a new
// version taking over at the next load with one cache left, and nothing
// asked of any other address (run.mjs checks that after every case).
import assert from 'node:assert/strict';
import { cpSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { expectRun, waitForRead } from './support.mjs';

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

export const AppCases = [
  {
    name: 'the app: installable, its manifest whole, offline after one visit, a new version at the next load',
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

      // A new version on the server: the load that fetches its worker
      // still shows the old one, the next shows the new, whole, and only
      // its cache is left.
      const next = join(setting.scratch, 'next');
      cpSync(setting.app.folder, next, { recursive: true });
      const page = join(next, 'index.html');
      writeFileSync(page, readFileSync(page, 'utf8').replace(/rovnice \d+\.\d+\.\d+</, 'rovnice 9.9.9<'));
      const worker = join(next, 'sw.js');
      writeFileSync(worker, readFileSync(worker, 'utf8').replace(/const Version = '[^']+'/, "const Version = '9.9.9-next'"));
      setting.app.serve(next);
      setting.app.down(false);
      await driver.open(`${setting.app.url}index.html`);
      await waitForRead(driver, 1);
      // The new worker caches its files, deletes the other caches, then
      // is active: each step an event of the worker's.
      await driver.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await new Promise((resolve) => {
          const check = async () => {
            const names = await caches.keys();
            if (names.length === 1 && names[0] === 'rovnice-9.9.9-next' && registration.active?.state === 'activated') {
              resolve();
            }
          };
          const watch = (worker) => worker?.addEventListener('statechange', check);
          registration.addEventListener('updatefound', () => watch(registration.installing));
          watch(registration.installing);
          watch(registration.waiting);
          watch(registration.active);
          check();
        });
      });
      setting.app.down(true);
      await driver.open(`${setting.app.url}index.html`);
      await waitForRead(driver, 1);
      assert.equal(await driver.evaluate(() => document.querySelector('.version').textContent), 'rovnice 9.9.9');
      assert.deepEqual(await driver.evaluate(() => caches.keys()), ['rovnice-9.9.9-next']);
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
];
