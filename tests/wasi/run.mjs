#!/usr/bin/env -S node --no-warnings
// Runs a WASI (preview 1) module as a WASI runtime does, for the tests:
//   run.mjs MODULE [ARGUMENT...]
// The module gets this process's standard streams as its descriptors 0, 1
// and 2, untouched, and its exit code is this process's. The runner
// itself writes nothing to them: node's warning that WASI is experimental
// is turned off above. It touches neither process.stdin nor
// process.stdout: node would set a terminal behind them non-blocking, and
// the module would meet the end of its input.
import { readFile } from 'node:fs/promises';
import { WASI } from 'node:wasi';

const [module, ...args] = process.argv.slice(2);
if (module === undefined) {
  process.exitCode = 2;
} else {
  const wasi = new WASI({ version: 'preview1', args: [module, ...args], env: {}, returnOnExit: true });
  const compiled = await WebAssembly.compile(await readFile(module));
  const instance = await WebAssembly.instantiate(compiled, wasi.getImportObject());
  process.exitCode = wasi.start(instance);
}
