// What the user does before the page is at work: between its first
// frame, which shows the program's first words, and the start of the
// program right after it. Lines sent from the field (by Enter or
// Odeslat, or as a pasted or dropped block of lines), clicks on the
// page's buttons and a file dropped on the page are held in their order,
// and done once the page is at work; what is typed stays in the field.
// The listeners stand at the window, so that nothing of the document is
// looked at before the first frame.
import { hasLineEnd, insertedLines } from './lines.mjs';

const Types = ['submit', 'paste', 'drop', 'dragover', 'click'];

// Starts holding; returns the function that stops and gives what was
// held: { line } a line sent, { click } the id of a button clicked,
// { file } a file dropped.
export function holdEarly() {
  const held = [];
  // A block of lines into the field, where a line of text goes in as the
  // browser puts it.
  const insert = (field, text) => {
    if (field.id !== 'line' || !hasLineEnd(text)) return false;
    const { lines, rest } = insertedLines(field.value, field.selectionStart, field.selectionEnd, text);
    held.push(...lines.map((line) => ({ line })));
    field.value = rest;
    return true;
  };
  const take = {
    submit(event) {
      const field = event.target.elements.line;
      held.push({ line: field.value });
      field.value = '';
      return true;
    },
    paste: (event) => insert(event.target, event.clipboardData?.getData('text/plain') ?? ''),
    drop(event) {
      const file = event.dataTransfer?.files?.[0];
      if (file) held.push({ file });
      return file ? true : insert(event.target, event.dataTransfer?.getData('text/plain') ?? '');
    },
    dragover: () => true,
    // Odeslat is a submit button: its submit is held.
    click(event) {
      const button = event.target.closest?.('button');
      if (!button || button.type === 'submit') return false;
      held.push({ click: button.id });
      return true;
    },
  };
  const hold = (event) => {
    if (!take[event.type](event)) return;
    event.preventDefault();
    event.stopImmediatePropagation();
  };
  for (const type of Types) window.addEventListener(type, hold, true);
  return () => {
    for (const type of Types) window.removeEventListener(type, hold, true);
    return held;
  };
}
