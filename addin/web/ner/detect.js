// Finds Russian people's names in text: surname, first name and patronymic
// in the usual orders, with initials, and in any case. A name word that no
// dictionary holds is taken from its suffix or its place beside known name
// words (guess.js); a finding that rests on one is "medium" at most.
//
// detectPersons(text, options) answers person findings { start, end, text,
// matchedForm, surname, firstName, patronymic, gender, confidence,
// canonicalKey } ordered by position, without overlaps. Each token starts at
// most one (the longest) match and the dictionary lookups are cached, so the
// work is linear in the number of tokens. Needs the name dictionary set
// (dictionaries.js); before it is loaded nothing is found.

import {
  buildCanonicalKey, initialLetter, isInitial, normalizeForSearch, spellAsWritten,
} from './normalize.js';
import {
  isCapitalised, isNameInitial, isTurkicMarker, isWord, nextMeaningful, prevMeaningful, tokenize,
} from './tokenizer.js';
import { guessAt } from './guess.js';
import {
  declineFirstName, declinePatronymic, femaleSurnameForm, femaleSurnameParadigm, inferSurnameGender,
  isParticle, maleSurnameParadigm, surnameFormSet,
} from './declension.js';
import {
  firstNameClaims, getNegativeWords, lookupFirstName, lookupFirstNameOfGender, lookupPatronymic,
  lookupSurname,
} from './dictionaries.js';
import { CASES } from './types.js';
import {
  ALL_CASES, candidateLemmas, patronymicByShape, surnameByShape, surnameReadings, unknownSurnameCases,
} from './shapes.js';

export const CONFIDENCE_RANK = Object.freeze({ low: 0, medium: 1, high: 2 });

const BASE_CONFIDENCE = {
  full: 'high',
  'surname-initials': 'high',
  'initials-surname': 'high',
  'surname-name': 'high',
  'name-surname': 'high',
  'name-patronymic': 'medium',
  'surname-initial': 'medium',
  'initial-surname': 'medium',
  'surname-alone': 'low',
};

export const CONTEXT_WORDS = Object.freeze(new Set([
  'фио', 'гражданин', 'гражданка', 'сотрудник', 'директор', 'руководитель', 'бухгалтер',
  'подписант', 'представитель', 'работник', 'ученик', 'студент', 'паспорт', 'выдан',
]));

const BLOCK_LISTS = [
  'organizations', 'toponymMarkers', 'stopwords', 'months', 'brands', 'historicalEpithets',
  'ambiguousWords',
];

let blockSource = null;
let blockSets = null;

// The negative-word lists as sets of normal forms without a final ".",
// rebuilt whenever the dictionary set holds a different list object.
export function blockWords() {
  const lists = getNegativeWords();
  if (blockSets && blockSource === lists) return blockSets;
  blockSets = {};
  for (const name of BLOCK_LISTS) {
    blockSets[name] = new Set((lists?.[name] ?? [])
      .map((w) => normalizeForSearch(String(w).trim()).replace(/\.$/, ''))
      .filter((w) => w !== ''));
  }
  // Epithets decline like adjectives: Петру Первому, Екатерины Второй.
  blockSets.epithetForms = new Set();
  for (const word of blockSets.historicalEpithets) {
    for (const form of surnameFormSet(word)) blockSets.epithetForms.add(form);
  }
  blockSource = lists;
  return blockSets;
}

export function resetDetectCaches() {
  blockSource = null;
  blockSets = null;
}

// Characters that end a paragraph or a table cell; no quotation runs past them.
const PARAGRAPH_END = /[\r\n\v\f\u2028\u2029\u0085\u0007]/;

// Closes the innermost open quotation that began with `mark`, with every
// quotation opened inside it; a closing mark with no such opening is ignored.
function closeQuotation(open, mark) {
  const at = open.lastIndexOf(mark);
  if (at >= 0) open.length = at;
}

