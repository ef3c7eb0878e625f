// What a screen reader hears, composed as one message for each moment:
// when the program waits for a line, the lines it wrote since the last
// message; when a run ends, those lines and then how it ended, in that
// order. A screen reader speaks a polite live region's changes one at a
// time and drops those that newer ones overtake, so a burst of lines
// read one by one is cut to its last: one message a moment keeps the
// order, and a long burst is said as its count and its last line, the
// whole of it staying in the transcript, line by line, to read.
const BurstLines = 6;  // more lines than this are said as their count and the last

// The message for LINES (the program's, those since the last message)
// and then WORDS (the page's own, or none): a list of texts, each said
// as a paragraph.
export function message(lines, words, texts) {
  const said = lines.map((line) => line.trimEnd()).filter((line) => line !== '');
  const parts = said.length > BurstLines ? [texts.burst(said.length, said[said.length - 1])] : said;
  return words ? [...parts, words] : parts;
}

// Tells a screen reader what the update decided it should hear, through
// one polite live region, at a moment it will not drop it: a screen
// reader drops a live region's message that comes while it tells of a
// move of the focus, or just before a key is let go, so a message waits
// until the focus has stood and the keys have rested for a moment;
// messages that meet while one waits go together. Each arrives whole, as
// one element added to the region, which a screen reader says once (of
// an element of several texts, it says the first); what it said before
// goes, and a removal is not said.
const FocusSettleMilliseconds = 400;
const KeySettleMilliseconds = 250;

export class Speaker {
  constructor(region) {
    this.region = region;
    this.waiting = [];
    this.timer = 0;
    this.focusMovedAt = performance.now();  // the page's first focus comes with its first frame
    this.keyAt = -Infinity;
    for (const type of ['keydown', 'keyup']) {
      document.addEventListener(type, () => {
        this.keyAt = performance.now();
      }, true);
    }
    document.addEventListener('focusin', () => {
      this.focusMovedAt = performance.now();
    });
  }

  // PARTS, each said as a paragraph; ONLYIN: 'field', where the line
  // field must have the focus for them to be said now (else its
  // description says them when the focus comes to it).
  // ABOUT names what they tell of, so that unsay can take them back
  // while they wait: words of a cell the user has changed since.
  say(parts, onlyIn = null, about = null) {
    if (onlyIn === 'field' && document.activeElement?.id !== 'line') return;
    this.waiting.push(...parts.map((text) => ({ text, about })));
    if (this.timer === 0) this.tell();
  }

  // The focus will move in MILLISECONDS: what waits to be said waits
  // for that too.
  expectFocus(milliseconds) {
    this.focusMovedAt = Math.max(this.focusMovedAt, performance.now() + milliseconds);
  }

  unsay(about) {
    this.waiting = this.waiting.filter((part) => part.about !== about);
  }

  tell() {
    const wait = Math.max(this.focusMovedAt + FocusSettleMilliseconds, this.keyAt + KeySettleMilliseconds) - performance.now();
    if (wait > 0) {
      this.timer = setTimeout(() => this.tell(), wait);
      return;
    }
    this.timer = 0;
    if (this.waiting.length === 0) return;
    const said = document.createElement('div');
    said.textContent = this.waiting.splice(0).map((part) => part.text).join(' ');
    this.region.append(said);
    while (this.region.childElementCount > 2) this.region.firstElementChild.remove();
  }
}
