// Class settings and the field editor: autosave, flushes before switches,
// the file-name preview, inserters, reordering, and edits made while a long
// operation runs.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  launchBrowser, newPage, openWithMock, openWithBridge, startBridge, waitIdle, names, screenshot, until,
} from './harness.mjs';

const field = (id, key, fieldType = 'text', more = {}) => ({
  id, key, label: more.label ?? key, fieldType, defaultValue: '', required: false,
  sourceKey: '', transform: 'none', formula: '', options: [], ...more,
});

const count = (calls, name) => calls.filter((c) => c.cmd === name).length;

function mockHandlers(classes, fieldsByClass, extra = {}) {
  return {
    app_info: { version: '1.0.0.8', name: 'Blanko', helpUrl: '', dataDir: '' },
    list_classes: () => classes,
    default_output_dir: '/d',
    list_fields: ({ classId }) => fieldsByClass[classId] || [],
    image_keys: [],
    ...extra,
  };
}

const klass = (id, name, more = {}) => ({
  id, name, description: '', templatePath: '', filenamePattern: '', addToken: false, ...more,
});

async function openSettings(page) {
  await waitIdle(page);
  await page.click('.nav-btn[data-page="settings"]');
  await page.waitForFunction(() => !document.getElementById('page-settings').classList.contains('hidden'));
}

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

describe('file-name preview and inserters', () => {
  test('the preview follows the rule, the name box and the token box', async () => {
    const page = await newPage(browser);
    await openWithMock(page, mockHandlers([klass(1, 'Акт')], { 1: [field(1, 'number')] }), { clock: true });
    await openSettings(page);
    const cases = [
      ['Акт {{ number }} от {{ _date }}', false, 'Пример: Акт [number] от 2026-03-02.docx'],
      ['Акт {{ number }} от {{ _date }}', true, 'Пример: Акт [number] от 2026-03-02_a3f2.docx'],
      ['{{_class}}_{{ _time }}_{{ _token }}', false, 'Пример: Акт_09-05_a3f2.docx'],
      ['{{ unknown }}', false, 'Пример: document.docx'],
      ['', false, 'Пример: Акт.docx'],
      ['a:b/c  d...', false, 'Пример: a_b_c d.docx'],
    ];
    for (const [rule, token, preview] of cases) {
      await page.fill('#classPattern', rule);
      await page.setChecked('#classToken', token);
      assert.equal(await page.textContent('#filenamePreview'), preview, rule);
    }
    // An empty rule and an empty stored name.
    await page.evaluate(() => { state.classes[0].name = ''; });
    await page.fill('#className', '');
    await page.fill('#classPattern', '');
    await page.setChecked('#classToken', false);
    assert.equal(await page.textContent('#filenamePreview'), 'Пример: Документ.docx');
    await page.close();
  });

  test('the pattern inserter appends a key with "_" only when needed', async () => {
    const page = await newPage(browser);
    await openWithMock(page, mockHandlers([klass(1, 'Акт')], { 1: [field(1, 'number')] }));
    await openSettings(page);
    const options = await page.$$eval('#patternInserter option', (os) => os.map((o) => o.textContent));
    assert.deepEqual(options, ['Вставить поле…', '{{ number }}', '{{ _class }}', '{{ _date }}', '{{ _time }}', '{{ _token }}']);
    for (const [rule, result] of [['Акт', 'Акт_{{ _date }}'], ['Акт_', 'Акт_{{ _date }}'], ['', '{{ _date }}']]) {
      await page.fill('#classPattern', rule);
      await page.selectOption('#patternInserter', '_date');
      assert.equal(await page.inputValue('#classPattern'), result);
      assert.equal(await page.inputValue('#patternInserter'), '');
    }
    await page.close();
  });

  test('the formula inserter puts the key at the caret, after a space when needed', async () => {
    const page = await newPage(browser);
    const fields = [field(1, 'summa', 'number', { label: 'Сумма' }), field(2, 'total', 'formula', { formula: 'summa' })];
    await openWithMock(page, mockHandlers([klass(1, 'Акт')], { 1: fields }));
    await openSettings(page);
    const row = page.locator('.field-row').nth(1);
    const inserter = row.locator('select.inserter');
    assert.deepEqual(await inserter.locator('option').allTextContents(), ['Вставить поле…', 'summa — Сумма']);
    await row.locator('[data-part="formula"]').evaluate((b) => b.setSelectionRange(5, 5));
    await inserter.selectOption('summa');
    assert.equal(await row.locator('[data-part="formula"]').inputValue(), 'summa summa');
    assert.equal(await inserter.inputValue(), '');
    await page.close();
  });
});

