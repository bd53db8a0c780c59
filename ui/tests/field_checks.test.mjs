// Values that would come out wrong, against the real core: a date that does
// not read as one is marked beside its field and named in the generation's
// warnings; a computed field's source is chosen from the class's fields, a
// source no field has is refused when saved and warned of at generation;
// and the field rows of the settings are readable at 1366 × 768.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchBrowser, newPage, openWithBridge, startBridge, waitIdle, screenshot } from './harness.mjs';

let browser;
let bridge;
let dir;
let template;
before(async () => {
  browser = await launchBrowser();
  bridge = await startBridge();
  dir = mkdtempSync(path.join(tmpdir(), 'blanko-checks-'));
  template = await bridge.call('create_demo_template', { path: path.join(dir, 'demo_template.docx') });
});
after(async () => {
  await browser.close();
  await bridge.stop();
  rmSync(dir, { recursive: true, force: true });
});

// A class over the sample template with the given fields ([key, label, type, more]).
async function makeClass(name, fields) {
  const classId = await bridge.call('create_class', { name });
  await bridge.call('update_class', {
    id: classId, name, description: '', templatePath: template, filenamePattern: '', addToken: false,
  });
  for (const [key, label, fieldType, more] of fields) {
    await bridge.call('add_field', { classId, key, label, fieldType, ...more });
  }
  return classId;
}

async function chooseClass(page, classId) {
  await page.selectOption('#classSelect', String(classId));
  await page.waitForFunction((id) => state.selected === id && !document.getElementById('generateBtn').disabled, classId);
}

// Waits until the field labelled `label` is marked (or not) and answers
// the note beside it ('' when there is none).
async function mark(page, label, marked) {
  const id = await page.getByLabel(label, { exact: true }).getAttribute('id');
  await page.waitForFunction(([id, marked]) =>
    (document.getElementById(id).getAttribute('aria-invalid') === 'true') === marked, [id, marked]);
  const note = page.locator('#' + id.replace('value-', 'value-note-'));
  return (await note.count()) === 0 ? '' : note.textContent();
}

// Generates into a fresh folder and answers the alert's text.
async function generate(page) {
  await page.fill('#outputDir', mkdtempSync(path.join(dir, 'out-')));
  page.once('dialog', (d) => d.dismiss());
  await page.click('#generateBtn');
  await page.waitForFunction(() => document.getElementById('statusLine').textContent.startsWith('Сохранено: '));
  return page.textContent('#alert');
}

test('a date that does not read as one is marked beside its field and warned of at generation', async () => {
  const classId = await makeClass('Договор с датой', [
    ['contract_date', 'Дата договора', 'date'],
    ['date_russian', 'Дата прописью', 'computed', { sourceKey: 'contract_date', transform: 'date_russian' }],
  ]);
  const page = await newPage(browser, { width: 1366, height: 768 });
  await openWithBridge(page, bridge);
  await waitIdle(page);
  await chooseClass(page, classId);
  const box = page.getByLabel('Дата договора', { exact: true });
  // The strict reading of the date transforms: no two-digit year, no 31
  // February. Each value turns the mark over, so each wait sees its answer.
  for (const [value, marked] of [['завтра', true], ['', false], ['31.02.2026', true],
    ['18.12.2026', false], ['18.12.26', true], ['2026-12-18', false], ['завтра', true]]) {
    await box.fill(value);
    const note = await mark(page, 'Дата договора', marked);
    assert.equal(note !== '', marked, value + ': ' + note);
    if (marked) assert.match(note, /не распознано как дата/i);
  }
  await screenshot(page, 'document-date-marked-1366x768');
  const alert = await generate(page);
  assert.ok(alert.includes('Значение поля «Дата договора» («завтра») не распознано как дата'), alert);
  await page.close();
});

