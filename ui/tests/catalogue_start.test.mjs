// Start-up against the real core when the catalogue file cannot be read: the
// page names the file and the reason in Russian and offers to keep the file
// aside and start a new catalogue; nothing is deleted.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchBrowser, newPage, openWithBridge, startBridge, waitIdle, screenshot, until } from './harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

test('a damaged catalogue is named at start-up, kept aside on request, and a new one starts', async () => {
  const bridge = await startBridge();
  const page = await newPage(browser);
  try {
    const db = path.join(bridge.dataDir, 'blanko.db');
    const damaged = 'Это не база данных: файл перезаписан другой программой.\n'.repeat(40);
    mkdirSync(bridge.dataDir, { recursive: true });
    writeFileSync(db, damaged);

    await openWithBridge(page, bridge);
    await waitIdle(page);
    const alert = page.locator('#alert');
    assert.equal(await alert.textContent(),
      'Ошибка запуска: Файл каталога повреждён: ' + db +
      ' — файл не является базой данных (file is not a database).\n' +
      'Его можно сохранить под новым именем рядом с ним (ничего не удаляется) и начать новый, пустой каталог.');
    assert.ok(await alert.evaluate((el) => el.classList.contains('error')));
    const offer = page.locator('#setAsideCatalogueBtn');
    assert.ok(await offer.isVisible());
    await screenshot(page, 'catalogue-damaged');
    assert.equal(readFileSync(db, 'utf8'), damaged, 'nothing is touched before the user asks');

    await offer.click();
    await until(async () => (await alert.textContent()).startsWith('Повреждённый файл каталога сохранён как'));
    const kept = readdirSync(bridge.dataDir).filter((name) => name.startsWith('blanko.db.damaged-'));
    assert.equal(kept.length, 1);
    assert.match(kept[0], /^blanko\.db\.damaged-\d{4}-\d\d-\d\d-\d{6}$/);
    assert.equal(readFileSync(path.join(bridge.dataDir, kept[0]), 'utf8'), damaged);
    assert.equal(await alert.textContent(), 'Повреждённый файл каталога сохранён как «' +
      path.join(bridge.dataDir, kept[0]) + '». Начат новый каталог.');
    assert.ok(!(await alert.evaluate((el) => el.classList.contains('error'))));
    assert.ok(!(await offer.isVisible()));

    // The page has booted on the new, empty catalogue and works with it.
    assert.equal(await page.textContent('#classSelect'), 'Классы не найдены');
    assert.deepEqual(await bridge.call('list_classes'), []);
    await bridge.call('create_class', { name: 'Акт' });
    assert.equal((await bridge.call('list_classes')).length, 1);
  } finally {
    await page.close();
    await bridge.stop();
  }
});

test('a sound catalogue shows no offer, and the core refuses to set it aside', async () => {
  const bridge = await startBridge();
  const page = await newPage(browser);
  try {
    await openWithBridge(page, bridge);
    await waitIdle(page);
    assert.ok(!(await page.locator('#setAsideCatalogueBtn').isVisible()));
    await assert.rejects(bridge.call('set_aside_damaged_db'),
      { message: 'Файл каталога не повреждён: ' + path.join(bridge.dataDir, 'blanko.db') });
    assert.deepEqual(readdirSync(bridge.dataDir).filter((name) => name.includes('damaged')), []);
  } finally {
    await page.close();
    await bridge.stop();
  }
});
