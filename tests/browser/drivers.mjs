// One way to drive each of the three engines, behind one small interface,
// so that every case is written once:
//   open(url), evaluate(fn, ...args), waitFor(fn, ...args), type(selector, text),
//   enter(), typeLine(selector, text) (the text, then Enter), control(key), tab(), chord(modifier, key),
//   press(key) (the arrows, Home, End, Escape, Backspace), click(selector), doubleClick(selector), upload(selector, path),
//   requests() (what the page fetched, where the driver can tell), resize(width, height) (the viewport), close()
// Chromium and Firefox are driven by puppeteer-core (CDP and WebDriver
// BiDi), WebKit (WebKitGTK's MiniBrowser, Safari's engine) by plain W3C
// WebDriver over HTTP to WebKitWebDriver, under a virtual display.
// Every engine sends all its traffic to the proxy that forwards nothing,
// with its own background services off, and prefers Czech.
//
// A browser is launched once (launchEngine, in the host process of
// run.mjs), and each case gets a page of its own in it (newDriver).
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const WaitLimit = 60000;  // a hang guard, far beyond any case's need under load

// launchEngine(ENGINE, PROXY, PROGRAMS): ENGINE's browser, sending its
// traffic to PROXY, run by the programs that the build found ({ browser,
// miniBrowser, xvfbRun }): { newDriver(), close() }. newDriver() gives a
// driver of a new page (of the one session, in WebKit), whose close()
// closes that page alone; close() ends the browser.
export async function launchEngine(engine, proxy, programs) {
  return { chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit }[engine](proxy, programs);
}

async function puppeteer() {
  return (await import('puppeteer-core')).default;
}

// A browser that puppeteer launched, as the host keeps it.
function hosted(browser, profile) {
  const browserPid = browser.process().pid;
  return {
    newDriver: async () => puppeteerDriver(browser, await browser.newPage(), browserPid),
    async close() {
      await browser.close();
      if (profile) rmSync(profile, { recursive: true, force: true });
    },
  };
}

// What a page shows of its state, for a wait that failed.
const pageState = (page) =>
  page.evaluate(() => JSON.stringify({ ...document.body.dataset, status: document.getElementById('status')?.textContent,
    focus: document.activeElement?.id })).catch((failure) => String(failure));

// The puppeteer side: the page, its requests, and the common operations.
// The page asks before it leaves typed lines behind (beforeunload); a
// case that opens it again says yes.
function puppeteerDriver(browser, page, browserPid) {
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('dialog', (dialog) => dialog.accept());
  return {
    page,
    browser,
    browserPid,
    async open(url) {
      await page.goto(url);
    },
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    async waitFor(fn, ...args) {
      try {
        await page.waitForFunction(fn, { timeout: WaitLimit, polling: 'mutation' }, ...args);
      } catch (failure) {
        throw new Error(`${failure.message}: ${fn}, the page standing at ${await pageState(page)}`);
      }
    },
    async type(selector, text) {
      await page.focus(selector);
      await page.keyboard.type(text);
    },
    enter: () => page.keyboard.press('Enter'),
    // The text and Enter, as one sequence of keys ('\r' is the Enter key),
    // into the field, focused first where it is not (in one call: each
    // call costs Firefox's BiDi tens of milliseconds).
    async typeLine(selector, text) {
      await page.evaluate((field) => document.activeElement === document.querySelector(field) ||
        document.querySelector(field).focus(), selector);
      await page.keyboard.type(`${text}\r`);
    },
    async control(key) {
      await page.keyboard.down('Control');
      await page.keyboard.press(`Key${key.toUpperCase()}`);
      await page.keyboard.up('Control');
    },
    tab: () => page.keyboard.press('Tab'),
    // KEY (Tab, Enter) with a modifier held (Shift, Control).
    async chord(modifier, key) {
      await page.keyboard.down(modifier);
      await page.keyboard.press(key);
      await page.keyboard.up(modifier);
    },
    press: (key) => page.keyboard.press(key),
    click: (selector) => page.click(selector),
    doubleClick: (selector) => page.click(selector, { count: 2 }),
    async upload(selector, path) {
      const input = await page.$(selector);
      await input.uploadFile(path);
    },
    requests: () => requests,
    // The page's viewport WIDTH x HEIGHT px; true once it is so.
    resize: (width, height) => page.setViewport({ width, height }).then(() => true),
    async close() {
      await page.close();
    },
  };
}

