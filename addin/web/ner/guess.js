// Names in which a word that no dictionary holds takes the place of a
// surname, first name or patronymic: the word is known by its suffix
// (shapes.js) or by the known name words and initials beside it.
//
// guessAt(tokens, i, look) answers the candidate matches starting at token
// i, shaped like detect.js's matches with `guessed` set and the entries of
// the unknown words (surnameEntry, firstEntry, patronymicEntry) in them;
// detect.js checks their case agreement and block rules as for any match.
// `look` is detect.js's per-text memo of lookups. Pure functions.

import { normalizeForSearch } from './normalize.js';
import {
  isCapitalised, isNameInitial, isTurkicMarker, isWord, nextMeaningful, prevMeaningful,
} from './tokenizer.js';
import { isParticle, maleSurnameParadigm } from './declension.js';
import { AGENT_NOUN, looksAdjectival, unknownFirstName, unknownSurname } from './shapes.js';

function match(kind, from, to, parts) {
  return { kind, from, to, ...parts };
}

// Whether a line, paragraph or cell ends between tokens a and b.
function lineBetween(tokens, a, b) {
  for (let k = a + 1; k < b; k++) if (tokens[k].kind === 'space' && LINE_BREAK.test(tokens[k].text)) return true;
  return false;
}

// Ends of a line, a paragraph or a table's cell (a tab where a table was
// copied as text).
const LINE_BREAK = /[\t\r\n\v\f\u2028\u2029\u0085\u0007]/;

// What token i opens: 'line' when nothing but spaces stands before it in
// its line or paragraph (a table's cell, a list's row), 'sentence' after a
// sentence's final mark, else null.
function openingAt(tokens, i) {
  for (let k = i - 1; k >= 0; k--) {
    const t = tokens[k];
    if (t.kind === 'space') {
      if (LINE_BREAK.test(t.text)) return 'line';
      continue;
    }
    return t.kind === 'punct' && '.!?…'.includes(t.text) ? 'sentence' : null;
  }
  return 'line';
}

