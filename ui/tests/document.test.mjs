// The document screen: controls per field type, debounced computation and
// file-name hint, the page's own checks and generation.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  launchBrowser, newPage, openWithBridge, openWithMock, startBridge, waitIdle, names, screenshot, until,
} from './harness.mjs';

const field = (id, key, fieldType, more = {}) => ({
  id, key, label: more.label ?? key, fieldType, defaultValue: '', required: false,
  sourceKey: '', transform: 'none', formula: '', options: [], ...more,
});

const CLASS = { id: 3, name: 'Договор', description: '', templatePath: '/t/d.docx', filenamePattern: '', addToken: false };

function handlers(fields, extra = {}) {
  return {
    app_info: { version: '1.0.0.8', name: 'Blanko', helpUrl: '', dataDir: '' },
    list_classes: [CLASS],
    default_output_dir: '/home/u/Documents',
    list_fields: fields,
    image_keys: [],
    compute_context: ({ values }) => ({ ...values, words: 'сто рублей' }),
    preview_filename: () => 'Договор.docx',
    ...extra,
  };
}

const count = (calls, name) => calls.filter((c) => c.cmd === name).length;

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

describe('debounce', () => {
  test('a burst of keystrokes sends one computation after 160 ms and one hint after 180 ms', async () => {
    const fields = [field(1, 'sum', 'number'), field(2, 'words', 'computed', { sourceKey: 'sum', transform: 'sum_words' })];
    const page = await newPage(browser);
    const calls = await openWithMock(page, handlers(fields), { clock: true });
    await waitIdle(page);
    await page.clock.runFor(5000);
    await until(() => count(calls, 'check_update') === 1);
    calls.length = 0;

    const input = page.locator('#form input').first();
    for (const ch of '12345') {
      await input.press(ch);
      await page.clock.runFor(20);
    }
    await page.clock.runFor(139);  // 159 ms after the last keystroke
    assert.equal(count(calls, 'compute_context'), 0);
    await page.clock.runFor(1);
    await until(() => count(calls, 'compute_context') === 1);
    assert.equal(count(calls, 'preview_filename'), 0);
    await page.clock.runFor(20);
    await until(() => count(calls, 'preview_filename') === 1);
    await page.clock.runFor(1000);
    assert.equal(count(calls, 'compute_context'), 1);
    assert.deepEqual(calls.find((c) => c.cmd === 'compute_context').args.values, { sum: '12345' });
    assert.equal(await page.inputValue('[data-computed-key="words"]'), 'сто рублей');
    assert.equal(await page.textContent('#filenameHint'), 'Файл: Договор.docx');
    await page.close();
  });

  test('a class of plain text fields sends no computation', async () => {
    const page = await newPage(browser);
    const calls = await openWithMock(page, handlers([field(1, 'a', 'text')]), { clock: true });
    await waitIdle(page);
    await page.locator('#form input').first().type('xy');
    await page.clock.runFor(1000);
    await until(() => count(calls, 'preview_filename') >= 1);
    assert.equal(count(calls, 'compute_context'), 0);
    await page.close();
  });

  test('the same formula error is alerted once in a row; a success resets the memory', async () => {
    const fields = [field(1, 'a', 'number'), field(2, 'f', 'formula', { formula: 'a / 0' })];
    let answer = 'Деление на ноль';
    const page = await newPage(browser);
    await openWithMock(page, handlers(fields, {
      compute_context: () => { if (answer) throw answer; return { f: '5' }; },
    }));
    await waitIdle(page);
    assert.equal(await page.textContent('#alert'), 'Ошибка формулы: Деление на ноль');
    const steps = [
      ['Деление на ноль', false],
      ['Неизвестное поле: b', true],
      ['', false],
      ['Неизвестное поле: b', true],
    ];
    for (const [error, alerted] of steps) {
      answer = error;
      await page.evaluate(() => showAlert(''));
      await page.evaluate(() => compute(false));
      assert.equal(await page.isVisible('#alert'), alerted, error);
      if (error) assert.equal(await page.textContent('#statusLine'), 'Ошибка формулы: ' + error);
    }
    await page.close();
  });
});

