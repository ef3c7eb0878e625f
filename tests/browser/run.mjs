// Runs every case of cases.mjs in one engine, against the page that make
// web built, opened from file://:
//   node run.mjs ENGINE PAGE NATIVE_PROGRAM EXAMPLE BROWSER [MINIBROWSER XVFB_RUN]
// ENGINE is chromium, firefox or webkit, and BROWSER its program as the
// build found it: chromium, firefox, or for webkit WebKitWebDriver, with
// WebKitGTK's MiniBrowser and xvfb-run. ROVNICE_CASES, a regular
// expression, runs only the cases whose names it finds. Exits 0 when
// every case passed, 1 when one failed, and 77 (with the reason) when the
// npm packages are not installed here.
//
// After each case, nothing may have left the page: the engine's own list
// of the page's requests holds the page alone (where the driver can tell),
// and the proxy that stands for the rest of the world was asked nothing.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [engine, pagePath, nativeProgram, example, browser, miniBrowser, xvfbRun] = process.argv.slice(2);
const skip = (why) => {
  console.log(`skipped: ${why}`);
  process.exit(77);
};
if (!existsSync(join(here, 'node_modules', 'puppeteer-core'))) skip('the npm packages are not installed (cd tests/browser && npm ci)');

const { Engines } = await import('./drivers.mjs');
const { Cases } = await import('./cases.mjs');
const { ServedUrl, startProxy } = await import('./proxy.mjs');
if (!Engines[engine]) {
  console.error(`run.mjs: no engine ${engine}`);
  process.exit(2);
}

const url = pathToFileURL(resolve(pagePath)).href;
const scratch = mkdtempSync(join(tmpdir(), `rovnice-browser-${engine}-`));
const setting = {
  engine,
  url,
  servedUrl: ServedUrl,
  example: resolve(example),
  scratch,
  axe: createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
  native(bytes) {
    const run = spawnSync(nativeProgram, [], { input: bytes });
    return { stdout: run.stdout, stderr: run.stderr, status: run.status };
  },
};

const proxy = await startProxy(readFileSync(pagePath));
const started = Date.now();
const driver = await Engines[engine](proxy.address, { browser, miniBrowser, xvfbRun });
console.log(`${engine}: started in ${Date.now() - started} ms, the proxy at ${proxy.address}`);
let failed = 0;
try {
  for (const testCase of Cases) {
    if (testCase.engines && !testCase.engines.includes(engine)) continue;
    if (process.env.ROVNICE_CASES && !new RegExp(process.env.ROVNICE_CASES).test(testCase.name)) continue;
    const start = Date.now();
    let note = '';
    try {
      note = (await testCase.run(driver, setting)) ?? '';
      const requests = driver.requests();
      if (requests) {
        const others = requests.filter((asked) => asked !== url && asked !== ServedUrl);
        requests.length = 0;
        if (others.length) throw new Error(`the page asked for ${others.join(', ')}`);
      }
      const fetched = await driver.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name));
      if (fetched.length) throw new Error(`the page fetched ${fetched.join(', ')}`);
      if (proxy.asked.length) throw new Error(`the proxy was asked for ${proxy.asked.splice(0).join(', ')}`);
      console.log(`ok      ${engine}: ${testCase.name} (${Date.now() - start} ms)${note ? `; ${note}` : ''}`);
    } catch (failure) {
      failed += 1;
      console.log(`FAILED  ${engine}: ${testCase.name} (${Date.now() - start} ms)\n${failure.stack ?? failure}`);
    }
  }
} finally {
  await driver.close();
  await proxy.close();
  rmSync(scratch, { recursive: true, force: true });
}
console.log(failed ? `${engine}: ${failed} failed` : `${engine}: every case passed`);
process.exit(failed ? 1 : 0);
