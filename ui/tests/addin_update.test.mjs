// The add-in screen (status, actions, polling) and the update card.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, newPage, openWithMock, waitIdle, screenshot, until } from './harness.mjs';

const STATUS = {
  state: 'running', running: true, port: 8443, url: 'https://localhost:8443/taskpane.html', error: '',
  manifestInstalled: false, manifestTarget: 'C:\\Users\\u\\AppData\\Roaming\\Blanko\\addin\\manifest.xml',
  certExists: false, certTrusted: false, certPath: '', folder: '', builtinFields: 42, customFields: 3,
  customFieldsPath: 'C:\\Users\\u\\AppData\\Roaming\\Blanko\\addin-fields.json',
};

function handlers(extra = {}) {
  return {
    app_info: { version: '1.0.0.8', name: 'Blanko', helpUrl: '', dataDir: '' },
    list_classes: [],
    default_output_dir: '/d',
    addin_status: STATUS,
    ...extra,
  };
}

const count = (calls, name) => calls.filter((c) => c.cmd === name).length;

async function readAddin(page) {
  return page.evaluate(() => {
    const text = (id) => document.getElementById(id).textContent;
    const tone = (id) => (document.getElementById(id).className.match(/tone-(\w+)/) || [, ''])[1];
    return {
      label: text('addinState'), labelTone: tone('addinState'), hint: text('addinHint'),
      server: text('pillServer'), serverTone: tone('pillServer'),
      cert: text('pillCert'), certTone: tone('pillCert'),
      manifest: text('pillManifest'), manifestTone: tone('pillManifest'),
      install: text('installAddinBtn'),
      panelEnabled: !document.getElementById('openPanelBtn').disabled,
      removeEnabled: !document.getElementById('uninstallAddinBtn').disabled,
    };
  });
}

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

describe('add-in screen', () => {
  test('the status drives label, hint, pills and buttons', async () => {
    let status = STATUS;
    const page = await newPage(browser);
    await openWithMock(page, handlers({ addin_status: () => status }));
    await waitIdle(page);
    await page.click('.nav-btn[data-page="addin"]');
    await page.waitForFunction(() => document.getElementById('addinState').textContent !== 'проверяю…');
    const cases = [
      [{ state: 'error', running: false, error: 'bind failed' },
        { label: 'сервер не работает', labelTone: 'error', hint: 'bind failed', server: '●Сервер: ошибка',
          serverTone: 'error', panelEnabled: false }],
      [{ state: 'error', running: false, error: '' },
        { label: 'сервер не работает', hint: 'Сервер панели не запустился.' }],
      [{ state: 'stopped', running: false },
        { label: 'сервер выключен', labelTone: 'error', hint: 'Сервер панели не запущен. Перезапустите Blanko.',
          server: '●Сервер: выключен', serverTone: '' }],
      [{ manifestInstalled: true, certExists: true, certTrusted: false },
        { label: 'нужен сертификат', labelTone: 'warn', cert: '●Сертификат: не доверен', certTone: 'warn',
          server: '●Сервер: работает :8443', serverTone: 'ok', install: 'Переустановить',
          panelEnabled: true, removeEnabled: true }],
      [{ manifestInstalled: true, certExists: true, certTrusted: true },
        { label: 'готово', labelTone: 'ok', cert: '●Сертификат: доверен', certTone: 'ok',
          manifest: '●Манифест: установлен', manifestTone: 'ok',
          hint: 'Всё установлено. Перезапустите Word и откройте «Главная» → «Blanko» → «Поля шаблона».' }],
      [{},
        { label: 'не установлено', labelTone: '', cert: '●Сертификат: нет', manifest: '●Манифест: не установлен',
          install: 'Установить в Word', removeEnabled: false,
          hint: 'Установите надстройку: сертификат и манифест пропишутся в профиль пользователя. Затем перезапустите Word.' }],
    ];
    for (const [change, expected] of cases) {
      status = { ...STATUS, ...change };
      await page.evaluate(() => refreshAddin());
      const shown = await readAddin(page);
      for (const [key, value] of Object.entries(expected)) {
        assert.equal(shown[key], value, JSON.stringify(change) + ' ' + key);
      }
    }
    assert.equal(await page.textContent('#addinPaths'),
      'Поля:     %APPDATA%\\Blanko\\addin-fields.json\n' +
      'Манифест: %APPDATA%\\Blanko\\addin\\manifest.xml\n' +
      'Панель:   https://localhost:8443/taskpane.html');
    assert.equal(await page.textContent('#addinBuiltin'), '42');
    assert.equal(await page.textContent('#addinCustom'), '3');
    await screenshot(page, 'addin-screen');
    await page.close();
  });

  test('polls every 3.5 s while shown and stops after leaving', async () => {
    const page = await newPage(browser);
    const calls = await openWithMock(page, handlers(), { clock: true });
    await waitIdle(page);
    await page.click('.nav-btn[data-page="addin"]');
    await until(() => count(calls, 'addin_status') === 1);
    await page.clock.runFor(3500);
    await until(() => count(calls, 'addin_status') === 2);
    await page.click('.nav-btn[data-page="generate"]');
    await page.clock.runFor(3500);
    await page.clock.runFor(3500);
    await page.clock.runFor(3500);
    await page.waitForTimeout(100);
    assert.ok(count(calls, 'addin_status') <= 3);
    await page.close();
  });

  test('a failed status shows the error and stops polling; missing commands show their refusal', async () => {
    const page = await newPage(browser);
    const calls = await openWithMock(page, handlers({
      addin_status: () => { throw 'command addin_status not found'; },
      open_addin_panel: () => { throw 'command open_addin_panel not found'; },
    }), { clock: true });
    await waitIdle(page);
    await page.click('.nav-btn[data-page="addin"]');
    await page.waitForFunction(() => document.getElementById('addinHint').textContent.startsWith('Не удалось'));
    assert.equal(await page.textContent('#addinHint'), 'Не удалось получить состояние: command addin_status not found');
    await page.clock.runFor(10000);
    assert.equal(count(calls, 'addin_status'), 1);
    await page.click('#openPanelBtn');
    await page.waitForSelector('#alert.error');
    assert.equal(await page.textContent('#alert'), 'command open_addin_panel not found');
    await page.close();
  });

  test('installing and removing show the answer and refresh', async () => {
    const page = await newPage(browser);
    const calls = await openWithMock(page, handlers({
      install_addin: { ok: false, cert: false, message: 'Не удалось доверить сертификат' },
      uninstall_addin: { ok: true, cert: false, message: 'Надстройка удалена' },
      addin_status: { ...STATUS, manifestInstalled: true },
    }));
    await waitIdle(page);
    await page.click('.nav-btn[data-page="addin"]');
    await page.waitForFunction(() => !document.getElementById('uninstallAddinBtn').disabled);
    await page.click('#installAddinBtn');
    await page.waitForSelector('#alert.error');
    assert.equal(await page.textContent('#alert'), 'Не удалось доверить сертификат');
    let asked = '';
    page.once('dialog', (d) => { asked = d.message(); d.accept(); });
    await page.click('#uninstallAddinBtn');
    await page.waitForFunction(() => document.getElementById('alert').textContent === 'Надстройка удалена');
    assert.equal(asked, 'Убрать надстройку Blanko из Word?\n\nСертификат останется в доверенных — он понадобится при повторной установке.');
    assert.equal(await page.getAttribute('#alert', 'class'), 'alert');
    assert.ok(count(calls, 'addin_status') >= 3);
    await page.close();
  });
});

