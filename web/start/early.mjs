// What the user does before the page is at work: between its first
// frame, which shows the program's first words, and the start of the
// program right after it. Lines sent from the field (by Enter or
// Odeslat, or as a pasted or dropped block of lines), the keys of the
// field (Ctrl+D, Ctrl+Z, Up and Down), clicks on the page's buttons and a
// file dropped on the page are held in their order, and done once the
// page is at work; what is typed stays in the field, a Ctrl+Z's mark
// before it. While anything is held, leaving the page asks first. The
// listeners stand at the window, so that nothing of the document is
// looked at before the first frame.
import { element, showLine } from '../document/dom.mjs';
import { ControlZMark, hasLineEnd, insertedLines, isEmptyLine } from '../model/lines.mjs';

const Types = ['submit', 'paste', 'drop', 'dragover', 'mousedown', 'click', 'keydown', 'beforeunload'];

// Starts holding; returns the function that stops and gives what was
// held, with the field's marks: { held, before }, where each held thing
// is { line, before } a line sent, { click } the id of a button clicked,
// { end } the input ended, { recall } a step through the history, or
// { file } a file dropped.
export function holdEarly() {
  const held = [];
  let before = [];  // the parts before the field: text and Ctrl+Z's marks
  const send = (line) => {
    held.push({ line, before });
    before = [];
  };
  // A block of lines into the field, where a line of text goes in as the
  // browser puts it.
  const insert = (field, text) => {
    if (field.id !== 'line' || !hasLineEnd(text)) return false;
    const { lines, rest } = insertedLines(field.value, field.selectionStart, field.selectionEnd, text);
    for (const line of lines) send(line);
    field.value = rest;
    return true;
  };
  const showMarks = (field) => {
    const marks = field.form.querySelector('#marks');
    marks.replaceChildren();
    showLine(marks, before);
    marks.hidden = before.length === 0;
  };
  const keys = {
    d: (field) => isEmptyLine([...before, field.value]) && held.push({ end: true }),
    z(field) {
      const { value, selectionStart, selectionEnd } = field;
      before = [...before, value.slice(0, selectionStart), ControlZMark];
      field.value = value.slice(selectionEnd);
      showMarks(field);
      return true;
    },
  };
  const take = {
    submit(event) {
      const field = event.target.elements.line;
      send(field.value);
      field.value = '';
      showMarks(field);
      return true;
    },
    paste: (event) => insert(event.target, event.clipboardData?.getData('text/plain') ?? ''),
    drop(event) {
      const file = event.dataTransfer?.files?.[0];
      if (file) held.push({ file });
      return file ? true : insert(event.target, event.dataTransfer?.getData('text/plain') ?? '');
    },
    dragover: () => true,
    // A button pressed keeps the focus where it is, in the field: what
    // is typed next goes there, as it will once the page is at work.
    mousedown: (event) => Boolean(event.target.closest?.('button')),
    // Odeslat submits the field's form: its submit is held.
    click(event) {
      const button = event.target.closest?.('button');
      if (!button || button.form !== null) return false;
      held.push({ click: button.id });
      return true;
    },
    keydown(event) {
      // The field's autofocus gives it the focus as the first frame is
      // drawn: a key typed before goes into it all the same.
      if (event.target === document.body) element('line').focus();
      const field = document.activeElement;
      if (field.id !== 'line' || event.altKey || event.metaKey) return false;
      if (event.ctrlKey) {
        const key = keys[event.key.toLowerCase()];
        if (key) key(field);
        return Boolean(key);
      }
      if (event.key !== 'ArrowUp' && event.key !== 'ArrowDown') return false;
      held.push({ recall: event.key === 'ArrowUp' ? -1 : 1 });
      return true;
    },
    beforeunload(event) {
      if (held.length === 0 && before.length === 0) return false;
      event.returnValue = '';
      return true;
    },
  };
  const hold = (event) => {
    if (!take[event.type](event)) return;
    event.preventDefault();
    if (event.type !== 'beforeunload') event.stopImmediatePropagation();
  };
  for (const type of Types) window.addEventListener(type, hold, true);
  return () => {
    for (const type of Types) window.removeEventListener(type, hold, true);
    return { held, before };
  };
}
