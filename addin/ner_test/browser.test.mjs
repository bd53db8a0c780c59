// The bridge in a real browser: Chromium loads fio-ner.js as a module script
// from a stand-in for the add-in server that serves the pane's files (and
// answers 404 to the compressed dictionaries it does not hold, like the real
// one), and finds a name in an oblique case.

import test from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { servePane } from './pane_server.mjs';

const WEB_DIR = fileURLToPath(new URL('../web/', import.meta.url));
const PAGE = '<!doctype html><meta charset="utf-8"><script type="module" src="/fio-ner.js?v=5"></script>';


test('the pane bridge loads the dictionaries and detects in Chromium', async () => {
  const server = await servePane(WEB_DIR, { '/': PAGE });
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
  try {
    const page = await browser.newPage();
    const warnings = [];
    page.on('console', (message) => { if (message.type() === 'warning') warnings.push(message.text()); });
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    const found = await page.evaluate(async () => {
      while (!window.BlankoFioNer) await new Promise((r) => setTimeout(r, 10));
      const ready = await window.BlankoFioNer.ready();
      return { ready, findings: window.BlankoFioNer.detect('Акт подписан с Петровой Анной Сергеевной.') };
    });
    assert.equal(found.ready, true);
    assert.deepEqual(found.findings.map((f) => [f.text, f.start, f.end, f.canonicalKey]),
      [['Петровой Анной Сергеевной', 15, 40, 'петров|анна|сергеевна']]);
    assert.ok(warnings.some((w) => w.startsWith('Blanko: gzip-словарь ФИО не загрузился, пробуем JSON')));
  } finally {
    await browser.close();
    server.close();
  }
});