describe('update card', () => {
  test('the page compares versions itself', async () => {
    const page = await newPage(browser);
    await openWithMock(page, handlers());
    const cases = [
      ['1.0.0.9', '1.0.0.8', true], ['1.0.0.8', '1.0.0.8', false], ['1_1', '1.0.0.8', false],
      ['1.1', '1.0.0.8', true], ['2-beta', '1.9', true], [' +1.0.1', '1.0.0.8', true], ['', '0', false],
      ['1.0.0.8.9', '1.0.0.8', false],
    ];
    for (const [candidate, current, newer] of cases) {
      assert.equal(await page.evaluate(([a, b]) => isVersionNewer(a, b), [candidate, current]), newer, candidate);
    }
    await page.close();
  });

  test('a found update shows the card; "Позже" hides it until the next check', async () => {
    let info = null;
    const page = await newPage(browser);
    const calls = await openWithMock(page, handlers({
      check_update: () => info,
      open_url: () => { throw 'Недопустимая ссылка.'; },
    }), { clock: true });
    await waitIdle(page);

    await page.click('#checkUpdateBtn');
    await page.waitForFunction(() => document.getElementById('alert').textContent.startsWith('Новых версий'));
    assert.equal(await page.textContent('#alert'), 'Новых версий не найдено.\nУстановлена версия 1.0.0.8.');

    info = { version: '1_1', url: 'https://x/u', notes: '', mandatory: false, sha256: '' };
    await page.evaluate(() => showAlert(''));
    await page.click('#checkUpdateBtn');
    await page.waitForFunction(() => document.getElementById('alert').textContent.startsWith('Новых версий'));
    assert.equal(await page.isVisible('#updateCard'), false);

    info = { version: '1.0.0.9', url: 'ftp://x/u', notes: '', mandatory: false, sha256: '' };
    await page.click('#checkUpdateBtn');
    await page.waitForSelector('#updateCard', { state: 'visible' });
    assert.equal(await page.textContent('#updateVersion'), 'Версия 1.0.0.9');
    assert.equal(await page.textContent('#updateNotes'), 'Доступна новая версия Blanko. Скачайте обновление.');
    assert.equal(await page.isVisible('#checkUpdateBtn'), false);
    await screenshot(page, 'update-card');

    await page.click('#updateDownloadBtn');
    await page.waitForSelector('#alert.error');
    assert.equal(await page.textContent('#alert'), 'Не удалось открыть ссылку: Недопустимая ссылка.');
    assert.deepEqual(calls.find((c) => c.cmd === 'open_url').args, { url: 'ftp://x/u' });
    assert.equal(await page.isVisible('#updateCard'), true);

    await page.click('#updateLaterBtn');
    assert.equal(await page.isVisible('#updateCard'), false);
    assert.equal(await page.evaluate(() => state.updateInfo), null);
    await page.click('#checkUpdateBtn');
    await page.waitForSelector('#updateCard', { state: 'visible' });
    await page.close();
  });

  test('a silent check shows nothing without an update; a failed manual one shows the error', async () => {
    const page = await newPage(browser);
    await openWithMock(page, handlers({ check_update: () => { throw 'boom'; } }));
    await waitIdle(page);
    await page.evaluate(() => checkUpdate(false, false));
    assert.equal(await page.isVisible('#alert'), false);
    await page.evaluate(() => checkUpdate(true, true));
    assert.equal(await page.textContent('#alert'), 'Не удалось проверить обновления: boom');
    assert.equal(await page.textContent('#checkUpdateBtn'), 'Проверить обновления');
    assert.equal(await page.isDisabled('#checkUpdateBtn'), false);
    await page.close();
  });
});
