// Small tools of the page's drawing.
import { ControlZMark } from '../model/lines.mjs';

export const element = (id) => document.getElementById(id);

// TEXT as it stands in markup, an attribute's value too.
export const markupText = (text) => String(text).replace(/[&<>"]/g, (character) => `&#${character.charCodeAt(0)};`);

// Writes TEXT into NODE where it differs, so that a change is made (and
// a screen reader told of it) only once.
export const write = (node, text) => {
  if (node.textContent !== text) node.textContent = text;
};

// Draws a typed line into ELEMENT, each Ctrl+Z as a key, at most ROOM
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