describe('form', () => {
  test('each field type gets its control', async () => {
    const fields = [
      field(1, 'number', 'text', { label: 'Номер договора', required: true }),
      field(2, 'note', 'textarea', { label: 'Примечание' }),
      field(3, 'doc_date', 'date', { label: 'Дата' }),
      field(4, 'sum', 'number', { label: 'Сумма', defaultValue: '100' }),
      field(5, 'client', 'fio', { label: 'Клиент' }),
      field(6, 'sum_words', 'computed', { label: 'Сумма прописью', sourceKey: 'sum', transform: 'sum_words' }),
      field(7, 'total', 'formula', { label: 'Итого', formula: 'sum * 2' }),
      field(8, 'city', 'choice', { label: 'Город', defaultValue: 'Омск', options: ['Москва', 'Тверь'] }),
      field(9, 'empty_choice', 'choice', { label: 'Пустой выбор' }),
      field(10, 'photo', 'image', { label: 'Фото' }),
      field(11, 'Photo1', 'text', { label: '' }),
    ];
    const page = await newPage(browser);
    await openWithMock(page, handlers(fields, {
      image_keys: ['photo1'],
      compute_context: () => ({ sum_words: 'сто рублей', total: '' }),
    }), { clock: true });
    await waitIdle(page);
    const controls = await page.$$eval('#form > .control', (boxes) => boxes.map((b) => {
      const control = b.firstElementChild;
      const button = b.querySelector('button');
      return [control.tagName, control.readOnly ?? null, control.placeholder || '', button ? button.textContent : ''];
    }));
    assert.deepEqual(controls, [
      ['INPUT', false, '', ''],
      ['TEXTAREA', false, '', ''],
      ['INPUT', false, 'дд.мм.гггг', 'Сегодня'],
      ['INPUT', false, '', ''],
      ['INPUT', false, '', ''],
      ['INPUT', true, '', '↻'],
      ['DIV', null, '', ''],
      ['SELECT', null, '', ''],
      ['INPUT', true, '', ''],
      ['INPUT', true, 'Путь к изображению', 'Обзор…'],
      ['INPUT', true, 'Путь к изображению', 'Обзор…'],
    ]);
    const labels = await page.$$eval('#form > .form-label', (ls) => ls.map((l) => l.textContent));
    assert.equal(labels[0], 'Номер договора *');
    assert.equal(labels[10], 'Photo1');
    // Each label names its field's control for assistive technology.
    const unnamed = await page.$$eval('#form > .form-label', (ls) => ls
      .filter((l) => !l.control && !document.querySelector(`[aria-labelledby="${l.id}"]`))
      .map((l) => l.textContent));
    assert.deepEqual(unnamed, []);
    assert.equal(await page.getByLabel('Сумма', { exact: true }).inputValue(), '100');
    assert.equal(await page.getByRole('textbox', { name: 'Итого' }).textContent(), '—');
    assert.equal(await page.textContent('#fieldCount'), '11 полей');
    assert.equal(await page.inputValue('#form select'), 'Москва');
    assert.equal(await page.evaluate(() => state.values.city), 'Москва');
    assert.equal(await page.evaluate(() => state.values.sum), '100');
    assert.equal(await page.textContent('[data-result-key="total"]'), '—');
    assert.equal(await page.inputValue('[data-computed-key="sum_words"]'), 'сто рублей');

    await page.click('text=Сегодня');
    assert.equal(await page.evaluate(() => state.values.doc_date), '02.03.2026');
    await screenshot(page, 'document-screen');
    await page.close();
  });

  test('the field count reads "1 поле" and "2 полей"', async () => {
    for (const [fields, text] of [[[field(1, 'a', 'text')], '1 поле'], [[field(1, 'a', 'text'), field(2, 'b', 'text')], '2 полей']]) {
      const page = await newPage(browser);
      await openWithMock(page, handlers(fields));
      await waitIdle(page);
      assert.equal(await page.textContent('#fieldCount'), text);
      await page.close();
    }
  });
});

