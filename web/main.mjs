// The page's entry: the module and the example, built into the page, and
// the console around them. The module lies in the page as base64 in a
// data block, which no script parser has to read; ExampleText, from
// soustava.txt, and AppWorker, the app's service worker or null for the
// single page, are put before this by the build. The module is small, so
// it is compiled at once: sooner than a compile in the background, which
// is kept for an engine that refuses a large module on the main thread
// (with a RangeError).
import { startPage } from './page.mjs';

function compileModule(bytes) {
  try {
    return new WebAssembly.Module(bytes);
  } catch (failure) {
    return failure instanceof RangeError ? WebAssembly.compile(bytes) : Promise.reject(failure);
  }
}

const text = atob(document.getElementById('module').textContent);
const moduleBytes = new Uint8Array(text.length);
for (let i = 0; i < text.length; ++i) moduleBytes[i] = text.charCodeAt(i);
startPage({ compiled: compileModule(moduleBytes), exampleText: ExampleText });
// The installed app keeps its files for offline use (app/sw.js), and asks
// at every load whether the server has a new version (offline it cannot,
// and runs on); the single page has no worker.
if (AppWorker !== null) {
  navigator.serviceWorker?.register(AppWorker).then((registration) => registration.update()).catch(() => {});
}
