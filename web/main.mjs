// The page's entry: the module and the example, built into the page, and
// the console around them. The module lies in the page as base64 in a
// data block, which no script parser has to read; ExampleText, from
// soustava.txt, and AppWorker, the app's service worker or null for the
// single page, are put before this by the build.
//
// The first frame waits for nothing of the program: the build drew the
// program's first words into the page, and this script (which holds the
// first frame, blocking="render", and runs, as any module, once the page
// is parsed) only puts the page's words in the reader's language. The
// program starts right after that frame and draws those lines again as
// it writes them; what the user does until then waits for it (early.mjs).
// An engine without that attribute may draw a frame before the words are
// set.
import { holdEarly } from './early.mjs';
import { showWords, startPage } from './page.mjs';
import { pageTexts } from './texts.mjs';
import { nextTask } from './wasi.mjs';

// The module is small, so it is compiled at once: sooner than a compile
// in the background, which is kept for an engine that refuses a large
// module on the main thread (with a RangeError).
function compileModule(bytes) {
  try {
    return new WebAssembly.Module(bytes);
  } catch (failure) {
    return failure instanceof RangeError ? WebAssembly.compile(bytes) : Promise.reject(failure);
  }
}

// Decoded by the engine where it can (a loop of the page's own takes
// milliseconds before it is compiled).
function decodeBase64(text) {
  if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// START once the page's first frame is drawn: a frame's callbacks come
// before its drawing, and a task posted from them after it. A page that
// is not shown draws no frame, and starts at once.
function afterFirstFrame(start) {
  if (document.visibilityState === 'visible') requestAnimationFrame(() => nextTask().then(start));
  else start();
}

const texts = pageTexts(navigator.languages ?? [navigator.language ?? 'cs']);
const touch = window.matchMedia('(pointer: coarse)');
showWords(texts, touch);
const early = holdEarly();
afterFirstFrame(() => {
  const held = early();
  const moduleBytes = decodeBase64(document.getElementById('module').textContent);
  startPage({ compiled: compileModule(moduleBytes), exampleText: ExampleText, texts, touch,
    early: { held, field: document.getElementById('line').value } });
});
// The installed app keeps its files for offline use (app/sw.js), and asks
// at every load whether the server has a new version (offline it cannot,
// and runs on); the single page has no worker.
if (AppWorker !== null) {
  navigator.serviceWorker?.register(AppWorker).then((registration) => registration.update()).catch(() => {});
}
