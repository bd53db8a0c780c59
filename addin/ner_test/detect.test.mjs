// Detection, mentions and variants of the name recogniser on the small
// fixture bundle.

import test from 'node:test';
import assert from 'node:assert/strict';
import {
  detectDocumentPersons, detectPersons, findAllPersonMentions, findPersonVariants, loadDictionaries,
  normalizePerson, personCaseForms, resetDetectCaches,
} from '../web/ner/index.js';
import { FIXTURE } from './fixture.mjs';

loadDictionaries(FIXTURE);

const brief = (found) => found.map((f) => `${f.text}:${f.confidence}`);

test('a full name in any case, with lemmas, gender and key', () => {
  const text = 'Директор Иванов Иван Иванович подписал договор.';
  assert.deepEqual(detectPersons(text), [{
    start: 9, end: 29, text: 'Иванов Иван Иванович', matchedForm: 'Иванов Иван Иванович',
    surname: 'Иванов', firstName: 'Иван', patronymic: 'Иванович', gender: 'male',
    confidence: 'high', canonicalKey: 'иванов|иван|иванович',
  }]);
  const [anna] = detectPersons('Договор с Петровой Анной Сергеевной заключён.');
  assert.deepEqual([anna.text, anna.canonicalKey, anna.gender, anna.confidence],
    ['Петровой Анной Сергеевной', 'петров|анна|сергеевна', 'female', 'high']);
  const [emoji] = detectPersons('😀 Смирновым Павлом Ивановичем');
  assert.deepEqual([emoji.start, emoji.end, emoji.canonicalKey], [3, 30, 'смирнов|павел|иванович']);
});

test('the patterns of a name and their confidence', () => {
  const cases = [
    ['Иванов И.И. пришёл', ['Иванов И.И.:high']],
    ['И. И. Иванов пришёл', ['И. И. Иванов:high']],
    ['Иванов Иван пришёл', ['Иванов Иван:high']],
    ['Иван Петров, Иван Иванович Петров и Виктор фон Бисмарк',
      ['Иван Петров:high', 'Иван Иванович Петров:high', 'Виктор фон Бисмарк:high']],
    ['Анна Сергеевна пришла', ['Анна Сергеевна:medium']],
    ['Петров И. пришёл', ['Петров И.:medium']],
    ['пришёл И. Петров', ['И. Петров:medium']],
    ['Петров Иван Сергеевна', ['Петров Иван Сергеевна:medium']],
    ['Сергей пришёл', []],
    ['Иванов, Иван', []],
    ['Иванов т. е. пришёл', []],
  ];
  for (const [text, expected] of cases) assert.deepEqual(brief(detectPersons(text)), expected, text);
  const alexandra = detectPersons('Петрова Александра Сергеевна; Петрова Александра Сергеевича; Петрова Александра');
  assert.deepEqual(alexandra.map((f) => `${f.firstName}:${f.gender}:${f.confidence}`),
    ['Александра:female:high', 'Александр:male:high', 'Александр:male:high'],
    'a first name takes the reading that agrees with the patronymic');
  const [mixed] = detectPersons('Петров Иван Сергеевна');
  assert.equal(mixed.gender, 'male', 'the first name decides');
  const [initials] = detectPersons('И. И. Иванов');
  assert.deepEqual([initials.firstName, initials.patronymic, initials.gender], ['И.', 'И.', 'male']);
});

test('a lone surname counts only after a context word', () => {
  const cases = [
    ['Петров пришёл', [], ['Петров:low']],
    ['ФИО: Петров', ['Петров:high'], ['Петров:high']],
    ['директор Петров', ['Петров:medium'], ['Петров:medium']],
    ['сказал Петров', [], ['Петров:low']],
    ['Иванову', [], ['Иванову:low']],
  ];
  for (const [text, safe, aggressive] of cases) {
    assert.deepEqual(brief(detectPersons(text)), safe, text);
    assert.deepEqual(brief(detectPersons(text, { mode: 'aggressive' })), aggressive, text);
  }
  assert.deepEqual(brief(detectPersons('директор Петров', { mode: 'aggressive', minConfidence: 'high' })), []);
  assert.deepEqual(brief(detectPersons('Петров', { minConfidence: 'low' })), ['Петров:low']);
});

