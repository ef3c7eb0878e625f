// Raw DEFLATE (RFC 1951) undone: the page carries its module deflated,
// which takes a third of the room, and no engine the page supports has
// to offer a way to inflate it. Stored, fixed and dynamic blocks.

const LengthBase = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163,
  195, 227, 258];
const LengthExtra = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0];
const DistanceBase = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049,
  3073, 4097, 6145, 8193, 12289, 16385, 24577];
const DistanceExtra = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13];
const CodeLengthOrder = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];

// A canonical Huffman code from each symbol's code length, as a table
// indexed by the next MAX bits of the stream (the code's bits come
// first, lowest first): each entry the symbol and its code's length.
function huffman(lengths) {
  const max = Math.max(1, ...lengths);
  const counts = new Uint16Array(16);
  for (const length of lengths) counts[length] += 1;
  counts[0] = 0;
  const next = new Uint16Array(16);
  for (let length = 1, code = 0; length <= max; ++length) {
    code = (code + counts[length - 1]) << 1;
    next[length] = code;
  }
  const entries = new Uint16Array(1 << max);
  lengths.forEach((length, symbol) => {
    if (!length) return;
    let code = next[length]++;
    let reversed = 0;
    for (let i = 0; i < length; ++i, code >>= 1) reversed = (reversed << 1) | (code & 1);
    for (let fill = reversed; fill < entries.length; fill += 1 << length) entries[fill] = (symbol << 4) | length;
  });
  return { entries, max };
}

// The next 24 bits of INPUT from bit AT on (the stream's first bit
// lowest), past its end zeros.
const peek = (input, at) =>
  ((input[at >> 3] | (input[(at >> 3) + 1] << 8) | (input[(at >> 3) + 2] << 16)) >>> (at & 7));

// One block's codes, from bit AT of INPUT on, into OUT from WRITTEN on:
// returns [at, written] after the block's end code. (Kept apart, with
// its state in locals, so that an engine runs it quickly before it has
// compiled it.)
function inflateBlock(input, out, at, written, literals, distances) {
  const { entries: literal, max: literalMax } = literals;
  const { entries: distance, max: distanceMax } = distances;
  const literalMask = (1 << literalMax) - 1;
  const distanceMask = (1 << distanceMax) - 1;
  for (;;) {
    const entry = literal[peek(input, at) & literalMask];
    at += entry & 15;
    const symbol = entry >> 4;
    if (symbol < 256) {
      out[written++] = symbol;
      continue;
    }
    if (symbol === 256) return [at, written];
    const extra = LengthExtra[symbol - 257];
    const length = LengthBase[symbol - 257] + (peek(input, at) & ((1 << extra) - 1));
    at += extra;
    const code = distance[peek(input, at) & distanceMask];
    at += code & 15;
    const far = DistanceExtra[code >> 4];
    const back = DistanceBase[code >> 4] + (peek(input, at) & ((1 << far) - 1));
    at += far;
    for (let i = 0; i < length; ++i, ++written) out[written] = out[written - back];
  }
}

export function inflate(input, size) {
  const out = new Uint8Array(size);
  let written = 0;
  let at = 0;  // the next bit, counted from the first byte's lowest
  const bits = (wanted) => {
    const value = peek(input, at) & ((1 << wanted) - 1);
    at += wanted;
    return value;
  };
  const decode = (code) => {
    const entry = code.entries[peek(input, at) & ((1 << code.max) - 1)];
    at += entry & 15;
    return entry >> 4;
  };
  let last = 0;
  while (!last) {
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
    let literals;
    let distances;
    if (type === 1) {
      literals = huffman([...Array(144).fill(8), ...Array(112).fill(9), ...Array(24).fill(7), ...Array(8).fill(8)]);
      distances = huffman(Array(30).fill(5));
    } else {
      const literalCount = bits(5) + 257;
      const distanceCount = bits(5) + 1;
      const lengthCount = bits(4) + 4;
      const codeLengths = Array(19).fill(0);
      for (let i = 0; i < lengthCount; ++i) codeLengths[CodeLengthOrder[i]] = bits(3);
      const lengthCode = huffman(codeLengths);
      const lengths = [];
      while (lengths.length < literalCount + distanceCount) {
        const symbol = decode(lengthCode);
        if (symbol < 16) lengths.push(symbol);
        else if (symbol === 16) lengths.push(...Array(3 + bits(2)).fill(lengths[lengths.length - 1]));
        else lengths.push(...Array(symbol === 17 ? 3 + bits(3) : 11 + bits(7)).fill(0));
      }
      literals = huffman(lengths.slice(0, literalCount));
      distances = huffman(lengths.slice(literalCount));
    }
    [at, written] = inflateBlock(input, out, at, written, literals, distances);
  }
  if (written !== size) throw new Error('the module is not whole');
  return out;
}
