// What the system refuses reaches the page in Russian, with the system's own
// words in brackets, against the real core.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchBrowser, newPage, openWithBridge, startBridge, waitIdle, until } from './harness.mjs';

let browser;
let bridge;
before(async () => {
  browser = await launchBrowser();
  bridge = await startBridge();
});
after(async () => {
  await browser.close();
  await bridge.stop();
});

test('an output folder whose name is too long is refused in Russian, naming the folder', async () => {
  const template = await bridge.call('create_demo_template', { path: path.join(bridge.dir, 'demo.docx') });
  const id = await bridge.call('create_class', { name: 'Акт' });
  await bridge.call('update_class', {
    id, name: 'Акт', description: '', templatePath: template, filenamePattern: 'Акт', addToken: false,
  });
  const page = await newPage(browser);
  try {
    await openWithBridge(page, bridge);
    await waitIdle(page);
    // 200 Cyrillic letters are 400 bytes, beyond a file name's 255.
    const folder = path.join(bridge.dir, 'п'.repeat(200));
    await page.fill('#outputDir', folder);
    await page.click('#generateBtn');
    const alert = page.locator('#alert');
    await until(async () => (await alert.textContent()).startsWith('Ошибка генерации'));
    assert.equal(await alert.textContent(), 'Ошибка генерации: Не удалось создать папку ' + folder +
      ': слишком длинное имя файла (File name too long)');
  } finally {
    await page.close();
  }
});
