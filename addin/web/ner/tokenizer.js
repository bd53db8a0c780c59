// Cuts text into tokens with their positions for the name recogniser.
//
// A token is { kind, text, norm, start, end }: kind is "word", "initial",
// "punct", "space" or "other"; positions are UTF-16 code units, end
// exclusive, so text.slice(start, end) is the token's text. The
// predicates at the end tell the kinds of name token apart. Pure functions.

import { normalizeForSearch } from './normalize.js';

const EXTRA_LETTERS = 'ЁёІіЇїЄєҐґ';
const APOSTROPHES = "'\u2019\u02BC`";

export function isLetter(ch) {
  if (typeof ch !== 'string' || ch.length === 0) return false;
  const c = ch.charCodeAt(0);
  if (c >= 0x0410 && c <= 0x044F) return true;
  if ((c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A)) return true;
  if (c >= 0xC0 && c <= 0xFF && c !== 0xD7 && c !== 0xF7) return true;
  return EXTRA_LETTERS.includes(ch[0]);
}

const SPACE = /\s/;

function isSpace(ch) {
  const c = ch.charCodeAt(0);
  if (c === 0x20 || (c >= 0x09 && c <= 0x0D)) return true;
  return c > 0x7F && SPACE.test(ch);
}

function isDigit(ch) {
  const c = ch.charCodeAt(0);
  return c >= 0x30 && c <= 0x39;
}

export function tokenize(text) {
  const source = text == null ? '' : String(text);
  const tokens = [];
  const n = source.length;
  let i = 0;
  while (i < n) {
    const ch = source[i];
    const start = i;
    if (isSpace(ch)) {
      while (i < n && isSpace(source[i])) i++;
      tokens.push({ kind: 'space', text: source.slice(start, i), norm: ' ', start, end: i });
    } else if (isLetter(ch)) {
      i++;
      for (;;) {
        if (i < n && isLetter(source[i])) {
          i++;
        } else if (i + 1 < n && (source[i] === '-' || APOSTROPHES.includes(source[i]))
            && isLetter(source[i + 1])) {
          i += 2;
        } else {
          break;
        }
      }
      if (i - start === 1 && source[i] === '.') {
        i++;
        tokens.push({ kind: 'initial', text: source.slice(start, i), norm: ch.toLowerCase() + '.', start, end: i });
      } else {
        const word = source.slice(start, i);
        tokens.push({ kind: 'word', text: word, norm: normalizeForSearch(word), start, end: i });
      }
    } else if (isDigit(ch)) {
      while (i < n && (isDigit(source[i]) || source[i] === '.' || source[i] === ',')) i++;
      const digits = source.slice(start, i);
      tokens.push({ kind: 'other', text: digits, norm: digits, start, end: i });
    } else {
      i++;
      tokens.push({ kind: 'punct', text: ch, norm: ch, start, end: i });
    }
  }
  return tokens;
}

// Index of the first token at or after `from` that is not a space, or -1.
export function nextMeaningful(tokens, from) {
  for (let i = Math.max(0, from); i < tokens.length; i++) {
    if (tokens[i].kind !== 'space') return i;
  }
  return -1;
}

// Index of the last token at or before `from` that is not a space, or -1.
export function prevMeaningful(tokens, from) {
  for (let i = Math.min(from, tokens.length - 1); i >= 0; i--) {
    if (tokens[i].kind !== 'space') return i;
  }
  return -1;
}

// Whether only space tokens lie between the two tokens.
export function tokensAdjacent(tokens, leftIdx, rightIdx) {
  if (leftIdx < 0 || rightIdx <= leftIdx || rightIdx >= tokens.length) return false;
  for (let i = leftIdx + 1; i < rightIdx; i++) {
    if (tokens[i].kind !== 'space') return false;
  }
  return true;
}

// Whether the token is an initial in upper case ("И.", not "г.").
export function isNameInitial(token) {
  if (!token || token.kind !== 'initial') return false;
  const letter = token.text.charAt(0);
  return letter !== letter.toLowerCase() && letter === letter.toUpperCase();
}

export function isWord(tokens, i) {
  return i >= 0 && i < tokens.length && tokens[i].kind === 'word';
}

// "оглы" and "кызы" follow the father's name; they are no surname.
export function isTurkicMarker(tokens, i) {
  return isWord(tokens, i) && (tokens[i].norm === 'оглы' || tokens[i].norm === 'кызы');
}

export function isCapitalised(token) {
  const first = token.text.charAt(0);
  return first !== first.toLowerCase();
}
