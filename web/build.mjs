// Makes the page one file, which works offline from file:// as over http:
// the style and the page's modules inlined, the module (as base64, in a
// data block that is never run) and the example built in, and a
// Content-Security-Policy that lets nothing be fetched and nothing run
// but these very script and style (by their hashes). With APP_FOLDER it
// also makes the installable app there: the same page as index.html,
// whose policy also lets it fetch from its own origin its manifest, its
// icons and its service worker (app/sw.js), which keeps every file for
// offline use. The same inputs give the same bytes.
//   node build.mjs MODULE EXAMPLE VERSION OUTPUT [APP_FOLDER]
import { createHash } from 'node:crypto';
import { deflateRawSync } from 'node:zlib';
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { dirname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

import { guidePage } from './app/guide.mjs';
import { AppTexts } from './app/texts.mjs';
import { Icons, ThemeColour, iconPng } from './app/icons.mjs';
import { compactScript, compactStyle } from './compact.mjs';
import { scriptSource } from './policy.mjs';
import { programWords } from './program_words.mjs';
import { message } from './speech.mjs';
import { pageTexts } from './texts.mjs';
import { initialState, makeUpdate } from './update.mjs';
import { ControlOrder, describe } from './view.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const [modulePath, examplePath, version, outputPath, appFolder] = process.argv.slice(2);
if (!outputPath) {
  console.error('usage: node build.mjs MODULE EXAMPLE VERSION OUTPUT');
  process.exit(2);
}

// The page's modules as one: each after the modules it imports, without
// its import lines and export words. Two modules may not declare the same
// name at their top.
function bundle(entry) {
  const order = [];
  const visit = (name) => {
    if (order.includes(name)) return;
    const source = readFileSync(join(here, name), 'utf8');
    for (const [line, imported] of source.matchAll(/^import \{[^}]*\} from '(\.\.?\/[^']+)';$/gm)) {
      // The modules share one scope: a name imported under another name has none there.
      if (/\bas\b/.test(line)) throw new Error(`${name}: ${line}: the build cannot rename an import`);
      visit(normalize(join(dirname(name), imported)));
    }
    order.push(name);
  };
  visit(entry);
  const declared = new Map();
  const parts = order.map((name) => {
    const source = readFileSync(join(here, name), 'utf8')
      .replace(/^import \{[^}]*\} from '\.\.?\/[^']+';\n/gm, '')
      .replace(/^export (?=(async )?function |class |const )/gm, '');
    for (const [, , declaredName] of source.matchAll(/^(async function|function|class|const|let) (\w+)/gm)) {
      if (declared.has(declaredName)) throw new Error(`${declaredName} in both ${declared.get(declaredName)} and ${name}`);
      declared.set(declaredName, name);
    }
    if (/^\s*(import|export)\b/m.test(source)) throw new Error(`${name}: an import or export the build cannot take`);
    return `// ${name}\n${source}`;
  });
  return compactScript(parts.join('\n'));
}

// The page's own words stand in its markup in Czech, as a keyboard's
// user waiting for the first number reads them: the script changes them
// only for another language or a touch screen, so the first frame lays
// out what it shows. The app's name is the Czech title too.
const firstWords = pageTexts(['cs']);

// TEXT as it stands in markup.
const markupText = (text) => text.replace(/[&<>]/g, (character) => `&#${character.charCodeAt(0)};`);

// The program's LINES in the transcript's markup, as transcript.mjs
// draws a line of standard output.
const transcriptMarkup = (lines) => lines.map((line) => `<div class="line out">${markupText(line)}</div>`).join('');

