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

const Fragments = [
  ['no fragment', '', null],
  ['another fragment', '#napoveda', null],
  ['the extremes of 32 bits', with0('-2147483648'), 'system'],
  ['2147483647', with0('2147483647'), 'system'],
  ['a number over 32 bits', with0('2147483648'), 'refused'],
  ['under them', with0('-2147483649'), 'refused'],
  ['109 numbers', fragment(numbers.slice(1)), 'refused'],
  ['111 numbers', fragment([...numbers, 1]), 'refused'],
  ['an empty place', with0(''), 'refused'],
  ['a fraction', with0('1.5'), 'refused'],
  ['a plus sign', with0('+1'), 'refused'],
  ['a leading zero', with0('01'), 'refused'],
  ['minus zero', with0('-0'), 'refused'],
  ['a blank', with0(' 1'), 'refused'],
  ['a letter', with0('1e3'), 'refused'],
  ['a blank encoded', with0('%201'), 'refused'],
  ['nothing after the name', '#soustava=', 'refused'],
];

for (const [what, hash, kind] of Fragments) {
  test(`a fragment with ${what}`, () => {
    const linked = linkedSystem(hash);
    if (kind === null) assert.equal(linked, null);
    else if (kind === 'refused') assert.deepEqual(linked, { refused: true });
    else assert.equal(linked.numbers.length, 110);
  });
}
