// The line field, as a console's line editor: Enter sends the line;
// Ctrl+D in an empty line ends the input; Ctrl+Z puts the key's mark
// before the field, where no text can stand, and Backspace at the field's
// start takes it back; Up and Down recall earlier lines (the history is
// the state's); many lines pasted at once go one by one, and what
// follows the last line end stays; text dropped on the field goes in.
import { ControlZMark, hasLineEnd, insertedLines, isEmptyLine } from '../model/lines.mjs';
import { showLine } from './dom.mjs';

// A tap's time and place, for a click by a pointer (a click from the
// keyboard, Enter in the field among them, counts none).
export const tapOf = (event) => (event.detail > 0 ? { at: event.timeStamp, x: event.clientX, y: event.clientY } : null);

export class LineField {
  // elements: { form, field, marks, send }; actions: { line(parts, tap),
  // lines(list, rest), end(parts), recall(step, parts) }, where parts is
  // a typed line (model/lines.mjs) and TAP where a pointer pressed
  // Odeslat, or null. Whether the program takes a line now is the
  // update's to say.
  constructor(elements, actions) {
    this.field = elements.field;
    this.marks = elements.marks;
    this.actions = actions;
    this.before = [];  // the parts before the field: text and marks
    // Enter in the field presses Odeslat, the form's button, too; the
    // form itself goes nowhere.
    elements.send.addEventListener('click', (event) => {
      event.preventDefault();
      actions.line(this.parts(), tapOf(event));
    });
    elements.form.addEventListener('submit', (event) => event.preventDefault());
    this.field.addEventListener('keydown', (event) => this.key(event));
    this.field.addEventListener('paste', (event) => this.paste(event));
    this.field.addEventListener('drop', (event) => this.drop(event));
  }

  parts() {
    return [...this.before, this.field.value];
  }

  set(parts) {
    this.before = parts.slice(0, -1);
    this.field.value = parts[parts.length - 1] ?? '';
    const end = this.field.value.length;
    if (document.activeElement === this.field) this.field.setSelectionRange(end, end);
    this.showMarks();
  }

  showMarks() {
    this.marks.replaceChildren();
    showLine(this.marks, this.before);
    if (this.marks.hidden !== (this.before.length === 0)) this.marks.hidden = this.before.length === 0;
  }

  key(event) {
    if (event.altKey || event.metaKey) return;
    if (!event.ctrlKey) {
      const atStart = this.field.selectionStart === 0 && this.field.selectionEnd === 0;
      if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
        event.preventDefault();
        this.actions.recall(event.key === 'ArrowUp' ? -1 : 1, this.parts());
      } else if (event.key === 'Backspace' && atStart && this.before.length > 0) {
        // The mark before the field goes, and the text before it comes back.
        event.preventDefault();
        this.before.pop();
        const text = this.before.pop() ?? '';
        this.field.value = text + this.field.value;
        this.field.setSelectionRange(text.length, text.length);
        this.showMarks();
      }
      return;
    }
    const key = event.key.toLowerCase();
    if (key === 'd') {
      // Ctrl+D ends the input at the start of a line, as on a terminal.
      event.preventDefault();
      if (isEmptyLine(this.parts())) this.actions.end(this.parts());
    } else if (key === 'z') {
      // Ctrl+Z reaches the program as byte 26, with the rest of the line.
      event.preventDefault();
      const { value, selectionStart, selectionEnd } = this.field;
      this.before.push(value.slice(0, selectionStart), ControlZMark);
      this.field.value = value.slice(selectionEnd);
      this.field.setSelectionRange(0, 0);
      this.showMarks();
    }
  }

  // Lines in a pasted or dropped text go one by one, the first with what
  // stood before the caret; what follows the last line end stays.
  insert(text, event) {
    if (!hasLineEnd(text) || this.field.disabled) return;
    event.preventDefault();
    const { value, selectionStart, selectionEnd } = this.field;
    const { lines, rest } = insertedLines(value, selectionStart, selectionEnd, text);
    this.actions.lines(lines.map((line, i) => (i === 0 ? [...this.before, line] : [line])), [rest]);
  }

  paste(event) {
    this.insert(event.clipboardData?.getData('text/plain') ?? '', event);
  }

  // Text dropped on the field: its lines as pasted, a single line into
  // the field where it was dropped (which the browser does by itself).
  drop(event) {
    if (event.dataTransfer?.files?.length) return;  // a file: the page runs it
    event.stopPropagation();
    this.insert(event.dataTransfer?.getData('text/plain') ?? '', event);
  }
}
