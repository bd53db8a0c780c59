// The task pane in Chromium with the fake Office library: start-up and modes,
// the catalogue view, inserting fields and picture placeholders, and the
// custom-field dialog against a server.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { sharedSession, openPane, textOf as text, paragraphs, waitForText } from './harness.mjs';

const session = sharedSession();

async function openWord(options = {}) {
  const page = await openPane(session.browser, session.server.url, { office: { paragraphs: ['Поставщик: Ромашка', 'ИНН организации'], ...options } });
  await waitForText(page, '#conn-text', options.wordApi === false ? 'Word подключён (базовый режим)' : 'Word подключён');
  await waitForText(page, '#list-count', '41 поле');
  return page;
}

async function openSection(page, name) {
  await page.locator(`.acc[data-category="${name}"] .acc-head`).click();
}

async function deleteLink(card) {
  await card.hover();
  await card.locator('.link-del').click();
}

test('in Word the pane connects, lists the catalogue closed and inserts placeholders', async () => {
  const page = await openWord();
  assert.equal(await page.locator('.acc').count(), 7);
  assert.equal(await page.locator('.acc.open').count(), 0);
  assert.equal(await page.isHidden('#browser-note'), true);
  assert.equal(await page.isEnabled('#pii-scan'), true);

  await page.evaluate(() => FakeOffice.select('Ромашка'));
  await waitForText(page, '#selection-text', 'Ромашка');
  assert.equal(await text(page, '#selection-meta'), '7 символов · заменим на {{ ключ }}');

  await openSection(page, 'Организация');
  await page.locator('.field', { hasText: '{{ short_name }}' }).click();
  await waitForText(page, '#toast', 'Вставлено: {{ short_name }}');
  assert.deepEqual(await paragraphs(page), ['Поставщик: {{ short_name }}', 'ИНН организации']);
  // The selection is read again after the insertion.
  await waitForText(page, '#selection-text', '{{ short_name }}');

  // A variant chip inserts its own key; with nothing selected, at the cursor.
  await page.evaluate(() => FakeOffice.selectRange(0, 0));
  await openSection(page, 'Люди');
  await page.locator('.field', { hasText: '{{ fio }}' }).locator('.chip', { hasText: 'дательный падеж' }).click();
  await waitForText(page, '#toast', 'Вставлено: {{ fio_dative }}');
  assert.deepEqual(await paragraphs(page), ['{{ fio_dative }}Поставщик: {{ short_name }}', 'ИНН организации']);

  // Keyboard: Enter on a focused card inserts it.
  await page.evaluate(() => FakeOffice.select('ИНН'));
  await page.locator('.field', { hasText: '{{ inn }}' }).focus();
  await page.keyboard.press('Enter');
  await waitForText(page, '#toast', 'Вставлено: {{ inn }}');
  assert.equal((await paragraphs(page))[1], '{{ inn }} организации');

  // Word refuses: its message follows "Word: ".
  await page.evaluate(() => FakeOffice.failNext('insertText', 'Документ защищён'));
  await page.locator('.field', { hasText: '{{ kpp }}' }).click();
  await waitForText(page, '#toast', 'Word: Документ защищён');
  assert.deepEqual(await page.evaluate(() => [...document.querySelector('#toast').classList].sort()), ['error', 'show', 'toast']);
  assert.deepEqual(page.errors, []);
});

