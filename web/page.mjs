// The page: a console for the program. Its output is a transcript of
// whole lines, and a line field below takes the input, as a console in
// line mode does; the page is a character device to the program, so each
// line shows as soon as the program ends it.
import { FileInput, TypedInput } from './input.mjs';
import { pageTexts } from './texts.mjs';
import { runProgram } from './wasi.mjs';

const EndOfInputByte = 26;
const ControlZ = '^Z';  // how a console shows Ctrl+Z, and how the field holds it

const element = (id) => document.getElementById(id);

// The bytes of a typed line: text as UTF-8, with each ^Z as byte 26.
function lineBytes(text) {
  const encoder = new TextEncoder();
  const parts = text.split(ControlZ).map((part) => encoder.encode(part));
  const length = parts.reduce((sum, part) => sum + part.length, 0) + parts.length - 1;
  const bytes = new Uint8Array(length);
  let at = 0;
  parts.forEach((part, i) => {
    if (i > 0) bytes[at++] = EndOfInputByte;
    bytes.set(part, at);
    at += part.length;
  });
  return bytes;
}

// The transcript: one element per line, so that it reads as drawn. Output
// lines stay open until their line feed; a carriage return before it is
// the line end's and is not shown.
class Transcript {
  constructor(log, texts) {
    this.log = log;
    this.texts = texts;
    this.open = { out: null, report: null };
    this.scrolling = false;
  }

  // The newest line in view, once the frame is drawn: asking for the
  // transcript's height at every line would lay the page out each time.
  scrollToEnd() {
    if (this.scrolling) return;
    this.scrolling = true;
    requestAnimationFrame(() => {
      this.scrolling = false;
      this.log.scrollTop = this.log.scrollHeight;
    });
  }

  clear() {
    this.log.replaceChildren();
    this.open = { out: null, report: null };
  }

  // Bytes the program wrote: to 'out' (standard output) or 'report'
  // (standard error), one character for each byte.
  write(kind, bytes) {
    let text = '';
    for (const byte of bytes) text += String.fromCharCode(byte);
    const lines = text.split('\n');
    lines.forEach((piece, i) => {
      const last = i === lines.length - 1;
      if (last && piece === '') return;
      const line = this.open[kind] ?? this.add(kind);
      const shown = last ? piece : piece.replace(/\r$/, '');
      line.textContent += shown;
      this.open[kind] = last ? line : null;
    });
    this.scrollToEnd();
  }

  // A typed line, as a console echoes it.
  echo(text) {
    this.add('echo').textContent = text;
    this.scrollToEnd();
  }

  add(kind) {
    const line = document.createElement('div');
    line.className = `line ${kind}`;
    if (kind === 'report') line.setAttribute('aria-label', this.texts.report);
    this.log.append(line);
    return line;
  }
}

