// Declension of Russian surnames, first names and patronymics into the six
// cases of CASES, by ending rules.
//
// A paradigm is a list of six forms in CASES order whose first form is the
// lemma; forms keep the lemma's capitalisation because they are built by
// appending endings to it. When a form cannot be derived with confidence the
// word counts as not declining (a paradigm function answers null) rather
// than producing a guess. Form sets are memoised in bounded caches, emptied
// whole when full. The pane runs on one script thread; the exception sets
// and caches here are module state of that thread.

import { CASES } from './types.js';
import { BoundedCache, foldCase } from './normalize.js';

// The normal form of generated word forms; they bypass the normal-form cache,
// which is kept for the words of the text.
function fold(value) {
  return foldCase(String(value ?? ''));
}

const PARTICLES = new Set([
  'фон', 'ван', 'де', 'дер', 'ле', 'ла', 'ди', 'да', 'дос', 'дель', 'сан', 'сен', 'тер', 'тен',
  'оглы', 'кызы',
]);

const HUSHING = 'гкхжчшщ';
const CONSONANTS = 'бвгджзклмнпрстфхцчшщ';

const neverDeclining = new Set();
const alwaysDeclining = new Set();
// Surname sets are emptied when they hold 20,000 entries, the name caches
// when they hold more than 20,000.
const surnameSets = new BoundedCache(20000);
const firstNameParadigms = new BoundedCache(20001);
const firstNameSets = new BoundedCache(20001);
const patronymicSets = new BoundedCache(20001);

function lower(word) {
  return String(word ?? '').toLowerCase();
}

function endsWithAny(word, endings) {
  return endings.some((e) => word.endsWith(e));
}

function lastLetter(word) {
  return word.charAt(word.length - 1);
}

// "и" after г, к, х, ж, ч, ш, щ, else "ы": the genitive ending of words in "а".
function hushing(stem) {
  return HUSHING.includes(lower(lastLetter(stem))) ? 'и' : 'ы';
}

// Six forms from a stem and the five oblique endings; the nominative is the lemma.
function paradigm(lemma, stem, endings) {
  return [lemma, ...endings.map((e) => stem + e)];
}

// The set of normal forms under `key`, built from `forms()` on first use.
function memoFormSet(cache, key, forms) {
  return cache.get(key) ?? cache.set(key, new Set(forms().map(fold)));
}

// The form of one case from a paradigm; the word itself for the nominative
// and when there is no paradigm.
function caseForm(word, kase, paradigmOf) {
  const k = CASES.indexOf(kase);
  if (k <= 0) return word;
  const forms = paradigmOf();
  return forms ? forms[k] : word;
}

function withoutRepeats(forms) {
  const seen = new Set();
  const out = [];
  for (const form of forms) {
    const norm = fold(form);
    if (seen.has(norm)) continue;
    seen.add(norm);
    out.push(form);
  }
  return out;
}

export function isParticle(part) {
  return PARTICLES.has(lower(part).trim());
}

export function setIndeclinableSurnames(words) {
  for (const word of words ?? []) {
    const norm = fold(String(word).trim());
    if (!norm) continue;
    alwaysDeclining.delete(norm);
    neverDeclining.add(norm);
  }
  surnameSets.clear();
}

export function setDeclinableSurnames(words) {
  for (const word of words ?? []) {
    const norm = fold(String(word).trim());
    if (!norm) continue;
    neverDeclining.delete(norm);
    alwaysDeclining.add(norm);
  }
  surnameSets.clear();
}

export function clearDeclensionExceptions() {
  neverDeclining.clear();
  alwaysDeclining.clear();
  surnameSets.clear();
}

const INDECLINABLE_ENDINGS = ['ко', 'енко', 'их', 'ых', 'аго', 'яго', 'ово', 'его', 'ёно', 'ино'];
const VOWEL_ENDINGS = 'оеиуыэю';

export function isIndeclinableByEnding(lemma) {
  const word = lower(lemma);
  if (word.length < 3) return true;
  if (endsWithAny(word, INDECLINABLE_ENDINGS)) return true;
  return VOWEL_ENDINGS.includes(lastLetter(word));
}

