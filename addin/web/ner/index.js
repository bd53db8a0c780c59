// The name recogniser's public operations, gathered from its modules.
//
// Finds Russian people's names in text by rules, dictionaries and
// declension; it has no learned model and sends no text anywhere.

import { buildCanonicalKey, normalizeForSearch } from './normalize.js';
import { lookupFirstName, lookupPatronymic, lookupSurname } from './dictionaries.js';
// Imported here as well as by the loader, so that a browser requests them
// with the other modules rather than a round trip or two after them.
import './list_reader.js';
import './name_list.js';

export { CASES } from './types.js';
export * from './normalize.js';
export * from './tokenizer.js';
export * from './declension.js';
export * from './dictionaries.js';
export { DATA_FILES, loadData, registerBundle, resetDataCache } from './load.js';
export { detectDocumentPersons, detectPersons, resetDetectCaches } from './detect.js';
export { findAllPersonMentions } from './mentions.js';
export { findPersonVariants, personCaseForms } from './variants.js';

// A copy of a person finding with missing name parts set to null and its
// canonical key computed again; positions and texts unchanged.
export function normalizePerson(match) {
  const surname = match?.surname ?? null;
  const firstName = match?.firstName ?? null;
  const patronymic = match?.patronymic ?? null;
  return {
    ...match,
    surname,
    firstName,
    patronymic,
    canonicalKey: buildCanonicalKey(surname, firstName, patronymic),
  };
}

function known(word, lookup) {
  const norm = normalizeForSearch(String(word ?? '').trim());
  return norm !== '' && lookup(norm) !== null;
}

export function isKnownSurname(word) {
  return known(word, lookupSurname);
}

export function isKnownFirstName(word) {
  return known(word, lookupFirstName);
}

export function isKnownPatronymic(word) {
  return known(word, lookupPatronymic);
}
