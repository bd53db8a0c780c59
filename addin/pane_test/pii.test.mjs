// The personal-data detector, run in a bare script context the way the pane
// page runs it: check digits, context words, priorities, addresses, names and
// the display masks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';
import { detectPersons, loadDictionaries } from '../web/ner/index.js';
import { readBundle } from '../web/ner/node.js';

const SOURCE = readFileSync(new URL('../web/pii.js', import.meta.url), 'utf8');

function loadDetector(globals = {}) {
  const context = vm.createContext({ ...globals });
  vm.runInContext(SOURCE, context);
  const detector = context.BlankoPII;
  // Values made in the script's own context are copied into this one, so
  // that deep comparisons see ordinary arrays and objects.
  const plain = (value) => JSON.parse(JSON.stringify(value));
  return { ...detector, detect: (text) => plain(detector.detect(text)), fioOptions: plain(detector.fioOptions) };
}

const pii = loadDetector();
const brief = (found) => found.map((f) => [f.type, f.text, f.confidence]);

test('identifiers are found only with valid check digits and their context words', () => {
  const cases = [
    // [text, expected [type, text, confidence] list]
    ['ИНН 1234567894', [['inn', '1234567894', 'high']]],
    ['номер 1234567894 в реестре', [['inn', '1234567894', 'medium']]],
    ['ИНН 1234567895', []],
    ['ИНН1234567894', [['inn', '1234567894', 'high']]],
    ['ИНН 500123456750', [['inn', '500123456750', 'high']]],
    ['ИНН 500123456751', []],
    ['СНИЛС 112-233-445 95', [['snils', '112-233-445 95', 'high']]],
    ['номер 11223344595', [['snils', '11223344595', 'medium']]],
    ['СНИЛС 112-233-445 96', []],
    ['СНИЛС 100-356-355 00', [['snils', '100-356-355 00', 'high']]],
    ['СНИЛС 100-079-190 00', [['snils', '100-079-190 00', 'high']]],
    ['СНИЛС 106-897-449 00', [['snils', '106-897-449 00', 'high']]],
    ['СНИЛС 106-897-449 01', []],
    ['ОГРН 1027700132195', [['ogrn', '1027700132195', 'high']]],
    ['ОГРНИП 304500116110104', [['ogrn', '304500116110104', 'high']]],
    ['ОГРН 1027700132196', []],
    ['паспорт 4510 123456', [['passport', '4510 123456', 'high']]],
    ['номер 4510 123456', []],
    ['р/с 40702810900000000001', [['bank_account', '40702810900000000001', 'medium']]],
    ['номер 40702810900000000001', []],
    ['р/с 40702810981234567890', [['bank_account', '40702810981234567890', 'medium']]],
    ['БИК 044525225', [['bik', '044525225', 'medium']]],
    // The nearest of "КПП" and "БИК" names a nine-digit number; "банк" alone makes a BIK.
    ['Банк, КПП 044525225', [['kpp', '044525225', 'medium']]],
    ['Банк получателя 044525225', [['bik', '044525225', 'medium']]],
    ['КПП 773601001', [['kpp', '773601001', 'medium']]],
    ['карта 4111 1111 1111 1111', [['card', '4111 1111 1111 1111', 'high']]],
    ['номер 4111-1111-1111-1111', [['card', '4111-1111-1111-1111', 'medium']]],
    ['карта 4111 1111 1111 1112', []],
    ['карта 4111 1111 1111 111', []],
    ['карта 4111 1111 1111 1111 оплачена', [['card', '4111 1111 1111 1111', 'high']]],
    ['тел. 8 (912) 345-67-89', [['phone', '8 (912) 345-67-89', 'high']]],
    ['тел.89123456789, +7 912 345 67 89', [['phone', '89123456789', 'high'], ['phone', '+7 912 345 67 89', 'high']]],
    // A phone never starts or ends inside a longer run of digits.
    ['Номер карты 4089282710795885', []],
    ['номер 189123456789', []],
    ['номер 891234567890', []],
    ['почта Ivan.Petrov@Mail.RU', [['email', 'Ivan.Petrov@Mail.RU', 'medium']]],
    ['дата рождения 01.02.1990', [['birthdate', '01.02.1990', 'high']]],
    ['выдано 1990-02-01', []],
  ];
  for (const [text, expected] of cases) {
    assert.deepEqual(brief(pii.detect(text)), expected, text);
  }
});

