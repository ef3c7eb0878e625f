// What a screen reader hears, composed as one message for each moment,
// and when it is said. When the program waits for a line, it hears the
// lines written since the last message; when a run ends, those lines and
// then how it ended, in that order. A screen reader speaks a polite live
// region's changes one at a time and drops those that newer ones
// overtake, so a burst of lines read one by one is cut to its last: one
// message a moment keeps the order, and a long burst is said as its count
// and its last line, the whole of it staying in the transcript, line by
// line, to read. It also drops a message that comes while it tells of a
// move of the focus, or just before a key is let go, so a message waits
// until the focus has stood and the keys have rested for a moment;
// messages that meet while one waits go together.
import { none } from './state.mjs';

const BurstLines = 6;  // more lines than this are said as their count and the last
const FocusSettleMilliseconds = 400;
const KeySettleMilliseconds = 250;
// What was said leaves the live region this long after, so that browse
// mode does not read it again as the page's text; a screen reader that
// hears of the page's changes late still finds it there.
const HeardMilliseconds = 5000;

// The message for LINES (the program's, those since the last message)
// and then WORDS (the page's own, or none): a list of texts, each said
// as a paragraph.
export function message(lines, words, texts) {
  const said = lines.map((line) => line.trimEnd()).filter((line) => line !== '');
  const parts = said.length > BurstLines ? [texts.burst(said.length, said[said.length - 1])] : said;
  return words ? [...parts, words] : parts;
}

// The message at a run's end: its lines, then how it ended (WORDS). Where
// the program reported a failure, the page's sentence comes first, which
// says what to do; the report follows without the position of the test
// that failed (the program's WORDS.reportHead), which the transcript keeps.
export function endMessage(lines, report, words, texts, programWords) {
  if (report.length === 0) return message(lines, words, texts);
  const head = `${programWords.reportHead} at `;
  const plain = lines.map((line) => (line.startsWith(head) ? `${programWords.reportHead}.` : line));
  return [words, ...message(plain, null, texts)];
}

// What waits is said now where the focus and the keys have settled, or
// a timer is set for the moment they will have.
function tell(state, at) {
  const { speech, focus } = state;
  if (speech.waiting.length === 0 || speech.timer) return none(state);
  const wait = Math.max(focus.movedAt + FocusSettleMilliseconds, focus.keyAt + KeySettleMilliseconds) - at;
  if (wait > 0) {
    return { state: { ...state, speech: { ...speech, timer: true } },
      effects: [{ type: 'timer', milliseconds: wait, message: { type: 'speechDue' } }] };
  }
  const text = speech.waiting.map((part) => part.text).join(' ');
  const spoken = speech.spoken + 1;
  return { state: { ...state, speech: { waiting: [], timer: false, spoken } },
    effects: [{ type: 'speak', text }, { type: 'timer', milliseconds: HeardMilliseconds, message: { type: 'speechHeard', spoken } }] };
}

export const SpeechCases = {
  speechDue(state) {
    return none({ ...state, speech: { ...state.speech, timer: false } });
  },
  // The latest message has been there long enough: it goes.
  speechHeard(state, { spoken }) {
    return { state, effects: spoken === state.speech.spoken ? [{ type: 'unspeak' }] : [] };
  },
};

// After every message: what the update said ('say' effects: PARTS, each
// said as a paragraph; ABOUT, what they tell of) waits its moment;
// 'unsay' takes back what waits ABOUT a thing.
export function followSpeech({ state, effects }, { at }) {
  let { waiting } = state.speech;
  const others = [];
  for (const effect of effects) {
    if (effect.type === 'unsay') waiting = waiting.filter((part) => part.about !== effect.about);
    else if (effect.type !== 'say') others.push(effect);
    else waiting = [...waiting, ...effect.parts.map((text) => ({ text, about: effect.about ?? null }))];
  }
  const told = tell({ ...state, speech: { ...state.speech, waiting } }, at);
  return { state: told.state, effects: [...others, ...told.effects] };
}
