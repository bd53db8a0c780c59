// Personal-data search and replacement in the pane with the fake Office
// library: the findings list, key numbering, and both ways of replacing
// (absolute positions and search with occurrence indexes).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { sharedSession, openPane, textOf as text, paragraphs, waitForText } from './harness.mjs';

const session = sharedSession();

// A recogniser bridge that has not loaded its dictionaries: names come from
// the detector's own rules.
const NER_NOT_LOADED = 'window.BlankoFioNer = { ready: () => Promise.resolve(false), isReady: () => false, detect: () => null };';

async function openWord(paragraphList, office = {}, ner) {
  const page = await openPane(session.browser, session.server.url, { office: { paragraphs: paragraphList, ...office }, ...(ner !== undefined ? { ner } : {}) });
  await waitForText(page, '#conn-text', office.wordApi === false ? 'Word подключён (базовый режим)' : 'Word подключён');
  return page;
}

async function scan(page, selected, occurrence = 0) {
  await page.evaluate(([t, n]) => FakeOffice.select(t, n), [selected, occurrence]);
  await page.click('#pii-scan');
  await page.waitForFunction(() => document.querySelector('#pii-scan').textContent === 'Найти ПДн' &&
    !document.querySelector('#pii-results').hidden);
}

const rowKeys = (page) => page.$$eval('.pii-row .pii-meta', (rows) => rows.map((r) => r.textContent.split(' · ')[0]));

const NUMBERS = 'ИНН 1234567894, ИНН 7707083893, СНИЛС 112-233-445 95.';

for (const [name, office, expectedCall, avoidedCall] of [
  ['absolute positions', {}, 'getRange', 'search'],
  ['search', { desktop14: false }, 'search', 'getRange'],
]) {
  test(`two INNs and a SNILS become numbered placeholders by ${name}`, async () => {
    const page = await openWord(['Реквизиты поставщика', 'Поставщик: ' + NUMBERS], office);
    await scan(page, NUMBERS);
    assert.equal(await text(page, '#toast'), 'Найдено ПДн: 3');
    assert.deepEqual(await page.locator('.pii-group-head .pii-type').allTextContents(), ['СНИЛС', 'ИНН']);
    assert.deepEqual(await rowKeys(page), ['{{ snils }}', '{{ inn1 }}', '{{ inn2 }}']);
    assert.deepEqual(await page.locator('.pii-value').allTextContents(), ['11•••••••95', '12••••••94', '77••••••93']);
    assert.equal(await text(page, '#pii-count'), 'Выбрано: 3');
    assert.equal(await text(page, '#pii-apply'), 'Подставить выбранные (3)');

    await page.evaluate(() => FakeOffice.clearCalls());
    await page.click('#pii-apply');
    await waitForText(page, '#toast', 'Подставлено полей: 3');
    assert.deepEqual(await paragraphs(page),
      ['Реквизиты поставщика', 'Поставщик: ИНН {{ inn1 }}, ИНН {{ inn2 }}, СНИЛС {{ snils }}.']);
    const calls = await page.evaluate(() => FakeOffice.calls());
    assert.ok(calls.includes(expectedCall) && !calls.includes(avoidedCall), calls.join(' '));
    assert.equal(await page.isHidden('#pii-results'), true);
    assert.equal(await page.isHidden('#pii-actions'), true);
  });
}

test('the same phone twice: the chosen second one is replaced at its own place', async () => {
  const line = 'тел. +7 912 345-67-89, факс +7 912 345-67-89';
  for (const office of [{}, { desktop14: false }]) {
    const page = await openWord(['Контакты: ' + line], office);
    await scan(page, line);
    assert.deepEqual(await rowKeys(page), ['{{ phone1 }}', '{{ phone2 }}']);
    await page.locator('.pii-row input[type=checkbox]').first().uncheck();
    assert.equal(await text(page, '#pii-count'), 'Выбрано: 1');
    await page.click('#pii-apply');
    await waitForText(page, '#toast', 'Подставлено полей: 1');
    assert.deepEqual(await paragraphs(page), ['Контакты: тел. +7 912 345-67-89, факс {{ phone2 }}']);
  }
});

test('an address over two paragraphs becomes one placeholder, or its lines when ranges cannot be joined', async () => {
  const doc = ['Адрес: 123456, г. Москва,', 'ул. Ленина, д. 1', 'Конец'];
  const selected = '123456, г. Москва,\rул. Ленина, д. 1';
  for (const [office, expected] of [
    [{ desktop14: false }, ['Адрес: {{ address }}', 'Конец']],
    [{ desktop14: false, expandTo: false }, ['Адрес: {{ address }}', '', 'Конец']],
  ]) {
    const page = await openWord(doc, office);
    await scan(page, 'Адрес: ' + selected);
    assert.deepEqual(await rowKeys(page), ['{{ address }}']);
    await page.click('#pii-apply');
    await waitForText(page, '#toast', 'Подставлено полей: 1');
    assert.deepEqual(await paragraphs(page), expected);
  }
});

