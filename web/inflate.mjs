// Raw DEFLATE (RFC 1951) undone: the page carries its module deflated,
// which takes a third of the room, and no engine the page supports has
// to offer a way to inflate it. Stored, fixed and dynamic blocks.

// For each length code and distance code: its base, and its extra bits.
const LengthBase = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163,
  195, 227, 258];
const DistanceBase = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049,
  3073, 4097, 6145, 8193, 12289, 16385, 24577];
const lengthExtra = (code) => (code < 8 || code === 28 ? 0 : (code >> 2) - 1);
const distanceExtra = (code) => (code < 4 ? 0 : (code >> 1) - 1);
const CodeLengthOrder = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];

// A canonical Huffman code from each symbol's code length, as a table
// indexed by the next MAX bits of the stream (the code's bits come
// first, lowest first): each entry the symbol and its code's length.
function huffman(lengths) {
  const max = Math.max(1, ...lengths);
  const next = new Uint16Array(17);
  for (const length of lengths) if (length) next[length + 1] += 1;
  for (let length = 1; length <= max; ++length) next[length] = (next[length - 1] + next[length]) << 1;
  const entries = new Uint16Array(1 << max);
  lengths.forEach((length, symbol) => {
    if (!length) return;
    let reversed = 0;
    for (let i = 0, code = next[length]++; i < length; ++i, code >>= 1) reversed = (reversed << 1) | (code & 1);
    for (let fill = reversed; fill < entries.length; fill += 1 << length) entries[fill] = (symbol << 4) | length;
  });
  return { entries, mask: (1 << max) - 1 };
}

// The next 24 bits of INPUT from bit AT on, past its end zeros.
const peek = (input, at) => (input[at >> 3] | (input[(at >> 3) + 1] << 8) | (input[(at >> 3) + 2] << 16)) >>> (at & 7);

export function inflate(input, size) {
  const out = new Uint8Array(size);
  let written = 0;
  let at = 0;  // the next bit, counted from the first byte's lowest
  const bits = (wanted) => {
    const value = peek(input, at) & ((1 << wanted) - 1);
    at += wanted;
    return value;
  };
  const decode = ({ entries, mask }) => {
    const entry = entries[peek(input, at) & mask];
    at += entry & 15;
    return entry >> 4;
  };
  for (let last = 0; !last;) {
    last = bits(1);
    const type = bits(2);
    if (type === 0) {
      at = (at + 7) & ~7;
      const length = bits(16);
      at += 16;
      out.set(input.subarray(at >> 3, (at >> 3) + length), written);
      written += length;
      at += length * 8;
      continue;
    }
    let lengths = [...Array(288).keys()].map((symbol) => (symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8));
    let literalCount = 288;
    if (type === 2) {
      literalCount = bits(5) + 257;
      const count = literalCount + bits(5) + 1;
      const codeLengths = Array(19).fill(0);
      for (let i = 0, n = bits(4) + 4; i < n; ++i) codeLengths[CodeLengthOrder[i]] = bits(3);
      const lengthCode = huffman(codeLengths);
      lengths = [];
      while (lengths.length < count) {
        const symbol = decode(lengthCode);
        if (symbol < 16) lengths.push(symbol);
        else if (symbol === 16) lengths.push(...Array(3 + bits(2)).fill(lengths[lengths.length - 1]));
        else lengths.push(...Array(symbol === 17 ? 3 + bits(3) : 11 + bits(7)).fill(0));
      }
    } else {
      lengths.push(...Array(30).fill(5));
    }
    const literals = huffman(lengths.slice(0, literalCount));
    const distances = huffman(lengths.slice(literalCount));
    for (let symbol = decode(literals); symbol !== 256; symbol = decode(literals)) {
      if (symbol < 256) {
        out[written++] = symbol;
        continue;
      }
      const length = LengthBase[symbol - 257] + bits(lengthExtra(symbol - 257));
      const code = decode(distances);
      const back = DistanceBase[code] + bits(distanceExtra(code));
      for (let i = 0; i < length; ++i, ++written) out[written] = out[written - back];
    }
  }
  if (written !== size) throw new Error('the module is not whole');
  return out;
}