test('no phone inside a run of 13 or 16 digits', () => {
  let seed = 17;
  const digit = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return String(Math.floor((seed / 2147483648) * 10));
  };
  for (const length of [13, 16]) {
    for (let i = 0; i < 1000; i++) {
      const run = Array.from({ length }, digit).join('');
      const phones = pii.detect(`номер ${run} выдан`).filter((f) => f.type === 'phone');
      assert.deepEqual(phones, [], run);
    }
  }
});

test('a finding carries positions, normal form and its clipped context', () => {
  const text = 'x'.repeat(60) + ' тел. +7 912 345 67 89, СНИЛС 112-233-445 95';
  const [phone, snils] = pii.detect(text);
  assert.equal(phone.start, text.indexOf('+7'));
  assert.equal(text.slice(phone.start, phone.end), '+7 912 345 67 89');
  assert.equal(phone.normalized, '+79123456789');
  assert.equal(snils.normalized, '11223344595');
  assert.equal(phone.context, text.slice(phone.start - 46, phone.end + 46));
  assert.equal(snils.context, text.slice(snils.start - 46).trim());
  assert.deepEqual(pii.detect(undefined), []);
  assert.deepEqual(pii.detect(''), []);
});

test('overlapping candidates keep the one of higher priority', () => {
  // A 10-digit INN that also fits the passport pattern: the INN detector runs first.
  assert.deepEqual(brief(pii.detect('паспорт, инн 1234567894')), [['inn', '1234567894', 'high']]);
  // An account whose tail reads as a phone number stays one account.
  const account = pii.detect('р/с 40702810981234567890');
  assert.equal(account.length, 1);
  // Findings come back ordered by position.
  const found = pii.detect('email a@b.ru, ИНН 1234567894');
  assert.deepEqual(found.map((f) => f.type), ['email', 'inn']);
});

test('addresses follow their keyword over lines that continue them', () => {
  const cases = [
    ['Адрес: 123456, г. Москва,\nул. Ленина, д. 1', '123456, г. Москва,\nул. Ленина, д. 1', 'high'],
    ['Адрес: 123456, г. Москва', '123456, г. Москва', 'medium'],
    ['Юридический адрес: 123456, г. Москва', '123456, г. Москва', 'high'],
    ['Адрес: г. Москва, ул. Ленина, д. 1 ИНН 1234567894', 'г. Москва, ул. Ленина, д. 1', 'medium'],
    ['Адрес: г. Москва; офис продаж', 'г. Москва', 'medium'],
    // A new field on the next line ends the address.
    ['Адрес: г. Москва, ул. Ленина, д. 1,\nТелефон 123', 'г. Москва, ул. Ленина, д. 1', 'medium'],
    // A table cell ends at a tab.
    ['Адрес: г. Москва,\tул. Ленина, д. 1', 'г. Москва', 'medium'],
    // A line that neither continues the previous one nor starts with a unit ends it.
    ['Адрес: г. Тверь\nпросто текст дальше', 'г. Тверь', 'medium'],
    ['Фактический адрес:\r\n123456, Тверь,\r\nпр-т Мира, 5', '123456, Тверь,\r\nпр-т Мира, 5', 'high'],
    // An address ends with its sentence: at a point that closes no
    // abbreviation or initial and is followed by a capitalised word.
    ['Квартира по адресу: г. Казань, ул. Баумана, д. 5, кв. 2. Квартира принадлежит Ким А. С.',
      'г. Казань, ул. Баумана, д. 5, кв. 2', 'medium'],
    ['Адрес: г. Москва, ул. М. Горького, д. 5. Далее текст', 'г. Москва, ул. М. Горького, д. 5', 'medium'],
    ['Адрес: г. Москва, пр. Мира, д. 5.\nул. Ленина', 'г. Москва, пр. Мира, д. 5.\nул. Ленина', 'high'],
    ['Юридический адрес: 115054, г. Москва, ул. Валовая, д. 26, офис 5.\nГенеральный директор М. А. Лебедев',
      '115054, г. Москва, ул. Валовая, д. 26, офис 5', 'high'],
    // "в адрес" is an address only when a unit or a postal code follows.
    ['Направить в адрес: 123456, г. Тверь', '123456, г. Тверь', 'medium'],
  ];
  for (const [text, value, confidence] of cases) {
    const found = pii.detect(text).filter((f) => f.type === 'address');
    assert.deepEqual(found.map((f) => [f.text, f.confidence]), [[value, confidence]], text);
  }
  for (const text of ['Адрес электронной почты: ivan@mail.ru', 'Адрес:', 'Адрес: да',
    'Претензию направить в адрес Федорова Сергея до 1 марта']) {
    assert.deepEqual(pii.detect(text).filter((f) => f.type === 'address'), [], text);
  }
});