test('organisations, places, quotes and word lists block a match', () => {
  const cases = [
    ['ООО Петров', []], ['ИП Петров Иван', []], ['ООО «Петров и партнёры»', []],
    ['«Иван Петров»', []], ['"Иван Петров" и Анна Сергеевна', ['Анна Сергеевна:medium']],
    ['«Рога» Иван Петров', ['Иван Петров:high']],
    ['г. Петров', []], ['ул. Иванова', []], ['с. Петрово и с Петровой Анной', ['Петровой Анной:high']],
    ['Иван Грозный', []], ['ФИО: Май', []], ['ФИО: Форд', []], ['Мир Иван', []],
  ];
  for (const [text, expected] of cases) assert.deepEqual(brief(detectPersons(text, { mode: 'safe' })), expected, text);
  assert.deepEqual(brief(detectPersons('Иван Грозный', { mode: 'aggressive' })), ['Иван Грозный:low']);
  assert.deepEqual(brief(detectPersons('Мир Иван', { mode: 'aggressive' })), ['Мир Иван:low']);
});

test('quotes pair by kind and end with their paragraph', () => {
  const cases = [
    ['„Ромашка“ и Иван Петров', ['Иван Петров:high']],
    ['«Рога» и „Копыта“ и Иван Петров', ['Иван Петров:high']],
    ['“Рога” Иван Петров', ['Иван Петров:high']],
    ['"Рога" и "Копыта" Иван Петров', ['Иван Петров:high']],
    ['«Фирма „Рога“ Иван Петров»', []],
    ['«Фирма „Рога“» Иван Петров', ['Иван Петров:high']],
    ['«Фирма "Рога"» Иван Петров', ['Иван Петров:high']],
    ['„Рога” Иван Петров', ['Иван Петров:high']],
    ['«Рога Иван Петров', []],
    ['«Рога\nИван Петров', ['Иван Петров:high']],
    ['"Рога\r"Иван Петров', []],
    ['» “ Иван Петров', []],
    ['» Иван Петров', ['Иван Петров:high']],
  ];
  for (const [text, expected] of cases) assert.deepEqual(brief(detectPersons(text)), expected, text);
});

test('what stands before a name: closed quotations and dates mark nothing', () => {
  const cases = [
    ['Начальнику цеха АО «Уральский машиностроительный завод» Соколовой Е. П.', ['Соколовой Е. П.:high']],
    ['Начальнику цеха завод Соколовой Е. П.', []],
    ['Договор подписан 3 июня 2024 г. Петров Иван Сергеевич обязуется', ['Петров Иван Сергеевич:high']],
    ['г. Тверь, 12 февраля 2025 г. Петров Иван, директор', ['Петров Иван:high']],
    ['в 2024 г. Петров', []],
    ['г. Петров Иван', []],
  ];
  for (const [text, expected] of cases) assert.deepEqual(brief(detectPersons(text)), expected, text);
});

test('the words of a name agree in case and are written as a name', () => {
  const cases = [
    ['Справка дана Иванову Ивану Ивановичу', ['Иванову Ивану Ивановичу:high']],
    ['Справка. Дана Иванову Ивану Ивановичу', ['Иванову Ивану Ивановичу:high']],
    ['Дана Иванова пришла', ['Дана Иванова:high']],
    ['Передать Писарю Павлу Ивановичу', ['Писарю Павлу Ивановичу:high']],
    ['Иван Петрову', []],
    ['Петровой Иван', []],
    ['Анной Сергеевна', []],
    ['Подписал иванов иван, а Петров Иван пришёл', ['Петров Иван:high']],
    ['договор с петровой анной сергеевной', ['петровой анной сергеевной:high']],
    ['Сенатор Иван Петров', ['Иван Петров:high']],
    ['Сенатор Иван Иванович Петров', ['Иван Иванович Петров:high']],
    ['Сенатор Иван пришёл', ['Сенатор Иван:high']],
    ['Выдан Иванову Ивану Али оглы в том', ['Иванову Ивану Али оглы:high']],
    ['Петрова Анна Гусейн кызы', ['Петрова Анна Гусейн кызы:high']],
  ];
  for (const [text, expected] of cases) assert.deepEqual(brief(detectPersons(text)), expected, text);
});

