// The page at the window's minimum size, 1200 × 720, and at the first sizes
// of the window on laptop screens, against the real core: no screen scrolls
// sideways, every control can be reached, and an alert shows where the user
// looks.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser, newPage, openWithBridge, startBridge, waitIdle, screenshot } from './harness.mjs';

const MIN = { width: 1200, height: 720 };
const LONG_NAME = 'Договор оказания услуг по техническому обслуживанию и ремонту оборудования ' +
  'с ежемесячной оплатой и актом сверки взаиморасчётов за каждый квартал';

let browser;
let bridge;
before(async () => {
  browser = await launchBrowser();
  bridge = await startBridge();
  // The sample template gives 17 fields of every kind, details lines among them.
  const template = await bridge.call('create_demo_template', { path: bridge.dir + '/demo_template.docx' });
  const classId = await bridge.call('create_class', { name: 'Пример' });
  await bridge.call('scan_template', { classId, path: template });
  await bridge.call('update_class', {
    id: classId, name: LONG_NAME, description: '', templatePath: template,
    filenamePattern: '{{ _class }}', addToken: false,
  });
});
after(async () => {
  await browser.close();
  await bridge.stop();
});

// What sticks out of the window on the right, in pixels (0 when nothing does).
function overflow(page) {
  return page.evaluate(() => {
    const main = document.querySelector('.main');
    return Math.max(document.documentElement.scrollWidth - window.innerWidth,
      main.scrollWidth - main.clientWidth);
  });
}

async function show(page, name) {
  await page.click(`.nav-btn[data-page="${name}"]`);
  await page.waitForFunction((n) => !document.getElementById('page-' + n).classList.contains('hidden'), name);
  await waitIdle(page);
}

test('at 1200 × 720 no screen scrolls sideways and every field row keeps its buttons in view', async () => {
  const page = await newPage(browser, MIN);
  await openWithBridge(page, bridge);
  await waitIdle(page);
  assert.equal(await overflow(page), 0, 'document screen');
  assert.equal(await page.getAttribute('#classSelect', 'title'), LONG_NAME);

  await show(page, 'settings');
  assert.equal(await page.locator('.field-row').count(), 17);
  assert.equal(await overflow(page), 0, 'settings screen');
  const outside = await page.$$eval('.field-row', (rows) => {
    const list = document.getElementById('fieldList').getBoundingClientRect();
    return rows.flatMap((row, i) => Array.from(row.querySelectorAll('button, input, select, textarea'))
      .filter((node) => node.offsetParent !== null)
      .map((node) => [i, node.title || node.dataset.part || node.textContent, node.getBoundingClientRect()])
      .filter(([, , r]) => r.left < list.left || r.right > list.right || r.right > window.innerWidth)
      .map(([i, name]) => `row ${i}: ${name}`));
  });
  assert.deepEqual(outside, []);
  await screenshot(page, 'settings-1200x720');

  await show(page, 'addin');
  assert.equal(await overflow(page), 0, 'add-in screen');
  await page.close();
});

test('a scan started from the bottom of the settings shows its summary in view', async () => {
  const page = await newPage(browser, MIN);
  await openWithBridge(page, bridge);
  await show(page, 'settings');
  await page.evaluate(() => { const main = document.querySelector('.main'); main.scrollTop = main.scrollHeight; });
  assert.ok(await page.evaluate(() => document.querySelector('.main').scrollTop) > 0);
  // Clicked where it is, without scrolling it into view first.
  await page.locator('#scanBtn').dispatchEvent('click');
  await page.waitForFunction(() => document.getElementById('alert').textContent.startsWith('Найдено'));
  const box = await page.locator('#alert').boundingBox();
  assert.ok(box.y >= 0 && box.y + box.height <= MIN.height, JSON.stringify(box));
  await screenshot(page, 'settings-scan-summary-1200x720');
  await page.close();
});

// The controls shown that cannot be brought into view and clicked there:
// each is scrolled into view and must then be what lies under its centre.
function unreachable(page) {
  return page.evaluate(() => {
    const out = [];
    for (const node of document.querySelectorAll('button, input, select, textarea')) {
      if (node.getClientRects().length === 0) continue;  // not shown
      node.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const box = node.getBoundingClientRect();
      const x = box.left + box.width / 2;
      const y = box.top + box.height / 2;
      const hit = x >= 0 && y >= 0 && x < window.innerWidth && y < window.innerHeight
        ? document.elementFromPoint(x, y) : null;
      if (!hit || !(hit === node || node.contains(hit))) {
        out.push(node.id || node.title || node.dataset.part || node.textContent.trim() || node.tagName);
      }
    }
    return out;
  });
}

// The inner sizes of the first window on 1366 × 768 and 1280 × 720 screens.
for (const size of [{ width: 1350, height: 728 }, { width: 1264, height: 680 }]) {
  test(`at ${size.width} × ${size.height} every control of every screen can be reached`, async () => {
    const page = await newPage(browser, size);
    await openWithBridge(page, bridge);
    await waitIdle(page);
    for (const name of ['generate', 'settings', 'addin']) {
      await show(page, name);
      assert.equal(await overflow(page), 0, name);
      assert.deepEqual(await unreachable(page), [], name);
    }
    await page.close();
  });
}
