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
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { Icons, ThemeColour, iconPng } from './app/icons.mjs';
import { TypedInput } from './input.mjs';
import { scriptSource } from './policy.mjs';
import { message } from './speech.mjs';
import { pageTexts } from './texts.mjs';
import { runProgram } from './wasi.mjs';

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
    for (const [line, imported] of source.matchAll(/^import \{[^}]*\} from '\.\/([^']+)';$/gm)) {
      // The modules share one scope: a name imported under another name has none there.
      if (/\bas\b/.test(line)) throw new Error(`${name}: ${line}: the build cannot rename an import`);
      visit(imported);
    }
    order.push(name);
  };
  visit(entry);
  const declared = new Map();
  const parts = order.map((name) => {
    const source = readFileSync(join(here, name), 'utf8')
      .replace(/^import \{[^}]*\} from '\.\/[^']+';\n/gm, '')
      .replace(/^export (?=(async )?function |class |const )/gm, '');
    for (const [, , declaredName] of source.matchAll(/^(async function|function|class|const|let) (\w+)/gm)) {
      if (declared.has(declaredName)) throw new Error(`${declaredName} in both ${declared.get(declaredName)} and ${name}`);
      declared.set(declaredName, name);
    }
    if (/^\s*(import|export)\b/m.test(source)) throw new Error(`${name}: an import or export the build cannot take`);
    return `// ${name}\n${source}`;
  });
  return compact(parts.join('\n'));
}

// The page carries no comment and no indentation: its sources keep them.
// (No string of the page's modules spans lines, so each line can lose its
// leading blanks; a comment after code stands two blanks after it.) A
// line end after a semicolon, a brace that opens or a comma goes too: no
// semicolon is ever put in for it.
const compact = (source) =>
  source
    .split('\n')
    .map((line) => line.trimStart().replace(/ {2}\/\/ .*$/, ''))
    .filter((line) => line !== '' && !line.startsWith('//'))
    .map((line) => (/[;{,]$/.test(line) && !line.includes('//') ? line : `${line}\n`))
    .join('')
    .trimEnd();
// The style loses its comments and the blanks around its punctuation
// too; no selector of the page has a blank beside a colon or a comma.
const compactStyle = (style) =>
  style
    .replace(/\/\*[^]*?\*\//g, '')
    .replace(/\s*([{}:;,])\s*/g, '$1')
    .trim();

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

// What the program writes before it first reads, got from a run of the
// module itself: the page draws it into its markup, so that its first
// frame shows the greeting before the program has started. The page
// starts it right after that frame, and its run draws the same lines.
async function outputToFirstRead(bytes) {
  const output = [];
  const stop = new AbortController();
  const code = await runProgram(new WebAssembly.Module(bytes), {
    args: ['rovnice'], input: new TypedInput(), signal: stop.signal,
    output: (piece) => output.push(piece),
    error: (piece) => {
      throw new Error(`the program reports before its first read: ${Buffer.from(piece)}`);
    },
    onWait: () => stop.abort(),
  });
  if (code !== null) throw new Error(`the program ended with ${code} before its first read`);
  return Buffer.concat(output).toString('latin1');
}

const sha256 = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
const moduleBytes = readFileSync(modulePath);
const moduleBase64 = moduleBytes.toString('base64');
const firstOutput = await outputToFirstRead(moduleBytes);
if (!firstOutput.endsWith('\n')) throw new Error('the program waits on a line it has not ended');
// Its lines as the transcript shows them (each without its CR LF), and
// what a screen reader hears with the field, as the page says it once
// the program waits.
const firstLines = firstOutput.split('\n').slice(0, -1).map((line) => line.replace(/\r$/, ''));
const firstPrompt = message(firstLines, null, firstWords).join(' ');
const example = readFileSync(examplePath, 'latin1');
const style = compactStyle(readFileSync(join(here, 'page.css'), 'utf8'));
// The first script, which holds the first frame, and the console's.
const first = bundle('first.mjs');
const modules = bundle('main.mjs');

// The page, with PRELUDE before its modules, HEAD at the end of its head
// and the policy's own sources for the app's files (OWN).
function makePage({ prelude, head = '', own = [] }) {
  const script = `${prelude}${modules}`;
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
    .replace(/@=(\w+)@/g, (placeholder, word) => {
      if (typeof firstWords[word] !== 'string') throw new Error(`page.html: ${placeholder} is none of the page's words`);
      return markupText(firstWords[word]);
    })
    .replace('@OUTPUT@', () => transcriptMarkup(firstLines))
    .replace('@PROMPT@', () => markupText(firstPrompt))
    .replace('@STYLE@', () => style)
    .replace('@MODULE@', () => moduleBase64)
    .replace('@FIRST@', () => firstScript)
    .replace('@SCRIPT@', () => script);
}

const examplePrelude = `const ExampleText = ${JSON.stringify(example)};\n`;
const page = makePage({ prelude: `${examplePrelude}const AppWorker = null;\n` });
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
    prelude: `${examplePrelude}const AppWorker = 'sw.js';\n`,
    head,
    own: ["img-src 'self'", "manifest-src 'self'", "worker-src 'self'"],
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
  const files = { 'index.html': appPage, 'manifest.webmanifest': manifest };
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
