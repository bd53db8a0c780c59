// Writes out the ways one person can be written: the full name in the six
// cases, first name before surname, and surname with initials.
//
// findPersonVariants(entity) answers a list of texts without repeats
// (compared in normal form); personCaseForms(entity) the full form in each
// case. Initials are never declined nor used as first names here.

import { CASES } from './types.js';
import { isInitial, normalizeForSearch } from './normalize.js';
import {
  declineFirstName, declinePatronymic, declineSurname, femaleSurnameForm, initialOf,
  surnameFormList,
} from './declension.js';
import { surnameByLemma } from './dictionaries.js';

function fullPart(value) {
  return value && !isInitial(value) ? String(value) : null;
}

// The surname as written for a gender: its female form for "female" when there is one.
function surnameFor(lemma, gender) {
  if (gender !== 'female') return lemma;
  return surnameByLemma(lemma)?.femaleForm || femaleSurnameForm(lemma) || lemma;
}

function joined(...parts) {
  return parts.filter((p) => p).join(' ');
}

export function findPersonVariants(entity) {
  const person = entity ?? {};
  const surname = person.surname ? String(person.surname) : null;
  const first = fullPart(person.firstName);
  const patronymic = fullPart(person.patronymic);
  if (!surname && !first && !patronymic) return [];
  const genders = person.gender === 'male' || person.gender === 'female'
    ? [person.gender] : ['male', 'female'];
  const variants = [];
  for (const gender of genders) {
    const s = surname ? surnameFor(surname, gender) : null;
    if (s && first) {
      for (const kase of CASES) {
        variants.push(joined(declineSurname(s, gender, kase), declineFirstName(first, gender, kase),
          patronymic && declinePatronymic(patronymic, gender, kase)));
      }
      variants.push(joined(first, s));
      variants.push(joined(declineFirstName(first, gender, 'gen'), declineSurname(s, gender, 'gen')));
      const initials = initialOf(first) + (patronymic ? initialOf(patronymic) : '');
      const spaced = joined(initialOf(first), patronymic && initialOf(patronymic));
      variants.push(`${s} ${initials}`, `${initials} ${s}`, `${s} ${spaced}`, `${spaced} ${s}`);
    } else if (s) {
      for (const kase of CASES) variants.push(declineSurname(s, gender, kase));
      variants.push(...surnameFormList(s, gender));
    } else if (first) {
      for (const kase of CASES) {
        variants.push(joined(declineFirstName(first, gender, kase),
          patronymic && declinePatronymic(patronymic, gender, kase)));
      }
    }
  }
  const seen = new Set();
  const out = [];
  for (const variant of variants) {
    const text = variant.replace(/\s+/g, ' ').trim();
    const key = normalizeForSearch(text);
    if (text === '' || seen.has(key)) continue;
    seen.add(key);
    out.push(text);
  }
  return out;
}

export function personCaseForms(entity) {
  const person = entity ?? {};
  const gender = person.gender === 'female' ? 'female' : 'male';
  const surname = person.surname ? surnameFor(String(person.surname), gender) : null;
  // Initials stay as written in every case.
  const first = person.firstName ? String(person.firstName) : null;
  const patronymic = person.patronymic ? String(person.patronymic) : null;
  return CASES.map((kase) => ({
    case: kase,
    form: joined(surname && declineSurname(surname, gender, kase),
      first && declineFirstName(first, gender, kase),
      patronymic && declinePatronymic(patronymic, gender, kase)),
  }));
}
