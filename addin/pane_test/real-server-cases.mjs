// The pane served by the application's own add-in server (HTTPS on
// localhost:8443, started through the real core) with the fake Office
// library: connection, catalogue, inserting a field and two picture
// placeholders, adding and deleting a custom field, and the browser-only mode.
// Run by real-server.test.mjs inside a private network namespace.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPane, startRealServer, textOf as text, paragraphs, waitForText } from './harness.mjs';

let server;
let browser;

before(async () => {
  browser = await launchBrowser();
  server = await startRealServer();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test('in Word against the real server: fields, pictures and a custom field', async () => {
  const page = await openPane(browser, server.url, { office: { paragraphs: ['Заказчик: Иванов', 'Фото:', 'Подпись'] } });
  await waitForText(page, '#conn-text', 'Word подключён');
  await waitForText(page, '#list-count', '41 поле');

  await page.evaluate(() => FakeOffice.select('Иванов'));
  await page.locator('.acc[data-category="Люди"] .acc-head').click();
  await page.locator('.field', { hasText: '{{ customer }}' }).locator('.field-add').click();
  await waitForText(page, '#toast', 'Вставлено: {{ customer }}');

  for (const word of ['Фото:', 'Подпись']) {
    await page.evaluate((w) => FakeOffice.select(w), word);
    await page.click('#add-photo');
    await waitForText(page, '#toast', 'Вставлена заглушка 8 × 6 см.');
  }
  assert.deepEqual(await paragraphs(page), ['Заказчик: {{ customer }}', '[{{photo1}}]', '[{{photo2}}]']);
  const pictures = await page.evaluate(() => FakeOffice.pictures());
  assert.deepEqual(pictures.map((p) => [p.pxWidth, p.pxHeight]), [[360, 270], [360, 270]]);
  assert.ok(pictures.every((p) => Math.abs(p.width - (8 * 72) / 2.54) < 1e-9 && Math.abs(p.height - (6 * 72) / 2.54) < 1e-9));

  await page.click('#add-field');
  await page.fill('#new-label', 'Номер заявки');
  await page.click('#save-field');
  await waitForText(page, '#list-count', '42 поля');
  assert.equal(await text(page, '#toast'), 'Поле «Номер заявки» добавлено');
  const card = page.locator('.acc[data-category="Мои поля"] .field', { hasText: '{{ nomer_zayavki }}' });
  assert.equal(await card.count(), 1);

  // The server's own refusal reaches the dialog.
  await page.click('#add-field');
  await page.fill('#new-key', 'inn');
  await page.click('#save-field');
  await page.waitForFunction(() => !document.querySelector('#dialog-error').hidden);
  assert.notEqual(await text(page, '#dialog-error'), '');
  await page.click('#cancel-dialog');

  await card.hover();
  await card.locator('.link-del').click();
  await page.click('#confirm-ok');
  await waitForText(page, '#toast', 'Поле удалено');
  assert.equal(await text(page, '#list-count'), '41 поле');
  assert.deepEqual(page.errors, []);
});

test('opened without Office from the real server, the pane is a browsable catalogue', async () => {
  const page = await openPane(browser, server.url, { office: null, ner: null });
  await waitForText(page, '#list-count', '41 поле');
  await waitForText(page, '#browser-note', 'Office.js не загрузился. Проверьте интернет и перезапустите Word.');
  assert.equal(await text(page, '#conn-text'), 'Только просмотр');
  assert.equal(await page.isDisabled('#pii-scan'), true);
  await page.fill('#search', 'токен');
  assert.equal(await text(page, '#list-count'), '1 поле');
});
