// The page's entry: the module and the example, built into the page, and
// the console around them. The module lies in the page as base64 in a
// data block, which no script parser has to read; ExampleText, from
// soustava.txt, is put before this by the build. The module is small, so
// it is compiled at once: sooner than a compile in the background.
import { startPage } from './page.mjs';

const text = atob(document.getElementById('module').textContent);
const moduleBytes = new Uint8Array(text.length);
for (let i = 0; i < text.length; ++i) moduleBytes[i] = text.charCodeAt(i);
startPage({ compiled: new WebAssembly.Module(moduleBytes), exampleText: ExampleText });