// The fixture with the rows that the tests of unknown words need: a surname
// whose form is another's form too (Бондаря, Бондарь), a common word of the
// uncounted list (Праздник), a surname that is an epithet's form (Первой),
// an abbreviation and a noisy row among the first names (Нато, Ивана).
const WIDER = {
  ...FIXTURE,
  surnames: {
    ...FIXTURE.surnames,
    items: [...FIXTURE.surnames.items, ['Бондаря', 1, 0], ['Бондарь', 5, 0], ['Первой', 3, 0], ['Праздник', 1, 0]],
  },
  firstNames: {
    ...FIXTURE.firstNames,
    // a noisy row: "Ивана" as a man's name beside Иван's genitive
    items: [...FIXTURE.firstNames.items, ['Нато', 2, 1], ['Руслан', 40, 0], ['Ивана', 0, 0]],
  },
  negativeWords: {
    ...FIXTURE.negativeWords,
    historicalEpithets: ['Грозный', 'Первый'],
    toponymMarkers: [...FIXTURE.negativeWords.toponymMarkers, 'улице', 'имени'],
    stopwords: [...FIXTURE.negativeWords.stopwords, 'господин', 'директор', 'вам'],
  },
};

function withWider(run) {
  loadDictionaries(WIDER);
  resetDetectCaches();
  try {
    run();
  } finally {
    loadDictionaries(FIXTURE);
    resetDetectCaches();
  }
}

test('a surname no list holds is known by its suffix beside a first name or initials', () => withWider(() => {
  const cases = [
    ['Тренер Руслан Цагаев провёл сбор', ['Руслан Цагаев:medium']],
    ['заявил Ташкентов Иван Иванович', ['Ташкентов Иван Иванович:medium']],
    ['с Нагуматуллиным Русланом', ['Нагуматуллиным Русланом:medium']],
    ['Судья В. Н. Рахматуллин, секретарь Мухаметзяновой А. И.', ['В. Н. Рахматуллин:medium', 'Мухаметзяновой А. И.:medium']],
    ['Анна Ивановна Кутлугильдина', ['Анна Ивановна Кутлугильдина:medium']],
    ['спел Иван Гусейн-заде', ['Иван Гусейн-заде:medium']],
    // cases and genders must agree; adjectives and lone words are no names
    ['Ивана Цагаев', []], ['Руслан Цагаеву', []], ['Иван Великого', []], ['пришёл Цагаев', []],
    // at a sentence's start a first name alone does not make one a name,
    // and a common word is none at all
    ['Мнения разделились. Господин Иван Иванович', ['Иван Иванович:medium']],
    ['Москвин Иван пришёл. Ростов Иван', []],
  ];
  for (const [text, expected] of cases) assert.deepEqual(brief(detectPersons(text)), expected, text);
  const [guess] = detectPersons('с Ташкентовой Анной Сергеевной');
  assert.deepEqual([guess.surname, guess.gender, guess.canonicalKey], ['Ташкентов', 'female', 'ташкентов|анна|сергеевна']);
}));

