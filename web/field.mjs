// The line field, as a console's line editor: Enter sends the line;
// Ctrl+D in an empty line ends the input; Ctrl+Z puts the key's mark
// before the field, where no text can stand, and Backspace at the field's
// start takes it back; Up and Down recall earlier lines; many lines
// pasted at once go one by one, and what follows the last line end stays.
import { ControlZMark, isEmptyLine, showLine } from './entry.mjs';

export class LineField {
  // elements: { form, field, marks }; actions: { canType(), line(parts),
  // end(parts) }, where parts is a typed line (entry.mjs).
  constructor(elements, actions) {
    this.field = elements.field;
    this.marks = elements.marks;
    this.actions = actions;
    this.before = [];  // the parts before the field: text and marks
    this.history = [];
    this.recalled = null;  // which history line is shown, if one is
    this.draft = null;
    elements.form.addEventListener('submit', (event) => {
      event.preventDefault();
      if (!actions.canType()) return;
      const parts = this.take();
      this.remember(parts);
      actions.line(parts);
    });
    this.field.addEventListener('keydown', (event) => this.key(event));
    this.field.addEventListener('paste', (event) => this.paste(event));
  }

  parts() {
    return [...this.before, this.field.value];
  }

  set(parts) {
    this.before = parts.slice(0, -1);
    this.field.value = parts[parts.length - 1] ?? '';
    this.showMarks();
  }

  // The line as it stands, and the field emptied.
  take() {
    const parts = this.parts();
    this.set(['']);
    this.recalled = null;
    return parts;
  }

  showMarks() {
    this.marks.replaceChildren();
    showLine(this.marks, this.before);
    this.marks.hidden = this.before.length === 0;
  }

  remember(parts) {
    const last = this.history[this.history.length - 1];
    if (isEmptyLine(parts) || (last && last.length === parts.length && last.every((part, i) => part === parts[i]))) return;
    this.history.push(parts);
  }

  recall(step) {
    if (this.history.length === 0) return;
    if (this.recalled === null) {
      if (step > 0) return;
      this.draft = this.parts();
      this.recalled = this.history.length;
    }
    const to = Math.max(0, this.recalled + step);
    if (to >= this.history.length) {
      this.set(this.draft);
      this.recalled = null;
    } else {
      this.set(this.history[to]);
      this.recalled = to;
    }
    const end = this.field.value.length;
    this.field.setSelectionRange(end, end);
  }

  key(event) {
    if (event.altKey || event.metaKey) return;
    if (!event.ctrlKey) {
      const atStart = this.field.selectionStart === 0 && this.field.selectionEnd === 0;
      if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
        event.preventDefault();
        this.recall(event.key === 'ArrowUp' ? -1 : 1);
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
      if (isEmptyLine(this.parts()) && this.actions.canType()) this.actions.end(this.take());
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

  paste(event) {
    const pasted = event.clipboardData?.getData('text/plain') ?? '';
    if (!/[\r\n]/.test(pasted) || !this.actions.canType()) return;
    event.preventDefault();
    const { value, selectionStart, selectionEnd } = this.field;
    const lines = (value.slice(0, selectionStart) + pasted + value.slice(selectionEnd)).split(/\r\n|\r|\n/);
    const rest = lines.pop();
    lines.forEach((line, i) => {
      const parts = i === 0 ? [...this.before, line] : [line];
      this.remember(parts);
      this.actions.line(parts);
    });
    this.set([rest]);
    this.recalled = null;
  }
}