// Chromium calls its time, update and accounts services at start, the
// switches for background networking notwithstanding. Its time service is
// a feature, turned off; its update and accounts services are pointed at
// the discard port of the loopback, which also goes to the proxy, and
// with that it calls neither.
const ChromiumQuiet = [
  '--disable-background-networking',
  '--disable-component-update',
  '--component-updater=disable-background-downloads,url-source=http://127.0.0.1:9/',
  '--gaia-url=http://127.0.0.1:9/',
  '--lso-url=http://127.0.0.1:9/',
  '--disable-features=NetworkTimeServiceQuerying,OptimizationGuideModelDownloading,OptimizationHintsFetching,' +
    'OptimizationHints,MediaRouter,Translate,AutofillServerCommunication,InterestFeedContentSuggestions,' +
    'CertificateTransparencyComponentUpdater,PrivacySandboxSettings4,PrivacySandboxAdsAPIs,' +
    'DiceWebSigninInterception,AccountConsistency',
  '--disable-extensions',
  '--disable-sync',
  '--disable-default-apps',
  '--disable-domain-reliability',
  '--disable-client-side-phishing-detection',
  '--no-pings',
  '--no-first-run',
];

async function launchChromium(proxy, { browser: binary }) {
  const profile = mkdtempSync(join(tmpdir(), 'rovnice-chromium-'));
  // Czech first, as a Czech user's browser asks for it.
  mkdirSync(join(profile, 'Default'));
  writeFileSync(join(profile, 'Default', 'Preferences'), JSON.stringify({ intl: { accept_languages: 'cs' } }));
  const browser = await (await puppeteer()).launch({
    executablePath: binary,
    headless: true,
    userDataDir: profile,
    args: [
      ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),  // root's Chromium starts only so
      `--proxy-server=http://${proxy}`,
      '--proxy-bypass-list=<-loopback>',  // the loopback goes to the proxy too
      ...ChromiumQuiet,
      '--disable-gpu',
      '--disable-quic',
    ],
  });
  return hosted(browser, profile);
}

async function launchFirefox(proxy, { browser: binary }) {
  const [host, port] = proxy.split(':');
  const browser = await (await puppeteer()).launch({
    browser: 'firefox',
    executablePath: binary,
    headless: true,
    env: { ...process.env, MOZ_REMOTE_SETTINGS_DEVTOOLS: '1' },  // no remote settings calls
    extraPrefsFirefox: {
      // Remote settings from a data: address, which needs no network.
      'services.settings.server': 'data:,#remote-settings-dummy/v1',
      'intl.accept_languages': 'cs',
      'network.proxy.type': 1,
      'network.proxy.http': host,
      'network.proxy.http_port': Number(port),
      'network.proxy.ssl': host,
      'network.proxy.ssl_port': Number(port),
      'network.proxy.no_proxies_on': '',
      'network.proxy.allow_hijacking_localhost': true,
      'network.proxy.socks_remote_dns': true,
      // The pages must stand on their own: puppeteer's profile turns the
      // origin rule of file:// off, which would hide a page that fetched
      // a file beside it.
      'security.fileuri.strict_origin_policy': true,
    },
  });
  // Each case has a page of its own: the window that Firefox opens with
  // has no focus in headless mode, and there a key does not activate the
  // focused button.
  return hosted(browser, null);
}