// For each token, whether it stands inside quotes. Quotes pair by kind: «
// and „ open; » closes «; “ closes „ and otherwise opens (English style,
// closed by ”); straight quotes alternate. A quotation that is still open
// ends with its paragraph.
export function quoteFlags(tokens) {
  const flags = new Array(tokens.length);
  const open = [];
  for (let i = 0; i < tokens.length; i++) {
    flags[i] = open.length > 0;
    const t = tokens[i];
    if (PARAGRAPH_END.test(t.text)) {
      open.length = 0;
      continue;
    }
    if (t.kind !== 'punct') continue;
    const top = open[open.length - 1];
    switch (t.text) {
      case '«':
      case '„':
        open.push(t.text);
        break;
      case '»':
        closeQuotation(open, '«');
        break;
      case '“':
        if (top === '„') open.pop();
        else open.push('“');
        break;
      case '”':
        if (top === '“' || top === '„') open.pop();
        break;
      case '"':
        if (open.includes('"')) closeQuotation(open, '"');
        else open.push('"');
        break;
      default:
        break;
    }
  }
  return flags;
}

export { isNameInitial };

// "г." right after a year ("3 июня 2024 г.") is "года", not a town.
function isYearMark(tokens, index) {
  if (tokens[index].norm !== 'г.') return false;
  const before = prevMeaningful(tokens, index - 1);
  return before >= 0 && tokens[before].kind === 'other' && /^\d{4}$/.test(tokens[before].text);
}

// The nearest word or initial before token `index` that bears on it, or
// null: a word inside a quotation that has closed before the token
// («… завод» Соколовой) and the "г." of a date mark nothing after them.
function previousToken(tokens, index, inQuotes) {
  for (let i = index - 1; i >= 0; i--) {
    const t = tokens[i];
    if (t.kind !== 'word' && t.kind !== 'initial') continue;
    if (inQuotes && inQuotes[i] && !inQuotes[index]) return null;
    return isYearMark(tokens, i) ? null : t;
  }
  return null;
}

// The nearest word or initial before token `index`, in normal form without a final ".".
export function previousWord(tokens, index, inQuotes = null) {
  const t = previousToken(tokens, index, inQuotes);
  return t ? t.norm.replace(/\.$/, '') : null;
}

// Whether the word before token `index` names an organisation or a place.
// A one-letter marker counts only as an abbreviation with its point ("с.
// Петровка"): written bare, "с" is the preposition of "с Петровой", and in
// capitals ("Петров Г. С.; Хасанов") it is the initial of a name before.
export function afterOrganizationOrPlace(tokens, index, blocks, inQuotes = null) {
  const t = previousToken(tokens, index, inQuotes);
  if (!t || (t.kind === 'word' && t.norm.length === 1) || isNameInitial(t)) return false;
  const word = t.norm.replace(/\.$/, '');
  return blocks.organizations.has(word) || blocks.toponymMarkers.has(word);
}

function initialName(token) {
  return token.text.charAt(0).toUpperCase() + '.';
}

// A hyphenated first name whose last part is a known first name
// (Хас-Магомед); the lookup itself knows those whose first part is one.
function hyphenatedFirstName(norm) {
  const at = norm.lastIndexOf('-');
  if (at < 0) return null;
  const last = lookupFirstName(norm.slice(at + 1));
  if (!last) return null;
  const lemma = norm.split('-').map((p) => p.charAt(0).toUpperCase() + p.slice(1)).join('-');
  return { lemma, count: last.count, gender: last.gender };
}

// A word written as a name: capitalised with the rest in lower case
// (Петров, Бюльбюль-оглы), or in capitals (ПЕТРОВ); writtenAsName() keeps
// capitals and lower case apart within one finding.
const NAME_WORD = /^(?:[А-ЯЁA-Z][а-яёa-z]+|[А-ЯЁA-Z]{2,})(?:-[А-ЯЁа-яёA-Za-z][а-яёa-z]*)*$/;