test('an unknown word takes the place of a name word where only a name can stand', () => withWider(() => {
  const cases = [
    // before a first name and patronymic, or two initials, mid-sentence
    ['Работник Ли Иван Иванович ознакомлен', ['Ли Иван Иванович:medium']],
    ['судьи Ооржак А. К., Монгуш С. Д. и', ['Ооржак А. К.:medium', 'Монгуш С. Д.:medium']],
    ['Утверждаю. Ооржак Иван Иванович', ['Иван Иванович:medium']],
    // at a line's start, as in a table's cell, in the nominative only
    ['Ооржак А. К.\tБухгалтер\nЛи Иван Иванович\tводитель', ['Ооржак А. К.:medium', 'Ли Иван Иванович:medium']],
    ['Доверяю Ивану Ивановичу', ['Ивану Ивановичу:medium']],
    ['Согласовано: Начальник И. И. Иванов', ['И. И. Иванов:high']],
    ['Поступило. Приложение А. Б.', []],
    ['по распоряжению Директора В. Г. и', []],
    // a first name between a surname and a patronymic or "кызы"
    ['Доверяю Петровой Дилнозе Ивановне', ['Петровой Дилнозе Ивановне:medium']],
    ['Петровой Айтен Гусейн кызы', ['Петровой Айтен Гусейн кызы:medium']],
    // a patronymic by its suffix
    ['водитель Ооржак Иван Маадырович', ['Ооржак Иван Маадырович:medium']],
    // a foreign surname after a first name, in the first name's case and gender
    ['Губернатор Иван Паслер и Анна Пересильд', ['Иван Паслер:medium', 'Анна Пересильд:medium']],
    ['по словам Ивана Паслера, с Иваном Паслером, у Анны Пересильд', [
      'Ивана Паслера:medium', 'Иваном Паслером:medium', 'Анны Пересильд:medium']],
    ['Виктор фон Штауффенберг', ['Виктор фон Штауффенберг:medium']],
    ['Арендатор Иван Иванович Ооржак и Анна Ивановна Вам', ['Иван Иванович Ооржак:medium', 'Анна Ивановна:medium']],
    ['Ивана Паслер', []], ['Сергей Москва', []], ['Иван Чудотворец', []], ['Анна\nПаслер', []],
    ['Иван Екатеринбург', []], ['Анне Администрации', []], ['Иван Smith', []],
    // a first name before a man's surname, both nominative or instrumental
    ['занял Айаал Петров', ['Айаал Петров:medium']],
    ['встретился с Олжасом Петровым', ['Олжасом Петровым:medium']],
    ['В Омск Петров прилетел', []], ['глава Росстата Петрова', []], ['с Заёмщиком Петровым', []],
  ];
  for (const [text, expected] of cases) assert.deepEqual(brief(detectPersons(text)), expected, text);
  const [dilnoza] = detectPersons('Петрова Дилноза Ивановна');
  assert.deepEqual([dilnoza.firstName, dilnoza.gender], ['Дилноза', 'female']);
}));

test('readings, capitals, epithets and markers that a name must pass', () => withWider(() => {
  const cases = [
    // of two lemmas with the form, the one that agrees with the first name
    ['Передать Бондарю Ивану Ивановичу', ['Бондарю Ивану Ивановичу:high']],
    // a surname of the uncounted list agrees in gender with a first name alone
    ['Праздник Ивана', []], ['Праздник Иван', ['Праздник Иван:high']],
    // a first-name reading a thousand times rarer than another is noise
    ['Петров Ивана', []],
    // words in capitals: an abbreviation, or the surname opening the name
    ['генсек НАТО Иван Петров', ['Иван Петров:high']],
    ['ИВАНОВ Иван Иванович и ПЕТРОВ ИВАН', ['ИВАНОВ Иван Иванович:high', 'ПЕТРОВ ИВАН:high']],
    ['Иван ПЕТРОВ', []],
    // epithets in any case; streets and institutions named after people
    ['памятник Петру Первому', []],
    ['на улице Ивана Петрова, в библиотеке имени И. И. Петрова', []],
    // a capital initial ends the name before, it marks no place
    ['1) Петров И. С.; 2) Иванов И. И.', ['Петров И. С.:high', 'Иванов И. И.:high']],
  ];
  for (const [text, expected] of cases) assert.deepEqual(brief(detectPersons(text)), expected, text);
}));

test('block lists follow the loaded dictionaries', () => {
  loadDictionaries({ ...FIXTURE, negativeWords: { ...FIXTURE.negativeWords, organizations: ['фирма'] } });
  try {
    assert.deepEqual(brief(detectPersons('ООО Петров Иван')), ['Петров Иван:high']);
    assert.deepEqual(brief(detectPersons('фирма Петров Иван')), []);
  } finally {
    loadDictionaries(FIXTURE);
    resetDetectCaches();
  }
});

