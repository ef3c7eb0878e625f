// The console's script: the module and the example, built into the
// page, and the page at work. It runs once the first frame is drawn
// (first.mjs puts it into the document then), and takes from the first
// script the page's words and what the user did before. The module lies
// in the page deflated, as base64 in a data block, which no script
// parser has to read; ExampleText, from soustava.txt, ProgramWords, what the program
// itself writes (program_words.mjs), and AppWorker, the app's service
// worker or null for the single page (which has none), are put before
// this by the build.
import { element } from './dom.mjs';
import { inflate } from './inflate.mjs';
import { startPage } from './page.mjs';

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

// The page at work; APP, the installed app's own part, or null: its
// words (texts(texts) -> the page's words with its own), and bind(dispatch,
// runner, texts), which binds its worker and its effects.
export function boot(app) {
  const { early } = window.pageStart;
  const texts = app ? app.texts(window.pageStart.texts) : window.pageStart.texts;
  const { held, before } = early();
  startPage({ compiled: compileModule(inflate(decodeBase64(element('module').textContent), ModuleSize)),
    exampleText: ExampleText, texts, words: ProgramWords, early: { held, before, field: element('line').value },
    app: app ? (dispatch, runner) => app.bind(dispatch, runner, texts) : null });
}