// Per-text memo of the lookups, so a token is looked up once per kind.
// `shaped` and `unknown` answer only for words written as names that no
// dictionary holds: a surname by its suffix, and the word itself.
function lookups(tokens) {
  const memo = (fn) => {
    const answers = new Array(tokens.length);
    return (i) => {
      if (i < 0 || i >= tokens.length) return null;
      let value = answers[i];
      if (value === undefined) {
        const t = tokens[i];
        value = t && t.kind === 'word' ? fn(t.norm, t, i) : null;
        answers[i] = value;
      }
      return value;
    };
  };
  const look = {
    surname: memo(lookupSurname),
    first: memo((norm) => lookupFirstName(norm) ?? hyphenatedFirstName(norm)),
    patronymic: memo(lookupPatronymic),
  };
  const known = (i) => look.surname(i) || look.first(i) || look.patronymic(i);
  look.readings = memo((norm) => surnameReadings(norm));
  look.unknown = memo((norm, t, i) => (NAME_WORD.test(t.text) && norm.length >= 2 && !isParticle(norm)
    && !known(i) ? { norm } : null));
  look.shaped = memo((norm, t, i) => (look.unknown(i) ? surnameByShape(t.text) : null));
  look.shapedPatronymic = memo((norm, t, i) => (look.unknown(i) ? patronymicByShape(t.text) : null));
  return look;
}

function inCapitals(token) {
  return token.kind === 'word' && token.text.length >= 2 && token.text === token.text.toUpperCase()
    && token.text !== token.text.toLowerCase();
}

// A name is written capitalised; only a text typed without any capitals
// has its names in lower case. So "дана Ахмедову" and "на один" are no
// names. Particles ("фон", "де") are lower case inside a name and do not count.
// A word in capitals joins words in lower case only as the surname that
// opens the name (ИВАНОВ Иван Иванович): elsewhere it is an abbreviation
// (НАТО Марк).
function writtenAsName(tokens, m, textHasCapitals) {
  let upper = false;
  let lowerCase = false;
  let capitals = 0;
  let words = 0;
  for (let i = m.from; i <= m.to; i++) {
    const t = tokens[i];
    if (t.kind !== 'word' && t.kind !== 'initial') continue;
    if (t.kind === 'word' && isParticle(t.norm)) continue;
    if (isCapitalised(t)) upper = true;
    else lowerCase = true;
    if (t.kind !== 'word') continue;
    words++;
    if (inCapitals(t)) capitals++;
  }
  if (capitals > 0 && capitals < words) {
    if (capitals > 1 || !inCapitals(tokens[m.from]) || m.surnameAt !== m.from) return false;
  }
  return textHasCapitals ? !lowerCase : !upper;
}

function hasCapitals(text) {
  return text !== text.toLowerCase();
}

// The cases (bit k for CASES[k]) in which the paradigm gives the form; a
// missing paradigm means the word does not decline and fits every case.
function casesOf(norm, lemma, forms) {
  if (!forms) return normalizeForSearch(lemma) === norm ? ALL_CASES : 0;
  let mask = 0;
  forms.forEach((form, k) => {
    if (normalizeForSearch(form) === norm) mask |= 1 << k;
  });
  return mask;
}

function genders(gender) {
  return gender === 'male' || gender === 'female' ? [gender] : ['male', 'female'];
}

// A surname in "а" or "я" (Мазепа, Гогуа) has no female form of its own:
// a woman's declines as a man's.
function surnameCasesByGender(surname) {
  const female = surname.femaleForm || femaleSurnameForm(surname.lemma);
  const male = casesOf(surname.form, surname.lemma, maleSurnameParadigm(surname.lemma));
  return {
    male,
    female: female ? casesOf(surname.form, female, femaleSurnameParadigm(female)) : male,
  };
}

function surnameCases(surname) {
  const { male, female } = surnameCasesByGender(surname);
  return male | female;
}

// The cases of a first name or patronymic form for each gender.
function nameCasesByGender(norm, entries, decline) {
  const out = { male: 0, female: 0 };
  for (const e of entries) {
    for (const g of genders(e.gender)) {
      out[g] |= casesOf(norm, e.lemma, CASES.map((kase) => decline(e.lemma, g, kase)));
    }
  }
  return out;
}

// A reading of a first-name form seen a thousand times less often than
// the most frequent one is noise of the list ("Ивана" as a man's name
// beside Иван's genitive); agreement does not rest on it.
function likelyClaims(claims) {
  const top = Math.max(...claims.map((c) => c.count));
  return claims.filter((c) => c.count * 1000 >= top);
}