test('an address ends after its last element and leaves the clause after it', () => {
  // [text, the address found or null, the text that must follow the address]
  const cases = [
    ['проживающая по адресу: г. Тверь, пр-т Чайковского, д. 19, кв. 3, именуемая в дальнейшем «Арендатор», с другой стороны',
      'г. Тверь, пр-т Чайковского, д. 19, кв. 3', ', именуемая в дальнейшем «Арендатор», с другой стороны'],
    ['юридический адрес: 603000, г. Нижний Новгород, ул. Большая Покровская, д. 4, в лице директора',
      '603000, г. Нижний Новгород, ул. Большая Покровская, д. 4', ', в лице директора'],
    ['адрес: г. Омск, ул. Ленина, д. 8, стр. 2 действующий на основании Устава',
      'г. Омск, ул. Ленина, д. 8, стр. 2', ' действующий на основании Устава'],
    ['(адрес: г. Пермь, ул. Мира, д. 3, оф. 7) сумму долга 15 000 руб.', 'г. Пермь, ул. Мира, д. 3, оф. 7', ') сумму долга'],
    ['по адресу: г. Тула, ул. Советская, д. 2, 150 000 (сто пятьдесят тысяч) рублей',
      'г. Тула, ул. Советская, д. 2', ', 150 000 (сто'],
    ['по адресу: г. Курск, ул. Радищева, д. 1 обязуется передать', 'г. Курск, ул. Радищева, д. 1', ' обязуется'],
    ['Старый адрес — ул. Баумана, 44 — больше не действует', 'ул. Баумана, 44', ' — больше'],
    ['Адрес: г. Тверь, ул. Ленина, д. 5, кв. 7, Иванова Мария', 'г. Тверь, ул. Ленина, д. 5, кв. 7', ', Иванова Мария'],
    ['Адрес: г. Тверь, ул. Ленина, д. 5, 01.02.2024 получено', 'г. Тверь, ул. Ленина, д. 5', ', 01.02.2024'],
    // Words that only say whose address it is stay with the keyword.
    ['Адрес проживания: 620014, г. Екатеринбург, ул. Малышева, д. 31', '620014, г. Екатеринбург, ул. Малышева, д. 31', ''],
    ['адрес доставки — Ярославль, Советская, 12', 'Ярославль, Советская, 12', ''],
    ['адрес для направления корреспонденции: 141400, Московская обл., г. Химки, а/я 15',
      '141400, Московская обл., г. Химки, а/я 15', ''],
    ['Адрес (место нахождения): г. Уфа, ул. Цюрупы, д. 9', 'г. Уфа, ул. Цюрупы, д. 9', ''],
    ['Адрес регистрации по месту жительства г. Сочи, ул. Горького, д. 1', 'г. Сочи, ул. Горького, д. 1', ''],
    // The forms of an address.
    ['Адрес: г Москва, ул Тверская, д 7, кв 5', 'г Москва, ул Тверская, д 7, кв 5', ''],
    ['Адрес: Ленинградская обл., Всеволожский р-н, д. Кудрово, ул. Центральная, д. 4, пом. IV',
      'Ленинградская обл., Всеволожский р-н, д. Кудрово, ул. Центральная, д. 4, пом. IV', ''],
    ['Адрес: 603000, пл. Минина и Пожарского, д. 1; ул. Набережная, д. 7–9', '603000, пл. Минина и Пожарского, д. 1', '; ул.'],
    ['Адрес: ул. 8 Марта, д. 10, кв. 3, г. Калуга, Россия, 248000', 'ул. 8 Марта, д. 10, кв. 3, г. Калуга, Россия, 248000', ''],
    ['Адрес: 101000, Москва г, Мясницкая ул, дом № 26, помещение 1', '101000, Москва г, Мясницкая ул, дом № 26, помещение 1', ''],
    ['Адрес: Республика Саха (Якутия), г. Якутск, ул. Ленина, д. 1', 'Республика Саха (Якутия), г. Якутск, ул. Ленина, д. 1', ''],
    ['место жительства: Московская область, городской округ Истра, деревня Павловская Слобода, дом 12. Стоимость',
      'Московская область, городской округ Истра, деревня Павловская Слобода, дом 12', '. Стоимость'],
    ['по адресу склада: г. Подольск, ул. Железнодорожная, вл. 2А, стр. 3, с 9:00 до 18:00',
      'г. Подольск, ул. Железнодорожная, вл. 2А, стр. 3', ', с 9:00'],
    ['адрес доставки: спб, ул. Марата 25, кв 14, домофон 14В', 'спб, ул. Марата 25, кв 14', ', домофон'],
    ['Адрес: Россия, 199034, Санкт-Петербург, Университетская наб., д. 7–9', 'Россия, 199034, Санкт-Петербург, Университетская наб., д. 7–9', ''],
    ['Адрес: г. Москва, ул. Ленина, д. 1\nОфис: ул. Мира, д. 5', 'г. Москва, ул. Ленина, д. 1', '\nОфис'],
    ['Адрес: г. Москва, ул. Ленина,\nд. 5, кв. 2, именуемый далее', 'г. Москва, ул. Ленина,\nд. 5, кв. 2', ', именуемый'],
    // Under a table's header cell the address is the cell below it, and the
    // header cell beside it is no address.
    ['Адрес\tТелефон\nг. Самара, ул. Мичурина, д. 7\t8-846-333-44-55', 'г. Самара, ул. Мичурина, д. 7', '\t8-846'],
    ['Контрагент\tКПП\tАдрес\r\nООО «Ромашка»\t770101001\tг. Москва, ул. Садовая, д. 1\r\n', 'г. Москва, ул. Садовая, д. 1', '\r\n'],
    ['Почтовый индекс и адрес\tТелефон\n170100\tг. Тверь', null, ''],
    // Not an address: a header cell, a phrase, a lowercase remark.
    ['Адрес\tТелефон', null, ''],
    ['Адрес\tТелефон\nуточняется\t8-846-333-44-55', null, ''],
    ['Направить претензию по адресу Исполнителя, указанному в договоре.', null, ''],
    ['Адрес: уточняется у заказчика', null, ''],
  ];
  for (const [text, value, after] of cases) {
    const found = pii.detect(text).filter((f) => f.type === 'address');
    assert.deepEqual(found.map((f) => f.text), value === null ? [] : [value], text);
    if (value !== null) assert.ok(text.slice(found[0].end).startsWith(after), text);
  }
});

