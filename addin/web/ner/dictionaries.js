// The name dictionary set: surnames, first names and patronymics with their
// indexes and lookups, and the negative-word lists.
//
// One set per page, replaced whole by each loadDictionaries(). Only surname
// and patronymic lemmas are held: a word form is confirmed by generating the
// forms of a candidate lemma, so each is stored once; the smaller first-name
// list, whose forms are less regular, is indexed by every form. Lookups take a word already in
// normal form (lower case, "ё" as "е") and answer a match or null; all answer
// null before a load. Surname answers are memoised in a bounded cache that is
// emptied whole when full and by every load. Single script thread.

import { BoundedCache, foldCase, normalizeForSearch } from './normalize.js';
import {
  firstNameForms, isParticle, patronymicForms, setDeclinableSurnames, setIndeclinableSurnames,
  surnameFormSet,
} from './declension.js';

const MAX_CANDIDATES = 60;
const FLAG_INDECLINABLE = 1;

const NEGATIVE_LISTS = [
  'organizations', 'toponymMarkers', 'stopwords', 'months', 'brands', 'historicalEpithets',
  'ambiguousWords',
];

// Word-form endings and the lemma endings that may stand in their place
// ('' means the ending is simply removed), tried in this order. The female
// accusative of an adjective-like surname (Достоевскую, Синюю) leads back to
// its male lemma as well, "ой" also leads to a lemma in "а" (Мазепой), and
// "ю" to a lemma in "ь" or "й" (Писарю, Гайдаю).
const REVERSE_ENDINGS = [
  ['ого', ['ый', 'ий', 'ой']],
  ['его', ['ий', 'ый', 'ой']],
  ['ому', ['ый', 'ий', 'ой']],
  ['ему', ['ий', 'ый', 'ой']],
  ['ыми', ['ый']],
  ['ими', ['ий']],
  ['ым', ['', 'ый', 'ой']],
  ['им', ['', 'ий', 'ый', 'ой']],
  ['ом', ['', 'ый', 'ой']],
  ['ем', ['', 'ь', 'й', 'ий']],
  ['ём', ['', 'ь', 'й']],
  ['ой', ['', 'ая', 'яя', 'ый', 'ий', 'а']],
  ['ей', ['', 'я', 'ья', 'ий', 'ый']],
  ['ою', ['ая', 'а']],
  ['ею', ['яя', 'я']],
  ['ую', ['ая', 'а', 'ий', 'ый', 'ой']],
  ['юю', ['яя', 'я', 'ий']],
  ['ая', ['ий', 'ый', 'ой']],
  ['яя', ['ий', 'ый']],
  ['ю', ['', 'я', 'ь', 'й']],
  ['я', ['', 'я', 'ь', 'й']],
  ['у', ['', 'а', 'я']],
  ['е', ['', 'а', 'я', 'ь', 'й']],
  ['и', ['', 'а', 'я', 'ь', 'й']],
  ['ы', ['', 'а']],
  ['а', ['', 'а', 'я']],
];

function emptySet() {
  return {
    loaded: false,
    surnames: [],
    surnameIndex: new Map(),
    surnameRows: [],
    firstNames: [],
    firstNameIndex: new Map(),
    firstNameClaims: new Map(),
    patronymics: [],
    patronymicIndex: new Map(),
    negativeWords: Object.fromEntries(NEGATIVE_LISTS.map((name) => [name, []])),
  };
}

let set = emptySet();
const surnameCache = new BoundedCache(50000);

function genderName(code) {
  if (code === 0) return 'male';
  if (code === 1) return 'female';
  return 'unknown';
}

function listOf(value) {
  return Array.isArray(value) ? value : [];
}

// Surname entries are held as rows [lemma, count, flags, female form or
// null]: the rows of the file itself where they are clean, so that the
// largest list costs no object of its own per surname. entryOf() makes the
// entry record when one is asked for.
// The surname index is keyed by the normal form written with capitals, as
// the file's lemmas are (Иванов, Петров-Водкин): such a lemma is its own
// key, so the index of the largest list makes no new string per surname.
const TITLE_LEMMA = /^[А-Я][а-я]+(?:-[А-Я][а-я]+)*$/;

function surnameKey(lemma) {
  return TITLE_LEMMA.test(lemma) ? lemma : titleOf(foldCase(lemma));
}

// "иванов" → "Иванов", "петров-водкин" → "Петров-Водкин".
function titleOf(norm) {
  if (!norm.includes('-')) return norm.charAt(0).toUpperCase() + norm.slice(1);
  return norm.split('-').map((part) => part.charAt(0).toUpperCase() + part.slice(1)).join('-');
}

function surnameRow(norm) {
  return set.surnameIndex.get(titleOf(norm));
}

function addSurname(row, lemma, count, flags, femaleForm) {
  const text = typeof lemma === 'string' ? lemma : String(lemma ?? '');
  const clean = text.trim();
  if (clean === '') return;
  const key = surnameKey(clean);
  if (set.surnameIndex.has(key)) return;
  const own = row && clean === text && row[1] === count && row[2] === flags
    && (row[3] ?? null) === femaleForm ? row : [clean, count, flags, femaleForm];
  set.surnames.push(own);
  set.surnameIndex.set(key, own);
}

