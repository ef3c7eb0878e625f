// The guide as HTML, made at build time from its text (NAVOD.txt or
// GUIDE.txt), the one source of both, so that the two never differ: the
// title, the contents as links to their chapters, each chapter a heading,
// its paragraphs, lists, headings of parts and the commands as they are
// typed. The text's own form: a title underlined with =, a chapter
// "N. Name" underlined with -, the contents as the lines "  N. Name",
// a list's items after "- " (their lines after the first indented by
// two), a command indented by four, and a part's heading a line of its
// own that starts with a capital and ends in no stop.
import { createHash } from 'node:crypto';

import { markupText } from '../document/dom.mjs';

// The blocks of TEXT, each { kind, lines }.
function blocks(text) {
  const lines = text.replace(/^\uFEFF/, '').replace(/\r\n/g, '\n').split('\n');
  const found = [];
  let at = 0;
  while (at < lines.length) {
    const line = lines[at];
    const next = lines[at + 1] ?? '';
    if (line === '') {
      at += 1;
    } else if (/^=+$/.test(next) || /^-+$/.test(next)) {
      found.push({ kind: next[0] === '=' ? 'title' : 'chapter', lines: [line] });
      at += 2;
    } else if (line.startsWith('    ')) {
      const code = [];
      while (at < lines.length && (lines[at].startsWith('    ') || (lines[at] === '' && lines[at + 1]?.startsWith('    ')))) {
        code.push(lines[at].slice(4));
        at += 1;
      }
      found.push({ kind: 'code', lines: code });
    } else if (/^ {2}\d+\. /.test(line)) {
      const items = [];
      while (at < lines.length && /^ {2}\d+\. /.test(lines[at])) items.push(lines[at++].trim());
      found.push({ kind: 'contents', lines: items });
    } else if (line.startsWith('- ')) {
      const items = [];
      while (at < lines.length && (lines[at].startsWith('- ') || lines[at].startsWith('  '))) {
        if (lines[at].startsWith('- ')) items.push(lines[at].slice(2));
        else items[items.length - 1] += ` ${lines[at].trim()}`;
        at += 1;
      }
      found.push({ kind: 'list', lines: items });
    } else {
      const paragraph = [];
      while (at < lines.length && lines[at] !== '' && !lines[at].startsWith('    ') && !lines[at].startsWith('- ')) {
        paragraph.push(lines[at]);
        at += 1;
      }
      const heading = paragraph.length === 1 && /^\p{Lu}/u.test(paragraph[0]) && !/[.:;,!?]$/.test(paragraph[0]);
      found.push({ kind: heading ? 'part' : 'paragraph', lines: paragraph });
    }
  }
  return found;
}

// The guide TEXT as HTML: { title, body }, each chapter's id PREFIX and
// its number; CONTENTS, the name of the list of chapters; LEVEL, the
// title's heading level, the chapters' and the parts' under it.
export function guideHtml(text, { prefix, contents, level = 1 }) {
  let title = '';
  const [top, chapter, part] = [level, level + 1, level + 2].map((n) => `h${n}`);
  const chapterId = (name) => `${prefix}-${name.split('.')[0]}`;
  const html = blocks(text).map(({ kind, lines }) => {
    switch (kind) {
    case 'title':
      title = lines[0];
      return '';
    case 'chapter':
      return `<${chapter} id="${chapterId(lines[0])}">${markupText(lines[0])}</${chapter}>`;
    case 'part':
      return `<${part}>${markupText(lines[0])}</${part}>`;
    case 'contents':
      return `<nav aria-label="${markupText(contents)}"><ol>${lines.map((line) =>
        `<li><a href="#${chapterId(line)}">${markupText(line.replace(/^\d+\. /, ''))}</a></li>`).join('')}</ol></nav>`;
    case 'list':
      return `<ul>${lines.map((line) => `<li>${markupText(line)}</li>`).join('')}</ul>`;
    case 'code':
      return `<pre>${markupText(lines.join('\n'))}</pre>`;
    default:
      return `<p>${markupText(lines.join(' '))}</p>`;
    }
  }).join('\n');
  return { title, body: `<${top}>${markupText(title)}</${top}>\n${html}` };
}

const Style = 'body{margin:0 auto;max-width:50rem;padding:0.5rem;font-family:system-ui,sans-serif;line-height:1.4}' +
  'pre{white-space:pre-wrap;overflow-wrap:anywhere;font:1rem ui-monospace,"DejaVu Sans Mono",Menlo,Consolas,monospace}' +
  'nav.back{display:flex;flex-wrap:wrap;gap:1rem}a{display:inline-block;min-height:1.5rem;padding:0.25rem 0}' +
  'h1{font-size:1.5rem}h2{font-size:1.25rem}h3{font-size:1.1rem}';

// The guide as a page of the app's own, offline beside it: the guide's
// HTML, with the ways back to the app and to the example file, which
// the app's folder holds too. No script; a policy that lets it fetch
// nothing. WORDS: { lang, title, back, example, contents }.
export function guidePage(text, words) {
  const style = `'sha256-${createHash('sha256').update(Style, 'utf8').digest('base64')}'`;
  const policy = `default-src 'none'; style-src ${style}; base-uri 'none'; form-action 'none'`;
  const links = `<nav class="back"><a href="index.html">${markupText(words.back)}</a> ` +
    `<a href="soustava.txt" download>${markupText(words.example)}</a></nav>`;
  const { body } = guideHtml(text, { prefix: 'kapitola', contents: words.contents });
  return ['<!DOCTYPE html>', `<html lang="${words.lang}">`, '<head>', '<meta charset="utf-8">',
    `<meta http-equiv="Content-Security-Policy" content="${policy}">`,
    '<meta name="viewport" content="width=device-width, initial-scale=1">', '<meta name="referrer" content="no-referrer">',
    `<title>${markupText(words.title)}</title>`, `<style>${Style}</style>`, '</head>', '<body>', links,
    `<main>${body}</main>`, links, '</body>', '</html>', ''].join('\n');
}
