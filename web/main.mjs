// The page's entry: the module and the example, built into the page, and
// the console around them. The build puts ModuleBase64, ExampleText
// before this, from rovnice-web.wasm and soustava.txt.
import { startPage } from './page.mjs';

const moduleBytes = Uint8Array.from(atob(ModuleBase64), (c) => c.charCodeAt(0));
startPage({ moduleBytes, exampleText: ExampleText });