test('overlaps are removed before the confidence filter; the count is capped', () => {
  // "И. Иванов" (medium) starts first and keeps out "Иванов Иван" (high).
  assert.deepEqual(brief(detectPersons('И. Иванов Иван')), ['И. Иванов:medium']);
  assert.deepEqual(brief(detectPersons('И. Иванов Иван', { minConfidence: 'high' })), []);
  const text = Array.from({ length: 205 }, () => 'Иванов Иван').join(', ');
  const found = detectPersons(text, { maxMatches: 200 });
  assert.equal(found.length, 200);
  assert.equal(found.at(-1).start, 199 * 'Иванов Иван, '.length);
  assert.equal(detectPersons(text).length, 205);
});

test('shorter mentions take the key of the one full name they fit', () => {
  const keys = (text) => detectPersons(text).map((f) => `${f.text}=${f.canonicalKey}`);
  assert.deepEqual(keys('Иванов Иван Иванович; Иванову И.И.; Иванов Иван; Иван Иванович; Иванов И.'), [
    'Иванов Иван Иванович=иванов|иван|иванович', 'Иванову И.И.=иванов|иван|иванович',
    'Иванов Иван=иванов|иван|иванович', 'Иван Иванович=иванов|иван|иванович',
    'Иванов И.=иванов|иван|иванович',
  ]);
  assert.deepEqual(keys('Иванову И.И.'), ['Иванову И.И.=иванов|и.|и.']);
  assert.deepEqual(keys('Иванов Иван Иванович, Иванов Игорь Иванович, Иванов И.И.'), [
    'Иванов Иван Иванович=иванов|иван|иванович', 'Иванов Игорь Иванович=иванов|игорь|иванович',
    'Иванов И.И.=иванов|и.|и.',
  ]);
});

test('paragraphs are detected alone and keyed together', () => {
  const result = detectDocumentPersons(['Иванов Иван Иванович', 'Пришёл Иванов И.И.', 'ничего'], {});
  assert.deepEqual(result.map((p) => [p.paragraphIndex, p.entities.map((e) => e.canonicalKey)]),
    [[0, ['иванов|иван|иванович']], [1, ['иванов|иван|иванович']], [2, []]]);
  assert.equal(result[1].entities[0].start, 7, 'positions are within the paragraph');
});

test('a person finding is normalised with its key recomputed', () => {
  const person = normalizePerson({ start: 1, end: 5, text: 'x', surname: 'Петров', canonicalKey: 'old' });
  assert.deepEqual(person, {
    start: 1, end: 5, text: 'x', surname: 'Петров', firstName: null, patronymic: null, canonicalKey: 'петров||',
  });
});

test('every mention of a known person', () => {
  const person = { surname: 'Иванов', firstName: 'Иван', patronymic: 'Иванович', gender: 'male' };
  const text = 'Иванову Ивану Ивановичу, И.И. Иванову, И. Иванова, Иванов И., ФИО: Иванова, '
    + 'Иван Иванович, ООО Иванов, «Иванов И.И.», Ивановой, Петров.';
  const found = findAllPersonMentions(text, person);
  assert.deepEqual(found.map((m) => `${m.text}:${m.confidence}:${m.canonicalKey}`), [
    'Иванову Ивану Ивановичу:high:иванов|иван|иванович',
    'И.И. Иванову:high:иванов|иван|иванович',
    'И. Иванова:medium:иванов|иван|',
    'Иванов И.:medium:иванов|иван|',
    'Иванова:high:иванов||',
    'Иван Иванович:medium:|иван|иванович',
  ]);
  for (const m of found) assert.equal(text.slice(m.start, m.end), m.text);

  const woman = { surname: 'Иванов', firstName: 'Анна', patronymic: null, gender: 'unknown' };
  const hers = findAllPersonMentions('Ивановой А. и Анне Ивановой; Ивановым', woman);
  assert.deepEqual(hers.map((m) => `${m.text}:${m.gender}`),
    ['Ивановой А.:female', 'Ивановой:female', 'Ивановым:male'], 'a first name before the surname is no pattern');
});

