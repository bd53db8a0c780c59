// The name dictionary set: surnames, first names and patronymics with their
// indexes and lookups, and the negative-word lists.
//
// One set per page, replaced whole by each loadDictionaries(). The three
// lists are held as packed rows (name_list.js), indexed by their lemmas'
// normal form. Only surname and patronymic lemmas are held: a word form is
// confirmed by generating the forms of a candidate lemma, so each is stored
// once; the smaller first-name list, whose forms are less regular, is
// indexed by every form, on the first first-name lookup. Lookups take a word
// already in normal form (lower case, "ё" as "е") and answer a match or null;
// all answer null before a load. Surname answers are memoised in a bounded
// cache that is emptied whole when full and by every load. Single script
// thread.

import { BoundedCache, foldCase, normalizeForSearch } from './normalize.js';
import { NameList } from './name_list.js';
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
    surnames: new NameList(),
    addedSurnames: new NameList(),
    firstNames: new FirstNames(),
    patronymics: new NameList(),
    negativeWords: Object.fromEntries(NEGATIVE_LISTS.map((name) => [name, []])),
  };
}

function genderName(code) {
  if (code === 0) return 'male';
  if (code === 1) return 'female';
  return 'unknown';
}

function listOf(value) {
  return Array.isArray(value) ? value : [];
}

// The values of a parsed surname row, for NameList.fromRows(); a row with an
// empty lemma is kept (its flags still count) but not indexed.
function surnameValues(row) {
  if (!Array.isArray(row)) return null;
  const lemma = (typeof row[0] === 'string' ? row[0] : String(row[0] ?? '')).trim();
  const femaleForm = typeof row[3] === 'string' && row[3] ? row[3] : null;
  return [lemma, Number(row[1]) || 0, Number(row[2]) || 0, femaleForm, lemma !== ''];
}

// The values of a parsed first-name or patronymic row; the gender code is
// kept as 0 (male), 1 (female) or 2 (either).
function nameValues(row) {
  if (!Array.isArray(row)) return null;
  const code = row[2] === 0 || row[2] === 1 ? row[2] : 2;
  return [String(row[0]).trim(), Number(row[1]) || 0, code, null, true];
}

// Surnames are numbered across the file's list and the ones added after it
// (foreign surnames and the indeclinable exceptions): a file row keeps its
// number, an added row follows the file's rows. -1 is none.
function findSurname(norm) {
  const row = set.surnames.find(norm);
  if (row >= 0) return row;
  const added = set.addedSurnames.find(norm);
  return added >= 0 ? set.surnames.size + added : -1;
}

function surnameLemma(id) {
  const own = set.surnames.size;
  return id < own ? set.surnames.lemma(id) : set.addedSurnames.lemma(id - own);
}

function entryOf(id) {
  const own = set.surnames.size;
  const list = id < own ? set.surnames : set.addedSurnames;
  const row = id < own ? id : id - own;
  return {
    lemma: list.lemma(row),
    count: list.count(row),
    indeclinable: (list.code(row) & FLAG_INDECLINABLE) !== 0,
    femaleForm: list.text(row),
  };
}

function addSurname(lemma, flags) {
  const clean = (typeof lemma === 'string' ? lemma : String(lemma ?? '')).trim();
  if (clean === '' || findSurname(foldCase(clean)) >= 0) return;
  set.addedSurnames.add(clean, 0, flags);
}

// The normal forms of a name for its gender (both genders for "unknown").
// The forms of the lemma in normal form are the normal forms of its forms,
// since the endings depend on the letters alone, so no form is folded again.
function formsByGender(lemma, gender, formsOf) {
  const norm = foldCase(lemma);
  if (gender === 'unknown') return [...formsOf(norm, 'male'), ...formsOf(norm, 'female')];
  return formsOf(norm, gender);
}

// First-name entries (lemma, count, gender): the file's rows, then the
// foreign first names; and the index of their forms: under each form (in
// normal form) every entry that has it, in load order, one entry alone or a
// list of them, the first of them being the form's entry. Making every form
// of every name costs more than the rest of the load together, so the load
// does not wait for it: the index is built by a task queued at the load
// (build()), or by the first lookup if that comes first.
class FirstNames {
  constructor(list = new NameList(), foreign = []) {
    this.list = list;
    this.foreign = foreign;
    this.claims = null;
  }

  get size() {
    return this.list.size + this.foreign.length;
  }

  claimsOf(norm) {
    const held = this.#index().get(norm);
    if (held === undefined) return [];
    return Array.isArray(held) ? held : [held];
  }

  first(norm) {
    const held = this.#index().get(norm);
    return Array.isArray(held) ? held[0] : held;
  }

  build() {
    this.#index();
  }

