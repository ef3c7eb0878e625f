// Text with line ends put into the line field, as the field and the
// page before its start (early.mjs) take it.

export const hasLineEnd = (text) => /[\r\n]/.test(text);

// TEXT put into a field that holds VALUE, over its selection FROM..TO:
// the lines made whole, and what stays in the field after the last line
// end.
export function insertedLines(value, from, to, text) {
  const lines = (value.slice(0, from) + text + value.slice(to)).split(/\r\n|\r|\n/);
  const rest = lines.pop();
  return { lines, rest };
}
