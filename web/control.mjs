// The runs of the program: one at a time, and the newest wins at once.
// Starting a run stops the one before it wherever it stands, so nothing
// of an earlier run reaches the page after that. A run keeps what the
// program wrote to its standard output (for Save) and every line typed
// into it (for Save the input, Fix and Continue). What the page should
// show of it goes to the state through its named actions; a typed line
// is drawn into the transcript when the program takes it, as a console
// shows it after the output written before that read.
import { ControlZMark, lineBytes, lineText } from './entry.mjs';
import { FileInput, TypedInput } from './input.mjs';
import { runProgram } from './wasi.mjs';

const FixableFileSize = 1 << 20;  // a file's lines are given again by Fix up to this size
const InvalidNumber = 'Invalid numeric input';

// The lines that continue a typed input that the user ended: every line
// typed, each with its line end, without the Ctrl+Z that ended it and
// what followed that key on its line; a line left empty goes.
export function continuation(lines) {
  const given = [];
  for (const { parts } of lines) {
    const mark = parts.indexOf(ControlZMark);
    const kept = mark < 0 ? parts : parts.slice(0, mark);
    if (kept.some((part) => part !== '')) given.push(kept);
  }
  return given;
}

// What the program reads in one line of TEXT, asked of a run of the
// program itself, so that the page holds no second copy of its rules:
// the text as the first line, a sentinel number as the second, then the
// end of the input; the preview's first row shows what became of both.
//   { kind: 'number', value } the text reads as VALUE
//   { kind: 'empty' }         it holds no number: the program reads on
//   { kind: 'ends', value }   it ends the input (byte 26) after VALUE
//   { kind: 'malformed', reason } the program stops on it, with REASON
const Sentinel = -2147483648;
export async function judge(compiled, text) {
  const out = [];
  const report = [];
  // Typed lines, ended: no file's stream to wait on.
  const input = new TypedInput();
  input.send(lineBytes([text], true));
  input.send(lineBytes([String(Sentinel)], true));
  input.end();
  const code = await runProgram(await compiled, {
    args: ['rovnice'], input, signal: new AbortController().signal,
    output: (bytes) => out.push(bytes), error: (bytes) => report.push(bytes), onWait: () => {},
  });
  const decode = (pieces) => new TextDecoder().decode(new Uint8Array(pieces.flatMap((piece) => [...piece])));
  if (code !== 0) return { kind: 'malformed', reason: decode(report).split('\r\n')[1] ?? '' };
  const lines = decode(out).split('\r\n');
  const row = lines[lines.findIndex((line) => /^-{70}$/.test(line)) + 1].split(/ {2}| = /).map(Number);
  if (row[0] === Sentinel && row[1] === 0) return { kind: 'empty' };
  if (row[1] === Sentinel) return { kind: 'number', value: row[0] };
  return { kind: 'ends', value: row[0] };
}

// The lines of a file as typed lines, each without its line feed.
const fileLines = (text) => text.split('\n').map((line) => [line]);

export class RunControl {
  // store: { state, dispatch(name, payload) }; transcript: the output's
  // lines (transcript.mjs).
  constructor(compiled, store, transcript) {
    this.compiled = compiled;
    this.store = store;
    this.transcript = transcript;
    this.run = null;
    this.runs = 0;
    this.latestTyped = [];  // the lines of the latest typed run that has any
  }

  // A typed run. GIVEN lines are given again at once, FIELD goes into
  // the field, and HELD lines follow the next line sent (Fix over a block
  // of lines, the rest of the block).
  startTyped({ given = [], field = [''], held = [], fromTable = false } = {}) {
    const run = this.begin(new TypedInput((index) => this.taken(run, index)),
      { kind: 'typed', given: given.length, field, fromTable });
    run.held = held;
    for (const parts of given) this.queue(run, parts, true);
    if (given.length) this.latestTyped = run.lines;
    this.execute(run);
  }

  // A run on a file (any Blob), as with rovnice < file; the example is
  // one without a name.
  startFile(blob, name) {
    const run = this.begin(new FileInput(blob), { kind: name === null ? 'example' : 'file', fileName: name, size: blob.size });
    run.blob = blob;
    this.execute(run);
  }

  begin(input, started) {
    this.stop({ replaced: true });
    this.runs += 1;
    const run = { id: this.runs, input, output: [], report: [], lines: [], held: [], blob: null, tail: '',
      controller: new AbortController() };
    this.run = run;
    this.transcript.clear();
    this.store.dispatch('runStarted', { id: run.id, ...started });
    return run;
  }

  current(run) {
    return this.run === run;
  }

