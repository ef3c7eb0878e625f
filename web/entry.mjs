// A typed line: its text, and where the key Ctrl+Z was pressed in it.
// The key is not text: the characters ^ and Z, typed or pasted, are text
// as at every console, and only the key gives byte 26. So a line is a list
// of parts, each a string or the mark of that key.

export const ControlZMark = Symbol('Ctrl+Z');
const EndOfInputByte = 26;
const EnterByte = 10;  // the line feed that Enter gives

// The bytes that the program reads for a line: its text as UTF-8, byte 26
// for each Ctrl+Z, and a line feed where Enter ended it.
export function lineBytes(parts, withLineFeed) {
  const encoder = new TextEncoder();
  const pieces = parts.map((part) => (part === ControlZMark ? EndOfInputByte : encoder.encode(part)));
  const length = pieces.reduce((sum, piece) => sum + (typeof piece === 'number' ? 1 : piece.length), 0);
  const bytes = new Uint8Array(length + (withLineFeed ? 1 : 0));
  let at = 0;
  for (const piece of pieces) {
    if (typeof piece === 'number') bytes[at++] = piece;
    else {
      bytes.set(piece, at);
      at += piece.length;
    }
  }
  if (withLineFeed) bytes[at] = EnterByte;
  return bytes;
}

// A line as plain text for the page's own messages, each Ctrl+Z as ^Z.
export function lineText(parts) {
  return parts.map((part) => (part === ControlZMark ? '^Z' : part)).join('');
}

export const isEmptyLine = (parts) => parts.every((part) => part === '');
