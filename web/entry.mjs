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

// Draws a line into ELEMENT, each Ctrl+Z as a key, at most ROOM
// characters of its text; returns how many characters were left out.
export function showLine(element, parts, room = Infinity) {
  let left = room;
  let cut = 0;
  for (const part of parts) {
    const length = part === ControlZMark ? 1 : part.length;
    if (left <= 0) cut += length;
    else if (part === ControlZMark) {
      const key = document.createElement('kbd');
      key.textContent = '^Z';
      element.append(key);
    } else if (part !== '') {
      element.append(part.slice(0, left));
      cut += Math.max(0, length - left);
    }
    left -= length;
  }
  return cut;
}

// A line as plain text for the page's own messages, each Ctrl+Z as ^Z.
export function lineText(parts) {
  return parts.map((part) => (part === ControlZMark ? '^Z' : part)).join('');
}

export const isEmptyLine = (parts) => parts.every((part) => part === '');
