// What the recogniser can tell of a name word from its letters alone: the
// readings of a surname form among the dictionary's lemmas, a surname that
// no dictionary holds but whose suffix is a surname's (Цагаев,
// Нагуматуллиным), and the cases an unknown foreign word can stand in.
//
// The answers are surname matches shaped like lookupSurname()'s ({ lemma,
// count, indeclinable, femaleForm, form }), with `guessed` set on the ones
// made from the suffix, and case masks (bit k for CASES[k]). Pure functions
// of the loaded dictionaries, memoised in bounded caches that are emptied
// whole when full and whenever another dictionary set is loaded; single
// script thread.

import { CASES } from './types.js';
import { BoundedCache, foldCase } from './normalize.js';
import {
  femaleSurnameForm, femaleSurnameParadigm, maleSurnameParadigm, surnameFormSet,
} from './declension.js';
import { getNegativeWords, lookupSurname, surnameByLemma } from './dictionaries.js';

export const ALL_CASES = (1 << CASES.length) - 1;

// Case endings of surname forms and the lemma endings that may stand in
// their place ('' means the ending is simply removed).
const CASE_ENDINGS = [
  ['ого', ['ий', 'ый', 'ой']], ['его', ['ий']], ['ому', ['ий', 'ый', 'ой']], ['ему', ['ий']],
  ['ым', ['', 'ый']], ['им', ['', 'ий']], ['ом', ['', 'ой', 'ый']], ['ем', ['', 'ь', 'й', 'ий']],
  ['ой', ['', 'а', 'ая', 'ий', 'ый']], ['ей', ['я', 'ья', 'ий']], ['ую', ['ая', 'а', 'ий', 'ый', 'ой']],
  ['ая', ['ий', 'ый', 'ой']], ['ю', ['ь', 'й', 'я']], ['я', ['ь', 'й', '']], ['у', ['', 'а']],
  ['е', ['', 'а', 'я', 'ь', 'й']], ['и', ['а', 'я', 'ь']], ['ы', ['а']], ['а', ['', 'а']],
];

// The lemmas a word form may come from: the form itself, then the form
// with each fitting case ending replaced, without repeats.
export function candidateLemmas(word) {
  const out = [word];
  for (const [ending, replacements] of CASE_ENDINGS) {
    if (!word.endsWith(ending) || word.length <= ending.length + 2) continue;
    const stem = word.slice(0, word.length - ending.length);
    for (const r of replacements) if (!out.includes(stem + r)) out.push(stem + r);
  }
  return out;
}

const readingsCache = new BoundedCache(20000);
const shapeCache = new BoundedCache(20000);
let cacheOwner = null;

// Empties the caches when the dictionary set is another than the one they
// were filled from (each load makes new negative-word lists).
function checkOwner() {
  const owner = getNegativeWords();
  if (owner === cacheOwner) return;
  readingsCache.clear();
  shapeCache.clear();
  cacheOwner = owner;
}

function readingOf(entry, form) {
  return { ...entry, form };
}

// Every dictionary surname whose forms hold the word (in normal form):
// "бондарю" is Бондарь's dative as well as Бондаря's accusative. The
// dictionary's own answer comes first.
export function surnameReadings(norm) {
  checkOwner();
  return readingsCache.get(norm) ?? readingsCache.set(norm, readingsOf(norm));
}

function readingsOf(norm) {
  const first = lookupSurname(norm);
  if (!first || norm.includes('-')) return first ? [first] : [];
  const out = [first];
  for (const lemma of candidateLemmas(norm)) {
    const entry = surnameByLemma(lemma);
    if (!entry || out.some((r) => foldCase(r.lemma) === foldCase(entry.lemma))) continue;
    if (surnameFormSet(entry.lemma).has(norm)) out.push(readingOf(entry, norm));
  }
  return out;
}

// Lemmas with the suffixes of Russian surnames: -ов, -ев, -ин, -ын after a
// stem of two letters at least, and -ский, -цкий.
const SURNAME_SUFFIX = /^[а-яё]{2,}(?:ов|ев|ёв|ин|ын)$|^[а-яё]{2,}[сц]кий$/;

function titleCase(word) {
  return word.split('-').map((p) => p.charAt(0).toUpperCase() + p.slice(1)).join('-');
}

// The surname that the word's suffix makes it, when no dictionary holds the
// word: a case form of a lemma with a surname's suffix, or a Turkic surname
// with its marker. `text` is the word as written; the lemma keeps its "ё".
export function surnameByShape(text) {
  checkOwner();
  const key = String(text ?? '');
  const cached = shapeCache.get(key);
  return cached !== undefined ? cached : shapeCache.set(key, shapeOf(key));
}

// Turkic surnames joined to their marker: Бюльбюль-оглы, Гусейн-заде.
const MARKED_SURNAME = /^[а-яё]{3,}-(?:оглы|кызы|заде)$/;

