// Makes the page one file, which works offline from file:// as over http:
// the style and the page's scripts, each bundled and minified by esbuild;
// the module (as base64) and the example and the program's own words (as
// JSON) in data blocks that are never run; and a Content-Security-Policy
// that lets nothing be fetched and nothing run but these very scripts and
// style (by their hashes). With APP_FOLDER it also makes the installable
// app there: the same page as index.html, whose policy also lets it fetch
// from its own origin its manifest, its icons and its service worker
// (app/sw.js), which keeps every file for offline use. The same inputs
// give the same bytes.
//   node build.mjs ESBUILD MODULE EXAMPLE VERSION OUTPUT [APP_FOLDER]
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { markupText } from '../document/dom.mjs';
import { NarrowScreen } from '../document/screen.mjs';
import { describe } from '../model/view.mjs';
import { message } from '../model/speech.mjs';
import { initialState, makeUpdate } from '../model/update.mjs';
import { ControlOrder } from '../model/controls.mjs';
import { programWords } from '../program/program_words.mjs';
import { AppTexts } from '../texts/app.mjs';
import { pageTexts } from '../texts/page.mjs';
import { guideHtml, guidePage } from './guide.mjs';
import { Icons, ThemeColour, iconPng } from './icons.mjs';
import { scriptSource } from './policy.mjs';

const web = join(dirname(fileURLToPath(import.meta.url)), '..');
const [esbuild, modulePath, examplePath, version, outputPath, appFolder] = process.argv.slice(2);
if (!outputPath) {
  console.error('usage: node build.mjs ESBUILD MODULE EXAMPLE VERSION OUTPUT [APP_FOLDER]');
  process.exit(2);
}

// The oldest browsers the page supports (lint/web/package.json), for
// which esbuild writes the scripts and the style.
const Targets = 'chrome100,edge100,firefox100,safari16,ios16';

// A script of the page: ENTRY and every module it imports, as one
// module, minified; or the style.
const bundled = (entry, extra = []) =>
  execFileSync(esbuild, [join(web, entry), '--minify', `--target=${Targets}`, '--charset=utf8',
    '--legal-comments=none', '--log-level=warning', ...extra], { encoding: 'utf8', maxBuffer: 1 << 26 }).trim();
const script = (entry) => bundled(entry, ['--bundle', '--format=esm']);

const style = bundled('document/page.css');
if (!readFileSync(join(web, 'document/page.css'), 'utf8').includes(`@media ${NarrowScreen} {`)) {
  throw new Error(`document/page.css lays out no narrow screen by ${NarrowScreen}, as document/screen.mjs says`);
}

// The page's own words stand in its markup in Czech, as a keyboard's
// user waiting for the first number reads them: the script changes them
// only for another language or a touch screen, so the first frame lays
// out what it shows. The app's name is the Czech title too.
const firstWords = pageTexts(['cs']);

// DATA as JSON inside a data block, where no '<' may close it.
const dataBlock = (data) => JSON.stringify(data).replace(/</g, '\\u003c');

// The program's LINES in the transcript's markup, as the transcript
// draws a line of standard output.
const transcriptMarkup = (lines) => lines.map((line) => `<div class="line out">${markupText(line)}</div>`).join('');

const sha256 = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
const moduleBytes = readFileSync(modulePath);
// What the program writes, from runs of the module itself: the lines
// before its first read, which the page's first frame shows (as the
// transcript shows them, each without its CR LF), and what a screen
// reader hears with the field then, as the page says it once the program
// waits; and the words the page reads in its output.
const { firstLines, ...words } = await programWords(new WebAssembly.Module(moduleBytes));
const firstPrompt = message(firstLines, null, firstWords).join(' ');

// The controls as the page's first state shows them, the program just
// started: the markup is that state's view, so the page at work changes
// nothing of it.
const firstView = describe(makeUpdate(firstWords, words)(initialState({ drawn: firstLines, prompt: firstPrompt }),
  { type: 'started', kept: null }).state, firstWords);
// Odeslat submits the line's form; every other control is a plain button.
const controlMarkup = (id, extra = '') => {
  const control = id === 'switch' ? { ...firstView.controls[id], label: AppTexts.cs.appSwitch } : firstView.controls[id];
  const type = id === 'send' ? 'submit' : 'button';
  const hidden = control.shown ? '' : ' hidden';
  return `<button type="${type}" id="${id}"${extra}${control.enabled ? '' : ' disabled'}${hidden}>` +
    `${markupText(control.label)}</button>`;
};
// A control of the row in its slot, which shows it or not.
const slotMarkup = (id) => {
  const control = firstView.controls[id];
  const place = control.place ? ` data-place="${control.place}"` : '';
  const extra = id === 'more-toggle' ? ' aria-expanded="false" aria-controls="controls"' : '';
  const button = controlMarkup(id, extra).replace(' hidden>', '>');
  return `<div data-for="${id}"${place}${control.shown ? '' : ' hidden'}>${button}</div>`;
};
// The single file has no Tisk: it never runs as an app on a Home Screen.
const controlsMarkup = (app) => ControlOrder.filter((id) => app || id !== 'print').map(slotMarkup).join('');
const example = readFileSync(examplePath, 'latin1');
const pageData = dataBlock({ example, words });
const moduleBase64 = moduleBytes.toString('base64');
// The first script, which holds the first frame, and the console's.
const first = script('start/first.mjs');

