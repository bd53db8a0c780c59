// Personal-data detector of the task pane.
//
// Publishes one page-wide object, BlankoPII, whose detect(text) finds
// personal data in a piece of document text: tax, insurance and registration
// numbers and cards with their check digits, passports, bank accounts, BIKs
// and KPPs (these four by their context words only), phones, e-mail
// addresses, birth dates, postal addresses and people's names.
// Everything runs locally; nothing is sent anywhere. Positions are UTF-16
// code units of the searched text, end exclusive.
//
// Names come from the person-name recogniser (BlankoFioNer) once its
// dictionaries are loaded, and from simple capitalised-word rules until then.
// detect never throws on text and keeps no state between calls.
(function (root) {
  'use strict';

  const TYPES = [
    { type: 'inn', label: 'ИНН', key: 'inn', priority: 100 },
    { type: 'snils', label: 'СНИЛС', key: 'snils', priority: 100 },
    { type: 'ogrn', label: 'ОГРН / ОГРНИП', key: 'ogrn', priority: 100 },
    { type: 'passport', label: 'Паспорт', key: 'passport', priority: 100 },
    { type: 'bank_account', label: 'Банковский счёт', key: 'account', priority: 100 },
    { type: 'bik', label: 'БИК', key: 'bik', priority: 90 },
    { type: 'kpp', label: 'КПП', key: 'kpp', priority: 90 },
    { type: 'card', label: 'Карта', key: 'card', priority: 100 },
    { type: 'phone', label: 'Телефон', key: 'phone', priority: 70 },
    { type: 'email', label: 'Email', key: 'email', priority: 50 },
    { type: 'birthdate', label: 'Дата рождения', key: 'birthdate', priority: 60 },
    { type: 'address', label: 'Адрес', key: 'address', priority: 65 },
    { type: 'fio', label: 'ФИО', key: null, priority: 40 },
  ];
  const TYPE_INFO = new Map(TYPES.map((t) => [t.type, t]));
  const CONFIDENCE_RANK = { high: 3, medium: 2, low: 1 };

  const fioOptions = [
    { key: 'fio', label: 'ФИО' },
    { key: 'director', label: 'Руководитель' },
    { key: 'signer', label: 'Подписант' },
    { key: 'customer', label: 'Заказчик' },
    { key: 'representative', label: 'Представитель' },
  ];
  const typeKeys = {};
  for (const t of TYPES) if (t.key) typeKeys[t.type] = t.key;

  const STOP_WORDS = new Set(('российская федерация область район город улица проспект переулок ' +
    'набережная площадь бульвар шоссе проезд тупик микрорайон поселок посёлок деревня село станица ' +
    'республика край дом корпус квартира офис помещение этаж общество ограниченной ответственностью ' +
    'акционерное публичное закрытое индивидуальный предприниматель фонд учреждение компания группа ' +
    'банк россии москва петербург санкт добрый день здравствуйте уважаемый уважаемая хочу хотим ' +
    'предложить предлагаю предлагаем вам вас вашей вашу программу программа направляю направляем ' +
    'сообщаю сообщаем прошу рассмотреть коммерческое предложение настоящим спасибо уважением если также')
    .split(' '));
  const LABEL_WORDS = new Set(('директор руководитель подписант заказчик представитель гражданин ' +
    'гражданка работник сотрудник получатель фио паспорт выдан родился родилась проживает генеральный ' +
    'главный бухгалтер исполнитель владелец учредитель клиент покупатель поставщик продавец арендатор ' +
    'арендодатель').split(' '));
  const NAME_CONTEXT = ['фио', 'гражданин', 'гражданка', 'паспорт', 'выдан', 'директор', 'руководитель',
    'подписант', 'заказчик', 'представитель', 'работник', 'сотрудник', 'получатель', 'проживает',
    'родился', 'родилась', 'физлицо', 'добрый день', 'здравствуйте'];

  function digitsOf(text) {
    return String(text).replace(/\D/g, '');
  }

  function weighted(digits, weights) {
    let sum = 0;
    for (let i = 0; i < weights.length; i++) sum += Number(digits[i]) * weights[i];
    return sum;
  }

  function innValid(value) {
    const d = digitsOf(value);
    if (d.length === 10) {
      return (weighted(d, [2, 4, 10, 3, 5, 9, 4, 6, 8]) % 11) % 10 === Number(d[9]);
    }
    if (d.length === 12) {
      const c11 = (weighted(d, [7, 2, 4, 10, 3, 5, 9, 4, 6, 8]) % 11) % 10;
      const c12 = (weighted(d, [3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8]) % 11) % 10;
      return c11 === Number(d[10]) && c12 === Number(d[11]);
    }
    return false;
  }

  function snilsValid(value) {
    const d = digitsOf(value);
    if (d.length !== 11) return false;
    const s = weighted(d, [9, 8, 7, 6, 5, 4, 3, 2, 1]);
    let check;
    if (s < 100) check = s;
    else if (s === 100 || s === 101) check = 0;
    else {
      check = s % 101;
      if (check === 100) check = 0;
    }
    return check === Number(d.slice(9));
  }

  function ogrnValid(value) {
    const d = digitsOf(value);
    // Both prefixes stay below 2^53, so ordinary numbers hold them exactly.
    if (d.length === 13) return (Number(d.slice(0, 12)) % 11) % 10 === Number(d[12]);
    if (d.length === 15) return (Number(d.slice(0, 14)) % 13) % 10 === Number(d[14]);
    return false;
  }

  function luhnValid(value) {
    const d = digitsOf(value);
    if (d.length < 16 || d.length > 19) return false;
    let sum = 0;
    for (let i = 0; i < d.length; i++) {
      let n = Number(d[d.length - 1 - i]);
      if (i % 2 === 1) {
        n *= 2;
        if (n > 9) n -= 9;
      }
      sum += n;
    }
    return sum % 10 === 0;
  }

  // True when the text around [start, end), widened by radius on both sides,
  // holds any of the words.
  function nearWords(text, start, end, words, radius) {
    const around = text.slice(Math.max(0, start - radius), Math.min(text.length, end + radius)).toLowerCase();
    return words.some((w) => around.includes(w));
  }

  function collapse(text) {
    return String(text).replace(/\s+/g, ' ').trim();
  }

  function finding(text, type, start, end, normalized, confidence) {
    return {
      type,
      start,
      end,
      text: text.slice(start, end),
      normalized,
      confidence,
      context: collapse(text.slice(Math.max(0, start - 46), Math.min(text.length, end + 46))),
    };
  }

  // Whether the context words of a number stand near it or in the header
  // cell of its table column.
  function near(text, start, end, words, table) {
    if (nearWords(text, start, end, words, 55)) return true;
    const header = headerCell(table, start);
    return header !== null && words.some((w) => header.toLowerCase().includes(w));
  }

  // A nine-digit number is a KPP or a BIK by its own label: the header cell
  // of its table column, else the nearest of "КПП" and "БИК" before it, else
  // the nearest after it; "банк" alone makes it a BIK ("КПП банка
  // 770701001" is a KPP).
  function nineDigitKind(text, start, end, table) {
    const header = (headerCell(table, start) || '').toLowerCase();
    if (header.includes('кпп') !== header.includes('бик')) return header.includes('кпп') ? 'kpp' : 'bik';
    const before = text.slice(Math.max(0, start - 55), start).toLowerCase();
    const kppBefore = before.lastIndexOf('кпп');
    const bikBefore = before.lastIndexOf('бик');
    if (kppBefore >= 0 || bikBefore >= 0) return kppBefore > bikBefore ? 'kpp' : 'bik';
    const after = text.slice(end, Math.min(text.length, end + 55)).toLowerCase();
    const kppAfter = after.indexOf('кпп');
    const bikAfter = after.indexOf('бик');
    if (kppAfter >= 0 || bikAfter >= 0) {
      if (kppAfter < 0) return 'bik';
      if (bikAfter < 0) return 'kpp';
      return kppAfter < bikAfter ? 'kpp' : 'bik';
    }
    return before.includes('банк') || after.includes('банк') ? 'bik' : null;
  }

  // A number written after "№" names a document, an order or a piece of
  // equipment ("заводской № 40021788512", "серийный номер …"), not a phone,
  // unless the "№" belongs to a phone word.
  const NUMBER_SIGN_BEFORE = /(?:№|(?:заводск|серийн|инвентарн|инв|зав|сер)[а-яё]*\.?\s*(?:номер|ном\.|n))\s*$/i;
  // Ten digits with neither prefix nor brackets are a phone right after its label.
  const PHONE_LABEL_BEFORE = /(?:тел|телефон|факс|моб|сот)[а-яё]*\.?\s*[:.]?\s*$/i;
  const PHONE_WORD_BEFORE = /(?:тел|телефон)[а-яё.]*\s*№\s*$/i;

  function phoneCheck(value, text, start) {
    const before = text.slice(Math.max(0, start - 24), start);
    if (NUMBER_SIGN_BEFORE.test(before) && !PHONE_WORD_BEFORE.test(before)) return false;
    // Ten digits after the trunk prefix (+7 or 8), or ten digits in all when
    // the area code stands in brackets or the phone's label just before it.
    const digits = digitsOf(value);
    if (/^(?:\+7|8)/.test(value) && digits.length === 11) return true;
    if (digits.length !== 10) return false;
    return value[0] === '(' || PHONE_LABEL_BEFORE.test(before);
  }

  // A birth date is a date whose own nearest context is a birth word: "г.р."
  // or "года рождения" right after it, or, looking back from it, a word of
  // birth ("рождения", "родился") before any word that makes it another date
  // ("выдан", "от", "с", "принят", "по") or an earlier date.
  const BIRTH_AFTER = /^\s*[—–-]?\s*(?:г\.?\s*р\.?(?![а-яё])|гр\.|(?:года?|г\.)\s*рожд|\(?\s*дата\s+рожд|рожд|родил)/i;
  const BACK_TOKEN = /\d{2}[./-]\d{2}[./-]\d{4}|\d{4}-\d{2}-\d{2}|[а-яёa-z]+/gi;
  const OTHER_DATE_WORDS = new Set(['от', 'с', 'со', 'по', 'до', 'на', 'за', 'к']);
  const OTHER_DATE_STEMS = ['выда', 'выдач', 'приня', 'прием', 'приём', 'уволен', 'увольн', 'заключ', 'зарегистр',
    'регистрац', 'подписан', 'составлен', 'действ', 'оконч', 'начал', 'истека', 'издан', 'вступ',
    'утвержд', 'заполн', 'получ', 'оформл', 'смерт', 'умер'];

  // Rows and cells of the tables in a text: lines whose cells are split by
  // tabs. A run of lines with the same number of cells is one table, and its
  // first line is its header row. Built once per detection, in linear time.
  function tableIndex(text) {
    const starts = [0];
    const ends = [];
    const tabs = [];
    let count = 0;
    for (let i = 0; i < text.length; i++) {
      const c = text[i];
      if (c === '\t') count++;
      else if (c === '\n' || c === '\r') {
        ends.push(i);
        tabs.push(count);
        count = 0;
        if (c === '\r' && text[i + 1] === '\n') i++;
        starts.push(i + 1);
      }
    }
    ends.push(text.length);
    tabs.push(count);
    const header = new Int32Array(starts.length);
    for (let line = 0; line < starts.length; line++) {
      header[line] = line > 0 && tabs[line] > 0 && tabs[line - 1] === tabs[line] ? header[line - 1] : line;
    }
    const lineOf = (pos) => {
      let lo = 0;
      let hi = starts.length - 1;
      while (lo < hi) {
        const mid = (lo + hi + 1) >> 1;
        if (starts[mid] <= pos) lo = mid;
        else hi = mid - 1;
      }
      return lo;
    };
    const split = new Map();
    const cells = (line) => {
      if (!split.has(line)) split.set(line, text.slice(starts[line], ends[line]).split('\t'));
      return split.get(line);
    };
    const columnAt = (line, pos) => {
      let column = 0;
      for (let i = starts[line]; i < pos; i++) if (text[i] === '\t') column++;
      return column;
    };
    return { starts, ends, tabs, header, lineOf, cells, columnAt };
  }

  // The header cell above a position in a table's row below its header,
  // or null outside such a row.
  function headerCell(table, pos) {
    if (!table) return null;
    const line = table.lineOf(pos);
    if (table.tabs[line] === 0 || pos - table.starts[line] > 2000) return null;
    const top = table.header[line];
    if (top === line) return null;
    return table.cells(top)[table.columnAt(line, pos)];
  }

  const LABEL_AFTER = /^\s*[—–-]\s*[а-яё]/i;
  const BIRTH_BEFORE = /(?:^|[^а-яё])(?:д\.\s?р\.?|др\.?)\s*[:—-]?\s*$/i;

  function birthContext(text, start, end, table) {
    const after = text.slice(end, Math.min(text.length, end + 24));
    if (BIRTH_AFTER.test(after)) return true;
    // A label after a dash names the date ("03.04.2015 — дата выдачи").
    if (LABEL_AFTER.test(after)) return false;
    if (BIRTH_BEFORE.test(text.slice(Math.max(0, start - 12), start))) return true;
    const header = headerCell(table, start);
    if (header !== null) return /рожд/i.test(header);
    const before = text.slice(Math.max(0, start - 55), start);
    const tokens = before.match(BACK_TOKEN) || [];
    for (let i = tokens.length - 1; i >= 0; i--) {
      const word = tokens[i].toLowerCase();
      if (/\d/.test(word)) return false;
      if (word.startsWith('рожд') || word.startsWith('родил') || word.startsWith('родивш')) return true;
      if (OTHER_DATE_WORDS.has(word) || OTHER_DATE_STEMS.some((stem) => word.startsWith(stem))) return false;
    }
    return false;
  }

  // The number detectors, in the order they run.
  const NUMBER_DETECTORS = [
    {
      type: 'inn', re: /\b\d{10}\b|\b\d{12}\b/g, check: innValid,
      confidence: (t, s, e, table) => (near(t, s, e, ['инн'], table) ? 'high' : 'medium'),
      normal: (m) => m,
    },
    {
      type: 'snils', re: /\b\d{3}[- ]?\d{3}[- ]?\d{3}[ ]?\d{2}\b/g, check: snilsValid,
      confidence: (t, s, e, table) => (near(t, s, e, ['снилс', 'страховое свидетельство'], table) ? 'high' : 'medium'),
      normal: digitsOf,
    },
    {
      type: 'ogrn', re: /\b\d{13}\b|\b\d{15}\b/g, check: ogrnValid,
      confidence: (t, s, e, table) => (near(t, s, e, ['огрн', 'огрнип'], table) ? 'high' : 'medium'),
      normal: (m) => m,
    },
    {
      // Series and number together ("4510 123456"), or written apart:
      // "серия 45 10 № 123456", "серии 4510, номер 123456".
      type: 'passport', re: /\b\d{2} ?\d{2}(?:,? {0,3}(?:№|номер:?) {0,3}| ?)\d{6}\b/g,
      check: (m, t, s, e, table) => near(t, s, e, ['паспорт', 'серия', 'серии', 'выдан', 'код подразделения'], table),
      confidence: () => 'high', normal: digitsOf,
    },
    {
      type: 'bank_account', re: /\b\d{20}\b/g,
      check: (m, t, s, e, table) => near(t, s, e, ['р/с', 'расч', 'расчет', 'расчёт', 'счет', 'счёт', 'банковск',
        'к/с', 'кор. сч', 'кор.сч', 'корр', 'кор/с', 'сч.', 'сч №', 'л/с', 'лицев'], table),
      confidence: () => 'medium', normal: (m) => m,
    },
    {
      type: 'bik', re: /\b\d{9}\b/g, check: (m, t, s, e, table) => nineDigitKind(t, s, e, table) === 'bik',
      confidence: () => 'medium', normal: (m) => m,
    },
    {
      type: 'kpp', re: /\b\d{9}\b/g, check: (m, t, s, e, table) => nineDigitKind(t, s, e, table) === 'kpp',
      confidence: () => 'medium', normal: (m) => m,
    },
    {
      // The pattern may take a separator after the last digit when a word
      // follows; that separator is left out of the finding so the word keeps
      // its space when the card number is replaced.
      type: 'card', re: /\b(?:\d[ -]?){15,19}\b/g, check: luhnValid, trimTail: true,
      confidence: (t, s, e, table) => (near(t, s, e, ['карта', 'карты', 'card'], table) ? 'high' : 'medium'),
      normal: digitsOf,
    },
    {
      // A trunk prefix (+7 or 8), an area code of three to five digits (in
      // brackets or not; without the prefix it starts with 3, 4, 8 or 9, as
      // the country's codes do), and the rest of the ten digits in groups. A
      // phone neither starts nor ends inside a longer run of digits (a card
      // or account number holds many 8s). Every repetition is bounded and
      // separators never match digits, so a match is tried in bounded time.
      type: 'phone',
      re: /(?<![\d+])(?:(?:\+7|8)[\s\-]{0,3}(?:\(\s?\d{3,5}\s?\)|\d{3,5})|\(\s?[3489]\d{2,4}\s?\)|[3489]\d{2,4})[\s\-]{0,3}\d{1,3}(?:[\s\-]{0,3}\d{2,3}){1,2}(?!\d)/g,
      check: phoneCheck, confidence: () => 'high', normal: (m) => '+7' + digitsOf(m).slice(-10),
    },
    {
      // The local part starts where a run of its characters starts, so that
      // a long run without "@" is read once, not once per character.
      type: 'email', re: /(?<![A-Z0-9._%+-])[A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,}/gi,
      check: () => true, confidence: () => 'medium', normal: (m) => m.toLowerCase(),
    },
    {
      type: 'birthdate', re: /\b(?:\d{2}[./-]\d{2}[./-]\d{4}|\d{4}-\d{2}-\d{2})\b/g,
      check: (m, t, s, e, table) => birthContext(t, s, e, table),
      confidence: () => 'high', normal: (m) => m,
    },
  ];

  function detectNumbers(text, det, out, table) {
    const re = new RegExp(det.re.source, det.re.flags);
    let m;
    while ((m = re.exec(text)) !== null) {
      let value = m[0];
      if (det.trimTail) value = value.replace(/[ -]+$/, '');
      const start = m.index;
      const end = start + value.length;
      if (!det.check(value, text, start, end, table)) continue;
      out.push(finding(text, det.type, start, end, det.normal(value), det.confidence(text, start, end, table)));
    }
  }

  // ---- addresses ----

  const ADDRESS_KEYWORD = /(?<![А-Яа-яЁёA-Za-z])(?:юридический\s+адрес|юр\.?\s*адрес|фактический\s+адрес|почтовый\s+адрес|адрес\s+места\s+(?:нахождения|жительства)|место\s+нахождения|местонахождени[ея]|место\s+(?:жительства|регистрации|пребывания)|адрес\s+регистрации|зарегистрирован[а-яё]*\s+по\s+адресу|проживает\s+по\s+адресу|адрес(?:у)?)(?![А-Яа-яЁёA-Za-z])/gi;
  const ADDRESS_UNIT = /(?:^|[\s,.])(?:г\.|город|ул\.|улица|пр-?т|проспект|пер\.|переулок|шоссе|наб\.|набережная|бул\.|бульвар|пл\.|площадь|проезд|туп\.|тупик|мкр\.|микрорайон|пос\.|посёлок|поселок|д\.|дом|корп\.|корпус|стр\.|строение|кв\.|квартира|оф\.|офис|пом\.|помещение|владение|лит\.|литера|этаж|каб\.|кабинет|регион|область|обл\.|край|республика|респ\.|район|р-н|индекс)(?=$|[\s,.])/i;
  const ADDRESS_KEYWORD_START = new RegExp('^' + ADDRESS_KEYWORD.source, 'i');
  const POSTAL_CODE = /\b\d{6}\b/;
  const NEXT_FIELD = /^(?:ИНН|КПП|ОГРН|ОГРНИП|БИК|р\/с|расч[её]тн|тел\.?|телефон|факс|e-?mail|почта|банк|дата|подпись|исполнитель|заказчик|директор|стороны|юр\.?\s*адрес|фактический\s+адрес|почтовый\s+адрес|адрес)(?=$|[\s,;:.])/i;
  const CONTINUATION = /^(?:пр-?т|проспект|ул\.|улица|пер\.|переулок|шоссе|наб\.|набережная|бул\.|бульвар|пл\.|площадь|проезд|туп\.|тупик|мкр\.|микрорайон|пос\.|посёлок|поселок|д\.|дом|корп\.|корпус|стр\.|строение|кв\.|квартира|оф\.|офис|пом\.|помещение|владение|лит\.|литера|этаж|каб\.|кабинет|г\.|город)/i;
  const OPEN_END = /(?:[.,]|г\.|обл\.|ул\.|д\.|дер\.|кв\.|оф\.|корп\.|стр\.|пр-т|проспект|пер\.|наб\.|шоссе|пл\.|проезд|мкр\.|пос\.|респ\.|край|район|р-н)\s*$/i;
  const FIELD_CUT = /\s+(?:ИНН|КПП|ОГРН|ОГРНИП|БИК|р\/с|расч[её]тн|тел\.?|телефон|факс|e-?mail|почта|банк|дата|подпись)(?=$|[\s,;:.])/i;
  const CITY_LIKE = /^[А-ЯЁ][а-яё-]+(?:\s+[А-ЯЁ][а-яё-]+)*$/;
  const LINE_END = /[\r\n\v\f\t\u2028\u2029\u0085]/;
  const NOT_AN_ADDRESS = /^(?:электронн|email|e-mail|почтов|сайта|веб)/i;

  // Abbreviations whose point does not end a sentence inside an address.
  const ADDRESS_ABBREVIATIONS = new Set(['г', 'ул', 'пер', 'наб', 'бул', 'пл', 'туп', 'мкр', 'пос',
    'д', 'корп', 'стр', 'кв', 'оф', 'пом', 'лит', 'каб', 'обл', 'респ', 'дер', 'пр', 'им', 'пгт', 'ст']);
  const POINT_BEFORE_CAPITAL = /([А-Яа-яЁёA-Za-z0-9-]*)\.(?=\s+[А-ЯЁA-Z])/g;

  // Whether a point after `word` ends a sentence: it closes no abbreviation
  // (nor an initial, "ул. М. Горького").
  function pointEndsSentence(word) {
    if (word.length === 1 && !/\d/.test(word)) return false;
    return !ADDRESS_ABBREVIATIONS.has(word.toLowerCase());
  }

  // Where the sentence of an address ends inside a line: at such a point
  // followed by a capitalised word; -1 when it does not end there.
  function sentenceEnd(line) {
    const re = new RegExp(POINT_BEFORE_CAPITAL.source, 'g');
    let m;
    while ((m = re.exec(line)) !== null) {
      if (pointEndsSentence(m[1])) return m.index + m[1].length;
    }
    return -1;
  }

  function endsWithSentence(value) {
    const m = /([А-Яа-яЁёA-Za-z0-9-]*)\.$/.exec(value);
    return m !== null && pointEndsSentence(m[1]);
  }

  // The address before a person's name that follows it in the same sentence
  // ("…, кв. 12, уполномочиваю Кузьмину Веру Павловну"): up to the last comma
  // when what lies after that comma names no unit and holds no number.
  function beforePerson(value) {
    let v = value.replace(/[\s,;:–—-]+$/, '');
    const comma = v.lastIndexOf(',');
    if (comma >= 0) {
      const tail = v.slice(comma + 1);
      if (!/\d/.test(tail) && !ADDRESS_UNIT.test(tail)) v = v.slice(0, comma);
    }
    return v.replace(/[\s,;]+$/, '');
  }

  // ---- where an address value ends ----
  //
  // A value is read as comma-separated parts. A part is an address element
  // when it holds a unit word ("ул.", "д.", "кв.", "область") with its name or
  // number, when it is a bare number (a postcode, a house), or when it is a
  // run of capitalised words (a town, a region, a street) before any house.
  // The value ends after its last element: the first part that is none, or
  // a lowercase word that belongs to no element ("именуемая", "в лице",
  // "действующий", "с одной стороны", a verb, an amount) or an opening
  // bracket ends it before its part, a dash or a closing bracket after it. Every token is read once, so the cost is linear in the line.

  // Units naming a place (their name follows them or stands before them).
  const PLACE_UNITS = new Set(('г гор город ул улица пр пр-т пр-кт просп проспект пер переулок ш шоссе ' +
    'наб набережная б-р бул бульвар пл площадь пр-д проезд туп тупик мкр мкр-н микрорайон кв-л квартал ' +
    'пос п пгт рп поселок посёлок с село дер деревня х хутор ст ст-ца станица аул обл область край респ ' +
    'республика р-н район округ тер территория линия аллея тракт км снт днт тсн жк массив промзона вн ' +
    'индекс регион городок слобода остров километр спуск дорога кольцо заезд въезд').split(' '));
  // Units of a house and its parts (a number follows them).
  const HOUSE_UNITS = new Set(('д дом корп к кор корпус стр строение кв квартира оф офис пом помещение ' +
    'каб кабинет эт этаж лит литер литера вл влд владение зд здание соор сооружение комн ком комната уч ' +
    'участок а/я подъезд секция блок бокс пав павильон').split(' '));
  // Lowercase words inside a place's name ("ул. имени Льва Толстого",
  // "наб. реки Фонтанки", "Ханты-Мансийский автономный округ").
  const NAME_CONNECTORS = new Set(('им имени реки канала лет летия года съезда автономный автономная ' +
    'автономного муниципальный муниципального муниципальное городской городского городское сельское ' +
    'сельского поселение поселения внутригородская внутригородское внутригородской образования').split(' '));
  // Single letters that are units without their point only before a name
  // or number ("г Москва", "д 5"); others need the point.
  const BARE_LETTER_UNITS = new Set(['г', 'д', 'к']);

  const WORD_TOKEN = /[А-Яа-яЁёA-Za-z]+(?:[-/][А-Яа-яЁёA-Za-z]+)*/y;
  const NUMBER_TOKEN = /\d[\dА-Яа-яЁёA-Za-z]*(?:[-–/.][\dА-Яа-яЁёA-Za-z]+)*/y;
  // A name in quotes, or a capitalised name in brackets ("Республика Саха (Якутия)").
  const QUOTED_TOKEN = /(?:«[^»\r\n]{0,60}»|"[^"\r\n]{0,60}"|„[^“\r\n]{0,60}“|\([А-ЯЁA-Z][А-Яа-яЁёA-Za-z -]{0,40}\))/y;
  const SPACE_TOKEN = /\s+/y;
  const SHORT_CAPS = /^[А-ЯЁA-Z]{1,5}$/;

  function tokenAt(re, line, pos) {
    re.lastIndex = pos;
    const m = re.exec(line);
    return m ? m[0] : null;
  }

  // The tokens of a line, read as far as they are asked for: a function of
  // the index that answers { kind, text, start, end, lower, dotted }, or
  // undefined past the end. Kinds: word, number, quoted, comma, point, sign
  // (№), other.
  function addressTokens(line) {
    const tokens = [];
    let pos = 0;
    const readOne = () => {
      while (pos < line.length) {
        const space = tokenAt(SPACE_TOKEN, line, pos);
        if (!space) break;
        pos += space.length;
      }
      if (pos >= line.length) return false;
      const word = tokenAt(WORD_TOKEN, line, pos);
      if (word) {
        const lower = word.toLowerCase();
        // A point stays with an abbreviation or an initial; after any other
        // word it is a separator of its own.
        const dotted = line[pos + word.length] === '.' &&
          (PLACE_UNITS.has(lower) || HOUSE_UNITS.has(lower) || NAME_CONNECTORS.has(lower) || word.length === 1 ||
            (lower === word && word.length <= 4));
        const end = pos + word.length + (dotted ? 1 : 0);
        tokens.push({ kind: 'word', text: word, start: pos, end, lower, dotted });
        pos = end;
        return true;
      }
      const number = tokenAt(NUMBER_TOKEN, line, pos);
      if (number) {
        tokens.push({ kind: 'number', text: number, start: pos, end: pos + number.length });
        pos += number.length;
        return true;
      }
      const quoted = tokenAt(QUOTED_TOKEN, line, pos);
      if (quoted) {
        tokens.push({ kind: 'quoted', text: quoted, start: pos, end: pos + quoted.length });
        pos += quoted.length;
        return true;
      }
      const ch = line[pos];
      const kind = ch === ',' ? 'comma' : ch === '.' ? 'point' : ch === '№' ? 'sign' : 'other';
      tokens.push({ kind, text: ch, start: pos, end: pos + 1 });
      pos++;
      return true;
    };
    return (index) => {
      while (tokens.length <= index) {
        if (!readOne()) break;
      }
      return tokens[index];
    };
  }

  function isCapitalised(token) {
    return token.kind === 'quoted' || (token.kind === 'word' && /^[А-ЯЁA-Z]/.test(token.text));
  }

  // The unit kind of a word token ('place', 'house' or null), given the
  // tokens around it.
  function unitKind(token, previous, next) {
    if (token.kind !== 'word') return null;
    const lower = token.lower;
    const kind = HOUSE_UNITS.has(lower) ? 'house' : PLACE_UNITS.has(lower) ? 'place' : null;
    if (!kind || token.dotted || lower.length > 1) return kind;
    if (!BARE_LETTER_UNITS.has(lower)) return null;
    // After its name ("Москва г, Мясницкая ул").
    if (previous && isCapitalised(previous) && (!next || next.kind === 'comma')) return kind;
    if (!next) return null;
    if (next.kind === 'number') return kind;
    if (lower !== 'к' && isCapitalised(next) && next.kind === 'word') return kind;
    return null;
  }

  // How much of a line's value is address: { length, stopped }, where
  // stopped tells that something other than address followed it.
  function addressExtent(value) {
    const tokenAtIndex = addressTokens(value);
    let end = 0;
    let houseSeen = false;
    // The part being read.
    let unitEnd = -1; // end of its last unit with its name
    let looseEnd = -1; // end of its last token outside units
    let units = 0;
    let numbers = 0;
    let bigNumbers = 0; // numbers other than a postcode
    let capitals = 0;
    let houseInPart = false;
    let mode = null; // 'place' or 'house' while reading a unit's name
    let named = 0; // tokens of that name so far
    let plainD = false; // the unit is "д." with no number yet: a village may follow
    let leadingLower = false; // a lowercase first part, pending the next part

    // Closes the part; returns false when it is no address element.
    const close = (stopped) => {
      if (leadingLower) {
        if (units + numbers + capitals === 0) return !stopped;
        if (units === 0) return false;
        leadingLower = false;
      }
      let partEnd = -1;
      if (units > 0) partEnd = stopped ? unitEnd : Math.max(unitEnd, looseEnd);
      else if (numbers > 0 && capitals === 0) partEnd = stopped ? -1 : looseEnd;
      else if (capitals > 0) partEnd = stopped || houseSeen ? -1 : looseEnd;
      else return !stopped;
      if (partEnd < 0) return false;
      end = partEnd;
      // A town or region after the house ("ул. Ленина, д. 5, г. Тверь,
      // Россия") lets place names follow again.
      if (houseInPart || bigNumbers > 0) houseSeen = true;
      else if (units > 0) houseSeen = false;
      unitEnd = looseEnd = -1;
      units = numbers = bigNumbers = capitals = 0;
      houseInPart = false;
      mode = null;
      named = 0;
      return true;
    };

    let broke = false;
    for (let i = 0; !broke; i++) {
      const token = tokenAtIndex(i);
      if (!token) break;
      const kind = unitKind(token, tokenAtIndex(i - 1), tokenAtIndex(i + 1));
      if (token.kind === 'comma' || token.kind === 'point') {
        if (!close(false)) return { length: end, stopped: true };
        continue;
      }
      // A dash or a closing bracket ends the address with the part before it
      // ("ул. Баумана, 44 — больше не действует", "(ул. Мира, 3)").
      if (token.kind === 'other' && (token.text === '—' || token.text === '–' || token.text === ')')) {
        close(false);
        return { length: end, stopped: true };
      }
      if (kind) {
        units++;
        mode = kind;
        named = 0;
        plainD = token.lower === 'д';
        if (kind === 'house') houseInPart = true;
        unitEnd = token.end;
        continue;
      }
      if (token.kind === 'sign' && mode === 'house' && named === 0) continue;
      if (token.kind === 'number') {
        // A date or a figure with a point is no address element.
        const dated = token.text.includes('.');
        if (dated) {
          broke = true;
          continue;
        }
        if ((mode === 'house' && named === 0) || mode === 'place') {
          named++;
          unitEnd = token.end;
        } else {
          numbers++;
          if (!/^\d{6}$/.test(token.text)) bigNumbers++;
          looseEnd = token.end;
        }
        continue;
      }
      if (isCapitalised(token)) {
        const short = token.kind === 'word' && SHORT_CAPS.test(token.text);
        if (mode === 'place' || (mode === 'house' && plainD && named === 0)) {
          if (mode === 'house') {
            // "д. Кудрово": a village, not a house.
            houseInPart = false;
            mode = 'place';
          }
          named++;
          unitEnd = token.end;
          continue;
        }
        if (mode === 'house' && short && named <= 1) {
          // A letter or a Roman numeral of a house, building or room ("д. 5 А", "пом. IV").
          named++;
          unitEnd = token.end;
          continue;
        }
        if (mode === 'house' || houseInPart) {
          broke = true;
          continue;
        }
        capitals++;
        looseEnd = token.end;
        continue;
      }
      if (token.kind === 'word' && NAME_CONNECTORS.has(token.lower) && (mode === 'place' || capitals > 0 ||
        (tokenAtIndex(i + 1) && tokenAtIndex(i + 1).kind === 'word' && tokenAtIndex(i + 1).lower !== token.lower &&
          (PLACE_UNITS.has(tokenAtIndex(i + 1).lower) || isCapitalised(tokenAtIndex(i + 1)))))) continue;
      // "пл. Минина и Пожарского": a name of two names.
      if (token.kind === 'word' && token.lower === 'и' && mode === 'place' && named > 0 &&
        tokenAtIndex(i + 1) && isCapitalised(tokenAtIndex(i + 1))) continue;
      if (token.kind === 'word' && i === 0 &&
        tokenAtIndex(i + 1) && tokenAtIndex(i + 1).kind === 'comma') {
        // A town written in lowercase at the start ("спб, ул. Марата 25"):
        // kept only when an element with a unit follows it.
        leadingLower = true;
        continue;
      }
      if (token.kind === 'word' && mode === 'place' && named === 0 && tokenAtIndex(i - 1) && tokenAtIndex(i - 1).dotted) {
        // A street written in lowercase after its unit ("ул. садовая").
        named++;
        unitEnd = token.end;
        continue;
      }
      broke = true;
    }
    if (broke) {
      close(true);
      return { length: end, stopped: true };
    }
    return close(false) ? { length: end, stopped: false } : { length: end, stopped: true };
  }

  // The address value of one line: its offset in the line, its text, and
  // whether it ended within the line (its sentence ended, or something other
  // than address followed it).
  function addressValue(line) {
    const lead = line.length - line.trimStart().length;
    let value = line.trim();
    const cut = FIELD_CUT.exec(value);
    if (cut) value = value.slice(0, cut.index);
    const stop = value.search(/[;|]/);
    if (stop >= 0) value = value.slice(0, stop);
    const end = sentenceEnd(value);
    if (end >= 0) value = value.slice(0, end);
    const extent = addressExtent(value);
    value = value.slice(0, extent.length).replace(/[\s,;]+$/, '');
    return { offset: lead, value, ended: end >= 0 || extent.stopped };
  }

  function looksLikeAddress(value, strong) {
    return ADDRESS_UNIT.test(value) ||
      POSTAL_CODE.test(value) ||
      (strong && value.length >= 6) ||
      (value.length >= 8 && /[,.\d]/.test(value)) ||
      (CITY_LIKE.test(value) && value.length >= 5) ||
      (CONTINUATION.test(value) && value.length >= 3);
  }

  const FIELD_LABEL = /^[А-Яа-яЁёA-Za-z][А-Яа-яЁёA-Za-z ./-]{0,39}:/;
  const MAX_ADDRESS_LINE = 400;
  const MAX_ADDRESS_LINES = 8;

  // Words after the keyword that only say whose or what address it is:
  // "Адрес проживания", "адрес для направления корреспонденции".
  const QUALIFIER_WORDS = new Set(('проживания регистрации доставки поставки отгрузки места жительства ' +
    'нахождения местонахождения пребывания фактического фактический постоянной постоянного временной ' +
    'временного по месту для направления корреспонденции почтовой почтовых отправлений уведомлений ' +
    'объекта получателя отправителя грузополучателя грузоотправителя офиса склада производства ' +
    'юридический почтовый регистрационного учета учёта').split(' '));
  // A qualifier that a colon closes: lowercase words, perhaps in brackets,
  // on the keyword's line ("Адрес (место нахождения):", "Адрес объекта:").
  const QUALIFIER_BEFORE_COLON = /^[а-яё() \u00a0-]{1,60}:/i;
  const QUALIFIER_WORD = /[а-яё]+/iy;

  // Where the address starts after the words that qualify its keyword.
  function skipQualifier(text, pos) {
    const colon = QUALIFIER_BEFORE_COLON.exec(text.slice(pos, pos + 64));
    if (colon) return pos + colon[0].length;
    let at = pos;
    for (;;) {
      QUALIFIER_WORD.lastIndex = at;
      const m = QUALIFIER_WORD.exec(text);
      if (!m || !QUALIFIER_WORDS.has(m[0].toLowerCase())) return at;
      at += m[0].length;
      while (at < text.length && /[ \u00a0]/.test(text[at])) at++;
    }
  }

  const NAMED_AFTER = /(?:^|[^А-Яа-яЁё])(?:им\.|имени)\s*$/i;

  // "в адрес" also means "to": "направить в адрес Федорова Сергея".
  const TO_WHOM = /(?:^|[^А-Яа-яЁёA-Za-z])в\s+$/i;

  const MAX_TABLE_ROWS = 200;

  // A keyword that fills a cell of a table's header row ("Контрагент⇥ИНН⇥
  // Адрес"): the addresses are the cells under it, in the rows below that
  // have as many cells. Answers undefined when the keyword is no such cell,
  // else whether it is the row's last cell and the findings.
  function addressesBelow(text, keyword, at, strong, table) {
    if (!table) return undefined;
    const line = table.lineOf(at);
    if (table.tabs[line] === 0 || table.header[line] !== line || at - table.starts[line] > MAX_ADDRESS_LINE) {
      return undefined;
    }
    const column = table.columnAt(line, at);
    const header = table.cells(line);
    let cellStart = table.starts[line];
    for (let j = 0; j < column; j++) cellStart += header[j].length + 1;
    if (text.slice(cellStart, at).trim() !== '') return undefined;
    const cell = header[column];
    let pos = at - cellStart + keyword.length;
    while (pos < cell.length && /[ :：\u00a0]/.test(cell[pos])) pos++;
    pos = skipQualifier(cell, pos);
    if (cell.slice(pos).replace(/[\s:：]+/g, '') !== '') return undefined;
    const found = [];
    for (let row = line + 1; row < table.starts.length && row <= line + MAX_TABLE_ROWS && table.header[row] === line; row++) {
      const cells = table.cells(row);
      let start = table.starts[row];
      for (let j = 0; j < column; j++) start += cells[j].length + 1;
      const { offset, value } = addressValue(cells[column].slice(0, MAX_ADDRESS_LINE));
      if (!value) continue;
      if (NEXT_FIELD.test(value) || ADDRESS_KEYWORD_START.test(value)) break;
      if (!looksLikeAddress(value, strong)) continue;
      found.push(finding(text, 'address', start + offset, start + offset + value.length, collapse(value),
        strong ? 'high' : 'medium'));
    }
    return { last: column === table.tabs[line], found };
  }

  // The addresses a keyword introduces.
  function addressesAfter(text, keyword, at, persons, table) {
    const lower = keyword.toLowerCase();
    const below = addressesBelow(text, keyword, at, lower !== 'адрес' && lower !== 'адресу', table);
    if (below && below.last) return below.found;
    const beside = addressBeside(text, keyword, at, persons);
    if (beside) return [beside];
    return below ? below.found : [];
  }

  // The address that follows its keyword on the same line and the lines
  // that continue it.
  function addressBeside(text, keyword, at, persons) {
    const lower = keyword.toLowerCase();
    let strong = lower !== 'адрес' && lower !== 'адресу';
    const toWhom = lower === 'адрес' && TO_WHOM.test(text.slice(Math.max(0, at - 8), at));
    let pos = at + keyword.length;
    while (pos < text.length && /[\s:：,–—-]/.test(text[pos])) pos++;
    const colon = /[:：]/.test(text.slice(at + keyword.length, pos));
    if (pos >= text.length) return null;
    if (NOT_AN_ADDRESS.test(text.slice(pos, pos + 16))) return null;
    // Qualifying words stand before the colon, not after it.
    const qualified = colon ? pos : skipQualifier(text, pos);
    if (qualified > pos) {
      strong = true;
      pos = qualified;
      while (pos < text.length && /[\s:：,–—-]/.test(text[pos])) pos++;
      if (pos >= text.length) return null;
    }
    if (toWhom && persons.some((p) => p.start === pos)) return null;

    let first = -1;
    let last = -1;
    let lines = 0;
    let previous = null;
    while (pos <= text.length && lines < MAX_ADDRESS_LINES) {
      // Only the start of a long line is read: no address is that long, and
      // a text with many keywords on one line stays linear.
      const window = text.slice(pos, Math.min(text.length, pos + MAX_ADDRESS_LINE));
      const brk = window.search(LINE_END);
      const lineEnd = brk < 0 ? pos + window.length : pos + brk;
      let { offset, value, ended } = addressValue(text.slice(pos, lineEnd));
      if (brk < 0 && lineEnd < text.length) ended = true;
      // A header cell ("Адрес⇥Телефон") names the next column, not an address.
      if (lines === 0 && NEXT_FIELD.test(text.slice(pos + offset, lineEnd))) return null;
      const valueStart = pos + offset;
      // A person named within the line ends the address before the name,
      // unless the name is that of a street ("ул. имени Льва Толстого").
      const person = persons.find((p) => p.start >= valueStart && p.start < valueStart + value.length
        && !NAMED_AFTER.test(text.slice(Math.max(0, p.start - 8), p.start)));
      if (person) {
        const before = beforePerson(text.slice(valueStart, person.start));
        value = before.slice(0, addressExtent(before).length).replace(/[\s,;]+$/, '');
        ended = true;
      }
      if (!value) break;
      if (lines > 0) {
        if (NEXT_FIELD.test(value) || POSTAL_CODE.test(value.slice(0, 12))) break;
        // A line that opens with a label of its own ("Офис:") is another field.
        if (FIELD_LABEL.test(text.slice(valueStart, lineEnd))) break;
        if (!OPEN_END.test(previous) && !CONTINUATION.test(value)) break;
        // A sentence that ended with the previous line ends the address.
        if (endsWithSentence(previous) && /^[А-ЯЁA-Z]/.test(value)) break;
      }
      if (!looksLikeAddress(value, strong)) break;
      // A bare keyword followed by neither colon nor unit nor number reads as
      // a phrase ("по адресу Исполнителя, указанному в договоре").
      if (lines === 0 && !strong && !colon && !ADDRESS_UNIT.test(value) && !/\d/.test(value)) break;
      // After "в адрес" only a place that names its unit or postal code is an address.
      if (toWhom && lines === 0 && !ADDRESS_UNIT.test(value) && !POSTAL_CODE.test(value)) break;
      if (first < 0) first = valueStart;
      last = valueStart + value.length;
      lines++;
      previous = value;

      if (ended || lineEnd >= text.length) break;
      const terminator = text[lineEnd];
      if (terminator === '\t') break;
      let next = lineEnd + 1;
      if (terminator === '\r') {
        if (text[next] === '\n') next++;
        if (text[next] === '\t' || text[next] === '\u0007') break;
      }
      pos = next;
    }
    if (lines === 0) return null;
    const normalized = collapse(text.slice(first, last));
    return finding(text, 'address', first, last, normalized, strong || lines > 1 ? 'high' : 'medium');
  }

  // `persons` are the recogniser's name findings in the same text (none
  // without it: the simple name rules would take a street's name for one).
  function detectAddresses(text, persons, out, table) {
    const re = new RegExp(ADDRESS_KEYWORD.source, ADDRESS_KEYWORD.flags);
    let m;
    while ((m = re.exec(text)) !== null) {
      for (const found of addressesAfter(text, m[0], m.index, persons, table)) out.push(found);
    }
  }

  // ---- names ----

  const COMPANY_QUOTED = /(?<![А-Яа-яЁёA-Za-z])(?:ИП|ООО|АО|ПАО|ЗАО|НКО|АНО)\s+«[^»\r\n]*»/gi;
  const COMPANY_FORM = /(?<![А-Яа-яЁёA-Za-z])(?:ИП|ООО|АО|ПАО|ЗАО|НКО|АНО)(?![А-Яа-яЁёA-Za-z])/gi;
  const NAME_RUN = /[А-ЯЁ][а-яё]+(?:-[А-ЯЁ][а-яё]+)?(?:[ \t\u00a0]+[А-ЯЁ][а-яё]+(?:-[А-ЯЁ][а-яё]+)?){1,5}/g;

  function blank(match) {
    return ' '.repeat(match.length);
  }

  function recogniser() {
    const ner = root.BlankoFioNer;
    try {
      if (ner && typeof ner.isReady === 'function' && ner.isReady() && typeof ner.detect === 'function') return ner;
    } catch (e) {
      return null;
    }
    return null;
  }

  function detectNamesWithRecogniser(ner, text, out) {
    let masked = text;
    try {
      masked = text.replace(COMPANY_QUOTED, blank).replace(COMPANY_FORM, blank);
    } catch (e) {
      masked = text;
    }
    const seen = new Set();
    for (const source of [masked, text]) {
      let persons;
      try {
        persons = ner.detect(source);
      } catch (e) {
        continue;
      }
      if (!Array.isArray(persons)) continue;
      for (const p of persons) {
        if (!p || typeof p.start !== 'number' || typeof p.end !== 'number') continue;
        const pair = p.start + ':' + p.end;
        if (seen.has(pair)) continue;
        seen.add(pair);
        if (!(p.end > p.start) || p.start < 0 || p.end > text.length) continue;
        const confidence = CONFIDENCE_RANK[p.confidence] ? p.confidence : 'medium';
        out.push(finding(text, 'fio', p.start, p.end, collapse(text.slice(p.start, p.end)), confidence));
      }
    }
  }

  function detectNamesByRules(text, out) {
    const flat = text.replace(/[\r\n\v\f\u2028\u2029\u0085]/g, ' ');
    const re = new RegExp(NAME_RUN.source, 'g');
    let m;
    while ((m = re.exec(flat)) !== null) {
      const words = [];
      const wordRe = /\S+/g;
      let w;
      while ((w = wordRe.exec(m[0])) !== null) {
        const lower = w[0].toLowerCase();
        if (STOP_WORDS.has(lower) || LABEL_WORDS.has(lower)) continue;
        words.push({ start: m.index + w.index, end: m.index + w.index + w[0].length });
      }
      if (words.length < 2) continue;
      const taken = words.slice(0, 3);
      const start = taken[0].start;
      const end = taken[taken.length - 1].end;
      if (taken.length === 2 && !nearWords(text, start, end, NAME_CONTEXT, 70)) continue;
      out.push(finding(text, 'fio', start, end, collapse(text.slice(start, end)), taken.length === 3 ? 'medium' : 'low'));
    }
  }

  function detect(input) {
    const text = input == null ? '' : String(input);
    const all = [];
    const table = text.includes('\t') ? tableIndex(text) : null;
    for (const det of NUMBER_DETECTORS) detectNumbers(text, det, all, table);
    const names = [];
    const ner = recogniser();
    if (ner) detectNamesWithRecogniser(ner, text, names);
    else detectNamesByRules(text, names);
    detectAddresses(text, ner ? names : [], all, table);
    // One by one: spreading a long list into the call's arguments overflows the stack.
    for (const name of names) all.push(name);

    const ranked = all.map((f, i) => ({ f, i }));
    ranked.sort((a, b) =>
      TYPE_INFO.get(b.f.type).priority - TYPE_INFO.get(a.f.type).priority ||
      CONFIDENCE_RANK[b.f.confidence] - CONFIDENCE_RANK[a.f.confidence] ||
      a.i - b.i);
    // Accepted findings never overlap, so the characters they cover are
    // counted in a Fenwick tree: asking whether a span holds any takes
    // logarithmic time, and each character is marked at most once.
    const covered = new Int32Array(text.length + 1);
    const coveredBefore = (pos) => {
      let sum = 0;
      for (let i = pos; i > 0; i -= i & -i) sum += covered[i];
      return sum;
    };
    const cover = (pos) => {
      for (let i = pos + 1; i <= text.length; i += i & -i) covered[i]++;
    };
    const accepted = [];
    for (const { f } of ranked) {
      if (coveredBefore(f.end) - coveredBefore(f.start) > 0) continue;
      for (let pos = f.start; pos < f.end; pos++) cover(pos);
      accepted.push(f);
    }
    return accepted.sort((a, b) => a.start - b.start);
  }

  function mask(entity) {
    const text = String((entity && entity.text) || '');
    const type = entity && entity.type;
    if (type === 'fio') {
      return text.split(/\s+/).filter(Boolean).map((w) => w[0] + '.').join(' ');
    }
    if (type === 'email') {
      const at = text.indexOf('@', 1);
      return at > 0 ? text[0] + '***' + text.slice(at) : text.slice(0, 1) + '***';
    }
    if (type === 'address') {
      return text.length <= 28 ? text : text.slice(0, 26) + '…';
    }
    const digits = digitsOf(text);
    if (digits.length >= 6) {
      return digits.slice(0, 2) + '•'.repeat(Math.min(10, digits.length - 4)) + digits.slice(-2);
    }
    if (text.length > 12) return text.slice(0, 8) + '…' + text.slice(-2);
    return text;
  }

  function placeholderFor(entity) {
    const type = entity && entity.type;
    if (type !== 'fio') return typeKeys[type] || 'fio';
    const context = String(entity.context || '').toLowerCase();
    if (context.includes('директор') || context.includes('руководител')) return 'director';
    if (context.includes('подписант')) return 'signer';
    if (context.includes('заказчик')) return 'customer';
    if (context.includes('представител')) return 'representative';
    return 'fio';
  }

  function labelFor(type) {
    const info = TYPE_INFO.get(type);
    return info ? info.label : type;
  }

  function confidenceLabel(confidence) {
    if (confidence === 'high') return 'точное';
    if (confidence === 'low') return 'вероятное';
    return 'среднее';
  }

  root.BlankoPII = {
    detect,
    mask,
    placeholderFor,
    labelFor,
    confidenceLabel,
    fioOptions,
    typeKeys,
  };
})(typeof window !== 'undefined' ? window : globalThis);
