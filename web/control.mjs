// The runs of the program: one at a time, and the newest wins at once.
// Starting a run stops the one before it wherever it stands, so nothing
// of an earlier run reaches the page after that. A run keeps what the
// program wrote to its standard output (for Save) and every line typed
// into it (for Save the input, and for Fix after a malformed number).
import { FileInput, TypedInput } from './input.mjs';
import { lineBytes } from './entry.mjs';
import { runProgram } from './wasi.mjs';

// A run's state is 'running' or 'waiting' while it lives, then 'ended',
// 'stopped' or 'broken'.
export const isLive = (run) => run.state === 'running' || run.state === 'waiting';

// view: { clear(), write(kind, bytes), echo(parts), changed(run) }, told
// of the current run only.
export class RunControl {
  constructor(compiled, view) {
    this.compiled = compiled;
    this.view = view;
    this.run = null;
  }

  typing() {
    return this.run !== null && !this.run.input.isFile && isLive(this.run);
  }

  // A typed run, or a run on a file (any Blob) with its name.
  startTyped() {
    this.start(new TypedInput(), null);
  }

  startFile(blob, name) {
    this.start(new FileInput(blob), name);
  }

  start(input, fileName) {
    this.stop();
    const run = {
      input, fileName, output: [], typed: [], state: 'running', code: null, failure: null, faulty: null, waits: 0,
      controller: new AbortController(),
    };
    this.run = run;
    this.view.clear();
    this.view.changed(run);
    this.execute(run);
  }

  async execute(run) {
    const { view } = this;
    const current = () => this.run === run;
    try {
      const module = await this.compiled;
      if (!current()) return;
      const code = await runProgram(module, {
        args: ['rovnice.wasm'],
        input: run.input,
        signal: run.controller.signal,
        output: (bytes) => {
          if (!current()) return;
          run.output.push(bytes);
          view.write('out', bytes);
        },
        error: (bytes) => {
          if (current()) view.write('report', bytes);
        },
        onWait: () => {
          if (!current()) return;
          run.waits += 1;
          run.state = 'waiting';
          view.changed(run);
        },
      });
      if (!current() || code === null) return;
      run.code = code;
      run.state = 'ended';
      // A malformed typed number: the program was reading the line that
      // its last read took from.
      if (code === 1 && !run.input.isFile && run.input.last >= 0) run.faulty = run.input.last;
    } catch (failure) {
      if (!current()) return;
      run.failure = failure;
      run.state = 'broken';
    }
    run.input.release();
    view.changed(run);
  }

  // Ends the current run at once; what it wrote stays.
  stop() {
    const { run } = this;
    if (!run || !isLive(run)) return;
    run.state = 'stopped';
    run.controller.abort();
    run.input.release();
    this.view.changed(run);
  }

  // One typed line, echoed as a console echoes it, with its line end
  // unless it ends the input.
  send(parts, withLineFeed = true) {
    const { run } = this;
    this.view.echo(parts);
    run.typed.push({ parts, withLineFeed });
    run.input.send(lineBytes(parts, withLineFeed));
    if (run.state === 'waiting') run.state = 'running';
  }

  endInput(parts) {
    if (!this.typing()) return;
    if (parts.some((part) => part !== '')) this.send(parts, false);
    this.run.input.end();
  }

  // A new typed run that gets again every line typed before the faulty
  // one; gives the faulty line back, to be mended.
  fix() {
    const old = this.run;
    if (!old || old.faulty === null) return null;
    this.startTyped();
    for (const line of old.typed.slice(0, old.faulty)) this.send(line.parts, line.withLineFeed);
    return old.typed[old.faulty].parts;
  }

  // The bytes of every line typed in the current run, as a file that the
  // program reads the same way.
  typedBytes() {
    return this.run ? this.run.typed.map((line) => lineBytes(line.parts, line.withLineFeed)) : [];
  }
}