export function isIndeclinableSurname(lemma) {
  const norm = fold(String(lemma ?? '').trim());
  if (alwaysDeclining.has(norm)) return false;
  if (neverDeclining.has(norm)) return true;
  return isIndeclinableByEnding(lemma);
}

// Builds a hyphenated word part by part; particles stay as written. Null when
// no part declines.
function hyphenatedParadigm(lemma, partParadigm) {
  const parts = lemma.split('-');
  const built = parts.map((part) => (isParticle(part) ? null : partParadigm(part)));
  if (built.every((p) => p === null)) return null;
  return CASES.map((_, k) => (k === 0
    ? lemma
    : parts.map((part, i) => (built[i] ? built[i][k] : part)).join('-')));
}

export function maleSurnameParadigm(lemma) {
  const word = String(lemma ?? '');
  if (word.includes('-')) return hyphenatedParadigm(word, maleSurnameParadigm);
  const low = lower(word);
  if (low.length < 3 || isIndeclinableSurname(word)) return null;
  const cut = (n) => word.slice(0, word.length - n);
  if (endsWithAny(low, ['ов', 'ев', 'ёв', 'ин', 'ын']) && low.length > 3) {
    return paradigm(word, word, ['а', 'у', 'а', 'ым', 'е']);
  }
  if (endsWithAny(low, ['ский', 'цкий', 'ской', 'цкой'])) {
    return paradigm(word, cut(2), ['ого', 'ому', 'ого', 'им', 'ом']);
  }
  if (low.endsWith('ой') && low.length > 4) {
    // "ы" turns to "и" after г, к, х, ж, ч, ш, щ: Сухой, Сухим.
    const ins = HUSHING.includes(low.charAt(low.length - 3)) ? 'им' : 'ым';
    return paradigm(word, cut(2), ['ого', 'ому', 'ого', ins, 'ом']);
  }
  if (endsWithAny(low, ['ий', 'ый']) && low.length > 3) {
    const ins = low.endsWith('ый') ? 'ым' : 'им';
    return paradigm(word, cut(2), ['ого', 'ому', 'ого', ins, 'ом']);
  }
  if (low.endsWith('ь') || low.endsWith('й')) {
    return paradigm(word, cut(1), ['я', 'ю', 'я', 'ем', 'е']);
  }
  if (low.endsWith('а')) {
    const stem = cut(1);
    return paradigm(word, stem, [hushing(stem), 'е', 'у', 'ой', 'е']);
  }
  if (low.endsWith('я')) {
    return paradigm(word, cut(1), ['и', 'е', 'ю', 'ей', 'е']);
  }
  if (CONSONANTS.includes(lastLetter(low))) {
    return paradigm(word, word, ['а', 'у', 'а', 'ом', 'е']);
  }
  return null;
}

// The paradigm of a surname's female form (the lemma given is that form).
export function femaleSurnameParadigm(lemma) {
  const word = String(lemma ?? '');
  if (word.includes('-')) return hyphenatedParadigm(word, femaleSurnameParadigm);
  const low = lower(word);
  if (low.length < 4 || isIndeclinableSurname(word)) return null;
  const cut = (n) => word.slice(0, word.length - n);
  if (endsWithAny(low, ['ова', 'ева', 'ёва', 'ина', 'ына'])) {
    return paradigm(word, cut(1), ['ой', 'ой', 'у', 'ой', 'ой']);
  }
  if (low.endsWith('ая') && low.length > 4) {
    return paradigm(word, cut(2), ['ой', 'ой', 'ую', 'ой', 'ой']);
  }
  if (low.endsWith('яя') && low.length > 4) {
    return paradigm(word, cut(2), ['ей', 'ей', 'юю', 'ей', 'ей']);
  }
  if (low.endsWith('я')) {
    return paradigm(word, cut(1), ['и', 'е', 'ю', 'ей', 'е']);
  }
  if (low.endsWith('а')) {
    const stem = cut(1);
    return paradigm(word, stem, [hushing(stem), 'е', 'у', 'ой', 'е']);
  }
  return null;
}