test('a computed field takes its source from a list of the class\'s fields; a missing one is refused and warned of', async () => {
  const classId = await makeClass('Доверенность', [
    ['fio', 'ФИО', 'fio'],
    ['fio_gen', 'ФИО в родительном', 'computed', { transform: 'fio_genitive' }],
    // A source typed before the list existed, which no field has.
    ['signer_gen', 'Подписант в родительном', 'computed', { sourceKey: 'ФИО', transform: 'fio_genitive' }],
  ]);
  const page = await newPage(browser, { width: 1366, height: 768 });
  await openWithBridge(page, bridge);
  await waitIdle(page);
  await chooseClass(page, classId);

  // The document screen marks the computed field whose source is missing.
  await page.getByLabel('ФИО', { exact: true }).fill('Иванов Иван Иванович');
  assert.match(await mark(page, 'Подписант в родительном', true), /«ФИО» не найдено/);
  assert.match(await mark(page, 'ФИО в родительном', true), /не выбрано/i);

  await page.click('.nav-btn[data-page="settings"]');
  await page.waitForFunction(() => document.querySelectorAll('.field-row').length === 3);
  const rows = page.locator('.field-row');
  const source = rows.nth(1).locator('[data-part="source"]');
  assert.equal(await source.evaluate((s) => s.tagName), 'SELECT');
  assert.deepEqual(await source.locator('option').evaluateAll((os) => os.map((o) => [o.value, o.textContent])), [
    ['', '— выберите поле —'], ['fio', 'fio — ФИО'], ['signer_gen', 'signer_gen — Подписант в родительном'],
  ]);
  assert.equal(await rows.nth(2).locator('[data-part="source"]').inputValue(), 'ФИО');

  // Choosing a source stores it; the row whose stored source is missing is
  // refused with the reason.
  await source.selectOption('fio');
  await page.waitForFunction(() => document.querySelector('.field-row.save-failed'));
  const stored = await bridge.call('list_fields', { classId });
  assert.equal(stored[1].sourceKey, 'fio');
  assert.equal(stored[2].sourceKey, 'ФИО');
  assert.equal(await rows.nth(2).locator('.row-error').textContent(),
    'Поле «Подписант в родительном» не сохранено: Исходное поле «ФИО» не найдено среди других полей класса. ' +
    'Выберите исходное поле из списка.');

  // Generation names the computed field whose source is missing.
  await page.click('.nav-btn[data-page="generate"]');
  await page.waitForFunction(() => state.page === 'generate' && !document.getElementById('generateBtn').disabled);
  await page.getByLabel('ФИО', { exact: true }).fill('Иванов Иван Иванович');
  await page.waitForFunction(() => document.querySelector('[data-computed-key="fio_gen"]').value === 'Иванова Ивана Ивановича');
  const alert = await generate(page);
  assert.ok(alert.includes('Исходное поле «ФИО» вычисляемого поля «Подписант в родительном» не найдено'), alert);
  assert.ok(!alert.includes('«ФИО в родительном»'), alert);
  await page.close();
});

test('at 1366 × 768 every control of a field row is labelled, nothing is cut and the rows scroll with the page', async () => {
  const classId = await bridge.call('create_class', { name: 'Пример 1366' });
  await bridge.call('scan_template', { classId, path: template });
  const page = await newPage(browser, { width: 1366, height: 768 });
  await openWithBridge(page, bridge);
  await waitIdle(page);
  await chooseClass(page, classId);
  await page.click('.nav-btn[data-page="settings"]');
  await page.waitForFunction(() => document.querySelectorAll('.field-row').length === 17);
  // A computed row of every kind of details line, shown.
  assert.ok(await page.locator('.field-row [data-part="transform"]:visible').count() > 0);
  await page.locator('#fieldList').scrollIntoViewIfNeeded();
  await screenshot(page, 'settings-rows-1366x768');

  const report = await page.evaluate(() => {
    const canvas = document.createElement('canvas').getContext('2d');
    const shown = (n) => n.getClientRects().length > 0;
    const unlabelled = [];
    const cut = [];
    for (const row of document.querySelectorAll('.field-row')) {
      for (const control of row.querySelectorAll('input, select, textarea')) {
        if (!shown(control)) continue;
        const caption = control.closest('label.cell')?.querySelector('.cell-caption')?.textContent.trim();
        const inserter = control.classList.contains('inserter') && control.options[0].textContent;
        if (!caption && !inserter) unlabelled.push(control.dataset.part || control.outerHTML.slice(0, 60));
        if (control.tagName === 'SELECT') {
          const style = getComputedStyle(control);
          canvas.font = style.font;
          const text = control.options[control.selectedIndex]?.textContent || '';
          const room = control.clientWidth - parseFloat(style.paddingLeft) - 20;  // the arrow
          if (canvas.measureText(text).width > room) cut.push(text);
        } else if (control.dataset.part === 'label' && control.scrollWidth > control.clientWidth) {
          cut.push(control.value);
        }
      }
      for (const caption of row.querySelectorAll('.cell-caption')) {
        if (shown(caption) && caption.scrollWidth > caption.clientWidth) cut.push(caption.textContent);
      }
    }
    // Every element that scrolls, the page's own area included.
    const scrollers = Array.from(document.querySelectorAll('*')).filter((n) => {
      const y = getComputedStyle(n).overflowY;
      return (y === 'auto' || y === 'scroll') && n.scrollHeight > n.clientHeight + 1;
    }).map((n) => n.className || n.tagName);
    return { unlabelled, cut, scrollers };
  });
  assert.deepEqual(report.unlabelled, []);
  assert.deepEqual(report.cut, []);
  assert.deepEqual(report.scrollers, ['main']);
  const labels = await page.$$eval('.field-row', (rows) => rows.map((r) =>
    r.querySelector('[data-part="key"]').value + '=' + r.querySelector('[data-part="label"]').value));
  assert.ok(labels.includes('sum_words=Сумма прописью'), labels.join('\n'));

  // The last row is reached by scrolling the page.
  const last = page.locator('.field-row').last();
  await last.locator('[data-part="key"]').scrollIntoViewIfNeeded();
  assert.ok(await page.evaluate(() => document.querySelector('.main').scrollTop) > 0);
  await page.close();
});
