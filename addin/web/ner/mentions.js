// Finds every mention of one known person in a text: the full name, the
// surname with initials, the first name with the patronymic or a lone
// surname, in any case form of the person's gender.
//
// findAllPersonMentions(text, entity) answers mentions shaped like person
// findings, ordered by position, without overlaps, none inside quotes. It
// needs no dictionary but uses the surname's female form from it when loaded.

import { buildCanonicalKey, initialLetter, isInitial, normalizeForSearch } from './normalize.js';
import { nextMeaningful, tokenize } from './tokenizer.js';
import {
  femaleSurnameForm, firstNameFormSet, inferSurnameGender, patronymicFormSet, surnameFormList,
} from './declension.js';
import { surnameByLemma } from './dictionaries.js';
import {
  afterOrganizationOrPlace, blockWords, CONTEXT_WORDS, isNameInitial, previousWord, quoteFlags, withoutOverlaps,
} from './detect.js';

function femaleFormOf(lemma) {
  return surnameByLemma(lemma)?.femaleForm || femaleSurnameForm(lemma);
}

function surnameForms(lemma, gender) {
  if (!lemma) return new Set();
  const male = () => surnameFormList(lemma, 'male');
  const female = () => surnameFormList(femaleFormOf(lemma) || lemma, 'female');
  const forms = gender === 'male' ? male() : gender === 'female' ? female() : [...male(), ...female()];
  return new Set(forms.map(normalizeForSearch));
}

// The normal forms of a first name or patronymic for a gender; none for an initial.
function nameForms(value, gender, formSet) {
  if (!value || isInitial(value)) return new Set();
  if (gender === 'male' || gender === 'female') return formSet(value, gender);
  return new Set([...formSet(value, 'male'), ...formSet(value, 'female')]);
}

export function findAllPersonMentions(text, entity) {
  const source = text == null ? '' : String(text);
  const person = entity ?? {};
  const gender = person.gender === 'male' || person.gender === 'female' ? person.gender : 'unknown';
  const surnames = surnameForms(person.surname, gender);
  const firsts = nameForms(person.firstName, gender, firstNameFormSet);
  const patronymics = nameForms(person.patronymic, gender, patronymicFormSet);
  const fi = initialLetter(person.firstName);
  const pi = initialLetter(person.patronymic);
  const tokens = tokenize(source);
  const inQuotes = quoteFlags(tokens);
  const blocks = blockWords();

  const isInitialOf = (idx, letter) => idx >= 0 && letter !== '' && isNameInitial(tokens[idx])
    && initialLetter(tokens[idx].text) === letter;
  const isWordIn = (idx, forms) => idx >= 0 && tokens[idx].kind === 'word' && forms.has(tokens[idx].norm);
  const next = (idx) => nextMeaningful(tokens, idx + 1);
  const surnameGender = (idx) => {
    const inferred = inferSurnameGender(person.surname, tokens[idx].norm, femaleFormOf(person.surname));
    return inferred === 'unknown' ? gender : inferred;
  };

  const found = [];
  const add = (from, to, parts, confidence, mentionGender = gender) => {
    found.push({ from, to, parts, confidence, gender: mentionGender });
  };
  const ALL = ['surname', 'firstName', 'patronymic'];
  const SURNAME_FIRST = ['surname', 'firstName'];

  for (let i = 0; i < tokens.length; i++) {
    const j = next(i);
    if (isInitialOf(i, fi)) {
      const k = j >= 0 ? next(j) : -1;
      if (isInitialOf(j, pi) && isWordIn(k, surnames)) add(i, k, ALL, 'high');
      else if (isWordIn(j, surnames)) add(i, j, SURNAME_FIRST, 'medium');
      continue;
    }
    if (isWordIn(i, surnames)) {
      const k = j >= 0 ? next(j) : -1;
      if (isInitialOf(j, fi)) {
        if (isInitialOf(k, pi)) add(i, k, ALL, 'high', surnameGender(i));
        else add(i, j, SURNAME_FIRST, 'medium', surnameGender(i));
      } else if (isWordIn(j, firsts)) {
        if (isWordIn(k, patronymics)) add(i, k, ALL, 'high');
        else add(i, j, SURNAME_FIRST, 'high');
      } else {
        if (!afterOrganizationOrPlace(tokens, i, blocks, inQuotes)) {
          const prev = previousWord(tokens, i, inQuotes);
          const confidence = prev === 'фио' ? 'high' : CONTEXT_WORDS.has(prev) ? 'medium' : 'low';
          add(i, i, ['surname'], confidence, surnameGender(i));
        }
      }
    }
    if (isWordIn(i, firsts) && isWordIn(j, patronymics)) add(i, j, ['firstName', 'patronymic'], 'medium');
  }

  return withoutOverlaps(found, (m) => m.from, (m) => m.to)
    .filter((m) => !inQuotes[m.from])
    .map((m) => {
      const start = tokens[m.from].start;
      const end = tokens[m.to].end;
      const part = (name) => (m.parts.includes(name) ? person[name] ?? null : null);
      const matched = source.slice(start, end);
      return {
        start,
        end,
        text: matched,
        matchedForm: matched,
        surname: part('surname'),
        firstName: part('firstName'),
        patronymic: part('patronymic'),
        gender: m.gender,
        confidence: m.confidence,
        canonicalKey: buildCanonicalKey(part('surname'), part('firstName'), part('patronymic')),
      };
    });
}
