// Carries out the effects that the update (update.mjs) returns, and
// tells it by its messages what came of them. It holds what is not data:
// the module, the runs' inputs and the bytes they wrote (the current
// run's, keyed by its id), the files chosen, the tab's storage, and the
// moments a screen reader can be told (speech.mjs). It decides nothing:
// which run, which lines, which words and which focus are the update's.
import { lineBytes } from './entry.mjs';
import { FileInput, TypedInput } from './input.mjs';
import { judgeTexts } from './judge.mjs';
import { writeKept } from './keep.mjs';
import { resultTerms } from './terms.mjs';
import { runProgram } from './wasi.mjs';

// Hands bytes to the browser's download, as the file NAME.
export function download(pieces, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob(pieces, { type: 'text/plain' }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

const latin1 = (bytes) => {
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  return text;
};

export class EffectRunner {
  // page: { compiled, words, exampleText, dispatch(message), applier,
  // speaker, pick() }
  constructor(page) {
    Object.assign(this, page);
    this.run = null;  // the current run: { id, input, output, controller, blob }
    this.files = new Map([['example', new Blob([page.exampleText])]]);
    this.chosen = 0;
    this.keeping = null;
  }

  carry(effect) {
    this[effect.type](effect);
  }

  // A file chosen by the user, as a name the update can hold.
  fileId(blob) {
    this.chosen += 1;
    const id = `file-${this.chosen}`;
    for (const key of this.files.keys()) if (key !== 'example') this.files.delete(key);
    this.files.set(id, blob);
    return id;
  }

  // ---- Postup výpočtu and links ----

  // The terms of a run's NUMBERS, from the program's own code.
  async explain({ run, numbers }) {
    const terms = resultTerms(await this.compiled, numbers);
    this.dispatch({ type: 'termsReady', run, terms });
  }

  // TEXT to the clipboard, where the browser lets the page write it.
  copy({ text }) {
    navigator.clipboard?.writeText(text).then(() => this.dispatch({ type: 'linkCopied' }), () => {});
  }

  // The link's fragment off the address, so that a reload keeps the
  // table as the user left it, not as the link gave it.
  unlink() {
    history.replaceState(history.state, '', location.pathname + location.search);
  }

  // ---- Runs ----

  start({ run: id, input, file, textLimit }) {
    const run = { id, output: [], controller: new AbortController(), blob: null, textLimit };
    if (input === 'typed') {
      run.input = new TypedInput((index) => {
        if (this.run === run) this.dispatch({ type: 'lineTaken', run: id, index });
      });
    } else {
      run.blob = this.files.get(file);
      run.input = new FileInput(run.blob);
      this.follow(run);
    }
    this.run = run;
    this.execute(run);
  }

  send({ run, parts, lineFeed }) {
    if (this.run?.id === run) this.run.input.send(lineBytes(parts, lineFeed));
  }

  end({ run }) {
    if (this.run?.id === run) this.run.input.end();
  }

  // Ends the run at once, wherever it stands; what it wrote stays.
  stop({ run }) {
    if (this.run?.id !== run) return;
    this.run.controller.abort();
    this.run.input.release();
  }

  async execute(run) {
    const { dispatch } = this;
    const current = () => this.run === run && !run.controller.signal.aborted;
    try {
      const module = await this.compiled;
      if (!current()) return;
      const code = await runProgram(module, {
        args: ['rovnice'],
        input: run.input,
        signal: run.controller.signal,
        output: (bytes) => {
          if (!current()) return;
          run.output.push(bytes);
          dispatch({ type: 'programWrote', run: run.id, stream: 'out', text: latin1(bytes) });
        },
        error: (bytes) => {
          if (current()) dispatch({ type: 'programWrote', run: run.id, stream: 'report', text: latin1(bytes) });
        },
        onWait: () => {
          if (current()) dispatch({ type: 'programWaits', run: run.id });
        },
      });
      if (code === null || !current()) return;
      const { input } = run;
      const ended = { type: 'runEnded', run: run.id, code, given: input.given ?? 0, last: input.last };
      if (input.isFile) {
        ended.lineStart = input.lastLineStart();
        if (input.failure) ended.readFailure = String(input.failure);
        ended.text = code === 0 ? null : await this.smallText(run);
        if (!current()) return;
      }
      dispatch(ended);
    } catch (failure) {
      if (current()) dispatch({ type: 'runBroken', run: run.id, failure: String(failure) });
    } finally {
      run.input.release();
    }
  }

  // A small file's text, where it is UTF-8, so that its lines keep their
  // bytes as typed lines; else null.
  async smallText(run) {
    if (run.blob.size > run.textLimit) return null;
    try {
      return new TextDecoder('utf-8', { fatal: true }).decode(await run.blob.arrayBuffer());
    } catch {
      return null;
    }
  }

  // While a file is read, its progress is told once a frame.
  follow(run) {
    const frame = () => {
      if (this.run !== run || run.input.released) return;
      this.dispatch({ type: 'progress', run: run.id, given: run.input.given });
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  }

  // ---- The table ----

  async judge({ cells, announce }) {
    try {
      const judged = await judgeTexts(this.compiled, cells.map((cell) => cell.text), this.words);
      this.dispatch({ type: 'cellsJudged', announce,
        results: cells.map((cell, i) => ({ ...cell, judgement: judged[i] })) });
    } catch {
      // a module that does not run: a run on the table says so
    }
  }

  async judgeLines({ run, lines }) {
    try {
      this.dispatch({ type: 'linesJudged', run, lines, judged: await judgeTexts(this.compiled, lines, this.words) });
    } catch {
      // as above
    }
  }

  async readTable({ file, name }) {
    const TableFileLimit = 1 << 20;
    const text = new TextDecoder().decode(await this.files.get(file).slice(0, TableFileLimit).arrayBuffer());
    this.dispatch({ type: 'tableFileRead', name, text });
  }

  // ---- The page ----

  focus({ target }) {
    this.applier.want(target);
  }

  say({ parts, onlyIn = null, about = null }) {
    this.speaker.say(parts, onlyIn, about);
  }

  unsay({ about }) {
    this.speaker.unsay(about);
  }

  // What a reload must not lose, into the tab's storage once this task
  // is done (a pasted block keeps once, not at every line).
  keep({ kept }) {
    const first = this.keeping === null;
    this.keeping = kept;
    if (!first) return;
    queueMicrotask(() => {
      const latest = this.keeping;
      this.keeping = null;
      if (!writeKept(latest)) this.dispatch({ type: 'keepFailed' });
    });
  }

  // What a save gives: the bytes of LINES typed, or of RUN's output.
  saved({ run, lines }) {
    if (lines) return lines.map((line) => lineBytes(line.parts, line.lineFeed));
    return this.run?.id === run ? this.run.output : null;
  }

  download(effect) {
    const pieces = this.saved(effect);
    if (pieces) download(pieces, effect.name);
  }

  pick() {
    this.choose();
  }

  ask({ question, yes }) {
    if (window.confirm(question)) this.dispatch(yes);
  }
}
