// Normal forms and canonical keys of the name recogniser.
//
// The normal form (lower case, "ё" written as "е") is what every comparison
// of the recogniser uses. It is memoised in a bounded cache, emptied whole
// when full, because detection asks for it for every token of a document.
// The pane runs on one script thread; nothing here is shared across threads.

// A memo that is emptied whole, rather than trimmed, when it holds `limit`
// entries and a new one is stored.
export class BoundedCache {
  constructor(limit) {
    this.limit = limit;
    this.map = new Map();
  }

  get(key) {
    return this.map.get(key);
  }

  set(key, value) {
    if (this.map.size >= this.limit) this.map = new Map();
    this.map.set(key, value);
    return value;
  }

  clear() {
    this.map = new Map();
  }
}

const normalCache = new BoundedCache(50000);

// The normal form without the cache, for bulk work such as building indexes.
export function foldCase(text) {
  const norm = text.toLowerCase();
  return norm.includes('ё') ? norm.replaceAll('ё', 'е') : norm;
}

export function normalizeForSearch(value) {
  const text = value == null ? '' : String(value);
  const cached = normalCache.get(text);
  if (cached !== undefined) return cached;
  return normalCache.set(text, foldCase(text));
}

export function resetNormalizeCache() {
  normalCache.clear();
}

// Each hyphen-separated part with its first letter in upper case and the rest in lower case.
export function toTitleForm(word) {
  return String(word ?? '').split('-')
    .map((part) => part.charAt(0).toUpperCase() + part.slice(1).toLowerCase())
    .join('-');
}

// `letter` in the letter case of `like`.
function inCaseOf(letter, like) {
  return like === like.toLowerCase() ? letter.toLowerCase() : letter.toUpperCase();
}

// `word` with "е" or "ё" as `text` writes them in the stem the two share.
function stemAsWritten(word, text) {
  const wordNorm = foldCase(word);
  const textNorm = foldCase(text);
  let out = '';
  let i = 0;
  for (; i < word.length && i < text.length && wordNorm[i] === textNorm[i]; i++) {
    out += wordNorm[i] === 'е' ? inCaseOf(text[i], word[i]) : word[i];
  }
  return out + word.slice(i);
}

// `lemma` spelt as a form of it is written in the text. When the form is
// the nominative (the same normal form), the form itself, or, when it is
// written all in capitals or all in lower case, its letters in the
// lemma's letter case. Otherwise the lemma with "е" or "ё" as the form
// writes them in the stem the two share, part by part in a hyphenated
// word: the spelling of whichever list entry the text's letters match
// (Королёвой: Королёв; Петра: Петр).
export function spellAsWritten(lemma, written) {
  const word = String(lemma ?? '');
  const text = String(written ?? '');
  const wordNorm = normalizeForSearch(word);
  const textNorm = normalizeForSearch(text);
  if (wordNorm.length !== word.length || textNorm.length !== text.length) return word;
  if (wordNorm === textNorm) {
    if (text !== text.toUpperCase() && text !== text.toLowerCase()) return text;
    return Array.from(text, (letter, i) => inCaseOf(letter, word[i])).join('');
  }
  const wordParts = word.split('-');
  const textParts = text.split('-');
  if (wordParts.length !== textParts.length) return stemAsWritten(word, text);
  return wordParts.map((part, i) => stemAsWritten(part, textParts[i])).join('-');
}

export function canonicalPart(value) {
  if (value == null) return '';
  const text = String(value).trim();
  if (text === '') return '';
  return normalizeForSearch(text).replace(/\s+/g, '');
}

// "иванов|иван|иванович"; a missing part leaves its segment empty.
export function buildCanonicalKey(surname, firstName, patronymic) {
  return [canonicalPart(surname), canonicalPart(firstName), canonicalPart(patronymic)].join('|');
}

export function normalizePersonEntity(entity) {
  return {
    ...entity,
    canonicalKey: buildCanonicalKey(entity.surname, entity.firstName, entity.patronymic),
  };
}

const INITIAL = /^[A-Za-zА-Яа-яЁё]\.$/;

// Exactly one Latin or Russian letter followed by ".".
export function isInitial(value) {
  return typeof value === 'string' && INITIAL.test(value);
}

// The first character in lower case with "ё" as "е"; the empty text for none.
export function initialLetter(value) {
  if (value == null) return '';
  const text = String(value);
  if (text === '') return '';
  return normalizeForSearch(text.charAt(0));
}
