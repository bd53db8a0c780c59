// Normal forms and canonical keys of the name recogniser.
//
// The normal form (lower case, "ё" written as "е") is what every comparison
// of the recogniser uses. It is memoised in a bounded cache, emptied whole
// when full, because detection asks for it for every token of a document.
// The pane runs on one script thread; nothing here is shared across threads.

const NORMAL_CACHE_LIMIT = 50000;
let normalCache = new Map();

// The normal form without the cache, for bulk work such as building indexes.
export function foldCase(text) {
  const norm = text.toLowerCase();
  return norm.includes('ё') ? norm.replaceAll('ё', 'е') : norm;
}

export function normalizeForSearch(value) {
  const text = value == null ? '' : String(value);
  const cached = normalCache.get(text);
  if (cached !== undefined) return cached;
  const norm = foldCase(text);
  if (normalCache.size >= NORMAL_CACHE_LIMIT) normalCache = new Map();
  normalCache.set(text, norm);
  return norm;
}

export function resetNormalizeCache() {
  normalCache = new Map();
}

// Each hyphen-separated part with its first letter in upper case and the rest in lower case.
export function toTitleForm(word) {
  return String(word ?? '').split('-')
    .map((part) => part.charAt(0).toUpperCase() + part.slice(1).toLowerCase())
    .join('-');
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
