// The page: a console for the program. Its output is a transcript of
// whole lines, and a line field below takes the input, as a console in
// line mode does; the page is a character device to the program, so each
// line shows as soon as the program ends it. This is the view: the words,
// the buttons, the status; control.mjs runs the program.
import { RunControl, isLive } from './control.mjs';
import { lineText } from './entry.mjs';
import { LineField } from './field.mjs';
import { pageTexts } from './texts.mjs';
import { Transcript } from './transcript.mjs';

const element = (id) => document.getElementById(id);

// Hands bytes to the browser's download, as the file NAME.
function download(pieces, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob(pieces, { type: 'text/plain' }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

export function startPage({ compiled, exampleText }) {
  const texts = pageTexts(navigator.languages ?? [navigator.language ?? 'cs']);
  const field = element('line');
  const status = element('status');
  const log = element('transcript');
  const transcript = new Transcript(log, texts.cut);

  // The page's own words; the help names a phone's buttons where there is
  // no keyboard to press Ctrl on.
  document.documentElement.lang = texts.lang;
  document.title = texts.title;
  element('title').textContent = texts.title;
  log.setAttribute('aria-label', texts.transcript);
  element('line-label').textContent = texts.line;
  element('progress').setAttribute('aria-label', texts.progress);
  const buttons = { send: 'send', end: 'end', fix: 'fix', stop: 'stop', 'more-toggle': 'more', open: 'open',
    example: 'example', save: 'save', 'save-input': 'saveInput', again: 'again' };
  for (const [id, word] of Object.entries(buttons)) element(id).textContent = texts[word];
  const touch = window.matchMedia('(pointer: coarse)');
  const showHelp = () => {
    element('help').textContent = touch.matches ? texts.touchHelp : texts.help;
  };
  showHelp();
  touch.addEventListener?.('change', showHelp);

  // The screen's height as the browser shows it, above any on-screen
  // keyboard, so that the field at the bottom stays in view, and the
  // newest line with it after every change of size. (Measured when it
  // changes, and not before the first frame, which it would hold up.)
  const fit = () => {
    if (window.visualViewport) {
      document.documentElement.style.setProperty('--screen-height', `${window.visualViewport.height}px`);
      document.documentElement.classList.add('fitted');
    }
    transcript.scrollToEnd();
  };
  (window.visualViewport ?? window).addEventListener('resize', fit);

  // The status is set only when its words change, so that a screen reader
  // says each change once.
  const say = (text) => {
    if (status.textContent !== text) status.textContent = text;
  };
  let reading = 0;
  const showProgress = (run) => {
    const { input } = run;
    element('progress').max = input.size;
    element('progress').value = input.given;
    element('read-amount').textContent = texts.readAmount(input.given, input.size);
  };
  // While a file is read, its progress is drawn once a frame.
  const followReading = (run) => {
    cancelAnimationFrame(reading);
    const frame = () => {
      if (controls.run !== run || run.state !== 'running') return;
      showProgress(run);
      reading = requestAnimationFrame(frame);
    };
    reading = requestAnimationFrame(frame);
  };

  // A new run starts with an empty transcript and an empty field.
  const view = {
    clear: () => {
      transcript.clear();
      lineField.set(['']);
    },
    write: (kind, bytes) => transcript.write(kind, bytes),
    echo: (parts) => transcript.echo(parts),
    changed(run) {
      const { body } = document;
      body.dataset.state = run.state;
      body.dataset.waits = String(run.waits);
      if (run.code === null) delete body.dataset.exitCode;
      else body.dataset.exitCode = String(run.code);
      const file = run.input.isFile;
      const live = isLive(run);
      field.disabled = !live || file;
      element('end').hidden = file || !live;
      element('stop').hidden = !live || !file;
      element('fix').hidden = run.faulty === null;
      element('save-input').disabled = file;
      element('reading').hidden = !(file && run.fileName !== null);
      if (file && run.fileName !== null) {
        showProgress(run);
        if (run.state === 'running') followReading(run);
      }
      if (run.state === 'running') {
        if (file) say(run.fileName === null ? texts.running : texts.reading(run.fileName));
      } else if (run.state === 'waiting') {
        say(texts.waiting);
      } else if (run.state === 'stopped') {
        say(texts.stopped);
      } else if (run.state === 'broken') {
        say(texts.broken(String(run.failure)));
      } else if (run.faulty !== null) {
        say(texts.faulty(run.faulty + 1, lineText(run.typed[run.faulty].parts), run.code));
      } else if (file && run.input.failure) {
        say(texts.unreadable(run.fileName, String(run.input.failure), run.code));
      } else {
        say(texts.ended(run.code));
      }
      transcript.scrollToEnd();
    },
  };
  const controls = new RunControl(compiled, view);

  const lineField = new LineField(
    { form: element('entry'), field, marks: element('marks') },
    {
      canType: () => controls.typing(),
      line: (parts) => controls.send(parts),
      end: (parts) => controls.endInput(parts),
    },
  );

  element('end').addEventListener('click', () => {
    controls.endInput(lineField.take());
    field.focus();
  });
  element('stop').addEventListener('click', () => controls.stop());
  element('fix').addEventListener('click', () => {
    const faulty = controls.fix();
    if (faulty === null) return;
    lineField.set(faulty);
    field.focus();
  });

  // The buttons used less often: behind one control on a small screen.
  // They close again once one is chosen, so that the run's lines show.
  const toggle = element('more-toggle');
  const showMore = (open) => {
    toggle.setAttribute('aria-expanded', String(open));
    element('more').classList.toggle('open', open);
  };
  toggle.addEventListener('click', () => showMore(toggle.getAttribute('aria-expanded') !== 'true'));
  element('more').addEventListener('click', (event) => {
    if (event.target.closest('button')) showMore(false);
  });

  // A file is the standard input of a new run, as with rovnice < file.
  const openFile = (file) => {
    if (file) controls.startFile(file, file.name);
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

  element('example').addEventListener('click', () => controls.startFile(new Blob([exampleText]), null));

  // Exactly the bytes of the standard output, as a file would receive
  // them; and the lines typed, as a file that gives the same run.
  element('save').addEventListener('click', () => download(controls.run ? controls.run.output : [], 'vysledek.txt'));
  element('save-input').addEventListener('click', () => download(controls.typedBytes(), 'vstup.txt'));

  element('again').addEventListener('click', () => {
    controls.startTyped();
    field.focus();
  });

  controls.startTyped();
  // The field takes the keys from the start; focusing it lays the page
  // out, so it waits for the first frame, which shows the greeting.
  requestAnimationFrame(() => field.focus());
}
