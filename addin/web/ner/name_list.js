// The rows of one name list file (surnames.json, first_names.json,
// patronymics.json: rows of lemma, count, an integer code and an optional
// text) held packed, with an index by normal form (lower case, "ё" as "е").
//
// Rows come either from the file's bytes, which the list then keeps: each
// such row is a place in the bytes, and its lemma is decoded only when asked
// for (list_reader.js reads them, through bytes, packedRows, _push and
// _index); or as text, from rows already parsed (fromRows) or added one by
// one (add), after any rows from bytes.
//
// Every row is kept, in file order, and indexed by its lemma's normal form
// unless left out of the index; find() answers the first row with a normal
// form, eachRow() all of them in order. Rows are only ever added. Single
// script thread.

// A slot holds its row plus one; 0 is an empty slot, so that new slots need no filling.
const EMPTY = 0;
export const FNV_OFFSET = 0x811c9dc5 | 0;
export const FNV_PRIME = 16777619;
// The longest lemma, in UTF-8 bytes, that a row read from bytes may have.
export const MAX_LEMMA_BYTES = 255;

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
export function decode(bytes, start, end) {
  let text = '';
  for (let i = start; i < end; i += bytes[i] < 0x80 ? 1 : 2) text += String.fromCharCode(unitAt(bytes, i));
  return text;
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
    this.slots = new Int32Array(slots);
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
      const row = this.slots[s] - 1;
      if (row < 0) return -1;
      if (this.hashes[row] === h && this.#keyIs(row, norm)) return row;
    }
  }

  // Calls fn(row) for each row whose lemma has this normal form, in order,
  // until fn answers true.
  eachRow(norm, fn) {
    const h = hashNormal(norm);
    const mask = this.slots.length - 1;
    for (let s = h & mask; ; s = (s + 1) & mask) {
      const row = this.slots[s] - 1;
      if (row < 0) return;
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
      const other = this.slots[s] - 1;
      if (!fresh || this.hashes[other] !== h) continue;
      key ??= row >= this.packedRows ? this.keys[row - this.packedRows] : this.#keyOf(row);
      if (this.#keyIs(other, key)) fresh = false;
    }
    this.slots[s] = row + 1;
    if (fresh) this.distinct++;
    return fresh;
  }

  // Doubles the slots, placing the rows again in the order they were added.
  #rehash() {
    const rows = this.slots.filter((slot) => slot !== EMPTY).sort();
    this.slots = new Int32Array(this.slots.length * 2);
    const mask = this.slots.length - 1;
    for (const slot of rows) {
      let s = this.hashes[slot - 1] & mask;
      while (this.slots[s] !== EMPTY) s = (s + 1) & mask;
      this.slots[s] = slot;
    }
  }
}