test('in a table, each row takes the header cell above it as its context', () => {
  const text = 'ФИО\tДата рождения\tДата приёма\tАдрес проживания\r\n' +
    'Громов П. И.\t05.05.1975\t01.02.2020\tг. Калуга, ул. Кирова, д. 1\r\n' +
    'Сомова И. Ю.\t17.08.1988\t03.04.2021\t\r\n' +
    'Лисин А. А.\t01.01.1990\t05.06.2022\tг. Калуга, пл. Победы, д. 4, кв. 8\r\n' +
    'Итого: 3 человека';
  assert.deepEqual(pii.detect(text).filter((f) => f.type === 'birthdate' || f.type === 'address').map((f) => f.text),
    ['05.05.1975', 'г. Калуга, ул. Кирова, д. 1', '17.08.1988', '01.01.1990', 'г. Калуга, пл. Победы, д. 4, кв. 8']);

  // Numbers far below their header still take its words; a header names a
  // nine-digit number before the labels that stand near it.
  const numbers = 'Получатель\tБИК\tКПП\tПаспорт представителя\n' +
    'ООО «Альфа»\t044525225\t770701001\t4510 123456\n' +
    'ООО «Бета», дочернее общество группы компаний\t044525974\t773001001\t4511 654321';
  assert.deepEqual(pii.detect(numbers).map((f) => [f.type, f.text]), [
    ['bik', '044525225'], ['kpp', '770701001'], ['passport', '4510 123456'],
    ['bik', '044525974'], ['kpp', '773001001'], ['passport', '4511 654321']]);
});

