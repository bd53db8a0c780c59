// The rows of one name list file (surnames.json, first_names.json,
// patronymics.json: rows of lemma, count, an integer code and an optional
// text) held packed, with an index by normal form (lower case, "ё" as "е").
//
// readListFile(bytes) reads a list file as served. When the file is written
// as the dictionary builder writes it (the four keys v, type, count, items in
// this order; rows of three or four values; lemmas of Russian or Latin
// letters and hyphens; whole numbers of up to nine digits) the rows are read
// straight from the bytes: no text is decoded and no string or object is made
// per row, and a lemma is decoded when it is asked for. Any other file is
// decoded and parsed as JSON, and a file that is not JSON fails as JSON.parse
// fails. Rows already parsed are taken by NameList.fromRows().
//
// Every row is kept, in file order, and indexed by its lemma's normal form;
// find() answers the first row with a normal form, eachRow() all of them in
// order. Rows are only ever added. Single script thread.

const EMPTY = -1;
const FNV_OFFSET = 0x811c9dc5 | 0;
const FNV_PRIME = 16777619;
const MAX_LEMMA_BYTES = 255;
const MAX_DIGITS = 9;

// The normal form of one UTF-16 code unit of the letters the byte reader
// accepts: Latin and Russian capitals to lower case, "ё" and "Ё" to "е".
function foldUnit(unit) {
  if (unit >= 0x41 && unit <= 0x5a) return unit + 0x20;
  if (unit >= 0x410 && unit <= 0x42f) return unit + 0x20;
  if (unit === 0x401 || unit === 0x451) return 0x435;
  return unit;
}

// FNV-1a over the code units of a text already in normal form.
export function hashNormal(norm) {
  let h = FNV_OFFSET;
  for (let i = 0; i < norm.length; i++) h = Math.imul(h ^ norm.charCodeAt(i), FNV_PRIME);
  return h;
}

function foldText(text) {
  const lower = text.toLowerCase();
  return lower.includes('ё') ? lower.replaceAll('ё', 'е') : lower;
}

// The UTF-16 code unit of the character at bytes[i] (one or two bytes).
function unitAt(bytes, i) {
  const b = bytes[i];
  return b < 0x80 ? b : ((b & 0x1f) << 6) | (bytes[i + 1] & 0x3f);
}

// The text of bytes[start, end), of one- and two-byte characters only.
function decode(bytes, start, end) {
  let text = '';
  for (let i = start; i < end; i += bytes[i] < 0x80 ? 1 : 2) text += String.fromCharCode(unitAt(bytes, i));
  return text;
}

// A list file from its bytes: a NameList when the file is in the builder's
// layout, else the parsed JSON value (throws as JSON.parse does).
export function readListFile(bytes) {
  return NameList.fromBytes(bytes) ?? JSON.parse(new TextDecoder('utf-8').decode(bytes));
}

export class NameList {
  constructor(capacity = 16) {
    this.bytes = null;
    this.size = 0;
    this.distinct = 0;
    this.starts = new Int32Array(capacity);
    this.lengths = new Uint8Array(capacity);
    this.counts = new Float64Array(capacity);
    this.codes = new Int32Array(capacity);
    this.hashes = new Int32Array(capacity);
    // Rows from the bytes come first; the lemma and normal form of each row
    // added as text after them, by its place among those rows.
    this.packedRows = 0;
    this.lemmas = [];
    this.keys = [];
    // row → the row's text (the fourth value), for the rows that have one.
    this.texts = new Map();
    let slots = 16;
    while (slots < capacity * 2) slots *= 2;
    this.slots = new Int32Array(slots).fill(EMPTY);
    this.used = 0;
  }

  // Rows already parsed; `toRow(row)` answers [lemma, count, code, text or
  // null, whether to index it], or null to leave the row out.
  static fromRows(rows, toRow) {
    const list = new NameList(Math.max(16, rows.length));
    for (const row of rows) {
      const values = toRow(row);
      if (values) list.add(...values);
    }
    return list;
  }