// Whether the words of a match can stand in one case together: "Ахмедову
// Руслану Тимуровичу" can, "Иван Петрову" cannot. A word whose forms the
// rules cannot tell is taken to fit any case. Of a surname's readings the
// first that agrees is kept (Бондарю is Бондарь's dative beside Бондаря's
// accusative). Genders are compared only for a surname no dictionary holds,
// whose declension depends on them (Андрея Гейма, Юлии Пересильд), and for
// one of the uncounted list beside a first name alone (below); otherwise
// the lists' genders are not reliable enough, and a patronymic of the other
// gender only lowers the confidence (describe).
function casesAgree(m, tokens, look) {
  const words = [];
  if (m.firstAt !== undefined && !m.firstEntry) {
    const norm = tokens[m.firstAt].norm;
    const claims = firstNameClaims(norm);
    words.push(nameCasesByGender(norm, claims.length ? likelyClaims(claims) : [look.first(m.firstAt)], declineFirstName));
  }
  if (m.patronymicAt !== undefined) {
    const norm = tokens[m.patronymicAt].norm;
    words.push(nameCasesByGender(norm, [m.patronymicEntry ?? look.patronymic(m.patronymicAt)], declinePatronymic));
  }
  // A match marked `nominative` stands in that case alone (bit 0).
  let any = m.nominative ? 1 : ALL_CASES;
  for (const w of words) any &= w.male | w.female;
  if (any === 0) return false;
  if (m.surnameAt === undefined) return true;
  if (m.surnameEntry?.unknown) {
    const norm = tokens[m.surnameAt].norm;
    return ['male', 'female'].some((g) => {
      let cases = unknownSurnameCases(norm, g) & any;
      for (const w of words) cases &= w[g];
      return cases !== 0;
    });
  }
  const readings = m.surnameEntry ? [m.surnameEntry] : look.readings(m.surnameAt);
  // A surname of the uncounted list (common words among them) with a first
  // name alone agrees with it in gender as well (Праздник Ивана is no name:
  // a man's surname would be Праздника).
  const firstOnly = words.length === 1 && m.patronymicAt === undefined ? words[0] : null;
  const fits = firstOnly
    ? (r) => {
      if (r.count > 1) return (surnameCases(r) & any) !== 0;
      const byGender = surnameCasesByGender(r);
      return (byGender.male & firstOnly.male) !== 0 || (byGender.female & firstOnly.female) !== 0;
    }
    : (r) => (surnameCases(r) & any) !== 0;
  const agreeing = readings.find(fits);
  if (!agreeing) return false;
  m.surnameEntry = agreeing;
  return true;
}

function match(kind, from, to, parts) {
  return { kind, from, to, ...parts };
}