  async execute(run) {
    const { store } = this;
    try {
      const module = await this.compiled;
      if (!this.current(run)) return;
      const code = await runProgram(module, {
        args: ['rovnice'],
        input: run.input,
        signal: run.controller.signal,
        output: (bytes) => {
          if (!this.current(run)) return;
          run.output.push(bytes);
          // The end of the output, for the line that the run ended on.
          run.tail = (run.tail + String.fromCharCode(...bytes.subarray(-256))).slice(-256);
          this.transcript.write('out', bytes);
        },
        error: (bytes) => {
          if (!this.current(run)) return;
          run.report.push(bytes);
          this.transcript.write('report', bytes);
        },
        onWait: () => {
          if (this.current(run)) store.dispatch('programWaits');
        },
      });
      if (!this.current(run) || code === null) return;
      this.transcript.settle();
      const lines = run.tail.split('\r\n').filter((line) => line !== '');
      const report = run.report.map((bytes) => new TextDecoder().decode(bytes)).join('').split('\r\n');
      const ended = { code, given: run.input.given ?? 0, lastLine: lines[lines.length - 1] ?? null,
        reason: report[1] ?? '', ...(await this.fault(run, code)) };
      if (!this.current(run)) return;
      if (run.input.failure) ended.readFailure = String(run.input.failure);
      store.dispatch('runEnded', ended);
    } catch (failure) {
      if (!this.current(run)) return;
      this.transcript.settle();
      store.dispatch('runBroken', { failure: String(failure) });
    } finally {
      run.input.release();
    }
  }

  // Which input the program could not read as a number, if that ended
  // the run: the line its last read took from. Fix gives the lines
  // before it again: a typed run's always, a file's where it is small
  // and its text is UTF-8, so that its lines keep their bytes.
  async fault(run, code) {
    const line = run.input.last;
    if (code !== 1 || line < 0 || !run.report.some((bytes) => new TextDecoder().decode(bytes).includes(InvalidNumber))) {
      return {};
    }
    if (run.input instanceof TypedInput) {
      return { faulty: { number: line + 1, text: lineText(run.lines[line].parts) }, canFix: true };
    }
    const faulty = { number: line + 1, text: run.input.lastLineStart() };
    if (run.blob.size > FixableFileSize) return { faulty };
    try {
      run.fileText = new TextDecoder('utf-8', { fatal: true }).decode(await run.blob.arrayBuffer());
      return { faulty, canFix: true };
    } catch {
      return { faulty };
    }
  }

  // Ends the current run at once; what it wrote stays. REPLACED: a new
  // run takes its place.
  stop({ replaced = false } = {}) {
    const { run } = this;
    if (!run || !['running', 'waiting'].includes(this.store.state.run?.phase)) return;
    run.controller.abort();
    this.store.dispatch('runStopped', { given: run.input.given ?? 0, replaced });
    run.input.release();
  }

  typing() {
    const phase = this.store.state.run?.phase;
    return this.run !== null && this.run.input instanceof TypedInput && (phase === 'running' || phase === 'waiting');
  }

  queue(run, parts, withLineFeed) {
    run.lines.push({ parts, withLineFeed });
    run.input.send(lineBytes(parts, withLineFeed));
  }

  // A line sent from the field, with its line end unless it ends the
  // input; then the lines held back behind it, if any.
  send(parts, withLineFeed = true) {
    const { run } = this;
    if (!this.typing()) return;
    this.queue(run, parts, withLineFeed);
    this.latestTyped = run.lines;
    this.store.dispatch('lineSent', { parts });
    for (const held of run.held.splice(0)) {
      this.queue(run, held, true);
      this.store.dispatch('lineSent', { parts: held, fromField: false });
    }
    if (this.store.state.run.phase === 'waiting') this.store.dispatch('programRuns');
  }

  endInput(parts) {
    if (!this.typing()) return;
    if (parts.some((part) => part !== '')) this.send(parts, false);
    this.store.dispatch('inputEnded');
    this.run.input.end();
  }

  // The program takes a typed line: it stands in the transcript now,
  // after what the program wrote before it read.
  taken(run, index) {
    if (this.current(run)) this.transcript.echo(run.lines[index].parts);
  }

  // After a typo, a new typed run that gets again every line before the
  // faulty one, the faulty line in the field, and the lines after it
  // held for after it is mended; after an input the user ended, a new
  // typed run that gets every line again, the field empty.
  fix() {
    const old = this.run;
    const { run } = this.store.state;
    if (!old || run === null || run.phase !== 'ended') return;
    if (run.faulty !== null && run.canFix) {
      const lines = old.fileText !== undefined ? fileLines(old.fileText) : old.lines.map((line) => line.parts);
      const at = run.faulty.number - 1;
      const held = lines.slice(at + 1);
      if (old.fileText !== undefined && held.length && held[held.length - 1][0] === '') held.pop();
      this.startTyped({ given: lines.slice(0, at), field: lines[at], held });
    } else if (run.kind === 'typed' && run.endedByUser) {
      this.startTyped({ given: continuation(old.lines) });
    }
  }

  // The bytes of every line of the latest typed run, as a file that the
  // program reads the same way; and the current run's standard output.
  typedBytes() {
    return this.latestTyped.map((line) => lineBytes(line.parts, line.withLineFeed));
  }

  outputBytes() {
    return this.run ? this.run.output : [];
  }
}
