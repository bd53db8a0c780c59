// One full generation from the page against the real core: typed and
// computed values reach the document, checked through LibreOffice and
// pdftotext.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { after, before, test } from 'node:test';
import { launchBrowser, newPage, openWithBridge, startBridge, waitIdle, screenshot } from './harness.mjs';

const run = promisify(execFile);

// A minimal Word document whose body holds one paragraph per placeholder.
async function writeTemplate(dir, lines) {
  const root = path.join(dir, 'template');
  mkdirSync(path.join(root, '_rels'), { recursive: true });
  mkdirSync(path.join(root, 'word'), { recursive: true });
  writeFileSync(path.join(root, '[Content_Types].xml'),
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>' +
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">' +
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>' +
    '<Default Extension="xml" ContentType="application/xml"/>' +
    '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>' +
    '</Types>');
  writeFileSync(path.join(root, '_rels', '.rels'),
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>' +
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>' +
    '</Relationships>');
  const paragraphs = lines.map((l) => `<w:p><w:r><w:t xml:space="preserve">${l}</w:t></w:r></w:p>`).join('');
  writeFileSync(path.join(root, 'word', 'document.xml'),
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>' +
    '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">' +
    `<w:body>${paragraphs}</w:body></w:document>`);
  const file = path.join(dir, 'contract.docx');
  await run('zip', ['-q', '-X', '-r', file, '[Content_Types].xml', '_rels', 'word'], { cwd: root });
  return file;
}

let browser;
let bridge;
let dir;
before(async () => {
  browser = await launchBrowser();
  bridge = await startBridge();
  dir = mkdtempSync(path.join(tmpdir(), 'blanko-generation-'));
});
after(async () => {
  await browser.close();
  await bridge.stop();
  rmSync(dir, { recursive: true, force: true });
});

test('a document generated from the page holds the typed and the computed values', async (t) => {
  try {
    await bridge.call('preview_filename', { classId: 0, values: {} });
  } catch (e) {
    if (/not found$/.test(e.message) && e.message.startsWith('command ')) {
      t.skip('this build has no generation commands');
      return;
    }
  }
  const template = await writeTemplate(dir, [
    'Клиент: {{ client }}', 'Дата: {{ doc_date }}', 'Дата прописью: {{ doc_date_text }}',
    'Сумма: {{ sum }}', 'Сумма прописью: {{ sum_text }}',
  ]);
  const classId = await bridge.call('create_class', { name: 'Договор' });
  await bridge.call('update_class', {
    id: classId, name: 'Договор', description: '', templatePath: template,
    filenamePattern: 'Договор {{ client }}', addToken: false,
  });
  const add = (key, fieldType, more = {}) => bridge.call('add_field', { classId, key, label: key, fieldType, ...more });
  await add('client', 'text');
  await add('doc_date', 'date');
  await add('doc_date_text', 'computed', { sourceKey: 'doc_date', transform: 'date_russian' });
  await add('sum', 'number');
  await add('sum_text', 'computed', { sourceKey: 'sum', transform: 'sum_words' });

  const page = await newPage(browser);
  await openWithBridge(page, bridge);
  await waitIdle(page);
  const inputs = page.locator('#form input:not([readonly])');
  await inputs.nth(0).fill('ООО Ромашка');
  await inputs.nth(1).fill('02.03.2026');
  await inputs.nth(2).fill('1500');
  const out = path.join(dir, 'out');
  await page.fill('#outputDir', out);
  await page.waitForFunction(() => document.querySelector('[data-computed-key="sum_text"]').value !== '' &&
    document.querySelector('[data-computed-key="doc_date_text"]').value !== '');
  const dateText = await page.inputValue('[data-computed-key="doc_date_text"]');
  const sumText = await page.inputValue('[data-computed-key="sum_text"]');
  assert.match(dateText, /марта 2026/);
  assert.match(sumText, /тысяча пятьсот/i);
  await page.waitForFunction(() => document.getElementById('filenameHint').textContent !== '');
  await screenshot(page, 'document-screen-filled');

  page.once('dialog', (d) => d.dismiss());
  await page.click('#generateBtn');
  await page.waitForFunction(() => document.getElementById('statusLine').textContent.startsWith('Сохранено: '));
  assert.equal(await page.isVisible('#openFolderBtn'), true);
  const [written] = readdirSync(out).filter((n) => n.endsWith('.docx'));
  assert.equal(written, 'Договор ООО Ромашка.docx');

  await run('soffice', [`-env:UserInstallation=file://${dir}/lo`, '--headless', '--convert-to', 'pdf',
    '--outdir', dir, path.join(out, written)], { timeout: 120000 });
  const { stdout: text } = await run('pdftotext', [path.join(dir, written.replace(/docx$/, 'pdf')), '-']);
  for (const expected of ['Клиент: ООО Ромашка', 'Дата: 02.03.2026', 'Дата прописью: ' + dateText,
    'Сумма: 1500', 'Сумма прописью: ' + sumText]) {
    assert.ok(text.includes(expected), expected + ' in\n' + text);
  }
  await page.close();
});

test('a class chosen while a slow generation runs never gets the other class\'s document', async () => {
  const out = path.join(dir, 'slow');
  const ids = {};
  for (const name of ['Акт', 'Счёт']) {
    const template = await writeTemplate(mkdtempSync(path.join(dir, 'class-')), ['Класс: ' + name]);
    ids[name] = await bridge.call('create_class', { name });
    await bridge.call('update_class', {
      id: ids[name], name, description: '', templatePath: template, filenamePattern: '{{ _class }}', addToken: false,
    });
  }
  const page = await newPage(browser);
  const calls = await openWithBridge(page, bridge, { delays: { generate_document: 2000 } });
  await waitIdle(page);
  page.on('dialog', (d) => d.dismiss());
  await page.selectOption('#classSelect', String(ids['Акт']));
  await waitIdle(page);
  await page.fill('#outputDir', out);

  // A change of the selector while the generation runs is refused.
  await page.click('#generateBtn');
  assert.equal(await page.isDisabled('#classSelect'), true);
  await page.$eval('#classSelect', (select, id) => {
    select.value = String(id);
    select.dispatchEvent(new Event('change'));
  }, ids['Счёт']);
  assert.equal(await page.inputValue('#classSelect'), String(ids['Акт']));
  await page.waitForFunction(() => document.getElementById('statusLine').textContent.startsWith('Сохранено: '));
  assert.equal(await page.inputValue('#classSelect'), String(ids['Акт']));

  // A change followed at once by "Сгенерировать документ" generates the new class.
  await page.selectOption('#classSelect', String(ids['Счёт']));
  await page.click('#generateBtn');
  await page.waitForFunction(() => document.getElementById('statusLine').textContent.endsWith('Счёт.docx'));
  assert.deepEqual(readdirSync(out).sort(), ['Акт.docx', 'Счёт.docx']);
  assert.deepEqual(calls.filter((c) => c.cmd === 'generate_document').map((c) => c.args.classId),
    [ids['Акт'], ids['Счёт']]);
  await page.close();
});