test('replacing every finding of a parties block keeps the words around them', () => {
  loadDictionaries(readBundle());
  const withNer = loadDetector({
    BlankoFioNer: { isReady: () => true, detect: (text) => detectPersons(text, { mode: 'safe', maxMatches: 200 }) },
  });
  const text = 'ООО «Вектор», ИНН 7707083893, КПП 770701001, адрес: 125009, г. Москва, Тверской б-р, д. 13, стр. 1, ' +
    'в лице генерального директора Смирнова Алексея Викторовича, действующего на основании Устава, именуемое ' +
    'в дальнейшем «Продавец», с одной стороны, и Кузнецова Ольга Игоревна, 14.02.1987 г.р., паспорт серия 4509 ' +
    '№ 654321, выдан ОУФМС России по г. Москве 22.05.2012, зарегистрированная по адресу: г. Москва, ' +
    'ул. Профсоюзная, д. 56, корп. 2, кв. 118, именуемая в дальнейшем «Покупатель», с другой стороны, ' +
    'заключили настоящий договор о нижеследующем.';
  let replaced = text;
  for (const f of withNer.detect(text).reverse()) {
    replaced = replaced.slice(0, f.start) + '{{ ' + withNer.placeholderFor(f) + ' }}' + replaced.slice(f.end);
  }
  assert.equal(replaced, 'ООО «Вектор», ИНН {{ inn }}, КПП {{ kpp }}, адрес: {{ address }}, ' +
    'в лице генерального директора {{ director }}, действующего на основании Устава, именуемое ' +
    'в дальнейшем «Продавец», с одной стороны, и {{ fio }}, {{ birthdate }} г.р., паспорт серия {{ passport }}, ' +
    'выдан ОУФМС России по г. Москве 22.05.2012, зарегистрированная по адресу: {{ address }}, ' +
    'именуемая в дальнейшем «Покупатель», с другой стороны, заключили настоящий договор о нижеследующем.');
});