function entryOf(row) {
  return {
    lemma: row[0],
    count: row[1],
    indeclinable: (row[2] & FLAG_INDECLINABLE) !== 0,
    femaleForm: row[3] || null,
  };
}

// Adds an entry and indexes each of its forms (in normal form), the first
// entry to claim a form keeping it; `claims`, when given, keeps every entry
// that has the form (one entry alone, or a list of them).
function addIndexed(entries, index, entry, forms, claims = null) {
  entries.push(entry);
  for (const norm of forms) {
    if (!index.has(norm)) index.set(norm, entry);
    if (!claims) continue;
    const held = claims.get(norm);
    if (held === undefined) claims.set(norm, entry);
    else if (Array.isArray(held)) { if (!held.includes(entry)) held.push(entry); } else if (held !== entry) claims.set(norm, [held, entry]);
  }
}

function claimsOf(norm) {
  const held = set.firstNameClaims.get(norm);
  if (held === undefined) return [];
  return Array.isArray(held) ? held : [held];
}

// The normal forms of a name for its gender (both genders for "unknown").
// The forms of the lemma in normal form are the normal forms of its forms,
// since the endings depend on the letters alone, so no form is folded again.
function formsByGender(lemma, gender, formsOf) {
  const norm = foldCase(lemma);
  if (gender === 'unknown') return [...formsOf(norm, 'male'), ...formsOf(norm, 'female')];
  return formsOf(norm, gender);
}

// Builds the set from the five parsed dictionary files:
// { surnames, firstNames, patronymics, foreignNames, negativeWords }.
export function loadDictionaries(bundle) {
  set = emptySet();
  surnameCache.clear();
  const foreign = bundle?.foreignNames ?? {};
  const exceptions = foreign.declensionExceptions ?? {};
  setIndeclinableSurnames(listOf(exceptions.indeclinable));
  setDeclinableSurnames(listOf(exceptions.declinable));

  set.surnameRows = listOf(bundle?.surnames?.items);
  const notDeclining = [];
  for (const row of set.surnameRows) {
    if (!Array.isArray(row)) continue;
    const flags = Number(row[2]) || 0;
    if ((flags & FLAG_INDECLINABLE) !== 0) notDeclining.push(row[0]);
    addSurname(row, row[0], Number(row[1]) || 0, flags, typeof row[3] === 'string' && row[3] ? row[3] : null);
  }
  for (const lemma of listOf(foreign.surnames)) addSurname(null, lemma, 0, 0, null);
  for (const lemma of listOf(exceptions.indeclinable)) addSurname(null, lemma, 0, FLAG_INDECLINABLE, null);
  if (notDeclining.length) setIndeclinableSurnames(notDeclining);

  for (const row of listOf(bundle?.firstNames?.items)) {
    if (!Array.isArray(row)) continue;
    const entry = { lemma: String(row[0]).trim(), count: Number(row[1]) || 0, gender: genderName(row[2]) };
    addIndexed(set.firstNames, set.firstNameIndex, entry,
      formsByGender(entry.lemma, entry.gender, firstNameForms), set.firstNameClaims);
  }
  const firstLemmas = new Set(set.firstNames.map((e) => foldCase(e.lemma)));
  for (const lemma of listOf(foreign.firstNames)) {
    const text = String(lemma).trim();
    if (firstLemmas.has(foldCase(text))) continue;
    firstLemmas.add(foldCase(text));
    const entry = { lemma: text, count: 0, gender: 'unknown' };
    addIndexed(set.firstNames, set.firstNameIndex, entry,
      formsByGender(text, 'unknown', firstNameForms), set.firstNameClaims);
  }

  for (const row of listOf(bundle?.patronymics?.items)) {
    if (!Array.isArray(row)) continue;
    const entry = {
      lemma: String(row[0]).trim(), count: Number(row[1]) || 0, gender: genderName(row[2]), order: set.patronymics.length,
    };
    set.patronymics.push(entry);
    const norm = foldCase(entry.lemma);
    const held = set.patronymicIndex.get(norm);
    if (held) held.push(entry);
    else set.patronymicIndex.set(norm, [entry]);
  }

  const negative = bundle?.negativeWords ?? {};
  set.negativeWords = Object.fromEntries(NEGATIVE_LISTS.map((name) => [name, listOf(negative[name])]));
  set.loaded = true;
}

export function resetDictionaries() {
  set = emptySet();
  surnameCache.clear();
}

export function isDictionaryLoaded() {
  return set.loaded;
}

function surnameMatch(row, form) {
  return { ...entryOf(row), form };
}

// Candidate lemmas of a word form: the word itself, then the word with each
// applicable ending replaced, in table order, without repeats.
function candidateLemmas(word) {
  const candidates = [word];
  const seen = new Set(candidates);
  for (const [ending, replacements] of REVERSE_ENDINGS) {
    if (candidates.length > MAX_CANDIDATES) break;
    if (!word.endsWith(ending) || word.length <= ending.length + 2) continue;
    const stem = word.slice(0, word.length - ending.length);
    for (const replacement of replacements) {
      const candidate = stem + replacement;
      if (seen.has(candidate)) continue;
      seen.add(candidate);
      candidates.push(candidate);
    }
  }
  return candidates;
}

