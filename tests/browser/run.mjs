// The browser page's tests: each case of cases.mjs is a test of its own
// in each engine that runs it (ctest's Browser.ENGINE.CASE), reported by
// node's own test runner. The cases of an engine share one browser and
// one host process that drives it, which ctest's fixture starts and stops
// (Browser.ENGINE.start and .stop): a case's test asks the host to run it
// and reports what the host found, so that a case costs no browser's
// start, nor the driver's loading.
//   node run.mjs list
//       a line per case and engine, ENGINE CASE, CASE being the case's
//       name as a word, for the build's list of tests, and then the word
//       measures for a case that measures
//   node run.mjs start ENGINE STATE PAGE APP NATIVE_PROGRAM EXAMPLE BROWSER [MINIBROWSER XVFB_RUN]
//       starts the host of ENGINE's browser, whose state stands in the
//       folder STATE, and returns once it is up; the cases run against
//       the page that make web built (PAGE), opened from file://, and
//       its app (the folder APP), served on the loopback
//   node run.mjs stop STATE
//       ends the host, and the browser with it
//   node run.mjs case STATE CASE
//       runs one case in the host of STATE, as a test of node:test
// ENGINE is chromium, firefox or webkit, and BROWSER its program as the
// build found it: chromium, firefox, or for webkit WebKitWebDriver, with
// WebKitGTK's MiniBrowser and xvfb-run. A start and each case exit 77,
// saying why, when the npm packages are not installed here.
//
// After each case, nothing may have left the page: the engine's own list
// of the page's requests holds the page alone (where the driver can tell),
// and the proxy that stands for the rest of the world was asked nothing.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, openSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, connect } from 'node:net';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [command, ...rest] = process.argv.slice(2);
const PackagesMissing = 'the npm packages are not installed (cd tests/browser && npm ci)';
const skip = (why) => {
  console.log(`skipped: ${why}`);
  process.exit(77);
};
const stateFile = (state) => join(state, 'state.json');
const Engines = ['chromium', 'firefox', 'webkit'];

// A case's name as one word: what ctest calls it.
const slug = (name) =>
  name
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-|-$/g, '')
    .slice(0, 60)
    .replace(/-$/, '');

const commands = { list, start, host, stop, case: runCase };
if (!commands[command]) {
  console.error('usage: see the head of run.mjs');
  process.exit(2);
}
await commands[command](...rest);

async function list() {
  const { Cases } = await import('./cases.mjs');
  const seen = new Set();
  for (const testCase of Cases) {
    const word = slug(testCase.name);
    if (seen.has(word)) throw new Error(`two cases are called ${word}`);
    seen.add(word);
    for (const engine of testCase.engines ?? Engines) console.log(`${engine} ${word}${testCase.measures ? ' measures' : ''}`);
  }
}

async function start(engine, state, ...settings) {
  rmSync(state, { recursive: true, force: true });
  mkdirSync(state, { recursive: true });
  if (!existsSync(join(here, 'node_modules', 'puppeteer-core'))) {
    writeFileSync(join(state, 'skipped'), PackagesMissing);
    skip(PackagesMissing);
  }
  // The host runs on after this process, in a group of its own, holding
  // none of the test's streams (ctest waits for them to close); it says
  // "ready" once the browser is up, and nothing more on this pipe.
  const log = openSync(join(state, 'host.log'), 'w');
  const host = spawn(process.execPath, [fileURLToPath(import.meta.url), 'host', engine, state, ...settings], {
    detached: true,
    stdio: ['ignore', 'pipe', log],
  });
  const started = Date.now();
  const said = await new Promise((done) => {
    let text = '';
    host.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) done(text.trim());
    });
    host.on('exit', (code) => done(`the host ended (${code})`));
  });
  if (said !== 'ready') {
    console.error(`${engine}: ${said}\n${readFileSync(join(state, 'host.log'), 'utf8')}`);
    process.exit(1);
  }
  host.stdout.destroy();
  host.unref();
  console.log(`${engine}: started in ${Date.now() - started} ms`);
}

