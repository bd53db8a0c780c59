// Shared pieces of the pane's page tests: a small stand-in for the add-in
// server (the pane's files and its JSON routes), the application's own
// add-in server started through blanko-bridge, opening the pane in Chromium
// with the fake Office library served at the address of Microsoft's hosted
// one, and saving the fake document as .docx.
import { before, after } from 'node:test';
import http from 'node:http';
import https from 'node:https';
import { execFileSync } from 'node:child_process';
import { readFileSync, existsSync, mkdtempSync, mkdirSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBridge, launchBrowser } from '../../ui/tests/harness.mjs';

export { launchBrowser };

const HERE = path.dirname(fileURLToPath(import.meta.url));
export const WEB_DIR = path.join(HERE, '..', 'web');
export const OFFICE_URL = 'https://appsforoffice.microsoft.com/lib/1/hosted/office.js';
const FAKE_OFFICE = readFileSync(path.join(HERE, 'fake-office.js'), 'utf8');

// A recogniser bridge whose dictionaries are "loaded" but which finds no
// names, so the detector's own rules stay out of the way of number tests.
export const SILENT_NER = 'window.BlankoFioNer = { ready: () => Promise.resolve(true), isReady: () => true, detect: () => [] };';

const MIME = {
  html: 'text/html; charset=utf-8', css: 'text/css; charset=utf-8', js: 'application/javascript; charset=utf-8',
  json: 'application/json; charset=utf-8', png: 'image/png', xml: 'application/xml; charset=utf-8',
};

const G = 'родительный падеж';
const D = 'дательный падеж';
// The built-in field rows: key, label, category, computed, variants.
const BUILTIN = [
  ['contract_number', 'Номер договора', 'Документ'], ['contract_date', 'Дата договора', 'Документ'],
  ['doc_number', 'Номер документа', 'Документ'], ['doc_date', 'Дата документа', 'Документ'],
  ['city', 'Город', 'Документ'], ['subject', 'Предмет договора', 'Документ'],
  ['sum', 'Сумма', 'Суммы'], ['nds', 'НДС', 'Суммы'], ['amount_with_nds', 'Сумма с НДС', 'Суммы'],
  ['sum_words', 'Сумма прописью', 'Суммы', true],
  ['company', 'Организация (полное имя)', 'Организация'], ['short_name', 'Организация (кратко)', 'Организация'],
  ['inn', 'ИНН', 'Организация'], ['kpp', 'КПП', 'Организация'], ['ogrn', 'ОГРН', 'Организация'],
  ['address', 'Адрес', 'Организация'], ['legal_address', 'Юридический адрес', 'Организация'],
  ['phone', 'Телефон', 'Организация'], ['email', 'E-mail', 'Организация'], ['bank_name', 'Банк', 'Организация'],
  ['bank', 'Банк (альтернативный ключ)', 'Организация'], ['bik', 'БИК', 'Организация'],
  ['account', 'Расчётный счёт', 'Организация'], ['corr_account', 'Корреспондентский счёт (К/с)', 'Организация'],
  ['fio', 'ФИО', 'Люди', false, [['fio_genitive', G], ['fio_dative', D], ['fio_accusative', 'винительный падеж']]],
  ['director', 'Руководитель (ФИО)', 'Люди', false, [['director_genitive', G], ['director_dative', D]]],
  ['director_title', 'Должность руководителя', 'Люди'],
  ['signer', 'Подписант (ФИО)', 'Люди', false, [['signer_genitive', G], ['signer_dative', D]]],
  ['signer_title', 'Должность подписанта', 'Люди'],
  ['customer', 'Заказчик (ФИО)', 'Люди', false, [['customer_genitive', G], ['customer_dative', D]]],
  ['representative', 'Представитель (ФИО)', 'Люди'],
  ['passport', 'Паспорт (серия и номер)', 'Персональные данные'], ['snils', 'СНИЛС', 'Персональные данные'],
  ['birthdate', 'Дата рождения', 'Персональные данные'], ['card', 'Номер карты', 'Персональные данные'],
  ['date_russian', 'Дата: «29» сентября 2026 г.', 'Преобразования', true],
  ['date_short', 'Дата: 29.09.2026', 'Преобразования', true],
  ['_class', 'Класс документа', 'Служебные', true], ['_date', 'Текущая дата', 'Служебные', true],
  ['_time', 'Текущее время', 'Служебные', true], ['_token', 'Уникальный токен', 'Служебные', true],
];