test('a date is a birth date only when a birth word is its own nearest context', () => {
  const cases = [
    ['Иванов И. И., 14.02.1987 г.р., принят 01.09.2020', ['14.02.1987']],
    ['Петров П. П. (д.р. 01.02.1990)', ['01.02.1990']],
    ['01.02.1990 — дата рождения, 03.04.2015 — дата выдачи', ['01.02.1990']],
    ['03.07.1979 года рождения, паспорт выдан 15.08.2004', ['03.07.1979']],
    ['Дата рождения: 05.06.1985. Паспорт выдан 01.02.2016', ['05.06.1985']],
    ['родилась 17.09.1992 в г. Саратове, работает с 01.03.2015 по 31.12.2023', ['17.09.1992']],
    // In a table, the header cell above the date is its context.
    ['ФИО\tДата приёма\tДата рождения\r\nИванов И. И.\t01.09.2020\t12.03.1985', ['12.03.1985']],
    ['Дата рождения\tДата приёма\n12.03.1985\t01.09.2020', ['12.03.1985']],
    // A nearer word makes the date another one, though a birth word is near.
    ['дата рождения указана в анкете от 12.03.2015', []],
    ['место рождения г. Омск, принят 01.09.2015', []],
  ];
  for (const [text, dates] of cases) {
    assert.deepEqual(pii.detect(text).filter((f) => f.type === 'birthdate').map((f) => f.text), dates, text);
  }
});

test('written forms of passports, accounts, KPPs and phones', () => {
  const cases = [
    ['паспорт серия 4510 № 123456', [['passport', '4510 № 123456']]],
    ['паспорт: серии 45 10, номер 987654', [['passport', '45 10, номер 987654']]],
    ['КПП банка 770701001, БИК 044525225', [['kpp', '770701001'], ['bik', '044525225']]],
    ['ИНН/КПП 7707083893/770701001', [['inn', '7707083893'], ['kpp', '770701001']]],
    ['р/с 40702810938000012345 в ПАО Сбербанк, к/с 30101810400000000225',
      [['bank_account', '40702810938000012345'], ['bank_account', '30101810400000000225']]],
    ['кор. сч. 30101810145250000974', [['bank_account', '30101810145250000974']]],
    ['Плательщик Сч. № 40817810099910004312', [['bank_account', '40817810099910004312']]],
    ['тел. 8 (3452) 12-34-56', [['phone', '8 (3452) 12-34-56']]],
    ['тел. (812) 315-22-40, +7 (38822) 2-33-44', [['phone', '(812) 315-22-40'], ['phone', '+7 (38822) 2-33-44']]],
    ['тел. 8-800-100-20-30 или 8 3452 123456', [['phone', '8-800-100-20-30'], ['phone', '8 3452 123456']]],
    // Without prefix or brackets, ten digits are a phone only right after its label.
    ['Тел.: 3452 12-34-56', [['phone', '3452 12-34-56']]],
    ['код 3452 12-34-56', []],
    // An equipment number is no phone, nor are nine or twelve digits.
    ['заводской № 40021788512, серийный номер 8 916 123 45 67, инв. № 89161234567', []],
    ['тел. 8 (912) 345-67, (812) 315-22-401', []],
  ];
  for (const [text, expected] of cases) {
    assert.deepEqual(pii.detect(text).map((f) => [f.type, f.text]), expected, text);
  }
});

test('hostile shapes are read in linear time', () => {
  const shapes = ['адрес: г. ', 'Адрес: г. «', 'Адрес: г. Москва,\n', 'рождения 01.02.1990 ', '8-', 'a.', '(812) ',
    'адрес проживания ', 'Адрес: д. 5, ', 'Адрес\t', 'Адрес\tг. Тверь\n', 'Адрес\tДата\n01.02.1990\tг. Тверь\n'];
  for (const unit of shapes) {
    const text = unit.repeat(Math.ceil(60000 / unit.length));
    const started = Date.now();
    pii.detect(text);
    assert.ok(Date.now() - started < 10000, unit);
  }
});

test('a text with more findings than a call takes arguments is still read', () => {
  const found = pii.detect('Директор Иванов Иван. '.repeat(140000));
  assert.equal(found.length, 140000);
});