// The longest match starting at token i, or null.
function matchAt(tokens, i, look) {
  const t = tokens[i];
  const next = (k) => (k < 0 ? -1 : nextMeaningful(tokens, k + 1));
  if (t.kind === 'initial') {
    if (!isNameInitial(t)) return null;
    const j = next(i);
    if (j >= 0 && isNameInitial(tokens[j])) {
      const k = next(j);
      if (isWord(tokens, k) && look.surname(k)) {
        return match('initials-surname', i, k, { surnameAt: k, firstInitial: i, patronymicInitial: j });
      }
    }
    if (isWord(tokens, j) && look.surname(j)) {
      return match('initial-surname', i, j, { surnameAt: j, firstInitial: i });
    }
    return null;
  }
  if (t.kind !== 'word') return null;
  const alone = () => (look.first(i) ? null : match('surname-alone', i, i, { surnameAt: i }));
  const j = next(i);
  if (look.surname(i) && j >= 0) {
    const nt = tokens[j];
    if (nt.kind === 'initial') {
      if (!isNameInitial(nt)) return alone();
      const k = next(j);
      if (k >= 0 && isNameInitial(tokens[k])) {
        return match('surname-initials', i, k, { surnameAt: i, firstInitial: j, patronymicInitial: k });
      }
      return match('surname-initial', i, j, { surnameAt: i, firstInitial: j });
    }
    if (nt.kind === 'word' && !look.patronymic(j) && look.first(j)) {
      const k = next(j);
      // "Губернатор Александр (Дмитриевич) Беглов": a capitalised surname
      // after the first name (and patronymic) makes the first name start the
      // name, whatever word stands before it.
      const surnameAfter = (at) => {
        const after = next(at);
        return isWord(tokens, after) && isCapitalised(tokens[after]) && look.surname(after) && !look.first(after);
      };
      // "Мамедову Рашиду Гейдар оглы": the father's name and "оглы" or
      // "кызы" belong to the name as written.
      const marker = next(k);
      if (isWord(tokens, k) && isCapitalised(tokens[k]) && isTurkicMarker(tokens, marker)) {
        return match('surname-name', i, marker, { surnameAt: i, firstAt: j });
      }
      if (isWord(tokens, k) && look.patronymic(k)) {
        if (!surnameAfter(k)) return match('full', i, k, { surnameAt: i, firstAt: j, patronymicAt: k });
      } else if (!surnameAfter(j)) {
        return match('surname-name', i, j, { surnameAt: i, firstAt: j });
      }
    }
  }
  if (look.first(i) && isWord(tokens, j)) {
    const k = next(j);
    if (isParticle(tokens[j].norm) && isWord(tokens, k) && look.surname(k)) {
      return match('name-surname', i, k, { surnameAt: k, firstAt: i });
    }
    if (look.patronymic(j)) {
      if (isWord(tokens, k) && look.surname(k)) {
        return match('name-surname', i, k, { surnameAt: k, firstAt: i, patronymicAt: j });
      }
      return match('name-patronymic', i, j, { firstAt: i, patronymicAt: j });
    }
    if (look.surname(j) && !isTurkicMarker(tokens, j)) {
      // "Дана Ахмедову Руслану": a surname followed by a first name that
      // agrees with it starts a name of its own, and the word before is no
      // part of it.
      const own = isWord(tokens, k) && !look.patronymic(k) && look.first(k)
        && casesAgree({ surnameAt: j, firstAt: k }, tokens, look);
      if (!own) return match('name-surname', i, j, { surnameAt: j, firstAt: i });
    }
  }
  if (look.surname(i)) return alone();
  return null;
}

// Fills in the lemmas, genders and base confidence of a match. Each lemma
// is spelt as the text writes its word (spellAsWritten), not as the most
// frequent list entry of its normal form does: Пётр stays Пётр.
function describe(m, tokens, look) {
  const surname = m.surnameAt !== undefined ? m.surnameEntry ?? look.surname(m.surnameAt) : null;
  let first = m.firstAt !== undefined ? m.firstEntry ?? look.first(m.firstAt) : null;
  const patronymic = m.patronymicAt !== undefined ? m.patronymicEntry ?? look.patronymic(m.patronymicAt) : null;
  if (!m.firstEntry && first && patronymic && first.gender !== 'unknown' && patronymic.gender !== 'unknown'
      && first.gender !== patronymic.gender) {
    // Prefer the reading of the first name that agrees with the patronymic.
    first = lookupFirstNameOfGender(tokens[m.firstAt].norm, patronymic.gender) ?? first;
  }
  const written = (entry, at) => spellAsWritten(entry.lemma, tokens[at].text);
  const out = {
    kind: m.kind,
    from: m.from,
    to: m.to,
    surname: surname && { ...surname, lemma: written(surname, m.surnameAt) },
    surnameGender: surname ? inferSurnameGender(surname.lemma, surname.form, surname.femaleForm) : 'unknown',
    firstName: first ? written(first, m.firstAt)
      : m.firstInitial !== undefined ? initialName(tokens[m.firstInitial]) : null,
    firstGender: first ? first.gender : 'unknown',
    patronymic: patronymic ? written(patronymic, m.patronymicAt)
      : m.patronymicInitial !== undefined ? initialName(tokens[m.patronymicInitial]) : null,
    patronymicGender: patronymic ? patronymic.gender : 'unknown',
  };
  let confidence = BASE_CONFIDENCE[m.kind];
  if (confidence === 'high' && out.firstGender !== 'unknown' && out.patronymicGender !== 'unknown'
      && out.firstGender !== out.patronymicGender) {
    confidence = 'medium';
  }
  // A name that rests on a word no dictionary holds is less certain.
  if (m.guessed && confidence === 'high') confidence = 'medium';
  out.confidence = confidence;
  out.guessed = m.guessed === true;
  out.firstUnknown = m.firstEntry !== undefined;
  out.gender = out.firstGender !== 'unknown' ? out.firstGender
    : out.patronymicGender !== 'unknown' ? out.patronymicGender : out.surnameGender;
  return out;
}

