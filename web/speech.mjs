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
