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

  // The number detectors, in the order they run.
  const NUMBER_DETECTORS = [
    {
      type: 'inn', re: /\b\d{10}\b|\b\d{12}\b/g, check: innValid,
      confidence: (t, s, e) => (nearWords(t, s, e, ['инн'], 55) ? 'high' : 'medium'),
      normal: (m) => m,
    },
    {
      type: 'snils', re: /\b\d{3}[- ]?\d{3}[- ]?\d{3}[ ]?\d{2}\b/g, check: snilsValid,
      confidence: (t, s, e) => (nearWords(t, s, e, ['снилс', 'страховое свидетельство'], 55) ? 'high' : 'medium'),
      normal: digitsOf,
    },
    {
      type: 'ogrn', re: /\b\d{13}\b|\b\d{15}\b/g, check: ogrnValid,
      confidence: (t, s, e) => (nearWords(t, s, e, ['огрн', 'огрнип'], 55) ? 'high' : 'medium'),
      normal: (m) => m,
    },
    {
      type: 'passport', re: /\b\d{4}[ ]?\d{6}\b/g,
      check: (m, t, s, e) => nearWords(t, s, e, ['паспорт', 'серия', 'выдан', 'код подразделения'], 55),
      confidence: () => 'high', normal: digitsOf,
    },
    {
      type: 'bank_account', re: /\b\d{20}\b/g,
      check: (m, t, s, e) => nearWords(t, s, e, ['р/с', 'расч', 'расчет', 'расчёт', 'счет', 'счёт', 'банковск'], 55),
      confidence: () => 'medium', normal: (m) => m,
    },
    {
      type: 'bik', re: /\b\d{9}\b/g, check: (m, t, s, e) => nearWords(t, s, e, ['бик', 'банк'], 55),
      confidence: () => 'medium', normal: (m) => m,
    },
    {
      type: 'kpp', re: /\b\d{9}\b/g, check: (m, t, s, e) => nearWords(t, s, e, ['кпп'], 55),
      confidence: () => 'medium', normal: (m) => m,
    },
    {
      // The pattern may take a separator after the last digit when a word
      // follows; that separator is left out of the finding so the word keeps
      // its space when the card number is replaced.
      type: 'card', re: /\b(?:\d[ -]?){15,19}\b/g, check: luhnValid, trimTail: true,
      confidence: (t, s, e) => (nearWords(t, s, e, ['карта', 'карты', 'card'], 55) ? 'high' : 'medium'),
      normal: digitsOf,
    },
    {
      // A phone neither starts nor ends inside a longer run of digits (a card
      // or account number holds many 8s).
      type: 'phone', re: /(?<!\d)(?:\+7|8)[\s\-()]*\d{3}[\s\-()]*\d{3}[\s\-]*\d{2}[\s\-]*\d{2}\b/g,
      check: () => true, confidence: () => 'high', normal: (m) => '+7' + digitsOf(m).slice(-10),
    },
    {
      type: 'email', re: /[A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,}/gi,
      check: () => true, confidence: () => 'medium', normal: (m) => m.toLowerCase(),
    },
    {
      type: 'birthdate', re: /\b(?:\d{2}[./-]\d{2}[./-]\d{4}|\d{4}-\d{2}-\d{2})\b/g,
      check: (m, t, s, e) => nearWords(t, s, e, ['дата рождения', 'родился', 'родилась', 'рождения'], 55),
      confidence: () => 'high', normal: (m) => m,
    },
  ];

  function detectNumbers(text, det, out) {
    const re = new RegExp(det.re.source, det.re.flags);
    let m;
    while ((m = re.exec(text)) !== null) {
      let value = m[0];
      if (det.trimTail) value = value.replace(/[ -]+$/, '');
      const start = m.index;
      const end = start + value.length;
      if (!det.check(value, text, start, end)) continue;
      out.push(finding(text, det.type, start, end, det.normal(value), det.confidence(text, start, end)));
    }
  }

  // ---- addresses ----

  const ADDRESS_KEYWORD = /(?<![А-Яа-яЁёA-Za-z])(?:юридический\s+адрес|юр\.?\s*адрес|фактический\s+адрес|почтовый\s+адрес|адрес\s+места\s+(?:нахождения|жительства)|место\s+нахождения|адрес\s+регистрации|зарегистрирован[а-яё]*\s+по\s+адресу|проживает\s+по\s+адресу|адрес(?:у)?)(?![А-Яа-яЁёA-Za-z])/gi;
  const ADDRESS_UNIT = /(?:^|[\s,.])(?:г\.|город|ул\.|улица|пр-?т|проспект|пер\.|переулок|шоссе|наб\.|набережная|бул\.|бульвар|пл\.|площадь|проезд|туп\.|тупик|мкр\.|микрорайон|пос\.|посёлок|поселок|д\.|дом|корп\.|корпус|стр\.|строение|кв\.|квартира|оф\.|офис|пом\.|помещение|владение|лит\.|литера|этаж|каб\.|кабинет|регион|область|обл\.|край|республика|респ\.|район|р-н|индекс)(?=$|[\s,.])/i;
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

  // The address value of one line: its offset in the line, its text, and
  // whether its sentence ended within the line.
  function addressValue(line) {
    const lead = line.length - line.trimStart().length;
    let value = line.trim();
    const cut = FIELD_CUT.exec(value);
    if (cut) value = value.slice(0, cut.index);
    const stop = value.search(/[;|]/);
    if (stop >= 0) value = value.slice(0, stop);
    const end = sentenceEnd(value);
    if (end >= 0) value = value.slice(0, end);
    value = value.replace(/[\s,;]+$/, '');
    return { offset: lead, value, ended: end >= 0 };
  }

  function looksLikeAddress(value, strong) {
    return ADDRESS_UNIT.test(value) ||
      POSTAL_CODE.test(value) ||
      (strong && value.length >= 6) ||
      (value.length >= 8 && /[,.\d]/.test(value)) ||
      (CITY_LIKE.test(value) && value.length >= 5) ||
      (CONTINUATION.test(value) && value.length >= 3);
  }

  const NAMED_AFTER = /(?:^|[^А-Яа-яЁё])(?:им\.|имени)\s*$/i;

  // "в адрес" also means "to": "направить в адрес Федорова Сергея".
  const TO_WHOM = /(?:^|[^А-Яа-яЁёA-Za-z])в\s+$/i;

  function addressAfter(text, keyword, at, persons) {
    const lower = keyword.toLowerCase();
    const strong = lower !== 'адрес' && lower !== 'адресу';
    const toWhom = lower === 'адрес' && TO_WHOM.test(text.slice(Math.max(0, at - 8), at));
    let pos = at + keyword.length;
    while (pos < text.length && /[\s:：,–—-]/.test(text[pos])) pos++;
    if (pos >= text.length) return null;
    if (NOT_AN_ADDRESS.test(text.slice(pos, pos + 16))) return null;
    if (toWhom && persons.some((p) => p.start === pos)) return null;

    let first = -1;
    let last = -1;
    let lines = 0;
    let previous = null;
    while (pos <= text.length) {
      const rest = text.slice(pos);
      const brk = rest.search(LINE_END);
      const lineEnd = brk < 0 ? text.length : pos + brk;
      let { offset, value, ended } = addressValue(text.slice(pos, lineEnd));
      const valueStart = pos + offset;
      // A person named within the line ends the address before the name,
      // unless the name is that of a street ("ул. имени Льва Толстого").
      const person = persons.find((p) => p.start >= valueStart && p.start < valueStart + value.length
        && !NAMED_AFTER.test(text.slice(Math.max(0, p.start - 8), p.start)));
      if (person) {
        value = beforePerson(text.slice(valueStart, person.start));
        ended = true;
      }
      if (!value) break;
      if (lines > 0) {
        if (NEXT_FIELD.test(value) || POSTAL_CODE.test(value.slice(0, 12))) break;
        if (!OPEN_END.test(previous) && !CONTINUATION.test(value)) break;
        // A sentence that ended with the previous line ends the address.
        if (endsWithSentence(previous) && /^[А-ЯЁA-Z]/.test(value)) break;
      }
      if (!looksLikeAddress(value, strong)) break;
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
  function detectAddresses(text, persons, out) {
    const re = new RegExp(ADDRESS_KEYWORD.source, ADDRESS_KEYWORD.flags);
    let m;
    while ((m = re.exec(text)) !== null) {
      const found = addressAfter(text, m[0], m.index, persons);
      if (found) out.push(found);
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
    for (const det of NUMBER_DETECTORS) detectNumbers(text, det, all);
    const names = [];
    const ner = recogniser();
    if (ner) detectNamesWithRecogniser(ner, text, names);
    else detectNamesByRules(text, names);
    detectAddresses(text, ner ? names : [], all);
    all.push(...names);

    const ranked = all.map((f, i) => ({ f, i }));
    ranked.sort((a, b) =>
      TYPE_INFO.get(b.f.type).priority - TYPE_INFO.get(a.f.type).priority ||
      CONFIDENCE_RANK[b.f.confidence] - CONFIDENCE_RANK[a.f.confidence] ||
      a.i - b.i);
    const accepted = [];
    for (const { f } of ranked) {
      if (accepted.some((g) => f.start < g.end && g.start < f.end)) continue;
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