async function host(engine, state, pagePath, appFolder, nativeProgram, example, browser, miniBrowser, xvfbRun) {
  const { launchEngine } = await import('./drivers.mjs');
  const { Cases } = await import('./cases.mjs');
  const { ServedUrl, startProxy } = await import('./proxy.mjs');
  const asked = [];
  const proxy = await startProxy(readFileSync(pagePath), (request) => asked.push(request), appFolder);
  const launched = await launchEngine(engine, proxy.address, { browser, miniBrowser, xvfbRun });
  const url = pathToFileURL(resolve(pagePath)).href;
  const setting = {
    engine,
    url,
    servedUrl: ServedUrl,
    app: { ...proxy.app, folder: resolve(appFolder) },
    example: resolve(example),
    // The page's own module, from which a case builds another version, and the page's bundler.
    module: process.env.ROVNICE_WEB_MODULE ? resolve(process.env.ROVNICE_WEB_MODULE) : null,
    esbuild: process.env.ROVNICE_ESBUILD ?? null,
    axe: createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
    native(bytes) {
      const run = spawnSync(nativeProgram, [], { input: bytes });
      return { stdout: run.stdout, stderr: run.stderr, status: run.status };
    },
  };

  // One case, in a page of its own and a scratch folder of its own.
  const run = async (word) => {
    const testCase = Cases.find((candidate) => slug(candidate.name) === word);
    if (!testCase) throw new Error(`no case ${word}`);
    const scratch = join(state, 'scratch', word);
    rmSync(scratch, { recursive: true, force: true });
    mkdirSync(scratch, { recursive: true });
    asked.length = 0;
    const driver = await launched.newDriver();
    try {
      const note = (await testCase.run(driver, { ...setting, scratch })) ?? '';
      const requests = driver.requests();
      if (requests) {
        // (A link's fragment is the page's own: a browser sends none. Firefox
        // draws a list's bullets in a font of its own, from a data: address,
        // which is no traffic either.)
        const others = requests.filter((request) => request.split('#')[0] !== url && request !== ServedUrl &&
          !request.startsWith(proxy.app.url) && !request.startsWith('data:font/'));
        if (others.length) throw new Error(`the page asked for ${others.join(', ')}`);
      }
      const fetched = await driver.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name));
      const beyond = fetched.filter((name) => !name.startsWith(proxy.app.url));
      if (beyond.length) throw new Error(`the page fetched ${beyond.join(', ')}`);
      if (asked.length) throw new Error(`the proxy was asked for ${asked.join(', ')}`);
      return { name: testCase.name, note };
    } finally {
      proxy.app.serve(appFolder);
      proxy.app.down(false);
      await driver.close().catch(() => {});
      rmSync(scratch, { recursive: true, force: true });
    }
  };

  // A case's test asks over the loopback for one case at a time: a line
  // with its word, answered by a line of JSON.
  const server = createServer((socket) => {
    let text = '';
    socket.on('data', async (chunk) => {
      text += chunk;
      if (!text.includes('\n')) return;
      const word = text.trim();
      let answer;
      try {
        answer = { ok: true, ...(await run(word)) };
      } catch (failure) {
        answer = { ok: false, name: word, failure: String(failure.stack ?? failure) };
      }
      socket.end(`${JSON.stringify(answer)}\n`);
    });
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const end = async () => {
    rmSync(stateFile(state), { force: true });
    server.close();
    await launched.close().catch(() => {});
    await proxy.close();
    process.exit(0);
  };
  process.on('SIGTERM', end);
  // A host whose stop never came (make test stopped by hand) does not
  // outlive an hour, nor its build tree.
  setTimeout(end, 3600 * 1000);
  setInterval(() => existsSync(state) || end(), 10000);
  writeFileSync(stateFile(state), JSON.stringify({ engine, pid: process.pid, port: server.address().port }));
  console.log('ready');
}

async function stop(state) {
  if (existsSync(stateFile(state))) {
    const { pid } = JSON.parse(readFileSync(stateFile(state), 'utf8'));
    process.kill(pid, 'SIGTERM');
    // The host takes its browser down, then its state, and ends.
    while (existsSync(stateFile(state))) await new Promise((done) => setTimeout(done, 20));
  }
  rmSync(state, { recursive: true, force: true });
}

async function runCase(state, word) {
  if (!existsSync(stateFile(state))) {
    if (existsSync(join(state, 'skipped'))) skip(readFileSync(join(state, 'skipped'), 'utf8'));
    console.error(`no browser runs for ${state}: its Browser.ENGINE.start did not run, or failed`);
    process.exit(1);
  }
  const { engine, port } = JSON.parse(readFileSync(stateFile(state), 'utf8'));
  const { test } = await import('node:test');
  const answer = await new Promise((done, fail) => {
    let text = '';
    const socket = connect(port, '127.0.0.1', () => socket.write(`${word}\n`));
    socket.on('data', (chunk) => {
      text += chunk;
    });
    socket.on('end', () => done(JSON.parse(text)));
    socket.on('error', fail);
  });
  test(`${engine}: ${answer.name}`, (t) => {
    if (answer.note) t.diagnostic(answer.note);
    if (!answer.ok) throw new Error(`in the ${engine} host:\n${answer.failure}`);
  });
}