test('names by the fallback rules need three words or a context word', () => {
  const cases = [
    ['Директор Иванов Иван', [['fio', 'Иванов Иван', 'low']]],
    ['Иванов Иван', []],
    ['вчера подписал Иванов Иван Иванович', [['fio', 'Иванов Иван Иванович', 'medium']]],
    ['Генеральный Директор Петров Пётр Петрович', [['fio', 'Петров Пётр Петрович', 'medium']]],
    ['Санкт Петербург Москва', []],
    ['Гражданин Римский-Корсаков Николай', [['fio', 'Римский-Корсаков Николай', 'low']]],
  ];
  for (const [text, expected] of cases) {
    assert.deepEqual(brief(pii.detect(text)), expected, text);
  }
});

test('names come from a ready recogniser, first over the text with company forms masked', () => {
  const calls = [];
  const recogniser = {
    isReady: () => true,
    detect(text) {
      calls.push(text);
      // Like the real recogniser, it does not take a name right after "ИП".
      if (/ИП\s+Петров/.test(text)) return [];
      const start = text.indexOf('Петров');
      return start < 0 ? [] : [{ start, end: start + 'Петров Пётр Петрович'.length }];
    },
  };
  const withNer = loadDetector({ BlankoFioNer: recogniser });
  const text = 'ИП Петров Пётр Петрович, ООО «Ромашка»';
  assert.deepEqual(brief(withNer.detect(text)), [['fio', 'Петров Пётр Петрович', 'medium']]);
  assert.equal(calls.length, 2);
  assert.equal(calls[0], '   Петров Пётр Петрович,              ');
  assert.equal(calls[1], text);

  // The same span from both passes is one finding; a failing or absent
  // recogniser leaves the name rules in charge.
  const twice = loadDetector({ BlankoFioNer: { isReady: () => true, detect: () => [{ start: 0, end: 6, confidence: 'high' }] } });
  assert.deepEqual(brief(twice.detect('Иванов пришёл')), [['fio', 'Иванов', 'high']]);
  const notReady = loadDetector({ BlankoFioNer: { isReady: () => false, detect: () => { throw new Error('no'); } } });
  assert.deepEqual(brief(notReady.detect('Директор Иванов Иван')), [['fio', 'Иванов Иван', 'low']]);
  const failing = loadDetector({ BlankoFioNer: { isReady: () => true, detect: () => { throw new Error('boom'); } } });
  assert.deepEqual(failing.detect('Директор Иванов Иван'), []);
});

test('with the shipped dictionaries: whole names after quotations, dates, addresses and other words', () => {
  loadDictionaries(readBundle());
  const withNer = loadDetector({
    BlankoFioNer: { isReady: () => true, detect: (text) => detectPersons(text, { mode: 'safe', maxMatches: 200 }) },
  });
  const cases = [
    ['После „Ромашка“ договор подписал Петров Олег Игоревич.', [['fio', 'Петров Олег Игоревич', 'high']]],
    ['Начальнику цеха АО «Уральский машиностроительный завод» Соколовой Е. П.', [['fio', 'Соколовой Е. П.', 'high']]],
    ['Договор подписан 3 июня 2024 г. Петров Олег Игоревич обязуется оплатить услуги.',
      [['fio', 'Петров Олег Игоревич', 'high']]],
    ['г. Тверь, 12 февраля 2025 г.\nБелова Ольга Сергеевна, именуемая «Заказчик»', [['fio', 'Белова Ольга Сергеевна', 'high']]],
    ['Справка дана Ахмедову Руслану Тимуровичу', [['fio', 'Ахмедову Руслану Тимуровичу', 'high']]],
    ['Дана Ахмедову Руслану Тимуровичу в том, что он работает', [['fio', 'Ахмедову Руслану Тимуровичу', 'high']]],
    ['Претензию направить в адрес Федорова Сергея до 1 марта', [['fio', 'Федорова Сергея', 'high']]],
    ['Квартира по адресу: г. Казань, ул. Баумана, д. 5, кв. 2. Квартира принадлежит Ким А. С. на праве собственности.',
      [['address', 'г. Казань, ул. Баумана, д. 5, кв. 2', 'medium'], ['fio', 'Ким А. С.', 'high']]],
    ['Передать Писарю Денису Олеговичу', [['fio', 'Писарю Денису Олеговичу', 'high']]],
    ['Проживающий по адресу: г. Москва, ул. Остоженка, д. 7, кв. 12, уполномочиваю Кузьмину Веру Павловну',
      [['address', 'г. Москва, ул. Остоженка, д. 7, кв. 12', 'medium'], ['fio', 'Кузьмину Веру Павловну', 'high']]],
    ['Адрес: г. Тула, ул. имени Льва Толстого, д. 5', [['address', 'г. Тула, ул. имени Льва Толстого, д. 5', 'medium']]],
    ['Принять Арутюнян Карину Ашотовну и Каримова Рустама Илхомовича; Мирзаева Гульнара Шухратовна',
      [['fio', 'Арутюнян Карину Ашотовну', 'high'], ['fio', 'Каримова Рустама Илхомовича', 'high'],
        ['fio', 'Мирзаева Гульнара Шухратовна', 'high']]],
    ['Губернатор Александр Дмитриевич Беглов и канцлер Олаф Шольц', [['fio', 'Александр Дмитриевич Беглов', 'high'],
      ['fio', 'Олаф Шольц', 'high']]],
    ['Директор Гусь. ФИО: Мир.', []],
  ];
  for (const [text, expected] of cases) assert.deepEqual(brief(withNer.detect(text)), expected, text);
});