test('picture placeholders take the next photo key, their size and a drawn PNG', async () => {
  const page = await openWord({ paragraphs: ['Фото: X', 'Ещё: Y', 'Подпись {{ Фото_2 }}'] });
  await page.evaluate(() => FakeOffice.select('X'));
  await page.click('#add-photo');
  await waitForText(page, '#toast', 'Вставлена заглушка 8 × 6 см.');

  await page.evaluate(() => FakeOffice.select('Y'));
  await page.selectOption('#photo-format', 'a5');
  await page.click('#add-photo');
  await waitForText(page, '#toast', 'Вставлена заглушка A5 · 14,8 × 21.');

  assert.deepEqual(await paragraphs(page), ['Фото: [{{photo3}}]', 'Ещё: [{{photo4}}]', 'Подпись {{ Фото_2 }}']);
  const pictures = await page.evaluate(() => FakeOffice.pictures());
  const points = (cm) => (cm * 72) / 2.54;
  assert.deepEqual(pictures.map((p) => [p.pxWidth, p.pxHeight]), [[360, 270], [254, 360]]);
  assert.ok(Math.abs(pictures[0].width - points(8)) < 1e-9 && Math.abs(pictures[0].height - points(6)) < 1e-9);
  assert.ok(Math.abs(pictures[1].width - points(14.8)) < 1e-9 && Math.abs(pictures[1].height - points(21)) < 1e-9);
  assert.ok(!pictures[0].base64.startsWith('data:'));

  // Custom sizes: shown only while chosen, checked before anything is drawn.
  assert.equal(await page.isHidden('#photo-custom'), true);
  await page.selectOption('#photo-format', 'custom');
  assert.equal(await page.isVisible('#photo-custom'), true);
  await page.fill('#photo-width', '12.5');
  await page.fill('#photo-height', '8');
  await page.evaluate(() => FakeOffice.selectRange(0, 0));
  await page.click('#add-photo');
  await waitForText(page, '#toast', 'Вставлена заглушка 12,5 × 8 см.');
  const third = (await page.evaluate(() => FakeOffice.pictures()))[0];
  assert.deepEqual([third.alt, third.pxWidth, third.pxHeight], ['{{photo5}}', 360, 230]);
  await page.fill('#photo-width', '51');
  await page.click('#add-photo');
  await waitForText(page, '#toast', 'Укажите размеры от 1 до 50 см');

  // A picture size Word refuses is ignored; a failed insertion is reported.
  await page.selectOption('#photo-format', '3x4');
  await page.evaluate(() => FakeOffice.failNext('pictureSize', 'нет'));
  await page.click('#add-photo');
  await waitForText(page, '#toast', 'Вставлена заглушка 3 × 4 см.');
  await page.evaluate(() => FakeOffice.failNext('insertPicture', 'Нет места'));
  await page.click('#add-photo');
  await waitForText(page, '#toast', 'Word: Нет места');
  assert.equal((await page.evaluate(() => FakeOffice.pictures())).length, 4);
});

test('page helpers: photo keys, sizes, captions, drawing, plurals and suggested keys', async () => {
  const page = await openWord();
  const result = await page.evaluate(() => ({
    keys: [
      '', '<wp:docPr descr="{{photo1}}"/><wp:docPr descr="{{photo3}}"/>', '{{ Фото_2 }}', '{{photo__5}}',
      '{{ IMAGE-07 }}', '{{photo 9}}{{фото12}}', '{{photo1 }} {{ photo}}',
    ].map(nextPhotoKey),
    cm: ['12,5', '8', ' 7.25см', 'abc', '0,5'].map(parseCm),
    format: [12.5, 8, 1.05, 1.15, 2.25, 50].map(formatCm),
    points: cmToPoints(2.54),
  }));
  assert.deepEqual(result.keys, ['photo1', 'photo4', 'photo3', 'photo1', 'photo8', 'photo13', 'photo2']);
  assert.deepEqual(result.cm, [12.5, 8, 7.25, NaN, 0.5]);
  assert.deepEqual(result.format, ['12,5', '8', '1,1', '1,2', '2,3', '50']);
  assert.equal(result.points, 72);
  const sizes = await page.evaluate(() => Promise.all([{ width: 8, height: 6 }, { width: 14.8, height: 21 }, { width: 1, height: 50 }].map((f) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + photoPlaceholderBase64({ ...f, caption: 'очень длинная подпись к фото' });
    return img.decode().then(() => [img.naturalWidth, img.naturalHeight]);
  })));
  assert.deepEqual(sizes, [[360, 270], [254, 360], [8, 360]]);

  const words = await page.evaluate(() => ({
    plural: [0, 1, 2, 5, 11, 12, 14, 21, 22, 25, 101, 111, 112].map((n) => plural(n, ['поле', 'поля', 'полей'])),
    slug: ['Номер заявки', '2024 год', 'Щука', 'Объём (м³), ЁЖ', '  __Привет—мир__ ', '!!!', 'я'.repeat(40), 'ABC def'].map(slugify),
  }));
  assert.deepEqual(words.plural,
    ['полей', 'поле', 'поля', 'полей', 'полей', 'полей', 'полей', 'поле', 'поля', 'полей', 'поле', 'полей', 'полей']);
  assert.deepEqual(words.slug, ['nomer_zayavki', 'field_2024_god', 'schuka', 'obem_m_ezh', 'privet_mir', '', 'ya'.repeat(30), 'abc_def']);
});

