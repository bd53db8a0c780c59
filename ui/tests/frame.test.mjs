// The page frame: boot, screens, busy handling and the dialog helpers.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  launchBrowser, newPage, openWithMock, openWithBridge, startBridge, waitIdle, names, screenshot, until,
} from './harness.mjs';

const APP_INFO = { version: '1.0.0.8', name: 'Blanko', helpUrl: 'https://x/blanko/guide.html', dataDir: '/d' };
const CLASSES = [
  { id: 7, name: 'Договор', description: '', templatePath: '/t/a.docx', filenamePattern: '', addToken: false },
  { id: 9, name: 'Акт', description: '', templatePath: '', filenamePattern: '', addToken: false },
];
const FIELDS = [
  { id: 1, key: 'number', label: 'Номер', fieldType: 'text', defaultValue: '', required: false,
    sourceKey: '', transform: 'none', formula: '', options: [] },
];

function baseHandlers(extra = {}) {
  return {
    app_info: APP_INFO,
    list_classes: CLASSES,
    default_output_dir: '/home/u/Documents',
    list_fields: FIELDS,
    image_keys: [],
    ...extra,
  };
}

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

describe('boot', () => {
  test('calls the core in order, fills the frame and arms the add-in start after 1.2 s', async () => {
    const page = await newPage(browser);
    const calls = await openWithMock(page, baseHandlers(), { clock: true });
    await waitIdle(page);
    const boot = names(calls);
    assert.deepEqual(boot.slice(0, 6),
      ['initialize_db', 'app_info', 'list_classes', 'default_output_dir', 'list_fields', 'image_keys']);
    assert.deepEqual(calls[4].args, { classId: 7 });
    assert.equal(await page.textContent('#versionLine'), 'Версия 1.0.0.8');
    assert.equal(await page.inputValue('#outputDir'), '/home/u/Documents');
    assert.equal(await page.inputValue('#classSelect'), '7');
    assert.ok(!boot.includes('start_addin_server'));

    await page.clock.runFor(1199);
    assert.ok(!names(calls).includes('start_addin_server'));
    await page.clock.runFor(1);
    await until(() => names(calls).includes('check_update'));
    assert.ok(names(calls).indexOf('start_addin_server') < names(calls).indexOf('check_update'));
    assert.deepEqual(calls.find((c) => c.cmd === 'check_update').args, { force: false });
    await page.close();
  });

  test('without a command function only the alert shows, whatever is clicked, and actions stay disabled', async () => {
    const page = await newPage(browser);
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await openWithMock(page, {}, { noBridge: true });
    await page.waitForSelector('#alert.error');
    const alert = await page.textContent('#alert');
    assert.match(alert, /Командный интерфейс приложения недоступен/);
    for (const name of ['settings', 'addin', 'generate']) await page.click(`.nav-btn[data-page="${name}"]`);
    await page.waitForTimeout(100);
    const enabled = await page.$$eval('button:not(.nav-btn[data-page]), #classSelect',
      (nodes) => nodes.filter((n) => !n.disabled).map((n) => n.id || n.textContent));
    assert.deepEqual(enabled, []);
    assert.equal(await page.textContent('#alert'), alert);
    assert.equal(await page.textContent('#statClasses'), '—');
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('a failing step shows "Ошибка запуска" and arms no timer', async () => {
    const page = await newPage(browser);
    const calls = await openWithMock(page, baseHandlers({ list_classes: () => { throw 'диск недоступен'; } }),
      { clock: true });
    await page.waitForSelector('#alert.error');
    assert.equal(await page.textContent('#alert'), 'Ошибка запуска: диск недоступен');
    await page.clock.runFor(5000);
    assert.ok(!names(calls).includes('start_addin_server'));
    assert.equal(await page.isDisabled('#generateBtn'), false);
    await page.close();
  });

  test('a screen picked while the page boots is the one it ends on', async () => {
    const page = await newPage(browser);
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await openWithMock(page, baseHandlers({ list_classes: async () => { await held; return CLASSES; } }));
    await page.click('.nav-btn[data-page="settings"]');
    release();
    await waitIdle(page);
    assert.equal(await page.isHidden('#page-settings'), false);
    assert.equal(await page.isHidden('#page-generate'), true);
    // The settings drawn after the boot know the classes.
    await until(async () => (await page.locator('#classList .class-item').count()) === 2);
    await page.close();
  });

  test('a failing image_keys still loads the class', async () => {
    const page = await newPage(browser);
    await openWithMock(page, baseHandlers({ image_keys: () => { throw 'нет шаблона'; } }));
    await waitIdle(page);
    assert.equal(await page.textContent('#statFields'), '1');
    assert.equal(await page.isVisible('#alert'), false);
    await page.close();
  });
});

describe('screens', () => {
  test('switching shows one section, its titles and its nav button; add-in starts the server', async () => {
    const page = await newPage(browser);
    const calls = await openWithMock(page, baseHandlers());
    await waitIdle(page);
    const cases = [
      ['settings', 'Настройки', 'Классы документов, шаблоны .docx и правила имён файлов'],
      ['addin', 'Надстройка Word', 'Панель полей и установка в Microsoft Word'],
      ['generate', 'Создание документа', 'Выберите класс документа и заполните значения полей'],
    ];
    for (const [name, title, subtitle] of cases) {
      await page.click(`.nav-btn[data-page="${name}"]`);
      await page.waitForFunction((n) => !document.getElementById('page-' + n).classList.contains('hidden'), name);
      assert.equal(await page.textContent('#pageTitle'), title);
      assert.equal(await page.textContent('#pageSubtitle'), subtitle);
      const visible = await page.$$eval('.page', (s) => s.filter((x) => !x.classList.contains('hidden')).map((x) => x.id));
      assert.deepEqual(visible, ['page-' + name]);
      assert.equal(await page.getAttribute(`.nav-btn[data-page="${name}"]`, 'class'), 'nav-btn active');
    }
    assert.ok(names(calls).includes('start_addin_server'));
    assert.ok(names(calls).includes('addin_status'));
    await page.close();
  });

  test('a class change while busy has no effect', async () => {
    const page = await newPage(browser);
    let release;
    const calls = await openWithMock(page, baseHandlers({
      generate_document: () => new Promise((resolve) => { release = resolve; }),
    }));
    await waitIdle(page);
    await page.click('#generateBtn');
    await page.waitForFunction(() => document.getElementById('generateBtn').disabled);
    const before = calls.length;
    assert.equal(await page.isDisabled('#classSelect'), true);
    // A change that reaches the selector anyway is refused and undone.
    await page.$eval('#classSelect', (select) => {
      select.value = '9';
      select.dispatchEvent(new Event('change'));
    });
    await page.evaluate(() => selectClass(9));
    assert.equal(await page.evaluate(() => state.selected), 7);
    assert.equal(await page.inputValue('#classSelect'), '7');
    assert.equal(calls.slice(before).filter((c) => c.cmd === 'list_fields').length, 0);
    page.on('dialog', (d) => d.dismiss());
    release({ output: '/o/a.docx', filename: 'a.docx', computed: {}, warnings: [] });
    await waitIdle(page);
    await page.close();
  });

  test('of quick switches while a save is pending, the last one wins', async () => {
    const page = await newPage(browser);
    const calls = await openWithMock(page, baseHandlers({
      update_class: () => new Promise((resolve) => setTimeout(resolve, 300)),
    }));
    await waitIdle(page);
    await page.click('.nav-btn[data-page="settings"]');
    await page.waitForFunction(() => !document.getElementById('page-settings').classList.contains('hidden'));
    await page.fill('#className', 'Договор поставки');
    await page.click('.nav-btn[data-page="generate"]');
    await page.click('.nav-btn[data-page="addin"]');
    await until(() => names(calls).includes('addin_status'));
    // The pending save has been answered and the page is done with it.
    await page.waitForFunction(() => classSaveRun === null);
    assert.equal(calls.filter((c) => c.cmd === 'update_class').length, 1);
    assert.equal(await page.evaluate(() => state.page), 'addin');
    const visible = await page.$$eval('.page', (s) => s.filter((x) => !x.classList.contains('hidden')).map((x) => x.id));
    assert.deepEqual(visible, ['page-addin']);
    assert.equal(await page.textContent('#pageTitle'), 'Надстройка Word');
    await page.close();
  });

  test('withExtension keeps a matching extension whatever its case', async () => {
    const page = await newPage(browser);
    await openWithMock(page, baseHandlers());
    const results = await page.evaluate(() => [withExtension('a.DOCX', '.docx'), withExtension('a', '.docx')]);
    assert.deepEqual(results, ['a.DOCX', 'a.docx']);
    await page.close();
  });

  test('dialog helpers show their failure prefix', async () => {
    const page = await newPage(browser);
    await openWithMock(page, baseHandlers({
      pick_file: () => { throw 'x1'; }, pick_folder: () => { throw 'x2'; }, pick_save: () => { throw 'x3'; },
    }));
    await waitIdle(page);
    const cases = [
      ['pickFile("Word", ["docx"])', 'Не удалось выбрать файл: x1'],
      ['pickDirectory()', 'Не удалось выбрать папку: x2'],
      ['pickSave("a.docx", ["docx"])', 'Не удалось открыть сохранение файла: x3'],
    ];
    for (const [expression, alert] of cases) {
      assert.equal(await page.evaluate(expression), null);
      assert.equal(await page.textContent('#alert'), alert);
    }
    await page.close();
  });
});

describe('with the real core', () => {
  let bridge;
  before(async () => { bridge = await startBridge(); });
  after(async () => { await bridge.stop(); });

  test('an empty catalogue: disabled selector, no field loading, the empty state', async () => {
    const page = await newPage(browser);
    const calls = await openWithBridge(page, bridge);
    await waitIdle(page);
    assert.deepEqual(names(calls).slice(0, 4), ['initialize_db', 'app_info', 'list_classes', 'default_output_dir']);
    assert.ok(!names(calls).includes('list_fields'));
    assert.equal(await page.textContent('#classSelect'), 'Классы не найдены');
    assert.equal(await page.isDisabled('#classSelect'), true);
    assert.equal(await page.evaluate(() => state.selected), null);
    assert.match(await page.textContent('#form'), /Выберите класс документа\.\nЕсли классов нет/);
    assert.equal(await page.textContent('#versionLine'), 'Версия 1.0.0.8');
    await screenshot(page, 'document-screen-empty');
    await page.close();
  });
});