describe('saving with a mock core', () => {
  test('clearing the name stores nothing; "Сохранить" then refuses it', async () => {
    const page = await newPage(browser);
    const calls = await openWithMock(page, mockHandlers([klass(1, 'Акт')], {}), { clock: true });
    await openSettings(page);
    await page.fill('#className', '');
    assert.equal(await page.textContent('#classSaveState'), 'Автосохранение…');
    await page.clock.runFor(1000);
    assert.equal(count(calls, 'update_class'), 0);
    assert.equal(await page.textContent('#classSaveState'), 'Автосохранение…');
    await page.click('#saveClassBtn');
    assert.equal(await page.textContent('#alert'), 'Название класса не может быть пустым.');
    await page.close();
  });

  test('options split at line breaks and commas, ten at most; every row is saved', async () => {
    const page = await newPage(browser);
    const fields = [field(1, 'a'), field(2, 'city', 'choice')];
    const calls = await openWithMock(page, mockHandlers([klass(1, 'Акт')], { 1: fields }), { clock: true });
    await openSettings(page);
    const options = page.locator('.field-row').nth(1).locator('[data-part="options"]');
    await options.fill('a, b\nc\n\n,d,e,f,g,h,i,j,k');
    await page.clock.runFor(749);
    assert.equal(count(calls, 'update_field'), 0);
    await page.clock.runFor(1);
    await until(() => count(calls, 'update_field') === 2);
    const saved = calls.filter((c) => c.cmd === 'update_field');
    assert.deepEqual(saved.map((c) => c.args.id), [1, 2]);
    assert.deepEqual(saved[1].args.options, ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j']);
    await page.close();
  });

  test('leaving the settings with a field edit typed moments ago saves it before the next screen', async () => {
    const page = await newPage(browser);
    const calls = await openWithMock(page, mockHandlers([klass(1, 'Акт')], { 1: [field(1, 'a')] }), { clock: true });
    await openSettings(page);
    const start = calls.length;
    await page.locator('[data-part="key"]').press('End');
    await page.keyboard.type('b');
    await page.click('.nav-btn[data-page="generate"]');
    await page.waitForFunction(() => !document.getElementById('page-generate').classList.contains('hidden'));
    const after = calls.slice(start).map((c) => c.cmd);
    assert.ok(after.indexOf('update_field') >= 0 && after.indexOf('update_field') < after.lastIndexOf('list_fields'),
      after.join(' '));
    assert.equal(calls.find((c) => c.cmd === 'update_field').args.key, 'ab');
    await page.close();
  });

  test('deleting a class with a pending edit first stores the edit for that class', async () => {
    const classes = [klass(1, 'Акт'), klass(2, 'Договор', { description: 'свой' })];
    const page = await newPage(browser);
    const calls = await openWithMock(page, mockHandlers(classes, {}, {
      delete_class: ({ id }) => { classes.splice(classes.findIndex((c) => c.id === id), 1); },
    }), { clock: true });
    await openSettings(page);
    await page.fill('#classDescription', 'правка');
    page.once('dialog', (d) => d.accept());
    await page.click('#deleteClassBtn');
    await page.waitForFunction(() => document.getElementById('alert').textContent === 'Класс удалён.');
    const order = calls.filter((c) => ['update_class', 'delete_class'].includes(c.cmd));
    assert.deepEqual(order.map((c) => [c.cmd, c.args.id]), [['update_class', 1], ['delete_class', 1]]);
    assert.equal(order[0].args.description, 'правка');
    assert.equal(await page.inputValue('#classDescription'), 'свой');
    assert.equal(await page.inputValue('#className'), 'Договор');
    await page.close();
  });

  test('"Проверить шаблон" scans the stored template of the class chosen on the document screen', async () => {
    const classes = [klass(1, 'Акт', { templatePath: '/t/akt.docx' }), klass(2, 'Договор', { templatePath: '/t/dog.docx' })];
    const page = await newPage(browser);
    const calls = await openWithMock(page, mockHandlers(classes, {}, {
      scan_template: { found: 3, added: 2, skipped: 1, namedFromCatalog: 0, updatedLabels: 0,
        autoConfigured: 1, pattern: '', imageCount: 0, names: [] },
    }));
    await waitIdle(page);
    await page.selectOption('#classSelect', '2');
    await waitIdle(page);
    await page.click('#checkTemplateBtn');
    await page.waitForFunction(() => document.getElementById('alert').textContent.startsWith('Найдено'));
    assert.deepEqual(calls.find((c) => c.cmd === 'scan_template').args, { classId: 2, path: '/t/dog.docx' });
    assert.equal(await page.textContent('#alert'),
      'Найдено плейсхолдеров: 3\nДобавлено новых: 2\nПропущено существующих: 1\nВычисляемых настроено: 1');
    await page.close();
  });

  test('an edit made while a scan runs is saved when the scan ends', async () => {
    const fields = [field(1, 'a', 'text', { label: 'Было' }), field(2, 'b')];
    let finishScan;
    const page = await newPage(browser);
    const calls = await openWithMock(page, mockHandlers([klass(1, 'Акт', { templatePath: '/t/a.docx' })], { 1: fields }, {
      scan_template: () => new Promise((resolve) => { finishScan = resolve; }),
      update_field: (args) => { Object.assign(fields.find((f) => f.id === args.id), { label: args.label }); },
    }));
    await openSettings(page);
    await page.click('#scanBtn');
    await until(() => finishScan !== undefined);
    await page.locator('.field-row').first().locator('[data-part="label"]').fill('Стало');
    finishScan({ found: 2, added: 0, skipped: 2, namedFromCatalog: 0, updatedLabels: 0,
      autoConfigured: 0, pattern: '', imageCount: 0, names: [] });
    await until(() => count(calls, 'update_field') >= 2);
    const saved = calls.filter((c) => c.cmd === 'update_field' && c.args.id === 1);
    assert.equal(saved.at(-1).args.label, 'Стало');
    assert.equal(await page.locator('.field-row').first().locator('[data-part="label"]').inputValue(), 'Стало');
    // A class switch afterwards keeps it.
    assert.equal(fields[0].label, 'Стало');
    await page.close();
  });

  test('a field edit typed just before "+ Добавить поле" survives the redraw', async () => {
    const fields = [field(1, 'a')];
    const page = await newPage(browser);
    const calls = await openWithMock(page, mockHandlers([klass(1, 'Акт')], { 1: fields }, {
      add_field: ({ key }) => { fields.push(field(2, key)); return 2; },
      update_field: (args) => { Object.assign(fields.find((f) => f.id === args.id), { label: args.label }); },
    }), { clock: true });
    await openSettings(page);
    await page.locator('.field-row').first().locator('[data-part="label"]').fill('Подпись');
    page.once('dialog', (d) => d.accept('inn'));
    await page.click('#addFieldBtn');
    await page.waitForFunction(() => document.querySelectorAll('.field-row').length === 2);
    await page.clock.runFor(1);
    await until(() => calls.some((c) => c.cmd === 'update_field' && c.args.id === 1 && c.args.label === 'Подпись'));
    assert.equal(await page.locator('.field-row').first().locator('[data-part="label"]').inputValue(), 'Подпись');
    await page.close();
  });
});

describe('with the real core', () => {
  let bridge;
  let classId;
  before(async () => {
    bridge = await startBridge();
    classId = await bridge.call('create_class', { name: 'Договор' });
    for (const key of ['first', 'second', 'third']) {
      await bridge.call('add_field', { classId, key, label: key, fieldType: 'text' });
    }
  });
  after(async () => { await bridge.stop(); });

  const keys = async () => (await bridge.call('list_fields', { classId })).map((f) => f.key);

  test('a name typed and a screen switch within 650 ms is saved before the switch', async () => {
    const page = await newPage(browser);
    const calls = await openWithBridge(page, bridge);
    await openSettings(page);
    await page.fill('#className', 'Договор поставки');
    await page.click('.nav-btn[data-page="generate"]');
    await page.waitForFunction(() => !document.getElementById('page-generate').classList.contains('hidden'));
    const list = await bridge.call('list_classes');
    assert.equal(list[0].name, 'Договор поставки');
    const order = names(calls);
    assert.ok(order.lastIndexOf('update_class') < order.lastIndexOf('list_fields'));
    await page.close();
  });

  test('class parameters typed just before a redraw are stored and still shown', async () => {
    const row = (page, n) => page.locator('.field-row').nth(n);
    const cases = [
      ['description, then "↓" at once', '#classDescription', 'description', 'Поставка оборудования',
        (page) => row(page, 0).locator('button[title="Ниже"]').click()],
      ['name, then "Настройки" at once', '#className', 'name', 'Договор аренды',
        (page) => page.click('.nav-btn[data-page="settings"]')],
      ['rule, then "↑" 300 ms later', '#classPattern', 'filenamePattern', 'Договор {{ _date }}',
        async (page) => {
          await page.waitForTimeout(300);
          await row(page, 1).locator('button[title="Выше"]').click();
        }],
    ];
    const page = await newPage(browser);
    await openWithBridge(page, bridge);
    await openSettings(page);
    for (const [name, box, member, text, redraw] of cases) {
      await page.fill(box, text);
      await redraw(page);
      await waitIdle(page);
      // Stored when the save timer of the typing has run, if not before.
      const stored = async () => (await bridge.call('list_classes')).find((c) => c.id === classId)[member];
      await until(async () => (await stored()) === text).catch(() => {});
      assert.equal(await stored(), text, name);
      assert.equal(await page.inputValue(box), text, name);
    }
    // The row moved down and then up again is back in its place.
    await until(async () => (await keys()).join() === 'first,second,third');
    await page.close();
  });

  test('label, type and options edited in a row show up in list_fields', async () => {
    const page = await newPage(browser);
    await openWithBridge(page, bridge);
    await openSettings(page);
    const row = page.locator('.field-row').nth(1);
    await row.locator('[data-part="label"]').fill('Город');
    await row.locator('[data-part="type"]').selectOption('choice');
    await row.locator('[data-part="options"]').fill('Москва, Тверь\nОмск');
    await row.locator('[data-part="options"]').blur();
    await page.waitForFunction(() => document.getElementById('fieldsSaveState').textContent === '✓ Сохранено');
    const second = (await bridge.call('list_fields', { classId }))[1];
    assert.equal(second.label, 'Город');
    assert.equal(second.fieldType, 'choice');
    assert.deepEqual(second.options, ['Москва', 'Тверь', 'Омск']);
    await screenshot(page, 'settings-screen');
    await page.close();
  });

  test('a 3 px drag changes nothing; a drop on the lower half of the last row moves to the end', async () => {
    const page = await newPage(browser);
    const calls = await openWithBridge(page, bridge);
    await openSettings(page);
    const handle = page.locator('.field-row .drag-handle').first();
    const box = await handle.boundingBox();
    const x = box.x + box.width / 2;
    const y = box.y + box.height / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + 3, y, { steps: 3 });
    await page.mouse.up();
    await page.waitForTimeout(200);
    assert.equal(count(calls, 'reorder_fields'), 0);
    assert.deepEqual(await keys(), ['first', 'second', 'third']);

    const last = await page.locator('.field-row').last().boundingBox();
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x, last.y + last.height * 0.75, { steps: 12 });
    assert.equal(await page.locator('.field-row.drop-after').count(), 1);
    await page.mouse.up();
    await page.waitForFunction(() => document.getElementById('fieldsSaveState').textContent === '✓ Порядок сохранён');
    assert.deepEqual(await keys(), ['second', 'third', 'first']);
    const shown = await page.$$eval('.field-row [data-part="key"]', (inputs) => inputs.map((i) => i.value));
    assert.deepEqual(shown, ['second', 'third', 'first']);
    await page.close();
  });

  test('arrows move a row by one place', async () => {
    const page = await newPage(browser);
    await openWithBridge(page, bridge);
    await openSettings(page);
    const before = await keys();
    await page.locator('.field-row').first().locator('button[title="Ниже"]').click();
    await until(async () => (await keys())[0] === before[1]);
    assert.deepEqual(await keys(), [before[1], before[0], before[2]]);
    await page.close();
  });

  // Opens the settings of the class of that name.
  async function openClass(page, name) {
    await openSettings(page);
    await page.click(`.class-item:text-is("${name}")`);
    await page.waitForFunction((n) => document.getElementById('className').value === n, name);
    await waitIdle(page);
  }

  test('a refused field save is told beside its row, later rows still save, and leaving says so', async () => {
    const id = await bridge.call('create_class', { name: 'Акт сверки' });
    await bridge.call('create_class', { name: 'Счёт' });
    for (const [key, label] of [['act', 'Номер акта'], ['sum', 'Сумма'], ['who', 'Исполнитель']]) {
      await bridge.call('add_field', { classId: id, key, label, fieldType: 'text' });
    }
    const stored = async () => (await bridge.call('list_fields', { classId: id })).map((f) => [f.key, f.label]);
    const page = await newPage(browser);
    await openWithBridge(page, bridge);
    await openClass(page, 'Акт сверки');
    const rows = page.locator('.field-row');
    await rows.nth(1).locator('[data-part="key"]').fill('act');  // the first row's key
    await rows.nth(2).locator('[data-part="label"]').fill('Подрядчик');
    await page.waitForFunction(() => document.querySelector('.field-row.save-failed'));
    await until(async () => (await stored())[2][1] === 'Подрядчик');
    await page.waitForFunction(() => document.getElementById('fieldsSaveState').textContent.startsWith('Ошибка'));
    assert.equal(await rows.nth(1).locator('.row-error').textContent(),
      'Поле «Сумма» не сохранено: ключ «act» уже есть у другого поля этого класса. Введите другой ключ.');
    assert.equal(await page.locator('.field-row.save-failed').count(), 1);
    assert.match(await page.textContent('#fieldsSaveState'), /^Ошибка автосохранения/);
    // A later edit of another row is saved too, past the refused one.
    await rows.nth(0).locator('[data-part="label"]').fill('Номер');
    await until(async () => (await stored())[0][1] === 'Номер');
    await screenshot(page, 'settings-refused-row');

    // Leaving tells of the refused edit; coming back shows it still in its row.
    await page.click('.nav-btn[data-page="generate"]');
    await page.waitForFunction(() => document.getElementById('alert').textContent.includes('«Сумма»'));
    assert.ok(await page.locator('#alert.error').isVisible());
    assert.match(await page.textContent('#alert'), /^Изменения полей не сохранены — .*\n• Поле «Сумма» не сохранено: ключ «act»/);
    await page.click('.nav-btn[data-page="settings"]');
    await page.waitForFunction(() => !document.getElementById('page-settings').classList.contains('hidden'));
    assert.equal(await rows.nth(1).locator('[data-part="key"]').inputValue(), 'act');
    assert.equal(await page.locator('.field-row.save-failed').count(), 1);
    // Fixed, it is saved and the mark goes.
    await rows.nth(1).locator('[data-part="key"]').fill('summa');
    await page.waitForFunction(() => !document.querySelector('.field-row.save-failed'));
    assert.deepEqual(await stored(), [['act', 'Номер'], ['summa', 'Сумма'], ['who', 'Подрядчик']]);

    // Another class drops a refused edit, and says so.
    await rows.nth(2).locator('[data-part="key"]').fill('act');
    await page.waitForFunction(() => document.querySelector('.field-row.save-failed'));
    await page.click('.class-item:text-is("Счёт")');
    await page.waitForFunction(() => document.getElementById('alert').textContent.includes('правки отменены'));
    assert.match(await page.textContent('#alert'), /• Поле «Подрядчик» не сохранено/);
    await page.close();
  });

  test('an existing class name or field key is told with what to do', async () => {
    const id = await bridge.call('create_class', { name: 'Смета' });
    await bridge.call('add_field', { classId: id, key: 'inn', label: 'ИНН', fieldType: 'text' });
    const page = await newPage(browser);
    await openWithBridge(page, bridge);
    await openClass(page, 'Смета');
    const cases = [
      ['#newClassBtn', 'Смета', 'Не удалось создать класс: класс с названием «Смета» уже есть. Введите другое название.'],
      ['#addFieldBtn', 'inn', 'Не удалось добавить поле: ключ «inn» уже есть у другого поля этого класса. Введите другой ключ.'],
    ];
    for (const [button, answer, alert] of cases) {
      page.once('dialog', (d) => d.accept(answer));
      await page.click(button);
      await page.waitForFunction(() => document.getElementById('alert').classList.contains('error'));
      assert.equal(await page.textContent('#alert'), alert);
      await waitIdle(page);
      await page.evaluate(() => clearAlert());
    }
    // A rename to a taken name: the reason beside the card, and leaving
    // tells that the edit is undone.
    await page.fill('#className', 'Счёт');
    await page.waitForFunction(() => document.getElementById('classSaveState').textContent.startsWith('Не сохранено'));
    assert.equal(await page.textContent('#classSaveState'),
      'Не сохранено: класс с названием «Счёт» уже есть. Введите другое название.');
    await page.click('.nav-btn[data-page="generate"]');
    await page.waitForSelector('#alert.error');
    assert.equal(await page.textContent('#alert'),
      'Параметры класса «Смета» не сохранены, правка отменена: класс с названием «Счёт» уже есть. Введите другое название.');
    await page.close();
  });

  test('"+ Добавить поле" brings the new row into view with its key focused', async () => {
    const id = await bridge.call('create_class', { name: 'Опись' });
    for (let i = 1; i <= 14; i++) await bridge.call('add_field', { classId: id, key: 'item' + i, label: 'Пункт ' + i, fieldType: 'text' });
    const page = await newPage(browser);
    await openWithBridge(page, bridge);
    await openClass(page, 'Опись');
    page.once('dialog', (d) => d.accept('total'));
    await page.click('#addFieldBtn');
    await page.waitForFunction(() => document.querySelectorAll('.field-row').length === 15);
    const last = page.locator('.field-row').last();
    assert.equal(await last.locator('[data-part="key"]').inputValue(), 'total');
    assert.ok(await last.locator('[data-part="key"]').evaluate((box) => document.activeElement === box));
    const [row, list] = await Promise.all([last.boundingBox(), page.locator('#fieldList').boundingBox()]);
    assert.ok(row.y >= list.y && row.y + row.height <= list.y + list.height + 1, JSON.stringify({ row, list }));
    await page.close();
  });

  test('scanning the sample template fills the field list with its 17 fields', async (t) => {
    try {
      await bridge.call('scan_template', { classId: 0 });
    } catch (e) {
      if (e.message === 'command scan_template not found') {
        t.skip('this build has no template scan');
        return;
      }
    }
    const template = await bridge.call('create_demo_template', { path: bridge.dir + '/demo_template.docx' });
    const id = await bridge.call('create_class', { name: 'Пример' });
    const page = await newPage(browser);
    await openWithBridge(page, bridge);
    await openSettings(page);
    await page.click('.class-item:has-text("Пример")');
    await page.waitForFunction(() => document.getElementById('className').value === 'Пример');
    await page.fill('#classTemplate', template);
    await page.click('#scanBtn');
    await page.waitForFunction(() => document.getElementById('alert').textContent.startsWith('Найдено'));
    assert.match(await page.textContent('#alert'), /^Найдено плейсхолдеров: 17\nДобавлено новых: 17\n/);
    assert.equal(await page.locator('.field-row').count(), 17);
    assert.equal((await bridge.call('list_fields', { classId: id })).length, 17);
    await screenshot(page, 'settings-after-scan');
    await page.close();
  });
});