test('search opens matching sections, counts hidden categories and restores what was open', async () => {
  const page = await openWord();
  await openSection(page, 'Суммы');
  await page.fill('#search', 'инн inn');
  assert.equal(await text(page, '#list-title'), 'Результаты');
  assert.equal(await text(page, '#list-count'), '1 поле');
  assert.equal(await page.isVisible('#clear-search'), true);
  assert.deepEqual(await page.locator('.acc.open .acc-name').allTextContents(), ['Организация']);
  // A heading cannot be closed while searching.
  await page.locator('.acc-head').first().click();
  assert.equal(await page.locator('.acc.open').count(), 1);

  await page.fill('#search', 'ДАТЕЛЬНЫЙ');
  assert.equal(await text(page, '#list-count'), '4 поля');
  await page.fill('#search', 'нет такого');
  assert.equal(await text(page, '#list-count'), '0 полей');
  assert.equal(await page.isVisible('#empty'), true);

  await page.click('#clear-search');
  assert.equal(await text(page, '#list-title'), 'Справочник');
  assert.equal(await page.isHidden('#clear-search'), true);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'search');
  assert.deepEqual(await page.locator('.acc.open .acc-name').allTextContents(), ['Суммы']);

  // An entity in a category the document does not list is counted, not shown.
  await page.evaluate(() => {
    state.catalog.entities.push({ key: 'stray', label: 'Бездомное', category: 'Нигде', computed: false, builtin: false, variants: [] });
    renderFields();
  });
  assert.equal(await text(page, '#list-count'), '42 поля');
  assert.equal(await page.locator('.field', { hasText: 'stray' }).count(), 0);
});

test('the selection display collapses whitespace and shortens long text', async () => {
  const long = 'а'.repeat(100) + '  \t' + 'б'.repeat(80);
  const page = await openWord({ paragraphs: [long, ''] });
  await page.evaluate(() => FakeOffice.selectRange(0, 183));
  await page.waitForFunction(() => document.querySelector('#selection-text').textContent.endsWith('…'));
  assert.equal(await text(page, '#selection-text'), 'а'.repeat(100) + ' ' + 'б'.repeat(79) + '…');
  assert.equal(await text(page, '#selection-meta'), '181 символ · заменим на {{ ключ }}');
  await page.evaluate(() => FakeOffice.selectRange(3, 3));
  await waitForText(page, '#selection-text', 'Выделите текст в документе');
  assert.equal(await text(page, '#selection-meta'), 'Выделите текст — поле заменит его на {{ ключ }}');
  assert.match(await page.locator('#selection-text').getAttribute('class'), /empty/);
});

test('with the Common API only, fields go in as plain text and pictures are refused', async () => {
  const page = await openWord({ wordApi: false });
  await page.evaluate(() => FakeOffice.select('Ромашка'));
  await waitForText(page, '#selection-text', 'Ромашка');
  await openSection(page, 'Документ');
  await page.locator('.field', { hasText: '{{ city }}' }).click();
  await waitForText(page, '#toast', 'Вставлено: {{ city }}');
  assert.equal((await paragraphs(page))[0], 'Поставщик: {{ city }}');
  await page.evaluate(() => FakeOffice.failNext('setSelectedData', 'нет'));
  await page.locator('.field', { hasText: '{{ subject }}' }).click();
  await waitForText(page, '#toast', 'Word: не удалось вставить поле');
  await page.click('#add-photo');
  await waitForText(page, '#toast', 'Вставка фото требует Word API 1.1 или новее');
});

