// Reads a name list file (surnames.json, first_names.json, patronymics.json)
// from its UTF-8 bytes into a NameList.
//
// A file written as the dictionary builder writes it is read straight from
// the bytes: the four keys v, type, count and items in this order; rows of
// three or four values (lemma, count, code, and a text); lemmas and texts of
// Russian or Latin letters and hyphens, a lemma at most MAX_LEMMA_BYTES long
// and not empty; whole numbers of up to nine digits; white space anywhere
// JSON allows it. No text is decoded and no string or object is made per row.
// For any other file the reader answers null, and readListFile() decodes and
// parses it as JSON instead, so that a file that is not JSON fails as
// JSON.parse fails and any other JSON file is read as parsed rows.
// Single script thread.

import { FNV_OFFSET, FNV_PRIME, MAX_LEMMA_BYTES, NameList, decode } from './name_list.js';

const MAX_DIGITS = 9;
const OPEN_BRACE = 0x7b;
const CLOSE_BRACE = 0x7d;
const OPEN_BRACKET = 0x5b;
const CLOSE_BRACKET = 0x5d;
const COMMA = 0x2c;
const COLON = 0x3a;

// The rows of a list file's bytes, or null when the file is not in the
// builder's layout.
export function readRows(bytes) {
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
  // One byte of punctuation, after any white space.
  const mark = (byte) => {
    space();
    if (bytes[p] !== byte) return false;
    p++;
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
  // A string of printable ASCII without escapes.
  const plain = () => {
    space();
    if (bytes[p] !== 0x22) return false;
    for (p++; p < n && bytes[p] !== 0x22; p++) if (bytes[p] < 0x20 || bytes[p] > 0x7e || bytes[p] === 0x5c) return false;
    p++;
    return p <= n;
  };
  // A quoted name of letters and hyphens: answers the FNV-1a hash of its
  // normal form and leaves p after the closing quote, or answers null.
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
        // А-Я (lower-cased), а-п, Ё (as "е")
        const c = bytes[p + 1];
        if (c === 0x81) unit = 0x435;
        else if (c >= 0x90 && c <= 0xbf) unit = c <= 0xaf ? 0x3a0 + c : 0x380 + c;
        else return null;
        p += 2;
      } else if (b === 0xd1) {
        // р-я, ё (as "е")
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
  const row = (list) => {
    if (!mark(OPEN_BRACKET)) return false;
    space();
    const start = p + 1;
    const h = name();
    const length = p - 1 - start;
    if (h === null || length === 0 || length > MAX_LEMMA_BYTES || !mark(COMMA)) return false;
    const count = integer();
    if (Number.isNaN(count) || !mark(COMMA)) return false;
    const code = integer();
    if (Number.isNaN(code)) return false;
    let textStart = -1;
    let textEnd = -1;
    if (mark(COMMA)) {
      space();
      textStart = p + 1;
      if (name() === null) return false;
      textEnd = p - 1;
    }
    if (!mark(CLOSE_BRACKET)) return false;
    const at = list._push(start, length, count, code);
    if (textEnd > textStart) list.texts.set(at, decode(bytes, textStart, textEnd));
    list._index(at, h);
    return true;
  };

  if (!mark(OPEN_BRACE) || !token('"v"') || !mark(COLON) || Number.isNaN(integer()) || !mark(COMMA)
    || !token('"type"') || !mark(COLON) || !plain() || !mark(COMMA) || !token('"count"') || !mark(COLON)) {
    return null;
  }
  const declared = integer();
  if (Number.isNaN(declared) || !mark(COMMA) || !token('"items"') || !mark(COLON) || !mark(OPEN_BRACKET)) return null;
  const list = new NameList(Math.max(16, Math.min(declared, 1 << 18)));
  list.bytes = bytes;
  list.packedRows = Infinity;
  space();
  if (bytes[p] === CLOSE_BRACKET) {
    p++;
  } else {
    for (;;) {
      if (!row(list)) return null;
      if (mark(COMMA)) continue;
      if (mark(CLOSE_BRACKET)) break;
      return null;
    }
  }
  if (!mark(CLOSE_BRACE)) return null;
  space();
  if (p !== n) return null;
  list.packedRows = list.size;
  return list;
}

// A list file from its bytes: a NameList when readRows() takes it, else the
// parsed JSON value (throws as JSON.parse does).
export function readListFile(bytes) {
  return readRows(bytes) ?? JSON.parse(new TextDecoder('utf-8').decode(bytes));
}