function shapeOf(text) {
  const word = text.toLowerCase();
  if (MARKED_SURNAME.test(word)) {
    const title = titleCase(word);
    return { lemma: title, count: 0, indeclinable: true, femaleForm: title, form: foldCase(word), guessed: true };
  }
  if (word.includes('-') || word.length < 5) return null;
  const norm = foldCase(word);
  for (const lemma of candidateLemmas(word)) {
    if (!SURNAME_SUFFIX.test(lemma)) continue;
    if (!surnameFormSet(lemma).has(norm)) continue;
    const title = titleCase(lemma);
    return {
      lemma: title, count: 0, indeclinable: false, femaleForm: femaleSurnameForm(title), form: norm, guessed: true,
    };
  }
  return null;
}

// Adjective endings: a word with one of them that no dictionary holds is an
// epithet or an ordinary adjective (Петра Первого, Ивана Грозного), never a
// foreign surname.
const ADJECTIVE_ENDING = /(?:ый|ий|ой|ая|яя|ое|ее|ые|ие|ого|его|ому|ему|ым|им|ых|их|ую|юю|ою|ею)$/;

export function looksAdjectival(norm) {
  return ADJECTIVE_ENDING.test(norm);
}

// The oblique forms of Russian nouns in "-ия" and "-ие" (Администрации,
// Правлению), which no foreign surname shares, and the suffixes of towns
// in any case (Екатеринбург, Омска, Севастополе).
const RUSSIAN_NOUN_CASE = /(?:ии|ию|ием|иям|иями|иях)$|(?:[сц]к|бург|град|город|поль)(?:а|у|ом|е)?$/;

// Nouns of agents (Заёмщик, Поручителем, Истец, Чудотворец) in any case
// but those of "-ец", whose oblique forms (Чудотворца) are those of a
// surname in "ц" (Шольца): the parties of a contract or a suit, and
// epithets, written with a capital.
export const AGENT_NOUN = /(?:тел(?:ь|я|ю|ем|е)|[щч]ик(?:а|у|ом|е)?|ник(?:а|у|ом|е)?|ец)$/;

// The cases (bit k for CASES[k]) in which `norm` can be a form of a surname
// lemma of that gender, from its ending alone; 0 when it cannot be one. A
// word that does not decline fits every case.
export function unknownSurnameCases(norm, gender) {
  if (looksAdjectival(norm) || AGENT_NOUN.test(norm) || RUSSIAN_NOUN_CASE.test(norm)) return 0;
  let mask = 0;
  for (const lemma of candidateLemmas(norm)) {
    // A Russian lemma never ends in "ы"; foreign ones seldom in "ю"; a man's
    // unknown surname in "а" or "я" is as often a place (Спартак Москва).
    if (/[ыю]$/.test(lemma) || (gender === 'male' && /[ая]$/.test(lemma))) continue;
    const forms = gender === 'female' ? femaleSurnameParadigm(lemma) : maleSurnameParadigm(lemma);
    if (!forms) {
      if (lemma === norm) mask = ALL_CASES;
      continue;
    }
    forms.forEach((form, k) => {
      if (foldCase(form) === norm) mask |= 1 << k;
    });
  }
  return mask;
}

// Patronymic lemmas: -ович, -евич, -ич and -овна, -евна, -ична.
const PATRONYMIC_SUFFIX = /^[а-яё]{2,}(?:[оеё]вич|[оеё]вна|ична)$/;
const PATRONYMIC_ENDINGS = [['ем', ''], ['ом', ''], ['а', ''], ['у', ''], ['е', ''],
  ['ы', 'а'], ['е', 'а'], ['у', 'а'], ['ой', 'а']];

// The patronymic that the word's suffix makes it, when no dictionary holds
// the word (Маадырович, Шамилевичем): { lemma, count, gender }, or null.
export function patronymicByShape(text) {
  const word = String(text ?? '').toLowerCase();
  if (word.includes('-') || word.length < 6) return null;
  const lemmas = [word, ...PATRONYMIC_ENDINGS.filter(([e]) => word.endsWith(e))
    .map(([e, r]) => word.slice(0, word.length - e.length) + r)];
  const lemma = lemmas.find((l) => PATRONYMIC_SUFFIX.test(l));
  if (!lemma) return null;
  return { lemma: titleCase(lemma), count: 0, gender: lemma.endsWith('а') ? 'female' : 'male' };
}

// A word no dictionary holds, taken as a surname as written: it is not
// declined beyond what unknownSurnameCases() allows.
export function unknownSurname(text, norm) {
  return {
    lemma: titleCase(String(text).toLowerCase()), count: 0, indeclinable: true, femaleForm: null, form: norm,
    unknown: true,
  };
}

// A word no dictionary holds, taken as a first name of the given gender.
export function unknownFirstName(text, gender) {
  return { lemma: titleCase(String(text).toLowerCase()), count: 0, gender };
}