  // The rows of a list file's bytes, or null when the file is not written in
  // the builder's layout (see above) or holds a row with an empty lemma.
  static fromBytes(bytes) {
    const n = bytes.length;
    let p = 0;
    const space = () => {
      while (p < n) {
        const b = bytes[p];
        if (b !== 0x20 && b !== 0x0a && b !== 0x0d && b !== 0x09) return;
        p++;
      }
    };
    const token = (text) => {
      space();
      for (let i = 0; i < text.length; i++) if (bytes[p + i] !== text.charCodeAt(i)) return false;
      p += text.length;
      return true;
    };
    // A JSON integer of up to nine digits; NaN for anything else.
    const integer = () => {
      space();
      const negative = bytes[p] === 0x2d;
      if (negative) p++;
      const start = p;
      let value = 0;
      while (p < n && bytes[p] >= 0x30 && bytes[p] <= 0x39) value = value * 10 + bytes[p++] - 0x30;
      const digits = p - start;
      if (digits === 0 || digits > MAX_DIGITS || (digits > 1 && bytes[start] === 0x30)) return NaN;
      return negative ? -value || 0 : value;
    };
    // A string of printable ASCII without escapes; false for anything else.
    const plain = () => {
      space();
      if (bytes[p] !== 0x22) return false;
      for (p++; p < n && bytes[p] !== 0x22; p++) if (bytes[p] < 0x20 || bytes[p] > 0x7e || bytes[p] === 0x5c) return false;
      p++;
      return p <= n;
    };
    // Reads a quoted name of letters and hyphens; answers the FNV-1a hash of
    // its normal form and leaves p after the closing quote, or answers null.
    const name = () => {
      space();
      if (bytes[p] !== 0x22) return null;
      p++;
      let h = FNV_OFFSET;
      for (;;) {
        const b = bytes[p];
        let unit;
        if (b === 0x22) break;
        if (b === 0x2d || (b >= 0x61 && b <= 0x7a)) {
          unit = b;
          p++;
        } else if (b >= 0x41 && b <= 0x5a) {
          unit = b + 0x20;
          p++;
        } else if (b === 0xd0) {
          const c = bytes[p + 1];
          if (c === 0x81) unit = 0x435;
          else if (c >= 0x90 && c <= 0xbf) unit = c <= 0xaf ? 0x3a0 + c : 0x380 + c;
          else return null;
          p += 2;
        } else if (b === 0xd1) {
          const c = bytes[p + 1];
          if (c === 0x91) unit = 0x435;
          else if (c >= 0x80 && c <= 0x8f) unit = 0x3c0 + c;
          else return null;
          p += 2;
        } else {
          return null;
        }
        h = Math.imul(h ^ unit, FNV_PRIME);
      }
      p++;
      return h;
    };

    if (!token('{') || !token('"v"') || !token(':') || Number.isNaN(integer()) || !token(',') || !token('"type"')
      || !token(':') || !plain() || !token(',') || !token('"count"') || !token(':')) return null;
    const declared = integer();
    if (Number.isNaN(declared) || !token(',') || !token('"items"') || !token(':') || !token('[')) return null;
    const list = new NameList(Math.max(16, Math.min(declared, n >> 3)));
    list.bytes = bytes;
    list.packedRows = Infinity;
    space();
    if (bytes[p] === 0x5d) {
      p++;
    } else {
      for (;;) {
        if (!token('[')) return null;
        space();
        const start = p + 1;
        const h = name();
        const length = p - 1 - start;
        if (h === null || length === 0 || length > MAX_LEMMA_BYTES || !token(',')) return null;
        const count = integer();
        if (Number.isNaN(count) || !token(',')) return null;
        const code = integer();
        if (Number.isNaN(code)) return null;
        let textStart = -1;
        let textEnd = -1;
        if (token(',')) {
          space();
          textStart = p + 1;
          if (name() === null) return null;
          textEnd = p - 1;
        }
        if (!token(']')) return null;
        const row = list._push(start, length, count, code);
        if (textEnd > textStart) list.texts.set(row, decode(bytes, textStart, textEnd));
        list._index(row, h);
        if (token(',')) continue;
        if (token(']')) break;
        return null;
      }
    }
    if (!token('}')) return null;
    space();
    if (p !== n) return null;
    list.packedRows = list.size;
    return list;
  }

