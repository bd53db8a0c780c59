// Tokens, normal forms, canonical keys and the declension rules of the name
// recogniser; no dictionary is involved.

import test from 'node:test';
import assert from 'node:assert/strict';
import {
  allSurnameForms, BoundedCache, buildCanonicalKey, CASES, canonicalPart, clearDeclensionExceptions, declineFirstName,
  declinePatronymic, declineSurname, femaleSurnameForm, femaleSurnameParadigm, firstNameForms,
  inferSurnameGender, initialLetter, initialOf, isIndeclinableSurname, isInitial, isSurnameFormOf,
  maleSurnameParadigm, nextMeaningful, normalizeForSearch, patronymicForms, patronymicGender,
  prevMeaningful, setDeclinableSurnames, setIndeclinableSurnames, spellAsWritten, surnameFormList, toTitleForm,
  tokenize, tokensAdjacent,
} from '../web/ner/index.js';

// All six case forms of a word through one of the decline functions.
const declined = (decline, word, gender) => CASES.map((kase) => decline(word, gender, kase));

const kinds = (text) => tokenize(text).map((t) => `${t.kind}:${t.text}`);

test('tokens: words, initials, numbers, punctuation and spaces', () => {
  const cases = [
    ['И.И. Иванов', ['initial:И.', 'initial:И.', 'space: ', 'word:Иванов']],
    ['Петров-Водкин, Кот-д\'Ивуар', ['word:Петров-Водкин', 'punct:,', 'space: ', "word:Кот-д'Ивуар"]],
    ['от 12.05.2024 г.', ['word:от', 'space: ', 'other:12.05.2024', 'space: ', 'initial:г.']],
    ['«Иван»\u00a0\u2009-', ['punct:«', 'word:Иван', 'punct:»', 'space:\u00a0\u2009', 'punct:-']],
    ['Петров- Иван', ['word:Петров', 'punct:-', 'space: ', 'word:Иван']],
    ['Jean-Noël ёж', ['word:Jean-Noël', 'space: ', 'word:ёж']],
    ['', []],
  ];
  for (const [text, expected] of cases) assert.deepEqual(kinds(text), expected, text);
});

test('tokens carry UTF-16 positions and normal forms', () => {
  const text = '😀 Пётр Ё.';
  const tokens = tokenize(text);
  for (const t of tokens) assert.equal(text.slice(t.start, t.end), t.text);
  const word = tokens.find((t) => t.kind === 'word');
  assert.deepEqual([word.start, word.end, word.norm], [3, 7, 'петр']);
  assert.equal(tokens.at(-1).norm, 'ё.');
  assert.equal(tokenize('  ')[0].norm, ' ');
});

test('meaningful-token navigation skips spaces only', () => {
  const tokens = tokenize('Иванов , Иван');
  assert.equal(nextMeaningful(tokens, 1), 2);
  assert.equal(prevMeaningful(tokens, 3), 2);
  assert.equal(nextMeaningful(tokens, 5), -1);
  assert.equal(prevMeaningful(tokens, -1), -1);
  assert.equal(tokensAdjacent(tokens, 0, 2), true);
  assert.equal(tokensAdjacent(tokens, 0, 4), false);
});

