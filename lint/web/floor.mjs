// The oldest Safari the page declares (the browserslist entry of a
// package.json, for Safari and iOS's Safari) must run the module under
// the page's policy (web/build/policy.mjs): with 'wasm-unsafe-eval'
// alone, that is Safari 16; with 'unsafe-eval', any Safari with
// WebAssembly (11). Exits 1, naming the mismatch, where they disagree,
// and 2 where the package.json declares no floor it can read.
//   node floor.mjs [PACKAGE_JSON [SCRIPT_SOURCE]]
import { readFileSync } from 'node:fs';

import { scriptSource } from '../../web/build/policy.mjs';

const [packagePath = new URL('package.json', import.meta.url), source = scriptSource] = process.argv.slice(2);
const refuse = (why) => {
  console.error(`floor.mjs: ${packagePath}: ${why}`);
  process.exit(2);
};
let browserslist;
try {
  ({ browserslist } = JSON.parse(readFileSync(packagePath, 'utf8')));
} catch (failure) {
  refuse(`no package.json to read (${failure.message})`);
}
if (!Array.isArray(browserslist) || !browserslist.every((line) => typeof line === 'string')) {
  refuse('no browserslist entry, a list of queries');
}
const runsFrom = source.includes("'unsafe-eval'") ? 11 : source.includes("'wasm-unsafe-eval'") ? 16 : Infinity;
let failed = false;
for (const browser of ['safari', 'ios_saf']) {
  // The oldest version declared: "safari >= 16" or "safari >= 16.4".
  const entries = browserslist.filter((line) => line.trim().split(/\s+/)[0] === browser);
  const declared = entries.map((line) => /^\s*\S+\s*>=\s*(\d+(?:\.\d+)?)\s*$/.exec(line)?.[1]);
  if (entries.length === 0) refuse(`no floor of ${browser} ("${browser} >= VERSION")`);
  if (declared.some((version) => version === undefined)) {
    refuse(`a floor of ${browser} this check cannot read: ${entries.join(', ')} (it reads "${browser} >= VERSION")`);
  }
  const oldest = Math.min(...declared.map(Number));
  if (oldest < runsFrom) {
    console.error(`floor.mjs: ${browser} ${oldest} is declared, but under script-src ${source} the module ` +
      `compiles only from Safari ${runsFrom}`);
    failed = true;
  }
}
if (!failed) console.log(`ok: the declared Safari floor and script-src ${source} agree`);
process.exit(failed ? 1 : 0);