test('names get role keys that the user can change, and keys are renumbered', async () => {
  const filler = 'стороны подтверждают условия настоящего соглашения полностью и без оговорок';
  const line = 'Директор Иванов Иван Иванович и ' + filler + ', Петров Пётр Петрович.';
  const page = await openWord([line], {}, NER_NOT_LOADED);
  await scan(page, line);
  assert.deepEqual(await rowKeys(page), ['{{ director }}', '{{ fio }}']);
  assert.deepEqual(await page.locator('.pii-value').allTextContents(), ['И. И. И.', 'П. П. П.']);
  const selects = page.locator('select.pii-key-select');
  assert.equal(await selects.nth(1).getAttribute('title'), 'Поле Blanko для этого ФИО');
  await selects.nth(1).selectOption('director');
  assert.deepEqual(await rowKeys(page), ['{{ director1 }}', '{{ director2 }}']);

  // The group box releases and chooses the whole group.
  const groupBox = page.locator('.pii-group-head input');
  await groupBox.uncheck();
  assert.equal(await text(page, '#pii-count'), 'Ничего не выбрано');
  assert.equal(await page.isDisabled('#pii-apply'), true);
  assert.equal(await text(page, '#pii-apply'), 'Подставить выбранные');
  await groupBox.check();
  await page.click('#pii-apply');
  await waitForText(page, '#toast', 'Подставлено полей: 2');
  assert.deepEqual(await paragraphs(page), ['Директор {{ director1 }} и ' + filler + ', {{ director2 }}.']);
});

test('findings go stale when the selection moves away, and Word changes are caught', async () => {
  const page = await openWord(['Первая строка', NUMBERS]);
  await scan(page, NUMBERS);
  // Selecting exactly the same text again keeps the findings.
  await page.evaluate((t) => FakeOffice.select(t), NUMBERS);
  await page.waitForTimeout(100);
  assert.equal(await page.isVisible('#pii-results'), true);
  await page.evaluate(() => FakeOffice.select('Первая'));
  await page.waitForFunction(() => document.querySelector('#pii-results').hidden);

  // The document changed under the searched selection without an event.
  await scan(page, NUMBERS);
  await page.evaluate(() => FakeOffice.setParagraphs(['Совсем другой текст']));
  await page.click('#pii-apply');
  await waitForText(page, '#toast', 'Выделение изменилось — выделите текст и повторите поиск');
  assert.equal(await page.isHidden('#pii-results'), true);

  // Empty selection and a selection without personal data.
  await page.evaluate(() => FakeOffice.selectRange(0, 0));
  await page.click('#pii-scan');
  await waitForText(page, '#toast', 'Выделите текст в документе');
  await scan(page, 'Совсем другой');
  assert.equal(await text(page, '#toast'), 'Персональные данные не найдены');
  assert.equal(await text(page, '.pii-empty'),
    'Персональные данные не найдены. Если текст выделен не полностью, выделите нужный фрагмент и нажмите «Найти ПДн» ещё раз.');
  assert.equal(await page.isHidden('#pii-actions'), true);
});

test('a failed replacement keeps the findings; the Common API can search but not replace', async () => {
  const page = await openWord([NUMBERS], { desktop14: false });
  await scan(page, NUMBERS);
  await page.evaluate(() => FakeOffice.failNext('insertText', 'Документ только для чтения'));
  await page.click('#pii-apply');
  await waitForText(page, '#toast', 'Не удалось подставить поля: Документ только для чтения');
  assert.equal(await page.isVisible('#pii-results'), true);

  const common = await openWord(['Договор. ' + NUMBERS + ' <img src=x onerror="window.pwned=1">'], { wordApi: false });
  await scan(common, NUMBERS + ' <img src=x onerror="window.pwned=1">');
  assert.equal(await text(common, '#toast'), 'Найдено ПДн: 3');
  // Document text reaches the page as text only.
  assert.equal(await common.locator('#pii-results img').count(), 0);
  assert.match(await common.locator('.pii-meta').first().textContent(), /<img src=x/);
  await common.click('#pii-apply');
  await waitForText(common, '#toast', 'Не удалось подставить поля: Для замены ПДн нужен Word API 1.1 или новее');
  assert.equal(await common.evaluate(() => window.pwned), undefined);
});

test('names come from the real recogniser once the pane has waited for its dictionaries', async () => {
  const line = 'Договор подписал ИП Петров Пётр Петрович, директор Сидорова Анна Павловна.';
  const page = await openWord([line], {}, null);
  await scan(page, line);
  assert.deepEqual(await page.evaluate(() => state.piiEntities.map((e) => [e.text, e.key])),
    [['Петров Пётр Петрович', 'director1'], ['Сидорова Анна Павловна', 'director2']]);
});