test('normal forms and canonical keys', () => {
  assert.equal(normalizeForSearch('ЁЛКИН Пётр'), 'елкин петр');
  assert.equal(toTitleForm('анна-МАРИЯ'), 'Анна-Мария');
  assert.equal(canonicalPart('  Ван  Дейк '), 'вандейк');
  assert.equal(canonicalPart(null), '');
  assert.equal(buildCanonicalKey('Иванов', 'Иван', 'Иванович'), 'иванов|иван|иванович');
  assert.equal(buildCanonicalKey('Иванов', 'Иван', null), 'иванов|иван|');
  assert.equal(buildCanonicalKey('Иванов', 'И.', 'И.'), 'иванов|и.|и.');
  for (const [value, expected] of [['И.', true], ['z.', true], ['Ё.', true], ['ИИ.', false], ['И', false], [null, false]]) {
    assert.equal(isInitial(value), expected, String(value));
  }
  assert.equal(initialLetter('Ёжиков'), 'е');
  assert.equal(initialLetter(''), '');
  assert.equal(initialOf('  иван '), 'И.');
  assert.equal(initialOf(''), '');
  // A lemma spelt as a form of it is written: each part of a double word
  // by its own stem, lower case in the lemma's letter case.
  for (const [lemma, written, expected] of [
    ['Петров-Королев', 'Петровой-Королёвой', 'Петров-Королёв'], ['Ёлкин', 'Елкиным', 'Елкин'],
    ['Петр', 'пётр', 'Пётр'], ['Мак-дональд', 'Мак-Дональд', 'Мак-Дональд'],
  ]) {
    assert.equal(spellAsWritten(lemma, written), expected, written);
  }
});

test('a bounded cache is emptied whole when full', () => {
  const cache = new BoundedCache(2);
  cache.set('a', 1);
  cache.set('b', null);
  assert.deepEqual([cache.get('a'), cache.get('b')], [1, null]);
  assert.equal(cache.set('c', 3), 3);
  assert.deepEqual([cache.get('a'), cache.get('b'), cache.get('c')], [undefined, undefined, 3]);
});

test('male surname paradigms', () => {
  const cases = [
    ['Иванов', ['Иванов', 'Иванова', 'Иванову', 'Иванова', 'Ивановым', 'Иванове']],
    ['Достоевский', ['Достоевский', 'Достоевского', 'Достоевскому', 'Достоевского', 'Достоевским', 'Достоевском']],
    ['Толстой', ['Толстой', 'Толстого', 'Толстому', 'Толстого', 'Толстым', 'Толстом']],
    ['Сухой', ['Сухой', 'Сухого', 'Сухому', 'Сухого', 'Сухим', 'Сухом']],
    ['Белый', ['Белый', 'Белого', 'Белому', 'Белого', 'Белым', 'Белом']],
    ['Гоголь', ['Гоголь', 'Гоголя', 'Гоголю', 'Гоголя', 'Гоголем', 'Гоголе']],
    ['Мазепа', ['Мазепа', 'Мазепы', 'Мазепе', 'Мазепу', 'Мазепой', 'Мазепе']],
    ['Глинка', ['Глинка', 'Глинки', 'Глинке', 'Глинку', 'Глинкой', 'Глинке']],
    ['Лев', ['Лев', 'Лева', 'Леву', 'Лева', 'Левом', 'Леве']],
    // Baltic men's surnames in a consonant; a woman's stays (below).
    ['Урбонас', ['Урбонас', 'Урбонаса', 'Урбонасу', 'Урбонаса', 'Урбонасом', 'Урбонасе']],
    ['Калниньш', ['Калниньш', 'Калниньша', 'Калниньшу', 'Калниньша', 'Калниньшом', 'Калниньше']],
    ['Петров-Водкин', ['Петров-Водкин', 'Петрова-Водкина', 'Петрову-Водкину', 'Петрова-Водкина', 'Петровым-Водкиным', 'Петрове-Водкине']],
    ['фон-Бисмарк', ['фон-Бисмарк', 'фон-Бисмарка', 'фон-Бисмарку', 'фон-Бисмарка', 'фон-Бисмарком', 'фон-Бисмарке']],
    ['Шевченко', null], ['Белых', null], ['Гюго', null], ['Ли', null], ['фон-Гюго', null],
  ];
  for (const [lemma, expected] of cases) assert.deepEqual(maleSurnameParadigm(lemma), expected, lemma);
  assert.deepEqual(surnameFormList('Шевченко', 'male'), ['Шевченко']);
  assert.equal(declineSurname('Шевченко', 'male', 'dat'), 'Шевченко');
  assert.equal(declineSurname('Иванов', 'male', 'ins'), 'Ивановым');
  assert.equal(declineSurname('Иванова', 'female', 'dat'), 'Ивановой');
});