// The female form of a (male) surname lemma, or null when there is none.
export function femaleSurnameForm(lemma) {
  const word = String(lemma ?? '');
  if (word === '') return null;
  if (word.includes('-')) {
    return word.split('-')
      .map((part) => (isParticle(part) ? part : femaleSurnameForm(part) ?? part))
      .join('-');
  }
  if (isIndeclinableSurname(word)) return word;
  const low = lower(word);
  const cut = (n) => word.slice(0, word.length - n);
  if (endsWithAny(low, ['ов', 'ев', 'ёв', 'ин', 'ын']) && low.length > 3) return word + 'а';
  if (endsWithAny(low, ['ский', 'ской', 'цкий', 'цкой'])) return cut(2) + 'ая';
  if (low.endsWith('ой') && low.length > 4) return cut(2) + 'ая';
  if (endsWithAny(low, ['ий', 'ый']) && low.length > 3) return cut(2) + 'ая';
  const last = lastLetter(low);
  if (last === 'ь' || last === 'й' || CONSONANTS.includes(last)) return word;
  return null;
}

export function surnameFormList(lemma, gender) {
  const word = String(lemma ?? '');
  if (word === '') return [];
  const forms = gender === 'female' ? femaleSurnameParadigm(word) : maleSurnameParadigm(word);
  return withoutRepeats(forms ?? [word]);
}

export function allSurnameForms(lemma) {
  const word = String(lemma ?? '');
  if (word === '') return [];
  const forms = [word, ...(maleSurnameParadigm(word) ?? [])];
  const female = femaleSurnameForm(word);
  if (female) forms.push(female, ...(femaleSurnameParadigm(female) ?? []));
  return withoutRepeats(forms);
}

export function surnameFormSet(lemma) {
  return memoFormSet(surnameSets, fold(lemma), () => allSurnameForms(lemma));
}

export function isSurnameFormOf(lemma, form) {
  return surnameFormSet(lemma).has(fold(form));
}

// "female" or "male" when the form belongs to only that gender's paradigm,
// else "unknown" (Иванова is a male genitive and a female nominative alike).
export function inferSurnameGender(lemma, form, femaleForm) {
  const word = String(lemma ?? '');
  const norm = fold(form);
  const male = new Set((maleSurnameParadigm(word) ?? [word]).map(fold));
  const female = femaleForm || femaleSurnameForm(word);
  if (!female || fold(female) === fold(word)) return 'unknown';
  const femaleForms = new Set((femaleSurnameParadigm(female) ?? [female]).map(fold));
  const inMale = male.has(norm);
  const inFemale = femaleForms.has(norm);
  if (inFemale && !inMale) return 'female';
  if (inMale && !inFemale) return 'male';
  return 'unknown';
}

export function declineSurname(lemma, gender, kase) {
  const word = String(lemma ?? '');
  return caseForm(word, kase,
    () => (gender === 'female' ? femaleSurnameParadigm(word) : maleSurnameParadigm(word)));
}

// Male names whose stem loses its vowel (Павел, Павла) or changes it (Пётр, Петра).
const MALE_NAME_STEMS = new Map([['павел', 'павл'], ['лев', 'льв'], ['пётр', 'петр']]);

function keepInitialCase(word, lowerStem) {
  return word.charAt(0) + lowerStem.slice(1);
}

function simpleFirstNameParadigm(name, gender) {
  const low = lower(name);
  if (low.length < 2) return null;
  const cut = (n) => name.slice(0, name.length - n);
  if (gender === 'female') {
    if (low.endsWith('ия')) return paradigm(name, cut(1), ['и', 'и', 'ю', 'ей', 'и']);
    if (low.endsWith('ья') || low.endsWith('я')) return paradigm(name, cut(1), ['и', 'е', 'ю', 'ей', 'е']);
    if (low.endsWith('а')) {
      const stem = cut(1);
      return paradigm(name, stem, [hushing(stem), 'е', 'у', 'ой', 'е']);
    }
    if (low.endsWith('ь')) {
      const stem = cut(1);
      return [name, stem + 'и', stem + 'и', name, stem + 'ью', stem + 'и'];
    }
    return null;
  }
  if (low.endsWith('а')) {
    const stem = cut(1);
    return paradigm(name, stem, [hushing(stem), 'е', 'у', 'ой', 'е']);
  }
  if (low.endsWith('я')) return paradigm(name, cut(1), ['и', 'е', 'ю', 'ей', 'е']);
  // Names in "ий" take "и" in the prepositional: о Дмитрии, о Василии.
  if (low.endsWith('ий')) return paradigm(name, cut(1), ['я', 'ю', 'я', 'ем', 'и']);
  if (low.endsWith('й') || low.endsWith('ь')) return paradigm(name, cut(1), ['я', 'ю', 'я', 'ем', 'е']);
  if (CONSONANTS.includes(lastLetter(low))) {
    const stem = MALE_NAME_STEMS.has(low) ? keepInitialCase(name, MALE_NAME_STEMS.get(low)) : name;
    return paradigm(name, stem, ['а', 'у', 'а', 'ом', 'е']);
  }
  return null;
}