// The matches starting at token i in which a word no dictionary holds
// takes the place of a surname, first name or patronymic. Such a
// word needs known name words or initials beside it that it agrees with: a
// surname by its suffix (Цагаев Руслан, В. Н. Рахматуллин), any capitalised
// word before a first name and patronymic or before two initials in the
// middle of a sentence (Работник Ли Виктор Александрович, судьи Ооржак А.К.),
// a first name between a surname and a patronymic (Мирзаева Дилноза
// Шухратовна), a foreign surname after a known first name (Денис Паслер).
// Words in adjective form are epithets (Петра Первого), never such names.
export function guessAt(tokens, i, look) {
  const t = tokens[i];
  const next = (k) => (k < 0 ? -1 : nextMeaningful(tokens, k + 1));
  const unknown = (k) => isWord(tokens, k) && look.unknown(k) && !looksAdjectival(tokens[k].norm)
    && !look.shapedPatronymic(k);
  const unknownAfter = (k) => {
    const after = next(k);
    return isWord(tokens, after) && !lineBetween(tokens, k, after) && NAME_LIKE.test(tokens[after].text);
  };
  const first = (k) => (isWord(tokens, k) && !look.patronymic(k) ? look.first(k) : null);
  const patronymicEntry = (k) => (isWord(tokens, k) ? look.patronymic(k) || look.shapedPatronymic(k) : null);
  const asSurname = (k) => look.shaped(k) || unknownSurname(tokens[k].text, tokens[k].norm);
  const found = [];
  const add = (kind, to, parts) => {
    if (lineBetween(tokens, i, to)) return;
    found.push({ ...match(kind, i, to, parts), guessed: true });
  };
  const withPatronymic = (k) => {
    const p = patronymicEntry(k);
    return p && !look.patronymic(k) ? { patronymicAt: k, patronymicEntry: p } : { patronymicAt: k };
  };
  const j = next(i);
  const k = next(j);
  const l = next(k);

  if (t.kind === 'initial') {
    if (!isNameInitial(t)) return [];
    if (isNameInitial(tokens[j])) {
      if (look.shaped(k) || (unknown(k) && !unknownAfter(k))) {
        add('initials-surname', k, { surnameAt: k, surnameEntry: asSurname(k), firstInitial: i, patronymicInitial: j });
      }
    } else if (look.shaped(j)) {
      add('initial-surname', j, { surnameAt: j, surnameEntry: look.shaped(j), firstInitial: i });
    }
    return found;
  }
  if (t.kind !== 'word') return [];
  const opening = openingAt(tokens, i);
  const shaped = look.shaped(i);
  // Any unknown word may start a name in the middle of a sentence; at the
  // start of a line (a table's cell) only in the nominative, with what
  // follows it (Ооржак Айдын Маадырович, not Доверяю Ивану Ивановичу).
  const surname = shaped || (unknown(i) && opening !== 'sentence' ? asSurname(i) : null);
  if (surname) {
    const parts = { surnameAt: i, surnameEntry: surname, ...(!shaped && opening ? { nominative: true } : {}) };
    if (isNameInitial(tokens[j])) {
      if (isNameInitial(tokens[k])) {
        if (shaped || !unknownAfter(k)) add('surname-initials', k, { ...parts, firstInitial: j, patronymicInitial: k });
      } else if (shaped && !opening) {
        add('surname-initial', j, { ...parts, firstInitial: j });
      }
    } else if (first(j)) {
      // An unknown word before a first name and patronymic that a
      // capitalised word follows is no surname: that word is (Арендатор
      // Иван Иванович Ооржак).
      if (patronymicEntry(k) && (shaped || !unknownAfter(k))) {
        add('full', k, { ...parts, firstAt: j, ...withPatronymic(k) });
      } else if (shaped && isWord(tokens, k) && isCapitalised(tokens[k]) && isTurkicMarker(tokens, l)) {
        add('surname-name', l, { ...parts, firstAt: j });
      } else if (shaped && !opening && !(isWord(tokens, k) && isCapitalised(tokens[k])
          && (look.surname(k) || look.shaped(k)))) {
        add('surname-name', j, { ...parts, firstAt: j });
      }
    }
  }
  if (look.surname(i)) {
    if (unknown(j) && patronymicEntry(k)) {
      const p = patronymicEntry(k);
      add('full', k, {
        surnameAt: i, firstAt: j, firstEntry: unknownFirstName(tokens[j].text, p.gender), ...withPatronymic(k),
      });
    } else if (unknown(j) && isWord(tokens, k) && isCapitalised(tokens[k]) && isTurkicMarker(tokens, l)) {
      const gender = tokens[l].norm === 'кызы' ? 'female' : 'male';
      add('surname-name', l, { surnameAt: i, firstAt: j, firstEntry: unknownFirstName(tokens[j].text, gender) });
    } else if (first(j) && look.shapedPatronymic(k)) {
      add('full', k, { surnameAt: i, firstAt: j, ...withPatronymic(k) });
    }
  }
  // An unknown word before a man's surname is his first name when both are
  // in the nominative, the word ending in a consonant (занял Айаал Семёнов),
  // or both in the instrumental (Олжасом Бектеновым), in the middle of a
  // sentence; in the nominative not after a preposition (в Омск Петров). In other cases,
  // and before a woman's surname, such a word is as often a place or body
  // in the genitive (глава Росстата Павлова) and is left alone.
  // A preposition governs no instrumental that an organisation would stand
  // in before a surname, so "с Олжасом Бектеновым" is a name.
  const nameCases = unknown(i) && !opening
    ? maleNameCases(tokens[i].norm).filter((k) => k === 4 || !afterPreposition(tokens, i)) : [];
  if (nameCases.length && isWord(tokens, j)) {
    const s = look.surname(j) || look.shaped(j);
    const forms = s ? maleSurnameParadigm(s.lemma) : null;
    if (forms && nameCases.some((k) => normalizeForSearch(forms[k]) === s.form)) {
      add('name-surname', j, { surnameAt: j, surnameEntry: s, firstAt: i, firstEntry: unknownFirstName(t.text, 'male') });
    }
  }
  if (first(i)) {
    // A surname by its suffix needs only the first name; any other unknown
    // word needs one of the more frequent first names in its own script.
    const vouched = (at) => look.shaped(at)
      || (unknown(at) && vouches(look.first(i)) && sameScript(tokens[i], tokens[at]));
    const own = (at) => first(next(at)) !== null;
    if (look.shapedPatronymic(j)) {
      if (vouched(k)) add('name-surname', k, { surnameAt: k, surnameEntry: asSurname(k), firstAt: i, ...withPatronymic(j) });
      else add('name-patronymic', j, { firstAt: i, ...withPatronymic(j) });
    } else if (look.patronymic(j) && vouched(k)) {
      add('name-surname', k, { surnameAt: k, surnameEntry: asSurname(k), firstAt: i, patronymicAt: j });
    } else if (isWord(tokens, j) && isParticle(tokens[j].norm) && vouched(k)) {
      add('name-surname', k, { surnameAt: k, surnameEntry: asSurname(k), firstAt: i });
    } else if (vouched(j) && !own(j)) {
      add('name-surname', j, { surnameAt: j, surnameEntry: asSurname(j), firstAt: i });
    }
  }
  return found;
}

const NAME_LIKE = /^[А-ЯЁA-Z]/;

// The cases an unknown word can stand in read as a man's first name in a
// consonant: the nominative (index 0) when it ends in one, the
// instrumental (index 4) when it ends in "ом" or "ем" after one.
function maleNameCases(norm) {
  const out = [];
  // No first name ends as a noun of an agent (Заёмщиком, Истец).
  if (AGENT_NOUN.test(norm)) return out;
  if (/[бвгджзклмнпрстфхцчшщ][оеё]м$/.test(norm) && norm.length > 4) out.push(4);
  if (/[бвгджзклмнпрстфхцчшщй]$/.test(norm)) out.push(0);
  return out;
}

const PREPOSITIONS = new Set(['в', 'во', 'на', 'из', 'с', 'со', 'у', 'к', 'ко', 'по', 'от', 'до', 'за', 'под',
  'над', 'при', 'о', 'об', 'про', 'через', 'без', 'для', 'между', 'перед']);

function afterPreposition(tokens, i) {
  const before = prevMeaningful(tokens, i - 1);
  return isWord(tokens, before) && PREPOSITIONS.has(tokens[before].norm);
}

// Whether a first name vouches for an unknown word beside it as a surname:
// not one of the rarest rows of the list (seen fewer than ten times; the
// hand-made foreign names have no count).
function vouches(first) {
  return !(first.count > 0 && first.count < 10);
}

const LATIN = /[A-Za-z]/;

function sameScript(a, b) {
  return LATIN.test(a.text) === LATIN.test(b.text);
}