test('female surname forms and paradigms', () => {
  const forms = [
    ['Иванов', 'Иванова'], ['Достоевский', 'Достоевская'], ['Толстой', 'Толстая'],
    ['Гоголь', 'Гоголь'], ['Шевченко', 'Шевченко'], ['Мазепа', null], ['Лев', 'Лев'],
    ['Петров-Водкин', 'Петрова-Водкина'], ['фон-Бисмарк', 'фон-Бисмарк'],
  ];
  for (const [lemma, female] of forms) assert.equal(femaleSurnameForm(lemma), female, lemma);
  const paradigms = [
    ['Иванова', ['Иванова', 'Ивановой', 'Ивановой', 'Иванову', 'Ивановой', 'Ивановой']],
    ['Достоевская', ['Достоевская', 'Достоевской', 'Достоевской', 'Достоевскую', 'Достоевской', 'Достоевской']],
    ['Синяя', ['Синяя', 'Синей', 'Синей', 'Синюю', 'Синей', 'Синей']],
    ['Гоголь', null], ['Ким', null], ['Урбонас', null],
  ];
  for (const [lemma, expected] of paradigms) assert.deepEqual(femaleSurnameParadigm(lemma), expected, lemma);
  assert.deepEqual(allSurnameForms('Иванов'),
    ['Иванов', 'Иванова', 'Иванову', 'Ивановым', 'Иванове', 'Ивановой']);
  assert.ok(isSurnameFormOf('Иванов', 'ИВАНОВОЙ'));
  assert.ok(!isSurnameFormOf('Иванов', 'Ивановых'));
});

test('gender from a surname form', () => {
  const cases = [
    ['Ивановой', 'female'], ['Ивановым', 'male'], ['Иванова', 'unknown'], ['Иванову', 'unknown'],
    ['Иванов', 'male'], ['Петрова', 'unknown'],
  ];
  for (const [form, gender] of cases) assert.equal(inferSurnameGender('Иванов', form, null), gender, form);
  assert.equal(inferSurnameGender('Гоголь', 'Гоголя', null), 'unknown');
  assert.equal(inferSurnameGender('Зон', 'Зоной', 'Зона'), 'female');
});

test('declension exceptions override the endings', () => {
  try {
    assert.equal(isIndeclinableSurname('Дюма'), false);
    setIndeclinableSurnames(['Дюма']);
    assert.equal(maleSurnameParadigm('Дюма'), null);
    assert.equal(femaleSurnameForm('Дюма'), 'Дюма');
    setDeclinableSurnames(['Дюма']);
    assert.equal(declineSurname('Дюма', 'male', 'gen'), 'Дюмы');
  } finally {
    clearDeclensionExceptions();
  }
});