  #index() {
    if (this.claims) return this.claims;
    this.claims = new Map();
    const list = this.list;
    for (let row = 0; row < list.size; row++) this.#add(list.lemma(row), list.count(row), genderName(list.code(row)));
    for (const lemma of this.foreign) this.#add(lemma, 0, 'unknown');
    return this.claims;
  }

  #add(lemma, count, gender) {
    const entry = { lemma, count, gender };
    const claims = this.claims;
    for (const norm of formsByGender(lemma, gender, firstNameForms)) {
      const held = claims.get(norm);
      if (held === undefined) claims.set(norm, entry);
      else if (Array.isArray(held)) { if (!held.includes(entry)) held.push(entry); } else if (held !== entry) claims.set(norm, [held, entry]);
    }
  }
}

let set = emptySet();
const surnameCache = new BoundedCache(50000);

// Builds the first-name index in a task of its own, after the load and
// whatever awaits it have run; nothing when the set was replaced meanwhile.
function queueIndex(firstNames) {
  if (typeof setTimeout !== 'function') return;
  const task = setTimeout(() => { if (set.firstNames === firstNames) firstNames.build(); }, 0);
  task?.unref?.();
}

// A list file of the bundle: parsed, or read by the loader (NameList).
function nameList(file, values) {
  return file instanceof NameList ? file : NameList.fromRows(listOf(file?.items), values);
}

// Builds the set from the five dictionary files:
// { surnames, firstNames, patronymics, foreignNames, negativeWords }, each
// parsed, or for the three lists as the loader read them (NameList).
export function loadDictionaries(bundle) {
  const surnames = nameList(bundle?.surnames, surnameValues);
  const firstNames = nameList(bundle?.firstNames, nameValues);
  const patronymics = nameList(bundle?.patronymics, nameValues);
  set = emptySet();
  surnameCache.clear();
  const foreign = bundle?.foreignNames ?? {};
  const exceptions = foreign.declensionExceptions ?? {};
  setIndeclinableSurnames(listOf(exceptions.indeclinable));
  setDeclinableSurnames(listOf(exceptions.declinable));

  set.surnames = surnames;
  const notDeclining = [];
  for (let row = 0; row < surnames.size; row++) {
    if ((surnames.code(row) & FLAG_INDECLINABLE) !== 0) notDeclining.push(surnames.lemma(row));
  }
  for (const lemma of listOf(foreign.surnames)) addSurname(lemma, 0);
  for (const lemma of listOf(exceptions.indeclinable)) addSurname(lemma, FLAG_INDECLINABLE);
  if (notDeclining.length) setIndeclinableSurnames(notDeclining);

  // Foreign first names follow the file's, unless one of them has the same
  // normal form.
  const seen = new Set();
  const foreignFirst = [];
  for (const lemma of listOf(foreign.firstNames)) {
    const text = String(lemma).trim();
    const norm = foldCase(text);
    if (firstNames.find(norm) >= 0 || seen.has(norm)) continue;
    seen.add(norm);
    foreignFirst.push(text);
  }
  set.firstNames = new FirstNames(firstNames, foreignFirst);
  queueIndex(set.firstNames);

  set.patronymics = patronymics;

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

function surnameMatch(id, form) {
  return { ...entryOf(id), form };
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
  const own = findSurname(norm);
  if (own >= 0) return remember(norm, surnameMatch(own, norm));
  for (const candidate of candidateLemmas(norm)) {
    const id = findSurname(candidate);
    if (id >= 0 && surnameFormSet(surnameLemma(id)).has(norm)) return remember(norm, surnameMatch(id, norm));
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
  const id = findSurname(normalizeForSearch(lemma));
  const whole = id >= 0 ? entryOf(id) : null;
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
  const entry = set.firstNames.first(norm);
  if (entry) return nameMatch(entry);
  if (norm.includes('-')) {
    const first = set.firstNames.first(norm.split('-')[0]);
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
  const entry = set.firstNames.claimsOf(norm).find((e) => e.gender === gender);
  return entry ? nameMatch(entry) : null;
}

// Every first-name entry that has this form (Александра: Александр and
// Александра), as matches; empty when none or before a load.
export function firstNameClaims(norm) {
  if (!set.loaded || typeof norm !== 'string') return [];
  return set.firstNames.claimsOf(norm).map(nameMatch);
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
  const list = set.patronymics;
  let best = -1;
  for (const candidate of patronymicCandidates(norm)) {
    list.eachRow(candidate, (row) => {
      if (best >= 0 && row >= best) return true;
      if (!formsByGender(list.lemma(row), genderName(list.code(row)), patronymicForms).includes(norm)) return false;
      best = row;
      return true;
    });
  }
  return best < 0 ? null : { lemma: list.lemma(best), count: list.count(best), gender: genderName(list.code(best)) };
}

export function surnameByLemma(lemma) {
  if (!set.loaded) return null;
  const id = findSurname(normalizeForSearch(String(lemma ?? '').trim()));
  return id >= 0 ? entryOf(id) : null;
}

export function getNegativeWords() {
  return set.negativeWords;
}

export function getSurnameCount() {
  return set.surnames.distinct + set.addedSurnames.distinct;
}

export function getFirstNameCount() {
  return set.firstNames.size;
}

export function getPatronymicCount() {
  return set.patronymics.size;
}