function catalogue(custom) {
  const entities = BUILTIN.map(([key, label, category, computed = false, variants = []]) => ({
    key, label, category, computed, builtin: true, variants: variants.map(([k, l]) => ({ key: k, label: l })),
  }));
  for (const f of custom) entities.push({ ...f, computed: false, builtin: false, variants: [] });
  const categories = [];
  for (const e of entities) if (!categories.includes(e.category)) categories.push(e.category);
  return { version: 1, custom_category: 'Мои поля', categories, entities };
}

// Serves the pane's files and answers its JSON routes from memory, over
// plain HTTP on a free loopback port. Requests from another origin are
// refused like the real server refuses them.
export async function startStandIn() {
  const custom = [];
  const reserved = new Set(BUILTIN.flatMap(([key, , , , variants = []]) => [key, ...variants.map(([k]) => k)]));
  let origin = '';
  const send = (res, status, body) => {
    res.writeHead(status, { 'Content-Type': MIME.json, 'Cache-Control': 'no-store' });
    res.end(JSON.stringify(body));
  };
  const server = http.createServer(async (req, res) => {
    const url = new URL(req.url, 'http://x');
    const p = decodeURIComponent(url.pathname);
    if ((req.method === 'POST' || req.method === 'DELETE') && req.headers.origin && req.headers.origin !== origin) {
      return send(res, 403, { error: 'Запрос с чужого origin запрещён.' });
    }
    if (req.method === 'GET' && p === '/api/health') return send(res, 200, { ok: true, app: 'Blanko', version: 1, port: 8443 });
    if (req.method === 'GET' && p === '/api/catalog') return send(res, 200, catalogue(custom));
    if (req.method === 'POST' && p === '/api/custom') {
      let raw = '';
      for await (const chunk of req) raw += chunk;
      const body = JSON.parse(raw || '{}');
      const key = String(body.key || '').trim();
      if (!/^[A-Za-z_][A-Za-z0-9_]*$/.test(key)) return send(res, 400, { error: 'Недопустимый ключ.' });
      if (reserved.has(key) || custom.some((f) => f.key === key)) return send(res, 400, { error: 'Ключ «' + key + '» уже занят.' });
      custom.push({ key, label: String(body.label || '').trim() || key, category: String(body.category || '').trim() || 'Мои поля' });
      return send(res, 200, { ok: true, catalog: catalogue(custom) });
    }
    if (req.method === 'DELETE' && p.startsWith('/api/custom/')) {
      const key = p.slice('/api/custom/'.length).trim();
      const at = custom.findIndex((f) => f.key === key);
      if (at < 0) return send(res, 404, { error: 'Поле не найдено.' });
      custom.splice(at, 1);
      return send(res, 200, { ok: true, catalog: catalogue(custom) });
    }
    if (req.method !== 'GET' || p.startsWith('/api/')) return send(res, 404, { error: 'Не найдено.' });
    const rel = p.replace(/^\/+/, '') || 'taskpane.html';
    const file = path.join(WEB_DIR, rel);
    if (!file.startsWith(WEB_DIR + path.sep) || !existsSync(file)) return send(res, 404, { error: 'Файл не найден.' });
    res.writeHead(200, { 'Content-Type': MIME[path.extname(file).slice(1)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    res.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = 'http://127.0.0.1:' + server.address().port;
  return { url: origin, custom, close: () => new Promise((resolve) => server.close(resolve)) };
}

// Opens the pane at base + "/taskpane.html". office: the fake library's
// configuration, or null for a page where the Office library fails to load.
// ner: the source of the recogniser bridge to serve instead of the real one,
// or null to serve the real file.
// prepare: more routes to set up before the page loads.
export async function openPane(browser, base, { office = {}, ner = SILENT_NER, width = 340, height = 900, prepare } = {}) {
  const context = await browser.newContext({ ignoreHTTPSErrors: true, viewport: { width, height } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.route(OFFICE_URL, (route) => (office
    ? route.fulfill({ body: FAKE_OFFICE, contentType: 'application/javascript' })
    : route.abort()));
  if (ner !== null) {
    await page.route('**/fio-ner.js*', (route) => route.fulfill({ body: ner, contentType: 'application/javascript' }));
  }
  if (office) await page.addInitScript((config) => { window.__fakeOfficeConfig = config; }, office);
  if (prepare) await prepare(page);
  await page.goto(base + '/taskpane.html');
  page.errors = errors;
  return page;
}

// One stand-in server and one browser for all tests of a file; the fields
// are filled before the first test runs.
export function sharedSession() {
  const session = { server: null, browser: null };
  before(async () => {
    session.server = await startStandIn();
    session.browser = await launchBrowser();
  });
  after(async () => {
    await session.browser?.close();
    await session.server?.close();
  });
  return session;
}

export const textOf = (page, selector) => page.locator(selector).textContent();
export const paragraphs = (page) => page.evaluate(() => FakeOffice.paragraphs());

export async function waitForText(page, selector, expected) {
  await page.waitForFunction(([s, t]) => document.querySelector(s).textContent === t, [selector, expected], { timeout: 20000 });
}

function healthOf(url) {
  return new Promise((resolve) => {
    const request = https.get(url + '/api/health', { rejectUnauthorized: false, timeout: 2000 }, (response) => {
      response.resume();
      resolve(response.statusCode === 200);
    });
    request.on('error', () => resolve(false));
    request.on('timeout', () => request.destroy());
  });
}

// The application's add-in server on its own port 8443, started through the
// real core behind blanko-bridge with a data folder of its own. Another
// process (a page test of the main window, whose page starts the server too)
// may hold the port for a while: starting is tried again until this
// process's server runs.
export async function startRealServer() {
  const bridge = await startBridge();
  try {
    const deadline = Date.now() + 120000;
    for (;;) {
      await bridge.call('start_addin_server');
      let status;
      do {
        await new Promise((resolve) => setTimeout(resolve, 200));
        status = await bridge.call('addin_status');
      } while (status.state === 'starting');
      if (status.state === 'running' && await healthOf('https://127.0.0.1:8443')) break;
      if (Date.now() > deadline) throw new Error('the add-in server did not start: ' + status.error);
      await new Promise((resolve) => setTimeout(resolve, 1000));
    }
  } catch (error) {
    await bridge.stop();
    throw error;
  }
  return { url: 'https://localhost:8443', bridge, close: () => bridge.stop() };
}

const NS = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" ' +
  'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" ' +
  'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"';

// Writes the fake document as a minimal WordprocessingML package.
export function saveDocx(file, bodyXml, pictures) {
  const dir = mkdtempSync(path.join(tmpdir(), 'blanko-docx-'));
  const put = (name, content) => {
    mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    writeFileSync(path.join(dir, name), content);
  };
  put('[Content_Types].xml', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>' +
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">' +
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>' +
    '<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>' +
    '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>');
  put('_rels/.rels', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>' +
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>');
  put('word/_rels/document.xml.rels', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>' +
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
    pictures.map((_, i) => '<Relationship Id="rIdPic' + (i + 1) + '" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/image' + (i + 1) + '.png"/>').join('') +
    '</Relationships>');
  pictures.forEach((p, i) => put('word/media/image' + (i + 1) + '.png', Buffer.from(p.base64, 'base64')));
  put('word/document.xml', '<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document ' + NS + '><w:body>' +
    bodyXml + '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:body></w:document>');
  execFileSync('zip', ['-q', '-X', '-r', file, '[Content_Types].xml', '_rels', 'word'], { cwd: dir });
  rmSync(dir, { recursive: true, force: true });
}
