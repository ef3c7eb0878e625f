// The oldest Safari the page declares (the browserslist entry of a
// package.json, for Safari and iOS's Safari) must run the module under
// the page's policy (web/policy.mjs): with 'wasm-unsafe-eval' alone, that
// is Safari 16; with 'unsafe-eval', any Safari with WebAssembly (11).
// Exits 1, naming the mismatch, where they disagree.
//   node floor.mjs [PACKAGE_JSON [SCRIPT_SOURCE]]
import { readFileSync } from 'node:fs';

import { scriptSource } from '../../web/policy.mjs';

const [packagePath = new URL('package.json', import.meta.url), source = scriptSource] = process.argv.slice(2);
const { browserslist } = JSON.parse(readFileSync(packagePath, 'utf8'));
const runsFrom = source.includes("'unsafe-eval'") ? 11 : source.includes("'wasm-unsafe-eval'") ? 16 : Infinity;
let failed = false;
for (const browser of ['safari', 'ios_saf']) {
  const entry = browserslist.find((line) => line.startsWith(`${browser} >= `));
  const declared = entry ? Number(entry.split('>=')[1]) : 0;
  if (declared < runsFrom) {
    console.error(`floor.mjs: ${browser} ${declared} is declared, but under script-src ${source} the module ` +
      `compiles only from Safari ${runsFrom}`);
    failed = true;
  }
}
if (!failed) console.log(`ok: the declared Safari floor and script-src ${source} agree`);
process.exit(failed ? 1 : 0);