test('written variants and case forms of a person', () => {
  assert.deepEqual(findPersonVariants({ surname: 'Иванов', firstName: 'Иван', patronymic: 'Иванович', gender: 'male' }), [
    'Иванов Иван Иванович', 'Иванова Ивана Ивановича', 'Иванову Ивану Ивановичу', 'Ивановым Иваном Ивановичем',
    'Иванове Иване Ивановиче', 'Иван Иванов', 'Ивана Иванова', 'Иванов И.И.', 'И.И. Иванов', 'Иванов И. И.',
    'И. И. Иванов',
  ]);
  const unknown = findPersonVariants({ surname: 'Петров', firstName: 'Женя', gender: 'unknown' });
  assert.ok(unknown.includes('Петровым Женей') && unknown.includes('Петровой Женей'));
  assert.ok(unknown.includes('Петрова Ж.') && unknown.includes('Ж. Петров'));
  assert.deepEqual(findPersonVariants({ surname: 'Гоголь', firstName: 'И.', gender: 'male' }),
    ['Гоголь', 'Гоголя', 'Гоголю', 'Гоголем', 'Гоголе']);
  assert.deepEqual(findPersonVariants({ firstName: 'Анна', patronymic: 'Сергеевна', gender: 'female' }),
    ['Анна Сергеевна', 'Анны Сергеевны', 'Анне Сергеевне', 'Анну Сергеевну', 'Анной Сергеевной']);
  assert.deepEqual(findPersonVariants({ firstName: 'И.' }), []);
  assert.deepEqual(personCaseForms({ surname: 'Иванов', firstName: 'Анна', patronymic: 'Сергеевна', gender: 'female' })
    .map((c) => `${c.case}:${c.form}`), [
    'nom:Иванова Анна Сергеевна', 'gen:Ивановой Анны Сергеевны', 'dat:Ивановой Анне Сергеевне',
    'acc:Иванову Анну Сергеевну', 'ins:Ивановой Анной Сергеевной', 'pre:Ивановой Анне Сергеевне',
  ]);
  assert.equal(personCaseForms({ surname: 'Петров', firstName: 'П.', gender: 'unknown' })[2].form, 'Петрову П.');
});

// The fixture with е and ё spellings of one name, the е spelling the more
// frequent, and a surname the list holds with е only.
const SPELLINGS = {
  ...FIXTURE,
  surnames: { ...FIXTURE.surnames, items: [...FIXTURE.surnames.items, ['Королев', 500, 0]] },
  firstNames: {
    ...FIXTURE.firstNames,
    items: [['Петр', 200, 0], ['Семен', 150, 0], ...FIXTURE.firstNames.items, ['Семён', 1, 0]],
  },
};

test('a finding spells each word as the text writes it, never as a more frequent entry does', () => {
  loadDictionaries(SPELLINGS);
  try {
    const cases = [
      // the nominative as written, in capitals with the list's letter case
      ['Акт подписал Соколов Пётр Иванович.', 'Соколов|Пётр|Иванович', 'Соколова Петра Ивановича'],
      ['Акт подписал СОКОЛОВ ПЁТР ИВАНОВИЧ.', 'Соколов|Пётр|Иванович', 'Соколова Петра Ивановича'],
      ['Акт подписал Соколов Петр Иванович.', 'Соколов|Петр|Иванович', 'Соколова Петра Ивановича'],
      // other cases: е or ё as the text writes the stem
      ['Приказ о Королёве Семёне Ивановиче.', 'Королёв|Семён|Иванович', 'Королёва Семёна Ивановича'],
      ['Приказ о Королеве Семене Ивановиче.', 'Королев|Семен|Иванович', 'Королева Семена Ивановича'],
      ['Выдано Королёвой Анне Сергеевне.', 'Королёв|Анна|Сергеевна', 'Королёвой Анны Сергеевны'],
      ['Выдано Петру Соколову.', 'Соколов|Петр|', 'Соколова Петра'],
    ];
    for (const [text, parts, genitive] of cases) {
      const [found] = detectPersons(text);
      assert.equal([found.surname, found.firstName, found.patronymic ?? ''].join('|'), parts, text);
      assert.equal(personCaseForms(found)[1].form, genitive, text);
    }
  } finally {
    loadDictionaries(FIXTURE);
  }
});