test('custom fields are added and deleted through the server', async () => {
  const page = await openWord();
  await page.click('#add-field');
  await page.waitForFunction(() => document.activeElement.id === 'new-label');
  await page.fill('#new-label', 'Номер заявки');
  assert.equal(await page.inputValue('#new-key'), 'nomer_zayavki');
  // Once the key is edited by hand, the label no longer changes it.
  await page.fill('#new-key', '1abc');
  await page.fill('#new-label', 'Другое');
  assert.equal(await page.inputValue('#new-key'), '1abc');
  await page.click('#save-field');
  assert.equal(await text(page, '#dialog-error'),
    'Ключ: только латиница, цифры и «_», без пробелов. Начинаться должен с буквы или «_».');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'new-key');

  // The server's refusal is shown in the dialog, which stays open.
  await page.fill('#new-key', 'inn');
  await page.click('#save-field');
  await waitForText(page, '#dialog-error', 'Ключ «inn» уже занят.');
  assert.equal(await page.isVisible('#add-dialog'), true);
  assert.equal(await text(page, '#save-field'), 'Добавить');

  // Labels are shown as text, never as markup.
  await page.fill('#new-key', 'request_number');
  await page.fill('#new-label', '<img src=x onerror="window.pwned=1">Заявка');
  await page.click('#save-field');
  await waitForText(page, '#list-count', '42 поля');
  assert.equal(await page.isHidden('#add-dialog'), true);
  assert.equal(await text(page, '#toast'), 'Поле «<img src=x onerror="window.pwned=1">Заявка» добавлено');
  assert.deepEqual(await page.locator('.acc.open .acc-name').allTextContents(), ['Мои поля']);
  const card = page.locator('.field', { hasText: '{{ request_number }}' });
  assert.equal(await card.locator('.badge.custom').textContent(), 'своё');
  assert.equal(await page.evaluate(() => window.pwned), undefined);
  assert.equal(await page.locator('.field img').count(), 0);

  // Reopening resets the dialog and the suggestion follows the label again.
  await page.click('#add-field');
  assert.equal(await page.inputValue('#new-key'), '');
  await page.fill('#new-label', 'Щука');
  assert.equal(await page.inputValue('#new-key'), 'schuka');
  await page.click('#cancel-dialog');
  assert.equal(await page.isHidden('#add-dialog'), true);

  // Deleting asks first; "Отмена" and Escape keep the field.
  await deleteLink(card);
  assert.equal(await text(page, '#confirm-text'),
    'Поле «<img src=x onerror="window.pwned=1">Заявка» (request_number) будет удалено из справочника. Уже вставленные в шаблоны плейсхолдеры не изменятся.');
  await page.click('#confirm-cancel');
  await deleteLink(card);
  await page.keyboard.press('Escape');
  assert.equal(await page.isHidden('#confirm-dialog'), true);
  assert.equal(await text(page, '#list-count'), '42 поля');
  // Clicking the delete link inserts nothing.
  assert.deepEqual(await paragraphs(page), ['Поставщик: Ромашка', 'ИНН организации']);

  await deleteLink(card);
  await page.click('#confirm-ok');
  await waitForText(page, '#toast', 'Поле удалено');
  assert.equal(await text(page, '#list-count'), '41 поле');
  assert.equal(await page.locator('.acc', { hasText: 'Мои поля' }).count(), 0);
  assert.deepEqual(await page.evaluate(() => [...state.openSections]), []);

  // Deleting a field the server no longer has shows its message.
  await page.evaluate(() => { deleteCustom({ key: 'gone', label: 'Нет' }); });
  await page.click('#confirm-ok');
  await waitForText(page, '#toast', 'Поле не найдено.');
});