function remember(norm, match) {
  return surnameCache.set(norm, match);
}

function simpleSurnameLookup(norm) {
  if (norm.length < 3) return null;
  const cached = surnameCache.get(norm);
  if (cached !== undefined) return cached;
  const own = surnameRow(norm);
  if (own) return remember(norm, surnameMatch(own, norm));
  for (const candidate of candidateLemmas(norm)) {
    const row = surnameRow(candidate);
    if (row && surnameFormSet(row[0]).has(norm)) return remember(norm, surnameMatch(row, norm));
  }
  return remember(norm, null);
}

function hyphenatedSurnameLookup(norm) {
  const cached = surnameCache.get(norm);
  if (cached !== undefined) return cached;
  const lemmas = [];
  let matched = 0;
  let count = Infinity;
  let anyIndeclinable = false;
  for (const part of norm.split('-')) {
    if (isParticle(part)) {
      lemmas.push(part);
      anyIndeclinable = true;
      continue;
    }
    const match = simpleSurnameLookup(part);
    if (!match) return remember(norm, null);
    matched++;
    lemmas.push(match.lemma);
    count = Math.min(count, match.count);
    anyIndeclinable ||= match.indeclinable;
  }
  if (matched === 0) return remember(norm, null);
  const lemma = lemmas.join('-');
  const row = surnameRow(normalizeForSearch(lemma));
  const whole = row ? entryOf(row) : null;
  return remember(norm, {
    lemma,
    count,
    indeclinable: whole ? whole.indeclinable : anyIndeclinable,
    femaleForm: whole ? whole.femaleForm : null,
    form: norm,
  });
}

export function lookupSurname(norm) {
  if (!set.loaded || typeof norm !== 'string' || norm.length < 3) return null;
  return norm.includes('-') ? hyphenatedSurnameLookup(norm) : simpleSurnameLookup(norm);
}

function nameMatch(entry) {
  return { lemma: entry.lemma, count: entry.count, gender: entry.gender };
}

export function lookupFirstName(norm) {
  if (!set.loaded || typeof norm !== 'string' || norm === '') return null;
  const entry = set.firstNameIndex.get(norm);
  if (entry) return nameMatch(entry);
  if (norm.includes('-')) {
    const first = set.firstNameIndex.get(norm.split('-')[0]);
    if (first) {
      const lemma = norm.split('-').map((p) => p.charAt(0).toUpperCase() + p.slice(1)).join('-');
      return { lemma, count: first.count, gender: first.gender };
    }
  }
  return null;
}

// The first entry of the given gender that has this form, or null: a form
// such as "александра" is a male genitive and a female nominative alike,
// and the lookup above answers only the first claim.
export function lookupFirstNameOfGender(norm, gender) {
  if (!set.loaded || typeof norm !== 'string') return null;
  const entry = claimsOf(norm).find((e) => e.gender === gender);
  return entry ? nameMatch(entry) : null;
}

// Every first-name entry that has this form (Александра: Александр and
// Александра), as matches; empty when none or before a load.
export function firstNameClaims(norm) {
  if (!set.loaded || typeof norm !== 'string') return [];
  return claimsOf(norm).map(nameMatch);
}

// The lemmas a patronymic form may come from: the form itself, the form
// without its case ending (Ивановичу, Ильичом), and the feminine stem with
// "а" back (Ивановны, Ивановной).
function patronymicCandidates(word) {
  const candidates = [word];
  if (word.length > 4) {
    candidates.push(word.slice(0, -1), word.slice(0, -2), word.slice(0, -1) + 'а', word.slice(0, -2) + 'а');
  }
  return candidates;
}

// The entry whose forms hold the word; of several, the first loaded, as an
// index of every form with the first claim winning would answer.
export function lookupPatronymic(norm) {
  if (!set.loaded || typeof norm !== 'string') return null;
  let best = null;
  let bestAt = Infinity;
  for (const candidate of patronymicCandidates(norm)) {
    for (const entry of set.patronymicIndex.get(candidate) ?? []) {
      if (entry.order >= bestAt) break;
      if (formsByGender(entry.lemma, entry.gender, patronymicForms).includes(norm)) {
        best = entry;
        bestAt = entry.order;
        break;
      }
    }
  }
  return best ? nameMatch(best) : null;
}

export function surnameByLemma(lemma) {
  if (!set.loaded) return null;
  const row = surnameRow(normalizeForSearch(String(lemma ?? '').trim()));
  return row ? entryOf(row) : null;
}

export function getNegativeWords() {
  return set.negativeWords;
}

export function getSurnameCount() {
  return set.surnames.length;
}

export function getFirstNameCount() {
  return set.firstNames.length;
}

export function getPatronymicCount() {
  return set.patronymics.length;
}