export function startPage({ compiled, exampleText }) {
  const texts = pageTexts(navigator.languages ?? [navigator.language ?? 'cs']);
  const field = element('line');
  const status = element('status');
  const transcript = new Transcript(element('transcript'), texts);
  let run = null;  // { input, output: [Uint8Array], ended }

  // The page's own words.
  document.documentElement.lang = texts.lang;
  document.title = texts.title;
  element('title').textContent = texts.title;
  element('help').textContent = texts.help;
  element('transcript').setAttribute('aria-label', texts.transcript);
  element('line-label').textContent = texts.line;
  for (const id of ['send', 'end', 'open', 'example', 'save', 'again']) element(id).textContent = texts[id];

  // The screen's height as the browser shows it, above any on-screen
  // keyboard, so that the field at the bottom stays in view. (Measured
  // when it changes, and not before the first frame, which it would hold
  // up.)
  if (window.visualViewport) {
    const fit = () =>
      document.documentElement.style.setProperty('--screen-height', `${window.visualViewport.height}px`);
    window.visualViewport.addEventListener('resize', fit);
  }

  const setState = (state, text) => {
    document.body.dataset.state = state;
    status.textContent = text;
  };

  async function start(input) {
    transcript.clear();
    const thisRun = { input, output: [], ended: false, waits: 0 };
    run = thisRun;
    document.body.dataset.waits = '0';
    field.disabled = input.isFile;
    setState('running', texts.running);
    try {
      const code = await runProgram(compiled, {
        args: ['rovnice.wasm'],
        input,
        output: (bytes) => {
          if (run !== thisRun) return;
          thisRun.output.push(bytes);
          transcript.write('out', bytes);
        },
        error: (bytes) => {
          if (run === thisRun) transcript.write('report', bytes);
        },
        onWait: () => {
          if (run !== thisRun) return;
          thisRun.waits += 1;
          document.body.dataset.waits = String(thisRun.waits);
          setState('waiting', texts.waiting);
        },
      });
      if (run !== thisRun) return;
      thisRun.ended = true;
      field.disabled = true;
      document.body.dataset.exitCode = String(code);
      setState('ended', texts.ended(code));
    } catch (failure) {
      if (run === thisRun) setState('broken', texts.broken(String(failure)));
    }
  }

  const typing = () => run && !run.ended && !run.input.isFile;

  // Sends one typed line and its line end; the console echoes it.
  const sendLine = (text) => {
    transcript.echo(text);
    run.input.send(lineBytes(`${text}\n`));
    setState('running', texts.running);
  };

  const endInput = () => {
    if (!typing()) return;
    if (field.value !== '') {
      transcript.echo(field.value);
      run.input.send(lineBytes(field.value));
      field.value = '';
    }
    run.input.end();
  };

  element('entry').addEventListener('submit', (event) => {
    event.preventDefault();
    if (!typing()) return;
    sendLine(field.value);
    field.value = '';
  });

  field.addEventListener('keydown', (event) => {
    if (!event.ctrlKey || event.altKey || event.metaKey) return;
    const key = event.key.toLowerCase();
    if (key === 'd') {
      // Ctrl+D ends the input at the start of a line, as on a terminal.
      event.preventDefault();
      if (field.value === '') endInput();
    } else if (key === 'z') {
      // Ctrl+Z shows as ^Z, and reaches the program as byte 26 with Enter.
      event.preventDefault();
      field.setRangeText(ControlZ, field.selectionStart, field.selectionEnd, 'end');
    }
  });

  // Many lines pasted at once go to the program one by one, as into a
  // console; what follows the last line end stays in the field.
  field.addEventListener('paste', (event) => {
    const pasted = event.clipboardData?.getData('text/plain') ?? '';
    if (!/[\r\n]/.test(pasted) || !typing()) return;
    event.preventDefault();
    const text = field.value.slice(0, field.selectionStart) + pasted + field.value.slice(field.selectionEnd);
    const lines = text.split(/\r\n|\r|\n/);
    const rest = lines.pop();
    for (const line of lines) sendLine(line);
    field.value = rest;
  });

  element('end').addEventListener('click', () => {
    endInput();
    field.focus();
  });

  // A file is the standard input of a new run, as with rovnice < file.
  const openFile = async (file) => {
    if (file) start(new FileInput(new Uint8Array(await file.arrayBuffer())));
  };
  element('open').addEventListener('click', () => element('file').click());
  element('file').addEventListener('change', (event) => {
    openFile(event.target.files[0]);
    event.target.value = '';
  });
  const main = document.querySelector('main');
  main.addEventListener('dragover', (event) => {
    event.preventDefault();
    main.classList.add('dropping');
  });
  main.addEventListener('dragleave', () => main.classList.remove('dropping'));
  main.addEventListener('drop', (event) => {
    event.preventDefault();
    main.classList.remove('dropping');
    openFile(event.dataTransfer?.files[0]);
  });

  element('example').addEventListener('click', () => start(new FileInput(new TextEncoder().encode(exampleText))));

  // Exactly the bytes of the standard output, as a file would receive them.
  element('save').addEventListener('click', () => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob(run ? run.output : [], { type: 'text/plain' }));
    link.download = 'vysledek.txt';
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  });

  element('again').addEventListener('click', () => {
    start(new TypedInput());
    field.focus();
  });

  start(new TypedInput());
  // The field takes the keys from the start; focusing it lays the page
  // out, so it waits for the first frame, which shows the greeting.
  requestAnimationFrame(() => field.focus());
}