function listed(norm, blocks) {
  const lists = Object.values(blocks);
  return candidateLemmas(norm).some((lemma) => lists.some((set) => set.has(lemma)));
}

// The match's confidence after the block rules, or null when it is blocked.
function applyRules(m, tokens, inQuotes, options) {
  const blocks = blockWords();
  if (inQuotes[m.from]) return null;
  // An initial right after another belongs to the name that one starts.
  const before = prevMeaningful(tokens, m.from - 1);
  if (tokens[m.from].kind === 'initial' && before >= 0 && isNameInitial(tokens[before])) return null;
  if (afterOrganizationOrPlace(tokens, m.from, blocks, inQuotes)) return null;
  const prev = previousWord(tokens, m.from, inQuotes);
  if (m.surname) {
    const s = normalizeForSearch(m.surname.lemma);
    if (blocks.organizations.has(s) || blocks.toponymMarkers.has(s)) return null;
    // A word no dictionary holds is no name when any list holds it or the
    // lemma of one of its forms (Губернатора, Директору).
    if (m.guessed && (m.surname.guessed || m.surname.unknown) && listed(m.surname.form, blocks)) return null;
    if (m.firstUnknown && listed(normalizeForSearch(m.firstName), blocks)) return null;
    // First names that are also common words or brands (Вера, Надежда,
    // Лада) vouch for no unknown word beside them.
    const first = m.firstName && !m.firstUnknown ? normalizeForSearch(m.firstName) : null;
    if (m.guessed && (m.surname.guessed || m.surname.unknown) && first
        && (blocks.ambiguousWords.has(first) || blocks.brands.has(first))) return null;
    const epithet = blocks.historicalEpithets.has(s) || blocks.epithetForms.has(m.surname.form);
    if (epithet && (m.kind === 'name-surname' || m.kind === 'surname-name')) {
      return options.mode === 'aggressive' ? 'low' : null;
    }
    const loose = m.kind === 'surname-alone' || m.kind === 'surname-initial' || m.kind === 'initial-surname';
    if (loose && (blocks.stopwords.has(s) || blocks.brands.has(s) || blocks.months.has(s))) return null;
    if (blocks.ambiguousWords.has(s)) return 'low';
  }
  if (m.kind === 'surname-alone') {
    if (prev === null) return 'low';
    if (prev === 'фио') return 'high';
    return CONTEXT_WORDS.has(prev) ? 'medium' : 'low';
  }
  return m.confidence;
}

function finding(m, text, tokens) {
  const start = tokens[m.from].start;
  const end = tokens[m.to].end;
  const matched = text.slice(start, end);
  const surname = m.surname ? m.surname.lemma : null;
  return {
    start,
    end,
    text: matched,
    matchedForm: matched,
    surname,
    firstName: m.firstName,
    patronymic: m.patronymic,
    gender: m.gender,
    confidence: m.confidence,
    canonicalKey: buildCanonicalKey(surname, m.firstName, m.patronymic),
  };
}

// Accepts matches in order of start (the longer first at equal starts), each
// only when it starts after the last accepted one ends.
export function withoutOverlaps(items, from, to) {
  const sorted = [...items].sort((a, b) => from(a) - from(b) || to(b) - to(a));
  const kept = [];
  let lastEnd = -Infinity;
  for (const item of sorted) {
    if (from(item) <= lastEnd) continue;
    kept.push(item);
    lastEnd = to(item);
  }
  return kept;
}