// ---- W3C WebDriver over HTTP, for WebKitWebDriver ---------------------------

const ElementKey = 'element-6066-11e4-a52e-4f735466cecf';  // the W3C name of a reference to an element
const Keys = { enter: '\uE007', tab: '\uE004', control: '\uE009', shift: '\uE008', ArrowUp: '\uE013', ArrowDown: '\uE015',
  ArrowLeft: '\uE012', ArrowRight: '\uE014', Escape: '\uE00C', Backspace: '\uE003', Home: '\uE011', End: '\uE010' };

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

async function launchWebKit(proxy, { browser: webDriver, miniBrowser, xvfbRun }) {
  const port = await freePort();
  const driver = spawn(xvfbRun, ['-a', webDriver, `--port=${port}`], {
    stdio: ['ignore', 'ignore', 'pipe'],
    detached: true,  // its own process group, so that xvfb goes with it
    // Painting on the CPU: under Xvfb, WebKit's GPU painting runs on
    // Mesa's software GL, whose crash there once ended the browser
    // mid-case.
    env: { ...process.env, LANGUAGE: 'cs', LANG: 'C.UTF-8', WEBKIT_SKIA_ENABLE_CPU_RENDERING: '1' },
  });
  let stderr = '';
  driver.stderr.on('data', (chunk) => {
    stderr += chunk;
  });
  const base = `http://127.0.0.1:${port}`;
  const call = (method, path, body) => webDriverCall(base, method, path, body);
  // The driver listens once it is up; until then, connections are refused.
  for (let started = Date.now(); ; ) {
    try {
      await call('GET', '/status');
      break;
    } catch (failure) {
      if (driver.exitCode !== null) throw new Error(`WebKitWebDriver ended: ${stderr}`);
      if (Date.now() - started > WaitLimit) throw new Error(`WebKitWebDriver never answered: ${stderr}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
  const session = await call('POST', '/session', {
    capabilities: {
      alwaysMatch: {
        'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] },
        unhandledPromptBehavior: 'accept',  // the page asks before it leaves typed lines behind
        proxy: { proxyType: 'manual', httpProxy: proxy, sslProxy: proxy },
      },
    },
  });
  const id = session.sessionId;
  return {
    newDriver: async () => webDriverSession(base, id),
    async close() {
      try {
        await webDriverCall(base, 'DELETE', `/session/${id}`);
      } finally {
        try {
          process.kill(-driver.pid, 'SIGTERM');
        } catch {
          // already gone
        }
      }
    },
  };
}

// One call of W3C WebDriver to the driver at BASE.
async function webDriverCall(base, method, path, body) {
  const response = await fetch(`${base}${path}`, {
    method,
    headers: { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = await response.json();
  if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${JSON.stringify(answer.value)}`);
  return answer.value;
}

// The driver of the session ID of the WebKitWebDriver at BASE.
function webDriverSession(base, id) {
  const call = (method, path, body) => webDriverCall(base, method, path, body);
  const at = (path) => `/session/${id}${path}`;
  const find = async (selector) => (await call('POST', at('/element'), { using: 'css selector', value: selector }))[ElementKey];
  const script = (fn, args) => `return (${fn}).apply(null, arguments)`;
  const keys = (actions) => call('POST', at('/actions'), { actions: [{ type: 'key', id: 'keyboard', actions }] });
  return {
    async open(url) {
      await call('POST', at('/url'), { url });
    },
    evaluate: (fn, ...args) =>
      call('POST', at('/execute/async'), {
        script: `const done = arguments[arguments.length - 1];
                 Promise.resolve((${fn}).apply(null, Array.from(arguments).slice(0, -1))).then(done, (e) => done({ __failed: String(e) }));`,
        args,
      }).then((value) => {
        if (value && value.__failed) throw new Error(value.__failed);
        return value;
      }),
    async waitFor(fn, ...args) {
      for (let started = Date.now(); ; ) {
        if (await call('POST', at('/execute/sync'), { script: script(fn), args })) return;
        if (Date.now() - started > WaitLimit) throw new Error(`never true: ${fn}`);
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
    },
    async type(selector, text) {
      const element = await find(selector);
      // (WebKitWebDriver takes no empty text; typing nothing still focuses.)
      if (text === '') await call('POST', at(`/element/${element}/click`), {});
      else await call('POST', at(`/element/${element}/value`), { text });
    },
    enter: () => keys([{ type: 'keyDown', value: Keys.enter }, { type: 'keyUp', value: Keys.enter }]),
    async typeLine(selector, text) {
      await this.type(selector, text);
      await this.enter();
    },
    control: (key) =>
      keys([
        { type: 'keyDown', value: Keys.control },
        { type: 'keyDown', value: key },
        { type: 'keyUp', value: key },
        { type: 'keyUp', value: Keys.control },
      ]),
    tab: () => keys([{ type: 'keyDown', value: Keys.tab }, { type: 'keyUp', value: Keys.tab }]),
    chord: (modifier, key) => keys([
      { type: 'keyDown', value: Keys[modifier.toLowerCase()] },
      { type: 'keyDown', value: Keys[key.toLowerCase()] },
      { type: 'keyUp', value: Keys[key.toLowerCase()] },
      { type: 'keyUp', value: Keys[modifier.toLowerCase()] },
    ]),
    press: (key) => keys([{ type: 'keyDown', value: Keys[key] }, { type: 'keyUp', value: Keys[key] }]),
    async click(selector) {
      await call('POST', at(`/element/${await find(selector)}/click`), {});
    },
    async doubleClick(selector) {
      // In view and still, first: a scroll that the driver makes as the
      // pointer moves would take the clicks elsewhere.
      await call('POST', at('/execute/async'), {
        script: `const done = arguments[1]; document.querySelector(arguments[0]).scrollIntoView({ block: 'nearest' });
                 requestAnimationFrame(() => requestAnimationFrame(() => done(true)));`,
        args: [selector],
      });
      const origin = { [ElementKey]: await find(selector) };
      const press = [{ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }];
      await call('POST', at('/actions'), { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
        actions: [{ type: 'pointerMove', origin, x: 0, y: 0 }, ...press, ...press] }] });
    },
    async upload(selector, path) {
      await call('POST', at(`/element/${await find(selector)}/value`), { text: path });
    },
    requests: () => null,  // WebDriver tells no requests; the proxy and the page's own list do
    // The page's viewport WIDTH x HEIGHT px: the window, less what the
    // browser's own frame takes of it; false where the window cannot be
    // made so small (MiniBrowser's toolbar holds it at least 447 px wide).
    async resize(width, height) {
      const inner = () => call('POST', at('/execute/sync'), { script: 'return [innerWidth, innerHeight]', args: [] });
      let [w, h] = [width, height];
      for (let attempt = 0; attempt < 3; ++attempt) {
        await call('POST', at('/window/rect'), { width: w, height: h });
        const [shownWidth, shownHeight] = await inner();
        if (shownWidth === width && shownHeight === height) return true;
        [w, h] = [w + width - shownWidth, h + height - shownHeight];
      }
      return false;
    },
    async close() {
      // The session stays, for the next case, in the same tab: what the
      // page kept in the tab's storage goes, and the page keeps nothing
      // more as it is left.
      await call('POST', at('/execute/sync'), {
        script: `for (const [target, type] of [[window, 'beforeunload'], [window, 'pagehide'], [document, 'visibilitychange']]) {
                   target.addEventListener(type, (event) => event.stopImmediatePropagation(), true);
                 }
                 try { sessionStorage.clear(); } catch (e) {}`,
        args: [],
      }).catch(() => {});
      await call('POST', at('/url'), { url: 'about:blank' });
    },
  };
}
