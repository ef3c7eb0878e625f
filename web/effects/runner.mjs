// Carries out the effects that the update (model/update.mjs) returns,
// and tells it by its messages what came of them. It holds what is not
// data: the module, the runs' inputs and the bytes they wrote (the
// current run's, keyed by its id), the files chosen, the tab's storage,
// the judge's answers in order, and the timers. It decides nothing:
// which run, which lines, which words, which focus and which moment are
// the update's. Every effect is a row of one table, Effects; the app
// adds its own rows (app/bind.mjs).
import { lineBytes } from '../model/lines.mjs';
import { FileInput, TypedInput } from '../program/input.mjs';
import { judgeTexts } from '../program/judge.mjs';
import { resultTerms } from '../program/terms.mjs';
import { runProgram } from '../program/wasi.mjs';
import { writeKept } from './keep.mjs';
import { download } from './save.mjs';

const latin1 = (bytes) => {
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  return text;
};

// The effects, by type: each (runner, effect) => nothing.
export const Effects = {
  // ---- Runs ----
  start(runner, { run: id, input, file, textLimit }) {
    const run = { id, output: [], controller: new AbortController(), blob: null, textLimit };
    if (input === 'typed') {
      run.input = new TypedInput((index) => {
        if (runner.run === run) runner.dispatch({ type: 'lineTaken', run: id, index });
      });
    } else {
      run.blob = runner.files.get(file);
      run.input = new FileInput(run.blob);
      runner.follow(run);
    }
    runner.run = run;
    runner.execute(run);
  },
  send(runner, { run, parts, lineFeed }) {
    if (runner.run?.id === run) runner.run.input.send(lineBytes(parts, lineFeed));
  },
  end(runner, { run }) {
    if (runner.run?.id === run) runner.run.input.end();
  },
  // Ends the run at once, wherever it stands; what it wrote stays.
  stop(runner, { run }) {
    if (runner.run?.id !== run) return;
    runner.run.controller.abort();
    runner.run.input.release();
  },

  // ---- The table, Postup výpočtu and links ----
  // What the program reads in CELLS, in the order asked; THEN, a message
  // once this answer and every one asked before it are in.
  judge(runner, { cells, announce, then }) {
    runner.judging = runner.judging.then(async () => {
      if (cells.length) {
        const judged = await judgeTexts(runner.compiled, cells.map((cell) => cell.text), runner.words);
        runner.dispatch({ type: 'cellsJudged', announce, results: cells.map((cell, i) => ({ ...cell, judgement: judged[i] })) });
      }
      if (then) runner.dispatch(then);
    }).catch(() => {
      // a module that does not run: a run on the table says so
    });
  },
  judgeLines(runner, { run, lines }) {
    judgeTexts(runner.compiled, lines, runner.words).then(
      (judged) => runner.dispatch({ type: 'linesJudged', run, lines, judged }),
      () => {},  // as above
    );
  },
  async readTable(runner, { file, name }) {
    const TableFileLimit = 1 << 20;
    const text = new TextDecoder().decode(await runner.files.get(file).slice(0, TableFileLimit).arrayBuffer());
    runner.dispatch({ type: 'tableFileRead', name, text });
  },
  // The terms of a run's NUMBERS, from the program's own code.
  async explain(runner, { run, numbers }) {
    const terms = resultTerms(await runner.compiled, numbers);
    runner.dispatch({ type: 'termsReady', run, terms });
  },
  // TEXT to the clipboard, where the browser lets the page write it.
  copy(runner, { text }) {
    const told = (type) => () => runner.dispatch({ type });
    if (!navigator.clipboard) told('linkNotCopied')();
    else navigator.clipboard.writeText(text).then(told('linkCopied'), told('linkNotCopied'));
  },
  // The link's fragment off the address, so that a reload keeps the
  // table as the user left it, not as the link gave it.
  unlink() {
    history.replaceState(history.state, '', location.pathname + location.search);
  },

  // ---- The page ----
  focus(runner, { target }) {
    runner.applier.want(target);
  },
  speak(runner, { text }) {
    runner.speaker.speak(text);
  },
  unspeak(runner) {
    runner.speaker.unspeak();
  },
  // MESSAGE once MILLISECONDS have passed.
  timer(runner, { milliseconds, message }) {
    setTimeout(() => runner.dispatch(message), milliseconds);
  },
  // The event that gave the message does not move the focus.
  keepFocus(runner) {
    runner.event?.preventDefault();
  },
  // The browser asks before the page is left (the event, beforeunload).
  askBeforeLeaving(runner) {
    runner.event?.preventDefault();
    if (runner.event) runner.event.returnValue = '';
  },
  // What a reload must not lose, into the tab's storage once this task
  // is done (a pasted block keeps once, not at every line).
  keep(runner, { kept }) {
    const first = runner.keeping === null;
    runner.keeping = kept;
    if (!first) return;
    queueMicrotask(() => {
      const latest = runner.keeping;
      runner.keeping = null;
      if (!writeKept(latest)) runner.dispatch({ type: 'keepFailed' });
    });
  },
  download(runner, effect) {
    const pieces = runner.saved(effect);
    if (pieces) download(pieces, effect.name);
  },
  pick(runner) {
    runner.choose();
  },
  ask(runner, { question, yes, no = null }) {
    if (window.confirm(question)) runner.dispatch(yes);
    else if (no) runner.dispatch(no);
  },
};

export class EffectRunner {
  // page: { compiled, words, exampleText, dispatch(message), applier,
  // speaker, choose(), effects (the table, Effects with any other rows) }
  constructor(page) {
    Object.assign(this, page);
    this.run = null;  // the current run: { id, input, output, controller, blob }
    this.files = new Map([['example', new Blob([page.exampleText])]]);
    this.chosen = 0;
    this.keeping = null;
    this.judging = Promise.resolve();
    this.event = null;  // the event whose message is being carried out
  }

  carry(effect) {
    const carry = this.effects[effect.type];
    if (!carry) throw new Error(`no effect ${effect.type}`);
    carry(this, effect);
  }

  // A file chosen by the user, as a name the update can hold.
  fileId(blob) {
    this.chosen += 1;
    const id = `file-${this.chosen}`;
    for (const key of this.files.keys()) if (key !== 'example') this.files.delete(key);
    this.files.set(id, blob);
    return id;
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

  // What a save gives: the bytes of LINES typed, or of RUN's output.
  saved({ run, lines }) {
    if (lines) return lines.map((line) => lineBytes(line.parts, line.lineFeed));
    return this.run?.id === run ? this.run.output : null;
  }
}