  // Adds a row with its lemma as text; answers whether no earlier indexed
  // row has the same normal form. A row that is not indexed is kept but
  // never found.
  add(lemma, count, code, text = null, indexed = true) {
    const row = this._push(-1, 0, count, code);
    const key = foldText(lemma);
    this.lemmas.push(lemma);
    this.keys.push(key);
    if (text !== null) this.texts.set(row, text);
    return indexed ? this._index(row, hashNormal(key)) : false;
  }

  // The first row whose lemma has this normal form, or -1.
  find(norm) {
    const h = hashNormal(norm);
    const mask = this.slots.length - 1;
    for (let s = h & mask; ; s = (s + 1) & mask) {
      const row = this.slots[s];
      if (row === EMPTY) return -1;
      if (this.hashes[row] === h && this.#keyIs(row, norm)) return row;
    }
  }

  // Calls fn(row) for each row whose lemma has this normal form, in order,
  // until fn answers true.
  eachRow(norm, fn) {
    const h = hashNormal(norm);
    const mask = this.slots.length - 1;
    for (let s = h & mask; ; s = (s + 1) & mask) {
      const row = this.slots[s];
      if (row === EMPTY) return;
      if (this.hashes[row] === h && this.#keyIs(row, norm) && fn(row)) return;
    }
  }

  lemma(row) {
    if (row >= this.packedRows) return this.lemmas[row - this.packedRows];
    return decode(this.bytes, this.starts[row], this.starts[row] + this.lengths[row]);
  }

  count(row) {
    return this.counts[row];
  }

  code(row) {
    return this.codes[row];
  }

  text(row) {
    return this.texts.get(row) ?? null;
  }

  #keyIs(row, norm) {
    if (row >= this.packedRows) return this.keys[row - this.packedRows] === norm;
    const bytes = this.bytes;
    const end = this.starts[row] + this.lengths[row];
    let j = 0;
    for (let i = this.starts[row]; i < end; i += bytes[i] < 0x80 ? 1 : 2) {
      if (j >= norm.length || foldUnit(unitAt(bytes, i)) !== norm.charCodeAt(j)) return false;
      j++;
    }
    return j === norm.length;
  }

  // The normal form of a row read from the bytes.
  #keyOf(row) {
    return foldText(this.lemma(row));
  }

  _push(start, length, count, code) {
    if (this.size === this.starts.length) this.#grow();
    const row = this.size++;
    this.starts[row] = start;
    this.lengths[row] = length;
    this.counts[row] = count;
    this.codes[row] = code;
    return row;
  }

  #grow() {
    const capacity = this.starts.length * 2;
    const widen = (array) => {
      const wider = new array.constructor(capacity);
      wider.set(array);
      return wider;
    };
    this.starts = widen(this.starts);
    this.lengths = widen(this.lengths);
    this.counts = widen(this.counts);
    this.codes = widen(this.codes);
    this.hashes = widen(this.hashes);
  }

  // Places an indexed row in the slots; answers whether its normal form is
  // new. Rows of one normal form lie on one probe path in the order they
  // were added, so find() meets the first of them first.
  _index(row, h) {
    this.hashes[row] = h;
    if ((this.used + 1) * 2 > this.slots.length) this.#rehash();
    this.used++;
    const mask = this.slots.length - 1;
    let fresh = true;
    let key = null;
    let s = h & mask;
    for (; this.slots[s] !== EMPTY; s = (s + 1) & mask) {
      const other = this.slots[s];
      if (!fresh || this.hashes[other] !== h) continue;
      key ??= row >= this.packedRows ? this.keys[row - this.packedRows] : this.#keyOf(row);
      if (this.#keyIs(other, key)) fresh = false;
    }
    this.slots[s] = row;
    if (fresh) this.distinct++;
    return fresh;
  }

  // Doubles the slots, placing the rows again in the order they were added.
  #rehash() {
    const rows = this.slots.filter((row) => row !== EMPTY).sort();
    this.slots = new Int32Array(this.slots.length * 2).fill(EMPTY);
    const mask = this.slots.length - 1;
    for (const row of rows) {
      let s = this.hashes[row] & mask;
      while (this.slots[s] !== EMPTY) s = (s + 1) & mask;
      this.slots[s] = row;
    }
  }
}
