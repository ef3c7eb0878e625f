// The transcript in the document: one element per line of the state's
// transcript (update.mjs), so that it reads as drawn, and no line broken,
// so that the preview stays a table; a screen narrower than a line
// scrolls sideways, as a console does. Only the lines that changed are
// drawn again: a line of the state is a value that a change replaces, and
// a line whose words the document shows already (the program's first
// lines, which the page's markup holds) is left as it stands. The newest
// line is kept in view. A typed line longer than any row shows its start
// and how much more it holds: a browser lays out a line of megabytes for
// seconds, while the program skips it at once.
import { showLine } from './dom.mjs';

const EchoLimit = 4096;  // characters of a typed line shown

export class TranscriptView {
  // cutNote(count): the page's words for the characters not shown.
  constructor(log, cutNote) {
    this.log = log;
    this.cutNote = cutNote;
    this.shown = [];  // the state's lines as last drawn, by place
    this.scrolling = false;
  }

  apply(lines) {
    let changed = false;
    const elements = this.log.children;
    for (let i = 0; i < lines.length; ++i) {
      if (this.shown[i] === lines[i]) continue;
      this.shown[i] = lines[i];
      const element = elements[i] ?? this.log.appendChild(document.createElement('div'));
      if (!drawnAs(element, lines[i])) {
        draw(element, lines[i], this.cutNote);
        changed = true;
      }
    }
    while (elements.length > lines.length) {
      this.log.lastElementChild.remove();
      changed = true;
    }
    this.shown.length = lines.length;
    if (changed) this.scrollToEnd();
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
}

// An open line's text may end in the CR of a line end still to come.
const shownText = (line) => line.text.replace(/\r$/, '');

function drawnAs(element, line) {
  return line.kind !== 'echo' && element.className === `line ${line.kind}` && element.textContent === shownText(line);
}

// A line of the program's, or a typed line as a console echoes it, the
// key Ctrl+Z shown as a key.
function draw(element, line, cutNote) {
  element.className = `line ${line.kind}`;
  if (line.kind !== 'echo') {
    element.textContent = shownText(line);
    return;
  }
  element.replaceChildren();
  const cut = showLine(element, line.parts, EchoLimit);
  if (cut > 0) {
    const note = document.createElement('span');
    note.className = 'cut';
    note.textContent = cutNote(cut);
    element.append(note);
  }
}
