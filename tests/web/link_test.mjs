// A system as a link's fragment: what makes one, and a table of
// fragments that hold a system and that do not.
//   node --test tests/web/link_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { linkedSystem, systemLink } from '../../web/model/link.mjs';

const numbers = Array.from({ length: 110 }, (_, i) => (i % 3 === 1 ? -i * 1000 : i));
const fragment = (texts) => `#soustava=${texts.join(',')}`;
const with0 = (text) => fragment([text, ...numbers.slice(1).map(String)]);

test('a link carries the 110 numbers in its fragment, after the page\'s address without its own', () => {
  const link = systemLink('file:///home/zak/rovnice.html#soustava=1,2', numbers);
  assert.equal(link, `file:///home/zak/rovnice.html${fragment(numbers)}`);
  assert.deepEqual(linkedSystem(new URL(link).hash), { numbers });
});

// [what, fragment, what it holds: null, 'system' or why it is refused]
const Fragments = [
  ['no fragment', '', null],
  ['another fragment', '#napoveda', null],
  ['the extremes of 32 bits', with0('-2147483648'), 'system'],
  ['2147483647', with0('2147483647'), 'system'],
  ['a number over 32 bits', with0('2147483648'), { at: 1, text: '2147483648' }],
  ['under them', with0('-2147483649'), { at: 1, text: '-2147483649' }],
  ['109 numbers', fragment(numbers.slice(1)), { count: 109 }],
  ['111 numbers', fragment([...numbers, 1]), { count: 111 }],
  ['an empty place', with0(''), { at: 1, text: '' }],
  ['a fraction', with0('1.5'), { at: 1, text: '1.5' }],
  ['a plus sign', with0('+1'), { at: 1, text: '+1' }],
  ['a leading zero', with0('01'), { at: 1, text: '01' }],
  ['minus zero', with0('-0'), { at: 1, text: '-0' }],
  ['a blank', with0(' 1'), { at: 1, text: ' 1' }],
  ['a letter', with0('1e3'), { at: 1, text: '1e3' }],
  ['a blank encoded, said as the blank', with0('%201'), { at: 1, text: ' 1' }],
  ['a broken escape, said as written', with0('%E0%A4%A'), { at: 1, text: '%E0%A4%A' }],
  ['the first bad one of two, counted from 1',
    fragment([...numbers.slice(0, 57).map(String), 'x', ...numbers.slice(58, 109).map(String), 'y']), { at: 58, text: 'x' }],
  ['nothing after the name', '#soustava=', { count: 0 }],
];

for (const [what, hash, kind] of Fragments) {
  test(`a fragment with ${what}`, () => {
    const linked = linkedSystem(hash);
    if (kind === null) assert.equal(linked, null);
    else if (kind === 'system') assert.equal(linked.numbers.length, 110);
    else assert.deepEqual(linked, { refused: kind });
  });
}