test('outside Word the pane only lists the catalogue', async () => {
  const page = await openPane(session.browser, session.server.url, { office: null });
  await waitForText(page, '#list-count', '41 поле');
  await waitForText(page, '#browser-note', 'Office.js не загрузился. Проверьте интернет и перезапустите Word.');
  assert.equal(await text(page, '#conn-text'), 'Только просмотр');
  assert.equal(await page.locator('#conn').getAttribute('class'), 'conn warn');
  assert.equal(await text(page, '#selection-text'), 'Выделение недоступно вне Word');
  assert.equal(await text(page, '#selection-meta'), 'Откройте панель внутри документа Word');
  assert.equal(await page.isDisabled('#pii-scan'), true);
  assert.equal(await text(page, '#pii-hint'), 'Поиск ПДн доступен внутри Word: откройте панель в документе.');
  await page.fill('#search', 'снилс');
  assert.equal(await text(page, '#list-count'), '1 поле');
  await page.locator('.field', { hasText: '{{ snils }}' }).click();
  await waitForText(page, '#toast', 'Откройте панель внутри Word');

  const excel = await openPane(session.browser, session.server.url, { office: { host: 'Excel', document: false } });
  await waitForText(excel, '#browser-note', 'Панель предназначена для Microsoft Word. Здесь доступен только просмотр справочника.');
  assert.equal(await text(excel, '#conn-text'), 'Только просмотр');
});

test('readiness: a late Office with a document enters Word mode, none at all falls back after 8 s', async () => {
  const late = await openPane(session.browser, session.server.url, { office: { ready: false } });
  await waitForText(late, '#conn-text', 'Word подключён');
  assert.equal(await late.evaluate(() => FakeOffice.handlerCount()), 1);

  const context = await session.browser.newContext();
  const page = await context.newPage();
  // The page's clock stands still unless the test moves it.
  await page.clock.install({ time: new Date('2026-03-02T10:00:00Z') });
  await page.clock.pauseAt(new Date('2026-03-02T10:00:01Z'));
  await page.route('https://appsforoffice.microsoft.com/**', (route) =>
    route.fulfill({ path: new URL('./fake-office.js', import.meta.url).pathname, contentType: 'application/javascript' }));
  await page.addInitScript(() => { window.__fakeOfficeConfig = { ready: false, document: false }; });
  await page.goto(session.server.url + '/taskpane.html');
  await page.clock.runFor(7900);
  assert.equal(await page.isHidden('#browser-note'), true);
  await page.clock.runFor(200);
  assert.equal(await text(page, '#browser-note'), 'Панель открыта вне Word. Вставка полей доступна только в документе.');
  await context.close();
});

test('server problems: none at start, a failing catalogue, and the retry', async () => {
  // The page comes from the stand-in under another address whose interface
  // routes are switched between "down", "failing catalogue" and "up".
  let mode = 'down';
  const page = await openPane(session.browser, 'http://127.0.0.1:9', {
    office: null,
    prepare: (p) => p.route('http://127.0.0.1:9/**', (route) => {
      const url = new URL(route.request().url());
      if (mode === 'down' && url.pathname.startsWith('/api/')) return route.abort();
      if (mode === 'bad catalogue' && url.pathname === '/api/catalog') return route.fulfill({ status: 500, body: '{}' });
      return route.continue({ url: session.server.url + url.pathname + url.search });
    }),
  });
  await waitForText(page, '#conn-text', 'Нет сервера');
  assert.equal(await page.locator('#conn').getAttribute('class'), 'conn err');
  assert.equal(await text(page, '#list-title'), 'Справочник');
  assert.equal(await page.isHidden('#load-error'), true);
  await page.click('#add-field');
  await waitForText(page, '#toast', 'Сервер недоступен — запустите Blanko');
  assert.equal(await page.isHidden('#add-dialog'), true);

  mode = 'bad catalogue';
  await page.click('#conn');
  await waitForText(page, '#list-title', 'Поля');
  assert.equal(await text(page, '#load-error-text'),
    'Не удалось получить список полей. Запустите Blanko — панель поднимается вместе с программой. (HTTP 500)');
  assert.equal(await text(page, '#conn-text'), 'Только просмотр');

  mode = 'up';
  await page.click('#retry');
  await waitForText(page, '#list-count', '41 поле');
  assert.equal(await page.isHidden('#load-error'), true);
  assert.equal(await page.isVisible('.acc'), true);
});
