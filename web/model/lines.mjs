// A typed line: its text, and where the key Ctrl+Z was pressed in it.
// The key is not text: the characters ^ and Z, typed or pasted, are text
// as at every console, and only the key gives byte 26. So a line is a list
// of parts, each a string or the mark of that key.

// The same mark in both of the page's scripts, which the early input's
// lines go between.
export const ControlZMark = Symbol.for('rovnice.Ctrl+Z');
const ControlZBytes = Uint8Array.of(26);
const EnterBytes = Uint8Array.of(10);  // the line feed that Enter gives

// The bytes that the program reads for a line: its text as UTF-8, byte 26
// for each Ctrl+Z, and a line feed where Enter ended it.
export function lineBytes(parts, withLineFeed) {
  const encoder = new TextEncoder();
  const pieces = parts.map((part) => (part === ControlZMark ? ControlZBytes : encoder.encode(part)));
  if (withLineFeed) pieces.push(EnterBytes);
  const bytes = new Uint8Array(pieces.reduce((sum, piece) => sum + piece.length, 0));
  let at = 0;
  for (const piece of pieces) {
    bytes.set(piece, at);
    at += piece.length;
  }
  return bytes;
}

// A line as plain text for the page's own messages, each Ctrl+Z as ^Z.
export function lineText(parts) {
  return parts.map((part) => (part === ControlZMark ? '^Z' : part)).join('');
}

export const isEmptyLine = (parts) => parts.every((part) => part === '');

// Text with line ends put into the line field, as the field and the page
// before its start take it.
export const hasLineEnd = (text) => /[\r\n]/.test(text);

// TEXT put into a field that holds VALUE, over its selection FROM..TO:
// the lines made whole, and what stays in the field after the last line
// end.
export function insertedLines(value, from, to, text) {
  const lines = (value.slice(0, from) + text + value.slice(to)).split(/\r\n|\r|\n/);
  const rest = lines.pop();
  return { lines, rest };
}