describe('generation', () => {
  test('the page checks refuse before anything is sent', async () => {
    const fields = [
      field(1, 'a', 'text', { required: true, label: 'Поле А' }),
      field(2, 'c', 'computed', { required: true, sourceKey: 'a', transform: 'fio_genitive' }),
    ];
    const page = await newPage(browser);
    let computedValue = 'Иванова';
    const calls = await openWithMock(page, handlers(fields, {
      compute_context: () => ({ c: computedValue }),
    }));
    await waitIdle(page);
    await page.click('#generateBtn');
    // The computed field counts as filled by its last computed value.
    assert.equal(await page.textContent('#alert'), 'Заполните обязательные поля: Поле А');
    computedValue = '  ';
    await page.evaluate(() => compute(false));
    await page.click('#generateBtn');
    assert.equal(await page.textContent('#alert'), 'Заполните обязательные поля: Поле А, c');

    await page.fill('#form input', 'x');
    computedValue = 'y';
    await page.evaluate(() => compute(false));
    await page.fill('#outputDir', '   ');
    await page.click('#generateBtn');
    assert.equal(await page.textContent('#alert'), 'Укажите папку сохранения.');
    assert.equal(count(calls, 'generate_document'), 0);

    await page.evaluate(() => { state.classes[0].templatePath = ''; });
    await page.click('#generateBtn');
    assert.equal(await page.textContent('#alert'), 'Шаблон не найден. Укажите путь к .docx в «Настройках».');
    await page.close();
  });

  test('a generated document shows its path and warnings and offers its folder', async () => {
    const fields = [field(1, 'a', 'text')];
    const page = await newPage(browser);
    const calls = await openWithMock(page, handlers(fields, {
      generate_document: () => ({
        output: '/home/u/Documents/Договор 1.docx', filename: 'Договор 1.docx', computed: { a: 'x' },
        warnings: ['Нет значения для <b>', 'Пустое поле'],
      }),
    }));
    await waitIdle(page);
    await page.fill('#form input', 'x');
    // The file-name hint of the typing has come.
    await until(() => calls.some((c) => c.cmd === 'preview_filename' && c.args.values.a === 'x'));
    await page.waitForFunction(() => document.getElementById('filenameHint').textContent === 'Файл: Договор.docx');
    const dialog = new Promise((resolve) => page.once('dialog', async (d) => { resolve(d.message()); await d.accept(); }));
    await page.click('#generateBtn');
    assert.equal(await dialog, 'Документ сохранён:\n/home/u/Documents/Договор 1.docx\n\nОткрыть папку?');
    await until(() => count(calls, 'open_folder') === 1);
    assert.deepEqual(calls.find((c) => c.cmd === 'open_folder').args, { path: '/home/u/Documents' });
    assert.deepEqual(calls.find((c) => c.cmd === 'generate_document').args,
      { classId: 3, values: { a: 'x' }, outputDir: '/home/u/Documents' });
    assert.equal(await page.textContent('#statusLine'), 'Сохранено: /home/u/Documents/Договор 1.docx');
    assert.equal(await page.textContent('#filenameHint'), 'Файл: Договор 1.docx');
    assert.equal(await page.textContent('#alert'),
      'Документ сохранён, но есть замечания:\n• Нет значения для <b>\n• Пустое поле');
    assert.equal(await page.$$eval('#alert *', (n) => n.length), 0);
    assert.equal(await page.isVisible('#openFolderBtn'), true);
    await page.close();
  });

  test('warnings are drawn before the confirmation, in a bounded box, until the next success', async () => {
    const warnings = Array.from({ length: 17 }, (_, i) => 'Нет значения для поля ' + (i + 1));
    const page = await newPage(browser, { width: 1200, height: 720 });
    // Counts the frames drawn, and notes the frame of the alert's change and
    // of the confirmation.
    await page.addInitScript(() => {
      window.frames_ = 0;
      const tick = () => { window.frames_ += 1; requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
      document.addEventListener('DOMContentLoaded', () => {
        new MutationObserver(() => { window.alertFrame = window.frames_; })
          .observe(document.getElementById('alert'), { childList: true });
      });
      const confirm = window.confirm.bind(window);
      window.confirm = (message) => { window.confirmFrame = window.frames_; return confirm(message); };
    });
    await openWithMock(page, handlers([field(1, 'a', 'text')], {
      generate_document: () => ({ output: '/o/Договор.docx', filename: 'Договор.docx', computed: {}, warnings }),
      pick_folder: '/home/u/Архив',
    }));
    await waitIdle(page);
    page.once('dialog', (d) => d.dismiss());
    await page.click('#generateBtn');
    await page.waitForFunction(() => window.confirmFrame !== undefined);
    await waitIdle(page);
    const frames = await page.evaluate(() => [window.alertFrame, window.confirmFrame]);
    assert.ok(frames[0] !== undefined && frames[1] > frames[0], 'frames of the alert and the confirmation: ' + frames);
    const box = await page.$eval('#alert', (a) => ({
      height: a.clientHeight, content: a.scrollHeight, bottom: a.getBoundingClientRect().bottom,
    }));
    assert.ok(box.height <= 240 && box.content > box.height && box.bottom <= 720, JSON.stringify(box));

    await page.click('#browseOutputBtn');
    await page.waitForFunction(() => document.getElementById('outputDir').value === '/home/u/Архив');
    assert.equal(await page.isVisible('#alert'), false);
    await page.close();
  });

  test('a failed generation shows the error in the status line and the alert', async () => {
    const page = await newPage(browser);
    await openWithMock(page, handlers([field(1, 'a', 'text')], {
      generate_document: () => { throw 'Шаблон не найден: /t/d.docx'; },
    }));
    await waitIdle(page);
    await page.click('#generateBtn');
    await page.waitForSelector('#alert.error');
    assert.equal(await page.textContent('#alert'), 'Ошибка генерации: Шаблон не найден: /t/d.docx');
    assert.equal(await page.textContent('#statusLine'), 'Ошибка: Шаблон не найден: /t/d.docx');
    assert.equal(await page.isDisabled('#generateBtn'), false);
    await page.close();
  });

  test('"Обновить и очистить" drops entered values', async () => {
    const page = await newPage(browser);
    await openWithMock(page, handlers([field(1, 'a', 'text', { defaultValue: 'по умолчанию' })]));
    await waitIdle(page);
    await page.fill('#form input', 'введено');
    await page.click('#refreshBtn');
    await page.waitForFunction(() => document.getElementById('statusLine').textContent.startsWith('Форма очищена'));
    assert.equal(await page.inputValue('#form input'), 'по умолчанию');
    await page.close();
  });
});

describe('with the real core', () => {
  const REFUSAL = 'нет программы для открытия';
  let bridge;
  let template;
  let dir;
  before(async () => {
    // Every folder and link fails to open, as on a system without a file manager.
    bridge = await startBridge({ openRefusal: REFUSAL });
    template = await bridge.call('create_demo_template', { path: bridge.dir + '/demo_template.docx' });
    dir = mkdtempSync(path.join(tmpdir(), 'blanko-document-'));
  });
  after(async () => {
    await bridge.stop();
    rmSync(dir, { recursive: true, force: true });
  });

  // A class with the sample template and these fields, shown on the
  // document screen of a new page; answers the page and its calls.
  async function openClass(name, fields) {
    const classId = await bridge.call('create_class', { name });
    await bridge.call('update_class', {
      id: classId, name, description: '', templatePath: template, filenamePattern: '', addToken: false,
    });
    for (const f of fields) await bridge.call('add_field', { classId, fieldType: 'text', ...f });
    const page = await newPage(browser);
    const calls = await openWithBridge(page, bridge);
    await waitIdle(page);
    await page.selectOption('#classSelect', { label: name });
    await page.waitForFunction((n) => document.getElementById('fieldCount').textContent.startsWith(n), String(fields.length));
    await waitIdle(page);
    return { page, calls, classId };
  }

  const control = (page, label) => page.getByLabel(label, { exact: true });

  test('a value not typed follows a default changed in the settings; typed values and a cleared photo stay', async () => {
    const { page, calls, classId } = await openClass('Заявка', [
      { key: 'work', label: 'Вид работ', fieldType: 'choice', options: ['Монтаж', 'Ремонт'], defaultValue: 'Монтаж' },
      { key: 'role', label: 'Должность' },
      { key: 'name', label: 'Исполнитель', defaultValue: 'Петров' },
      { key: 'photo1', label: 'Фото', fieldType: 'image', defaultValue: dir + '/old.png' },
    ]);
    await control(page, 'Исполнитель').fill('Иванов');
    assert.equal(await control(page, 'Фото').inputValue(), dir + '/old.png');
    await page.click('button[title="Убрать фото"]');
    assert.equal(await control(page, 'Фото').inputValue(), '');
    assert.ok(await page.isDisabled('button[title="Убрать фото"]'));

    await page.click('.nav-btn[data-page="settings"]');
    await page.waitForFunction(() => !document.getElementById('page-settings').classList.contains('hidden'));
    const rows = page.locator('.field-row');
    await rows.nth(0).locator('[data-part="default"]').fill('Ремонт');
    await rows.nth(1).locator('[data-part="default"]').fill('Техник');
    await rows.nth(2).locator('[data-part="default"]').fill('Сидоров');
    await page.click('.nav-btn[data-page="generate"]');
    // The screen shows before its form is drawn again from the catalogue.
    await page.waitForFunction(() => document.querySelector('#form select').value === 'Ремонт');
    assert.equal(await control(page, 'Вид работ').inputValue(), 'Ремонт');
    assert.equal(await control(page, 'Должность').inputValue(), 'Техник');
    assert.equal(await control(page, 'Исполнитель').inputValue(), 'Иванов');
    assert.equal(await control(page, 'Фото').inputValue(), '');

    page.once('dialog', (d) => d.dismiss());
    await page.click('#generateBtn');
    await page.waitForFunction(() => document.getElementById('statusLine').textContent.startsWith('Сохранено: '));
    assert.deepEqual(calls.find((c) => c.cmd === 'generate_document').args.values,
      { work: 'Ремонт', role: 'Техник', name: 'Иванов', photo1: '' });
    assert.equal((await bridge.call('list_fields', { classId }))[1].defaultValue, 'Техник');
    await page.close();
  });

  test('a saved document whose folder will not open keeps "Сохранено" with a warning', async () => {
    const { page, calls } = await openClass('Справка', [{ key: 'a', label: 'Текст' }]);
    await page.fill('#outputDir', dir);
    page.once('dialog', (d) => d.accept());
    await page.click('#generateBtn');
    await page.waitForSelector('#alert.warn');
    await waitIdle(page);
    const status = await page.textContent('#statusLine');
    assert.match(status, /^Сохранено: /);
    const folder = path.dirname(status.slice('Сохранено: '.length));
    // After the template's remarks, when there are any.
    assert.ok((await page.textContent('#alert')).endsWith(
      `\n\nДокумент сохранён, но папку открыть не удалось (${REFUSAL}). Откройте её сами: ${folder}`));
    assert.equal(names(calls).filter((n) => n === 'generate_document').length, 1);
    await screenshot(page, 'document-folder-not-opened');

    // Help that will not open gives its address, with one prefix.
    const { helpUrl } = await bridge.call('app_info');
    await page.click('#helpBtn');
    await page.waitForSelector('#alert.error');
    assert.equal(await page.textContent('#alert'),
      `Не удалось открыть справку: ${REFUSAL}\nОткройте её в браузере по адресу ${helpUrl}`);
    await page.close();
  });

  test('a folder that cannot be written is named with what to do', async () => {
    const { page } = await openClass('Акт приёмки', [{ key: 'a', label: 'Текст' }]);
    const file = path.join(dir, 'not-a-folder.txt');
    writeFileSync(file, '');
    const folder = path.join(file, 'docs');
    await page.fill('#outputDir', folder);
    await page.click('#generateBtn');
    await page.waitForSelector('#alert.error');
    const told = `не удалось записать документ в папку «${folder}»: часть пути — файл, а не папка. ` +
      'Выберите другую папку кнопкой «Обзор…» или проверьте права на эту.';
    assert.equal(await page.textContent('#alert'), 'Ошибка генерации: ' + told);
    assert.equal(await page.textContent('#statusLine'), 'Ошибка: ' + told);
    await page.close();
  });

  test('keyboard: read-only boxes take no Tab; a missing field gets the focus; a fixed value takes its alert away', async () => {
    const { page } = await openClass('Акт работ', [
      { key: 'act_date', label: 'Дата акта' },
      { key: 'doubled', label: 'Двойная сумма', fieldType: 'formula', formula: 'amount * 2' },
      { key: 'words', label: 'Сумма прописью', fieldType: 'computed', transform: 'sum_words', sourceKey: 'amount' },
      { key: 'amount', label: 'Сумма', fieldType: 'number', required: true },
      { key: 'who', label: 'Исполнитель', required: true },
    ]);
    await control(page, 'Дата акта').focus();
    const stops = [];
    for (let i = 0; i < 4; i++) {
      await page.keyboard.press('Tab');
      stops.push(await page.evaluate(() => {
        const node = document.activeElement;
        return (node.labels && node.labels[0] ? node.labels[0].textContent : node.textContent) + (node.readOnly ? ' (read-only)' : '');
      }));
    }
    // The formula's result and the computed box are passed over.
    assert.deepEqual(stops, ['↻', 'Сумма *', 'Исполнитель *', 'Сгенерировать документ']);

    await page.click('#generateBtn');
    assert.equal(await page.textContent('#alert'), 'Заполните обязательные поля: Сумма, Исполнитель');
    assert.ok(await control(page, 'Сумма *').evaluate((box) => document.activeElement === box));
    await page.keyboard.type('abc');
    await page.waitForFunction(() => document.getElementById('alert').textContent.startsWith('Ошибка формулы'));
    const formulaAlert = await page.textContent('#alert');
    assert.match(formulaAlert, /«Сумма»/);
    assert.doesNotMatch(formulaAlert, /«amount»/);
    await control(page, 'Сумма *').fill('1500');
    await page.waitForFunction(() => document.getElementById('alert').classList.contains('hidden'));
    assert.equal(await page.textContent('#statusLine'), 'Готов к работе');

    // The alert about missing fields goes once they are filled.
    await page.click('#generateBtn');
    assert.equal(await page.textContent('#alert'), 'Заполните обязательные поля: Исполнитель');
    assert.ok(await control(page, 'Исполнитель *').evaluate((box) => document.activeElement === box));
    await page.keyboard.type('Иванов');
    assert.equal(await page.isVisible('#alert'), false);
    await page.close();
  });
});