test('first-name paradigms', () => {
  const cases = [
    ['Мария', 'female', ['Мария', 'Марии', 'Марии', 'Марию', 'Марией', 'Марии']],
    ['Любовь', 'female', ['Любовь', 'Любови', 'Любови', 'Любовь', 'Любовью', 'Любови']],
    ['Наталья', 'female', ['Наталья', 'Натальи', 'Наталье', 'Наталью', 'Натальей', 'Наталье']],
    ['Ольга', 'female', ['Ольга', 'Ольги', 'Ольге', 'Ольгу', 'Ольгой', 'Ольге']],
    ['Анна', 'female', ['Анна', 'Анны', 'Анне', 'Анну', 'Анной', 'Анне']],
    ['Сергей', 'male', ['Сергей', 'Сергея', 'Сергею', 'Сергея', 'Сергеем', 'Сергее']],
    ['Дмитрий', 'male', ['Дмитрий', 'Дмитрия', 'Дмитрию', 'Дмитрия', 'Дмитрием', 'Дмитрии']],
    ['Игорь', 'male', ['Игорь', 'Игоря', 'Игорю', 'Игоря', 'Игорем', 'Игоре']],
    ['Павел', 'male', ['Павел', 'Павла', 'Павлу', 'Павла', 'Павлом', 'Павле']],
    ['Пётр', 'male', ['Пётр', 'Петра', 'Петру', 'Петра', 'Петром', 'Петре']],
    // women's names in a vowel and "я", Baltic and Greek men's names
    ['Медея', 'female', ['Медея', 'Медеи', 'Медее', 'Медею', 'Медеей', 'Медее']],
    ['Тая', 'female', ['Тая', 'Таи', 'Тае', 'Таю', 'Таей', 'Тае']],
    ['Кястутис', 'male', ['Кястутис', 'Кястутиса', 'Кястутису', 'Кястутиса', 'Кястутисом', 'Кястутисе']],
    ['Ремигиюс', 'male', ['Ремигиюс', 'Ремигиюса', 'Ремигиюсу', 'Ремигиюса', 'Ремигиюсом', 'Ремигиюсе']],
    ['Ставрос', 'male', ['Ставрос', 'Ставроса', 'Ставросу', 'Ставроса', 'Ставросом', 'Ставросе']],
    ['Никита', 'unknown', ['Никита', 'Никиты', 'Никите', 'Никиту', 'Никитой', 'Никите']],
    ['Анна-Мария', 'female', ['Анна-Мария', 'Анны-Марии', 'Анне-Марии', 'Анну-Марию', 'Анной-Марией', 'Анне-Марии']],
  ];
  for (const [name, gender, forms] of cases) assert.deepEqual(declined(declineFirstName, name, gender), forms, name);
  assert.deepEqual(firstNameForms('Любовь', 'female'), ['Любовь', 'Любови', 'Любовью']);
  assert.deepEqual(firstNameForms('Кармен', 'female'), ['Кармен']);
  assert.deepEqual(firstNameForms('Я', 'male'), ['Я']);
  assert.equal(declineFirstName('Кармен', 'female', 'gen'), 'Кармен');
  assert.equal(declineFirstName('Иван', 'male', 'nom'), 'Иван');
  // Each spelling keeps its own forms, whichever was declined first.
  for (const [plain, dotted, gen] of [['Петр', 'Пётр', 'Петра'], ['Семен', 'Семён', 'Семёна'], ['Артем', 'Артём', 'Артёма']]) {
    assert.deepEqual(firstNameForms(plain, 'male').slice(0, 1), [plain]);
    assert.deepEqual(firstNameForms(dotted, 'male').slice(0, 2), [dotted, gen], dotted);
  }
});

test('patronymics', () => {
  const cases = [
    ['Ильич', 'male', ['Ильич', 'Ильича', 'Ильичу', 'Ильича', 'Ильичом', 'Ильиче']],
    ['Иванович', 'unknown', ['Иванович', 'Ивановича', 'Ивановичу', 'Ивановича', 'Ивановичем', 'Ивановиче']],
    ['Ивановна', 'unknown', ['Ивановна', 'Ивановны', 'Ивановне', 'Ивановну', 'Ивановной', 'Ивановне']],
    ['Ильинична', 'female', ['Ильинична', 'Ильиничны', 'Ильиничне', 'Ильиничну', 'Ильиничной', 'Ильиничне']],
  ];
  for (const [word, gender, forms] of cases) assert.deepEqual(declined(declinePatronymic, word, gender), forms, word);
  assert.deepEqual(patronymicForms('Ивановна', 'female'), ['Ивановна', 'Ивановны', 'Ивановне', 'Ивановну', 'Ивановной']);
  assert.deepEqual(patronymicForms('Ивановна', 'male'), ['Ивановна']);
  assert.deepEqual(patronymicForms('Мамед оглы', 'unknown'), ['Мамед оглы']);
  assert.deepEqual(patronymicForms('Алиевна-кызы', 'unknown'), ['Алиевна-кызы']);
  const genders = [['Петровна', 'female'], ['Фоминична', 'female'], ['Петрович', 'male'], ['Ильич', 'male'],
    ['Мамед оглы', 'male'], ['Гасан кызы', 'female'], ['Петров', 'unknown']];
  for (const [word, gender] of genders) assert.equal(patronymicGender(word), gender, word);
});
