// The guide as a page of the app's own, made at build time from the
// guide's text (NAVOD.txt or GUIDE.txt): the text as it stands, with the
// ways back to the app and to the example file, which the app's folder
// holds too. No script; a policy that lets it fetch nothing.
import { createHash } from 'node:crypto';

const markupText = (text) => text.replace(/[&<>]/g, (character) => `&#${character.charCodeAt(0)};`);

const Style = 'body{margin:0 auto;max-width:50rem;padding:0.5rem;font-family:system-ui,sans-serif;line-height:1.4}' +
  'pre{white-space:pre-wrap;overflow-wrap:anywhere;font:1rem ui-monospace,"DejaVu Sans Mono",Menlo,Consolas,monospace}' +
  'nav{display:flex;flex-wrap:wrap;gap:1rem}';

// WORDS: { lang, title, back, example } in the guide's language.
export function guidePage(text, words) {
  const style = `'sha256-${createHash('sha256').update(Style, 'utf8').digest('base64')}'`;
  const policy = `default-src 'none'; style-src ${style}; base-uri 'none'; form-action 'none'`;
  const links = `<nav><a href="index.html">${markupText(words.back)}</a> ` +
    `<a href="soustava.txt" download>${markupText(words.example)}</a></nav>`;
  return ['<!DOCTYPE html>', `<html lang="${words.lang}">`, '<head>', '<meta charset="utf-8">',
    `<meta http-equiv="Content-Security-Policy" content="${policy}">`,
    '<meta name="viewport" content="width=device-width, initial-scale=1">', '<meta name="referrer" content="no-referrer">',
    `<title>${markupText(words.title)}</title>`, `<style>${Style}</style>`, '</head>', '<body>', links,
    `<main><pre>${markupText(text.replace(/^\uFEFF/, ''))}</pre></main>`, links, '</body>', '</html>', ''].join('\n');
}
