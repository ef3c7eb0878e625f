// The page's scripts and style without what a browser does not need:
// comments, indentation, the blanks beside punctuation, and the line
// ends and the semicolons that no statement needs, and a few words given
// shorter. The sources keep all of it. A script is
// read token by token, so that strings, template literals and regular
// expressions stay exactly as written. The sources end every statement
// with a semicolon (the lint holds them to it), so a line end goes too,
// but after the words that a line end always ends. The same source gives
// the same bytes.

const isWord = (character) => character !== undefined && /[\p{L}\p{N}_$]/u.test(character);
// After these, a slash begins a regular expression, not a division.
const BeforeExpression = new Set([...'(,=:[!&|?{};+-*%<>~^']);
const ExpressionWords = new Set(['return', 'typeof', 'case', 'do', 'else', 'in', 'of', 'new', 'delete', 'void', 'throw',
  'instanceof', 'yield', 'await']);
// These words end a statement at a line end after them.
const Ending = new Set(['return', 'throw', 'break', 'continue', 'yield']);
const Shorter = new Map([['const', 'let'], ['true', '!0'], ['false', '!1']]);

export function compactScript(source) {
  let at = 0;
  let out = '';
  const lastWord = () => /[\p{L}\p{N}_$]+$/u.exec(out)?.[0] ?? '';
  // A blank or a line end between two tokens: written where the tokens
  // would otherwise join into one, or a statement could end there.
  const separate = (lineEnd, next) => {
    const last = out[out.length - 1];
    if (last === undefined || next === undefined) return;
    if (lineEnd) {
      if (Ending.has(lastWord())) out += '\n';
      else if (isWord(last) && isWord(next)) out += ' ';
      return;
    }
    if ((isWord(last) && isWord(next)) || (last === next && '+-/'.includes(last)) || (last === '/' && next === '*')) {
      out += ' ';
    }
  };
  const copyQuoted = (quote) => {
    const start = at;
    at += 1;
    while (source[at] !== quote) at += source[at] === '\\' ? 2 : 1;
    at += 1;
    out += source.slice(start, at);
  };
  const copyRegex = () => {
    const start = at;
    at += 1;
    let inClass = false;
    while (inClass || source[at] !== '/') {
      if (source[at] === '\\') at += 1;
      else if (source[at] === '[') inClass = true;
      else if (source[at] === ']') inClass = false;
      at += 1;
    }
    at += 1;
    while (isWord(source[at])) at += 1;
    out += source.slice(start, at);
  };
  const copyTemplate = () => {
    out += '`';
    at += 1;
    while (source[at] !== '`') {
      if (source[at] === '\\') {
        out += source.slice(at, at + 2);
        at += 2;
      } else if (source[at] === '$' && source[at + 1] === '{') {
        out += '${';
        at += 2;
        code('}');
        out += '}';
        at += 1;
      } else {
        out += source[at];
        at += 1;
      }
    }
    out += '`';
    at += 1;
  };
  // Code up to the brace that closes it (END), or to the source's end.
  function code(end) {
    let depth = 0;
    while (at < source.length) {
      const character = source[at];
      if (character === end && depth === 0) return;
      if (/\s/.test(character) || (character === '/' && (source[at + 1] === '/' || source[at + 1] === '*'))) {
        let lineEnd = false;
        for (;;) {
          if (source.startsWith('//', at)) {
            while (at < source.length && source[at] !== '\n') at += 1;
          } else if (source.startsWith('/*', at)) {
            const close = source.indexOf('*/', at + 2);
            lineEnd ||= source.slice(at, close).includes('\n');
            at = close + 2;
          } else if (/\s/.test(source[at] ?? '')) {
            lineEnd ||= source[at] === '\n';
            at += 1;
          } else {
            break;
          }
        }
        separate(lineEnd, source[at]);
        continue;
      }
      if (character === '"' || character === "'") copyQuoted(character);
      else if (character === '`') copyTemplate();
      else if (character === '/' && (BeforeExpression.has(out[out.length - 1]) || out === '' ||
          ExpressionWords.has(lastWord()) || out.endsWith('\n'))) copyRegex();
      else if (isWord(character) && !isWord(out[out.length - 1]) && out[out.length - 1] !== '.') {
        // A word whole: const as let, which the lint holds to the same
        // meaning (nothing assigns to a const), true and false as !0 and
        // !1; a property's name never stands after a blank or a point.
        let end = at;
        while (isWord(source[end])) end += 1;
        const word = source.slice(at, end);
        const shorter = Shorter.get(word) ?? word;
        // (A blank before a word that became !0 or !1 is no longer needed.)
        if (!isWord(shorter[0]) && out.endsWith(' ')) out = out.slice(0, -1);
        out += shorter;
        at = end;
      } else {
        if (character === '{') depth += 1;
        if (character === '}') depth -= 1;
        // The last statement of a block needs no semicolon.
        if (character === '}' && out.endsWith(';')) out = out.slice(0, -1);
        out += character;
        at += 1;
      }
    }
  }
  code(null);
  return out.trim();
}

// The style loses its comments and the blanks around its punctuation
// too; no selector of the page has a blank beside a colon or a comma.
// A style without its comments, the blanks beside its punctuation (a
// child's > too), the last semicolon of each rule, the 0 before a
// fraction's point and the quotes of a word an attribute's value is.
// Its strings hold none of these.
export const compactStyle = (style) =>
  style
    .replace(/\/\*[^]*?\*\//g, '')
    .replace(/\s*([{}:;,>])\s*/g, '$1')
    .replace(/;}/g, '}')
    .replace(/([^\w.])0\.(?=\d)/g, '$1.')
    .replace(/="([A-Za-z_][\w-]*)"\]/g, '=$1]')
    .replace(/ !important/g, '!important')
    .trim();
