// The transcript: one element per line, so that it reads as drawn, and no
// line broken, so that the preview stays a table; a screen narrower than
// a line scrolls sideways, as a console does. Output lines stay open until
// their line feed; a carriage return before it is the line end's and is
// not shown. The newest line is kept in view. A typed line longer than
// any row shows its start and how much more it holds: a browser lays out
// a line of megabytes for seconds, while the program skips it at once.
import { showLine } from './entry.mjs';

const EchoLimit = 4096;  // characters of a typed line shown

export class Transcript {
  // cutNote(count): the page's words for the characters not shown;
  // onLine(kind, text): told of each line of the program's as it ends.
  constructor(log, cutNote, onLine = () => {}) {
    this.log = log;
    this.cutNote = cutNote;
    this.onLine = onLine;
    this.open = { out: null, report: null };
    this.scrolling = false;
    // The program's first lines, drawn into the page by its build; the
    // first run takes them over while it writes the same (held: what it
    // wrote of them so far).
    this.drawn = log.childElementCount ? [...log.children].map((line) => `${line.textContent}\n`).join('') : null;
    this.held = null;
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

  // A new run's transcript: empty, or for the first run the lines drawn
  // already, while it writes them.
  clear() {
    if (this.drawn !== null && this.held === null) {
      this.held = '';
      return;
    }
    this.drawn = null;
    this.held = null;
    this.log.replaceChildren();
    this.open = { out: null, report: null };
  }

  // The first run's output, while it is the lines drawn already: they
  // stay, and are told of as its own once it has written them all.
  // Returns the text still to draw: what differs is drawn anew, from the
  // run's start.
  takeOver(kind, text) {
    if (kind === 'out') {
      this.held += text;
      const shown = this.held.replace(/\r\n/g, '\n');
      if (shown === this.drawn) {
        this.drawn = null;
        this.held = null;
        for (const line of shown.split('\n').slice(0, -1)) this.onLine('out', line);
        return '';
      }
      if (this.drawn.startsWith(shown.replace(/\r$/, ''))) return '';
    }
    this.settle();
    return kind === 'out' ? '' : text;
  }

  // What the first run wrote instead of the lines drawn: a run that wrote
  // something else, or that could not start.
  settle() {
    if (this.held === null) return;
    const held = this.held;
    this.clear();
    this.draw('out', held);
  }

  // Bytes the program wrote: to 'out' (standard output) or 'report'
  // (standard error), one character for each byte.
  write(kind, bytes) {
    let text = '';
    for (const byte of bytes) text += String.fromCharCode(byte);
    this.draw(kind, this.held === null ? text : this.takeOver(kind, text));
  }

  draw(kind, text) {
    const lines = text.split('\n');
    lines.forEach((piece, i) => {
      const last = i === lines.length - 1;
      if (last && piece === '') return;
      const line = this.open[kind] ?? this.add(kind);
      const shown = last ? piece : piece.replace(/\r$/, '');
      line.textContent += shown;
      this.open[kind] = last ? line : null;
      if (!last) this.onLine(kind, line.textContent);
    });
    this.scrollToEnd();
  }

  // A typed line, as a console echoes it; the key Ctrl+Z shows as a key.
  echo(parts) {
    this.settle();
    const line = this.add('echo');
    const cut = showLine(line, parts, EchoLimit);
    if (cut > 0) {
      const note = document.createElement('span');
      note.className = 'cut';
      note.textContent = this.cutNote(cut);
      line.append(note);
    }
    this.scrollToEnd();
  }

  add(kind) {
    const line = document.createElement('div');
    line.className = `line ${kind}`;
    this.log.append(line);
    return line;
  }
}
