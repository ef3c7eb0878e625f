// make lint's check of the page's browser floor against its policy: the
// declared floor passes, and a planted mismatch (Safari 15 with a policy
// that has only 'wasm-unsafe-eval') fails, while the same floor with
// 'unsafe-eval' would pass.
//   node --test tests/web/floor_test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const floor = fileURLToPath(new URL('../../lint/web/floor.mjs', import.meta.url));
const check = (...args) => spawnSync(process.execPath, [floor, ...args], { encoding: 'utf8' });

test('the declared floor agrees with the policy', () => {
  const run = check();
  assert.equal(run.status, 0, run.stderr);
});

test('Safari 15 under a policy of wasm-unsafe-eval alone is a mismatch', () => {
  const folder = mkdtempSync(join(tmpdir(), 'rovnice-floor-'));
  try {
    const planted = join(folder, 'package.json');
    writeFileSync(planted, JSON.stringify({ browserslist: ['safari >= 15', 'ios_saf >= 15', 'chrome >= 100'] }));
    const run = check(planted, "'wasm-unsafe-eval'");
    assert.equal(run.status, 1);
    assert.match(run.stderr, /safari 15 is declared, but under script-src 'wasm-unsafe-eval' the module compiles only from Safari 16/);
    assert.equal(check(planted, "'wasm-unsafe-eval' 'unsafe-eval'").status, 0);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