// The page, with HEAD at the end of its head, the console's SCRIPT, and
// the policy's own sources for the app's files (OWN).
function makePage({ script: consoleScript, head = '', own = [], guide, guideView = '', appSwitch = '' }) {
  const policy = [
    "default-src 'none'",
    `script-src ${sha256(first)} ${sha256(consoleScript)} ${scriptSource}`,
    `style-src ${sha256(style)}`,
    ...own,
    "base-uri 'none'",
    "form-action 'none'",
  ].join('; ');
  return readFileSync(join(web, 'document/page.html'), 'utf8')
    .replace('@CSP@', policy)
    .replace('@HEAD@', () => head)
    .replace('@VERSION@', version)
    .replace('@GUIDE@', () => guide)
    .replace('@GUIDEVIEW@', () => guideView)
    .replace(/@=(\w+)@/g, (placeholder, word) => {
      if (typeof firstWords[word] !== 'string') throw new Error(`page.html: ${placeholder} is none of the page's words`);
      return markupText(firstWords[word]);
    })
    .replace('@OUTPUT@', () => transcriptMarkup(firstLines))
    .replace('@CONTROLS@', () => controlsMarkup(appSwitch !== ''))
    .replace('@SEND@', () => controlMarkup('send'))
    .replace('@COMPUTE@', () => controlMarkup('compute', ' aria-keyshortcuts="Control+Enter"'))
    .replace('@SHARE@', () => controlMarkup('share-link'))
    .replace('@STEPS@', () => controlMarkup('steps-toggle', ' aria-expanded="false" aria-controls="steps-box"'))
    .replace('@SWITCH@', () => appSwitch)
    .replace('@PROMPT@', () => markupText(firstPrompt))
    .replace('@STYLE@', () => style)
    .replace('@MODULE@', () => moduleBase64)
    .replace('@DATA@', () => pageData)
    .replace('@FIRST@', () => first)
    .replace('@SCRIPT@', () => consoleScript);
}

// The guide: for the single file, inside it in the place of the views,
// in Czech, which its budget has room for (the English guide is
// GUIDE.txt in every archive of the release); for the app, a page of its
// own beside it in each language.
const guideText = (language) => readFileSync(join(dirname(examplePath), language === 'cs' ? 'NAVOD.txt' : 'GUIDE.txt'), 'utf8');
const { body: guideBody } = guideHtml(guideText('cs'), { prefix: 'navod', contents: firstWords.guideContents, level: 2 });
const page = makePage({ script: script('start/main.mjs'),
  guide: controlMarkup('guide-toggle', ' aria-expanded="false" aria-controls="guide-view"'),
  guideView: `<section id="guide-view" lang="cs" tabindex="-1" aria-label="${markupText(firstWords.guideOpen)}" hidden>` +
    `${guideBody}</section>` });
mkdirSync(dirname(outputPath), { recursive: true });
writeFileSync(outputPath, page);
console.log(`${outputPath}: ${Buffer.byteLength(page)} bytes`);

if (appFolder) {
  const head = [
    '<link rel="manifest" href="manifest.webmanifest">',
    `<meta name="theme-color" content="${ThemeColour}">`,
    '<link rel="icon" href="icon-192.png">',
    '<link rel="apple-touch-icon" href="apple-touch-icon.png">',
  ].map((line) => `\n${line}`).join('');
  const appPage = makePage({
    script: script('app/main.mjs'),
    head,
    // connect-src: the page asks whether its worker is still served.
    own: ["img-src 'self'", "manifest-src 'self'", "worker-src 'self'", "connect-src 'self'"],
    guide: `<a id="guide" href="${AppTexts.cs.guideFile}">${markupText(AppTexts.cs.guide)}</a>`,
    appSwitch: controlMarkup('switch'),
  });
  const manifest = `${JSON.stringify({
    name: firstWords.title,
    short_name: 'rovnice',
    lang: 'cs',
    start_url: './index.html',
    scope: './',
    display: 'standalone',
    theme_color: ThemeColour,
    background_color: '#ffffff',
    icons: [
      { src: 'icon-192.png', sizes: '192x192', type: 'image/png', purpose: 'any' },
      { src: 'icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'any' },
      { src: 'icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
    ],
  }, null, 2)}\n`;
  // The guides, each a page of its own, and the example they name.
  const guides = {};
  for (const language of ['cs', 'en']) {
    const appWords = AppTexts[language];
    guides[appWords.guideFile] = guidePage(guideText(language), { lang: language, title: appWords.guideTitle,
      back: appWords.guideBack, example: appWords.guideExample, contents: appWords.guideContents });
  }
  const files = { 'index.html': appPage, 'manifest.webmanifest': manifest, ...guides,
    'soustava.txt': readFileSync(examplePath) };
  for (const [name, size] of Object.entries(Icons)) files[name] = iconPng(size);
  // The worker's version: the program's, and the files' own hash, so
  // that any change of a file makes a new version.
  const digest = createHash('sha256');
  for (const name of Object.keys(files).sort()) digest.update(name).update(files[name]);
  const worker = readFileSync(join(web, 'app', 'sw.js'), 'utf8')
    .replace('@VERSION@', `${version}-${digest.digest('hex').slice(0, 12)}`)
    .replace('@FILES@', JSON.stringify(Object.keys(files).sort()));
  files['sw.js'] = worker;
  mkdirSync(appFolder, { recursive: true });
  for (const [name, content] of Object.entries(files)) writeFileSync(join(appFolder, name), content);
  console.log(`${appFolder}: ${Object.keys(files).length} files`);
}
