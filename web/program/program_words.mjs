// What the program itself writes, asked of the module at build time, so
// that no script of the page holds a text or a layout of the program's
// output: the lines before its first read (the page's first frame draws
// them), the rule above the preview and what stands between a row's
// numbers, how its result line begins, the line its report gives for a
// number it cannot read, and its report's first line up to the position
// of the test that failed.
// The build hands these to the page; the tests ask them the same way.
import { runOnLines } from './judge.mjs';

export async function programWords(module) {
  const first = await runOnLines(module, [], { untilWait: true });
  if (first.code !== null) throw new Error(`the program ended with ${first.code} before its first read`);
  if (!first.output.endsWith('\n')) throw new Error('the program waits on a line it has not ended');
  // The system 1, 2, ..., 110: its preview's first row is the numbers 1
  // to 11 with what the program puts between them.
  const numbered = await runOnLines(module, [...Array.from({ length: 110 }, (_, i) => String(i + 1)), '', '']);
  const lines = numbered.output.split('\r\n');
  const at = lines.findIndex((line) => line.startsWith('1') && line.endsWith('11') && line.includes('10'));
  if (at < 1) throw new Error('no preview row in the program\'s output');
  const row = lines[at];
  const between = row.slice(1, row.indexOf('2'));
  const equals = row.slice(row.lastIndexOf('10') + 2, row.length - 2);
  const expected = `${Array.from({ length: 10 }, (_, i) => String(i + 1)).join(between)}${equals}11`;
  if (row !== expected || between === '' || equals === '') throw new Error(`a preview row the page cannot read: ${row}`);
  // Its last line, the result, up to the number: what tells the result.
  const written = lines.filter((line) => line !== '');
  const result = /^(.*\D)-?\d+$/.exec(written[written.length - 1])?.[1];
  if (!result) throw new Error(`a result line the page cannot read: ${written[written.length - 1]}`);
  const typo = await runOnLines(module, ['x']);
  const [reported, invalid] = typo.report.split('\r\n');
  if (typo.code !== 1 || !invalid) throw new Error('the program does not report a malformed number');
  // The report's first line up to where it tells the position of the
  // test that failed, which a screen reader would read digit by digit.
  const position = reported.lastIndexOf(' at ');
  if (position < 0) throw new Error(`a report the page cannot read: ${reported}`);
  return {
    firstLines: first.output.split('\n').slice(0, -1).map((line) => line.replace(/\r$/, '')),
    rule: lines[at - 1],
    between,
    equals,
    invalid,
    reportHead: reported.slice(0, position),
    result,
  };
}
