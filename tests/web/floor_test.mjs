// make lint's check of the page's browser floor against its policy, on
// planted package.json files: a floor below what the policy lets run is a
// mismatch (exit 1), and a floor it cannot read is refused (exit 2),
// never passed.
//   node --test tests/web/floor_test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const floor = fileURLToPath(new URL('../../lint/web/floor.mjs', import.meta.url));
const Policy = "'wasm-unsafe-eval'";

// The check on a package.json of TEXT (a string, or an object as JSON).
function check(text, source = Policy) {
  const folder = mkdtempSync(join(tmpdir(), 'rovnice-floor-'));
  try {
    const planted = join(folder, 'package.json');
    writeFileSync(planted, typeof text === 'string' ? text : JSON.stringify(text));
    return spawnSync(process.execPath, [floor, planted, source], { encoding: 'utf8' });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
const floors = (...browserslist) => ({ browserslist });

const Cases = [
  // [what, package.json, script-src, exit code, what it says]
  ['Safari 16 under wasm-unsafe-eval', floors('safari >= 16', 'ios_saf >= 16', 'chrome >= 100'), Policy, 0, /^$/],
  ['Safari 16.4 is above 16', floors('safari >= 16.4', 'ios_saf >= 17'), Policy, 0, /^$/],
  ['Safari 15 under wasm-unsafe-eval alone', floors('safari >= 15', 'ios_saf >= 15'), Policy, 1,
    /safari 15 is declared, but under script-src 'wasm-unsafe-eval' the module compiles only from Safari 16/],
  ['Safari 15 with unsafe-eval', floors('safari >= 15', 'ios_saf >= 15'), `${Policy} 'unsafe-eval'`, 0, /^$/],
  ['the oldest of two floors counts', floors('safari >= 16', 'safari >= 14', 'ios_saf >= 16'), Policy, 1, /safari 14/],
  ['a policy that lets no WebAssembly run', floors('safari >= 17', 'ios_saf >= 17'), "'self'", 1, /from Safari Infinity/],
  ['no iOS floor', floors('safari >= 16'), Policy, 2, /no floor of ios_saf/],
  ['a floor written another way', floors('safari 16', 'ios_saf >= 16'), Policy, 2, /cannot read: safari 16/],
  ['a floor that is no number', floors('safari >= abc', 'ios_saf >= 16'), Policy, 2, /cannot read: safari >= abc/],
  ['no browserslist', { name: 'x' }, Policy, 2, /no browserslist entry/],
  ['a browserslist that is no list', { browserslist: 'safari >= 16' }, Policy, 2, /no browserslist entry/],
  ['a package.json cut short', '{ "browserslist": ["safari >= 16"', Policy, 2, /no package\.json to read/],
  ['an empty file', '', Policy, 2, /no package\.json to read/],
];

for (const [what, text, source, status, said] of Cases) {
  test(what, () => {
    const run = check(text, source);
    assert.equal(run.status, status, run.stderr);
    assert.match(run.stderr, said);
  });
}