const sha256 = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
const moduleBytes = readFileSync(modulePath);
// The module deflated (a third of its size), as base64; the page
// inflates it (inflate.mjs) into MODULESIZE bytes.
const moduleBase64 = deflateRawSync(moduleBytes, { level: 9 }).toString('base64');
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
// Odeslat submits the line's form; every other control stands outside
// any form, where a button without a type does nothing but its own.
const controlMarkup = (id, extra = '') => {
  const control = id === 'switch' ? { ...firstView.controls[id], label: AppTexts.cs.appSwitch } : firstView.controls[id];
  const type = id === 'send' ? ' type="submit"' : '';
  const hidden = control.shown ? '' : ' hidden';
  return `<button id="${id}"${type}${extra}${control.enabled ? '' : ' disabled'}${hidden}>` +
    `${markupText(control.label)}</button>`;
};
// A control of the row in its slot, which shows it or not.
const slotMarkup = (id) => {
  const control = firstView.controls[id];
  const place = control.place ? ` data-place="${control.place}"` : '';
  const button = controlMarkup(id, id === 'more-toggle' ? ' aria-expanded="false" aria-controls="controls"' : '')
    .replace(' hidden>', '>');
  return `<div data-for="${id}"${place}${control.shown ? '' : ' hidden'}>${button}</div>`;
};
// The single file has no Tisk: it never runs as an app on a Home Screen.
const controlsMarkup = (app) => ControlOrder.filter((id) => app || id !== 'print').map(slotMarkup).join('');
const example = readFileSync(examplePath, 'latin1');
const style = compactStyle(readFileSync(join(here, 'page.css'), 'utf8'));
// The first script, which holds the first frame, and the console's.
const first = bundle('first.mjs');
const modules = bundle('main.mjs');
const appModules = bundle('app/main.mjs');

// The page, with PRELUDE before its modules, HEAD at the end of its head
// and the policy's own sources for the app's files (OWN).
function makePage({ prelude, head = '', own = [], guide, script: bundled = modules, appSwitch = '' }) {
  const script = `${prelude}${bundled}`;
  const firstScript = `const MarkupLanguage = '${firstWords.lang}';\n${first}`;
  const policy = [
    "default-src 'none'",
    `script-src ${sha256(firstScript)} ${sha256(script)} ${scriptSource}`,
    `style-src ${sha256(style)}`,
    ...own,
    "base-uri 'none'",
    "form-action 'none'",
  ].join('; ');
  return readFileSync(join(here, 'page.html'), 'utf8')
    .replace('@CSP@', policy)
    .replace('@HEAD@', () => head)
    .replace('@VERSION@', version)
    .replace('@GUIDE@', () => guide)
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
    .replace('@FIRST@', () => firstScript)
    .replace('@SCRIPT@', () => script);
}

// The example as it stands, its line ends one byte each, where a template
// literal gives back every byte of it.
const exampleLiteral = /^[^`\\$\r]*$/.test(example) ? `\`${example}\`` : JSON.stringify(example);
// The program's words as an object literal, a rule of one character
// repeated as its repetition.
const wordLiteral = (text) => (/^(.)\1{15,}$/.test(text) ? `${JSON.stringify(text[0])}.repeat(${text.length})` : JSON.stringify(text));
const wordsLiteral = `{${Object.entries(words).map(([name, text]) => `${name}:${wordLiteral(text)}`).join(',')}}`;
const examplePrelude = `const ExampleText = ${exampleLiteral};\nconst ProgramWords = ${wordsLiteral};\n` +
  `const ModuleSize = ${moduleBytes.length};\n`;
// Where the guide is: for the single file, in every archive of the
// release; for the app, a page of its own beside it.
const page = makePage({ prelude: examplePrelude,
  guide: `<span id="guide">${markupText(firstWords.singleGuide)}</span>` });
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
    prelude: examplePrelude,
    script: appModules,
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
  for (const [language, text] of [['cs', 'NAVOD.txt'], ['en', 'GUIDE.txt']]) {
    const words = AppTexts[language];
    guides[words.guideFile] = guidePage(readFileSync(join(dirname(examplePath), text), 'utf8'),
      { lang: language, title: words.guideTitle, back: words.guideBack, example: words.guideExample });
  }
  const files = { 'index.html': appPage, 'manifest.webmanifest': manifest, ...guides,
    'soustava.txt': readFileSync(examplePath) };
  for (const [name, size] of Object.entries(Icons)) files[name] = iconPng(size);
  // The worker's version: the program's, and the files' own hash, so
  // that any change of a file makes a new version.
  const digest = createHash('sha256');
  for (const name of Object.keys(files).sort()) digest.update(name).update(files[name]);
  const worker = readFileSync(join(here, 'app', 'sw.js'), 'utf8')
    .replace('@VERSION@', `${version}-${digest.digest('hex').slice(0, 12)}`)
    .replace('@FILES@', JSON.stringify(Object.keys(files).sort()));
  files['sw.js'] = worker;
  mkdirSync(appFolder, { recursive: true });
  for (const [name, content] of Object.entries(files)) writeFileSync(join(appFolder, name), content);
  console.log(`${appFolder}: ${Object.keys(files).length} files`);
}