test('masks, suggested keys and labels', () => {
  const masks = [
    [{ type: 'passport', text: '4510 123456' }, '45••••••56'],
    [{ type: 'inn', text: '1234567894' }, '12••••••94'],
    [{ type: 'card', text: '4111 1111 1111 1111' }, '41••••••••••11'],
    [{ type: 'kpp', text: '12345' }, '12345'],
    [{ type: 'birthdate', text: '1990-02-01' }, '19••••01'],
    [{ type: 'phone', text: '+7 (9) 12-3' }, '+7 (9) 12-3'],
    [{ type: 'bik', text: 'abcdefghijklm' }, 'abcdefgh…lm'],
    [{ type: 'fio', text: 'Иванов  Иван Иванович' }, 'И. И. И.'],
    [{ type: 'email', text: 'ivan@mail.ru' }, 'i***@mail.ru'],
    [{ type: 'email', text: '@mail.ru' }, '@***'],
    [{ type: 'address', text: 'г. Москва, ул. Ленина, д. 1' }, 'г. Москва, ул. Ленина, д. 1'],
    [{ type: 'address', text: 'г. Москва, ул. Ленина, д. 1, кв. 5' }, 'г. Москва, ул. Ленина, д. …'],
  ];
  for (const [entity, expected] of masks) assert.equal(pii.mask(entity), expected, entity.text);

  const keys = [
    [{ type: 'fio', context: 'Генеральный директор Иванов' }, 'director'],
    [{ type: 'fio', context: 'Руководителя Иванова' }, 'director'],
    [{ type: 'fio', context: 'подписант Иванов' }, 'signer'],
    [{ type: 'fio', context: 'Заказчик Иванов' }, 'customer'],
    [{ type: 'fio', context: 'в лице представителя Иванова' }, 'representative'],
    [{ type: 'fio', context: 'Иванов' }, 'fio'],
    [{ type: 'bank_account' }, 'account'],
    [{ type: 'ogrn' }, 'ogrn'],
    [{ type: 'unknown' }, 'fio'],
  ];
  for (const [entity, expected] of keys) assert.equal(pii.placeholderFor(entity), expected, JSON.stringify(entity));

  assert.equal(pii.labelFor('bank_account'), 'Банковский счёт');
  assert.equal(pii.labelFor('other'), 'other');
  assert.deepEqual(['high', 'medium', 'low', undefined].map(pii.confidenceLabel), ['точное', 'среднее', 'вероятное', 'среднее']);
  assert.deepEqual(pii.fioOptions.map((o) => o.key), ['fio', 'director', 'signer', 'customer', 'representative']);
  assert.equal(Object.keys(pii.typeKeys).length, 12);
});