function firstNameParadigm(name, gender) {
  const word = String(name ?? '');
  const g = gender === 'female' ? 'female' : 'male';
  // Keyed by the name as written: the forms carry its spelling, so Пётр and
  // Петр must not share an entry.
  const key = g + ':' + word;
  const cached = firstNameParadigms.get(key);
  if (cached !== undefined) return cached;
  return firstNameParadigms.set(key, word.includes('-')
    ? hyphenatedParadigm(word, (part) => simpleFirstNameParadigm(part, g))
    : simpleFirstNameParadigm(word, g));
}

export function firstNameForms(name, gender) {
  const word = String(name ?? '');
  return withoutRepeats(firstNameParadigm(word, gender) ?? [word]);
}

export function firstNameFormSet(name, gender) {
  const key = (gender === 'female' ? 'female' : 'male') + ':' + fold(name);
  return memoFormSet(firstNameSets, key, () => firstNameForms(name, gender));
}

export function declineFirstName(name, gender, kase) {
  const word = String(name ?? '');
  return caseForm(word, kase, () => firstNameParadigm(word, gender));
}

const FEMALE_PATRONYMIC = ['овна', 'евна', 'ёвна', 'ична', 'инична'];

export function patronymicGender(patronymic) {
  const low = lower(patronymic);
  if (endsWithAny(low, [...FEMALE_PATRONYMIC, 'кызы'])) return 'female';
  if (endsWithAny(low, ['ович', 'евич', 'ёвич', 'ич', 'оглы'])) return 'male';
  return 'unknown';
}

function resolvedGender(patronymic, gender) {
  return gender === 'male' || gender === 'female' ? gender : patronymicGender(patronymic);
}

// The six case forms of a patronymic, or null when it does not decline.
function patronymicParadigm(word, gender) {
  const low = lower(word);
  if (gender === 'female' && endsWithAny(low, FEMALE_PATRONYMIC)) {
    const stem = word.slice(0, word.length - 1);
    return paradigm(word, stem, [hushing(stem), 'е', 'у', 'ой', 'е']);
  }
  if (endsWithAny(low, ['ович', 'евич', 'ёвич'])) return paradigm(word, word, ['а', 'у', 'а', 'ем', 'е']);
  if (low.endsWith('ич')) return paradigm(word, word, ['а', 'у', 'а', 'ом', 'е']);
  return null;
}

export function patronymicForms(patronymic, gender) {
  const word = String(patronymic ?? '');
  const g = resolvedGender(word, gender);
  // A female patronymic without a female ending has no other forms.
  const forms = g === 'female' && !endsWithAny(lower(word), FEMALE_PATRONYMIC)
    ? null
    : patronymicParadigm(word, g);
  return withoutRepeats(forms ?? [word]);
}

export function patronymicFormSet(patronymic, gender) {
  const key = String(gender) + ':' + fold(patronymic);
  return memoFormSet(patronymicSets, key, () => patronymicForms(patronymic, gender));
}

export function declinePatronymic(patronymic, gender, kase) {
  const word = String(patronymic ?? '');
  return caseForm(word, kase, () => patronymicParadigm(word, resolvedGender(word, gender)));
}

export function initialOf(word) {
  const text = String(word ?? '').trim();
  return text === '' ? '' : text.charAt(0).toUpperCase() + '.';
}