// All findings of a text before keys are resolved and confidences filtered.
export function detectCandidates(text, options = {}) {
  const source = text == null ? '' : String(text);
  const tokens = tokenize(source);
  const inQuotes = quoteFlags(tokens);
  const look = lookups(tokens);
  const capitals = hasCapitals(source);
  const kept = [];
  for (let i = 0; i < tokens.length; i++) {
    const kind = tokens[i].kind;
    if (kind !== 'word' && kind !== 'initial') continue;
    // The longest match that passes; of equal ones the dictionary's own.
    const candidates = [matchAt(tokens, i, look), ...guessAt(tokens, i, look)]
      .filter((c) => c).sort((a, b) => b.to - a.to);
    for (const m of candidates) {
      if (!writtenAsName(tokens, m, capitals) || !casesAgree(m, tokens, look)) continue;
      const described = describe(m, tokens, look);
      const confidence = applyRules(described, tokens, inQuotes, options);
      if (confidence === null) continue;
      described.confidence = confidence;
      kept.push(described);
      break;
    }
  }
  return withoutOverlaps(kept, (m) => m.from, (m) => m.to).map((m) => finding(m, source, tokens));
}

function isFullName(f) {
  return f.surname && f.firstName && f.patronymic && !isInitial(f.firstName) && !isInitial(f.patronymic);
}

// Gives shorter mentions (Иванов И.И., Иванов Иван, Иван Иванович) the key
// of the one full name they fit, across all findings given.
export function resolveCanonicalKeys(findings) {
  const full = findings.filter(isFullName);
  if (full.length === 0) return findings;
  const n = normalizeForSearch;
  const index = new Map();
  const add = (key, f) => {
    if (!index.has(key)) index.set(key, new Set());
    index.get(key).add(f.canonicalKey);
  };
  for (const f of full) {
    add(`sf|${n(f.surname)}|${n(f.firstName)}`, f);
    add(`fp|${n(f.firstName)}|${n(f.patronymic)}`, f);
    add(`sii|${n(f.surname)}|${initialLetter(f.firstName)}|${initialLetter(f.patronymic)}`, f);
    add(`si|${n(f.surname)}|${initialLetter(f.firstName)}`, f);
  }
  const only = (key) => {
    const keys = index.get(key);
    return keys && keys.size === 1 ? [...keys][0] : null;
  };
  for (const f of findings) {
    if (isFullName(f)) continue;
    let key = null;
    if (f.surname && f.firstName && isInitial(f.firstName)) {
      key = f.patronymic && isInitial(f.patronymic)
        ? only(`sii|${n(f.surname)}|${initialLetter(f.firstName)}|${initialLetter(f.patronymic)}`)
        : only(`si|${n(f.surname)}|${initialLetter(f.firstName)}`);
    } else if (f.surname && f.firstName && !f.patronymic) {
      key = only(`sf|${n(f.surname)}|${n(f.firstName)}`);
    } else if (!f.surname && f.firstName && f.patronymic && !isInitial(f.firstName)
        && !isInitial(f.patronymic)) {
      key = only(`fp|${n(f.firstName)}|${n(f.patronymic)}`);
    }
    if (key) f.canonicalKey = key;
  }
  return findings;
}

function threshold(options) {
  if (options.minConfidence in CONFIDENCE_RANK) return CONFIDENCE_RANK[options.minConfidence];
  return options.mode === 'aggressive' ? CONFIDENCE_RANK.low : CONFIDENCE_RANK.medium;
}

function filterFindings(findings, options) {
  const min = threshold(options);
  const kept = findings.filter((f) => CONFIDENCE_RANK[f.confidence] >= min);
  const max = options.maxMatches;
  return typeof max === 'number' && max < kept.length ? kept.slice(0, Math.max(0, max)) : kept;
}

export function detectPersons(text, options = {}) {
  return filterFindings(resolveCanonicalKeys(detectCandidates(text, options)), options);
}

// Detects each paragraph alone and resolves canonical keys across all of them.
export function detectDocumentPersons(paragraphs, options = {}) {
  const found = (paragraphs ?? []).map((p) => detectCandidates(p, options));
  resolveCanonicalKeys(found.flat());
  return found.map((entities, paragraphIndex) => ({
    paragraphIndex,
    entities: filterFindings(entities, options),
  }));
}
