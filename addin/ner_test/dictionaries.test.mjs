// The name dictionary set and its loading, on the small fixture bundle.

import test from 'node:test';
import assert from 'node:assert/strict';
import { gzipSync } from 'node:zlib';
import {
  DATA_FILES, getFirstNameCount, getNegativeWords, getPatronymicCount, getSurnameCount,
  isDictionaryLoaded, isKnownFirstName, isKnownPatronymic, isKnownSurname, isIndeclinableSurname,
  loadData, loadDictionaries, lookupFirstName, lookupPatronymic, lookupSurname, registerBundle,
  resetDataCache, resetDictionaries, surnameByLemma,
} from '../web/ner/index.js';
import { FIXTURE } from './fixture.mjs';

const FILE_KEYS = Object.fromEntries(DATA_FILES);

// A fetch over the fixture: plain or gzip bodies, with failures to order.
function fakeFetch({ failing = [], gzip = false } = {}) {
  const calls = [];
  const impl = async (address, init) => {
    calls.push({ address, init });
    const name = address.split('/').pop().replace(/\.gz$/, '');
    if (failing.some((f) => address.endsWith(f))) {
      return { ok: false, status: 404, statusText: 'Not Found' };
    }
    let body = Buffer.from(JSON.stringify(FIXTURE[FILE_KEYS[name]]));
    if (gzip) body = gzipSync(body);
    return { ok: true, status: 200, statusText: 'OK', arrayBuffer: async () => body };
  };
  return { impl, calls };
}

function fresh() {
  resetDataCache();
  resetDictionaries();
  registerBundle(null);
}

test('lookups answer nothing before a load', () => {
  fresh();
  assert.equal(isDictionaryLoaded(), false);
  assert.equal(lookupSurname('иванов'), null);
  assert.equal(lookupFirstName('иван'), null);
  assert.equal(lookupPatronymic('иванович'), null);
  assert.equal(surnameByLemma('Иванов'), null);
  assert.equal(isKnownSurname('Иванов'), false);
  assert.deepEqual(Object.values(getNegativeWords()), [[], [], [], [], [], [], []]);
});

test('building the set: counts, order of claims and exceptions', () => {
  fresh();
  loadDictionaries(FIXTURE);
  assert.equal(isDictionaryLoaded(), true);
  // 18 rows, then Бисмарк (Иванов repeats), then the indeclinable Шевченко and Дюма.
  assert.equal(getSurnameCount(), 21);
  assert.equal(getFirstNameCount(), 15, 'Джон added, the repeated Иван not');
  assert.equal(getPatronymicCount(), 5);
  assert.deepEqual(surnameByLemma('иванов'), { lemma: 'Иванов', count: 900, indeclinable: false, femaleForm: null });
  assert.deepEqual(surnameByLemma('Дюма'), { lemma: 'Дюма', count: 0, indeclinable: true, femaleForm: null });
  assert.equal(isIndeclinableSurname('Дюма'), true);
  assert.equal(isIndeclinableSurname('Ким'), true, 'a row flagged as not declining');
  assert.equal(isIndeclinableSurname('Толстой'), false);
  assert.equal(surnameByLemma('Зон').femaleForm, 'Зона');
  assert.deepEqual(getNegativeWords().months, ['май']);
});

test('surname lookups through the reverse endings', () => {
  fresh();
  loadDictionaries(FIXTURE);
  const cases = [
    ['иванов', 'Иванов'], ['ивановой', 'Иванов'], ['иванову', 'Иванов'], ['ивановым', 'Иванов'],
    ['петрова', 'Петров'], ['достоевскому', 'Достоевский'], ['достоевская', 'Достоевский'],
    ['толстым', 'Толстой'], ['толстую', 'Толстой'], ['достоевскую', 'Достоевский'], ['гоголем', 'Гоголь'], ['мазепой', 'Мазепа'],
    ['гоголю', 'Гоголь'], ['писарю', 'Писарь'],
    ['белых', 'Белых'], ['шевченко', 'Шевченко'], ['бисмарка', 'Бисмарк'],
    ['петров-водкин', 'Петров-Водкин'], ['петровой-водкиной', 'Петров-Водкин'], ['фон-бисмарк', 'фон-Бисмарк'],
    ['ивановых', null], ['ив', null], ['ли', null], ['петров-ли', null], ['фон-де', null],
    ['шевченкой', null], ['кимом', null],
  ];
  for (const [word, lemma] of cases) assert.equal(lookupSurname(word)?.lemma ?? null, lemma, word);
  assert.deepEqual(lookupSurname('ивановой'),
    { lemma: 'Иванов', count: 900, indeclinable: false, femaleForm: null, form: 'ивановой' });
  const hyphen = lookupSurname('петровой-водкиной');
  assert.deepEqual([hyphen.count, hyphen.indeclinable, hyphen.form], [9, false, 'петровой-водкиной']);
  assert.equal(lookupSurname('фон-бисмарк').indeclinable, true);
  assert.equal(lookupSurname('ивановой'), lookupSurname('ивановой'), 'answers are cached');
});

test('first-name and patronymic lookups by every form', () => {
  fresh();
  loadDictionaries(FIXTURE);
  const first = [
    ['анной', 'Анна', 'female'], ['ивану', 'Иван', 'male'], ['павла', 'Павел', 'male'],
    ['петра', 'Пётр', 'male'], ['жене', 'Женя', 'unknown'], ['любовью', 'Любовь', 'female'],
    ['джону', 'Джон', 'unknown'], ['анна-мария', 'Анна-Мария', 'female'], ['мария-анна', 'Мария-Анна', 'female'],
  ];
  for (const [word, lemma, gender] of first) {
    const m = lookupFirstName(word);
    assert.deepEqual([m?.lemma, m?.gender], [lemma, gender], word);
  }
  assert.equal(lookupFirstName('ольга'), null);
  assert.equal(lookupFirstName('ольга-мария'), null);
  assert.deepEqual(lookupPatronymic('сергеевной'), { lemma: 'Сергеевна', count: 80, gender: 'female' });
  assert.equal(lookupPatronymic('павловичем').lemma, 'Павлович');
  assert.equal(lookupPatronymic('сергеевне-'), null);
  assert.equal(isKnownFirstName('  Ивану '), true);
  assert.equal(isKnownPatronymic('Ивановной'), true);
  assert.equal(isKnownSurname(''), false);
  assert.equal(isKnownSurname('Смирновой'), true);
});

test('a new load replaces the whole set', () => {
  fresh();
  loadDictionaries(FIXTURE);
  assert.ok(lookupSurname('иванову'));
  loadDictionaries({ surnames: { v: 1, type: 'surnames', count: 1, items: [['Смирнов', 1, 0]] } });
  assert.equal(lookupSurname('иванову'), null, 'the cached answer went with the old set');
  assert.equal(lookupSurname('смирнову').lemma, 'Смирнов');
});

test('loading over HTTP: parallel requests, report and cache by address and compression', async () => {
  fresh();
  const plain = fakeFetch();
  const report = await loadData({ source: 'url', baseUrl: 'https://127.0.0.1:8443/ner/data', fetchImpl: plain.impl, headers: { A: '1' } });
  assert.deepEqual(plain.calls.map((c) => c.address), DATA_FILES.map(([n]) => `https://127.0.0.1:8443/ner/data/${n}`));
  assert.deepEqual(plain.calls[0].init, { method: 'GET', headers: { A: '1' } });
  const sent = DATA_FILES.reduce((sum, [n]) => sum + Buffer.byteLength(JSON.stringify(FIXTURE[FILE_KEYS[n]])), 0);
  assert.equal(report.bytes, sent);
  assert.deepEqual({ ...report, bytes: 0 }, { source: 'url', files: 5, bytes: 0, fromCache: false, networkUsed: true });
  assert.ok(lookupSurname('ивановой'));

  const again = await loadData({ source: 'url', baseUrl: 'https://127.0.0.1:8443/ner/data///', fetchImpl: plain.impl });
  assert.deepEqual(again, { source: 'url', files: 5, bytes: 0, fromCache: true, networkUsed: false });
  assert.equal(plain.calls.length, 5);

  const zipped = fakeFetch({ gzip: true });
  const z = await loadData({ source: 'url', baseUrl: 'https://h/ner/data/', compression: 'gzip', fetchImpl: zipped.impl });
  assert.equal(z.fromCache, false);
  assert.ok(zipped.calls.every((c) => c.address.endsWith('.json.gz')));
  assert.ok(lookupFirstName('анной'));

  const nocache = fakeFetch({ gzip: true });
  await loadData({ source: 'url', baseUrl: 'https://h/ner/data/', compression: 'gzip', noCache: true, fetchImpl: nocache.impl });
  assert.equal(nocache.calls.length, 5, 'noCache loads although the key is loaded');
});

test('concurrent loads share one; a failed load is forgotten and leaves the set', async () => {
  fresh();
  loadDictionaries(FIXTURE);
  const failing = fakeFetch({ failing: ['patronymics.json'] });
  const options = { source: 'url', baseUrl: 'https://h/d', fetchImpl: failing.impl };
  const [a, b] = [loadData(options), loadData(options)];
  await assert.rejects(a, { message: 'loadData: https://h/d/patronymics.json вернул 404 Not Found' });
  await assert.rejects(b);
  assert.equal(failing.calls.length, 5, 'one load for both callers');
  assert.ok(lookupSurname('иванову'), 'the previous set stays');
  const ok = fakeFetch();
  assert.equal((await loadData({ ...options, fetchImpl: ok.impl })).fromCache, false, 'the next call tries again');

  const broken = async () => ({ ok: true, status: 200, arrayBuffer: async () => Buffer.from('{') });
  await assert.rejects(loadData({ source: 'url', baseUrl: 'https://x/', fetchImpl: broken }), SyntaxError);
  const noStatusText = async () => ({ ok: false, status: 500 });
  await assert.rejects(loadData({ source: 'url', baseUrl: 'https://y/', fetchImpl: noStatusText }),
    { message: 'loadData: https://y/surnames.json вернул 500' });
});

test('loading without the platform facilities fails with its message', async () => {
  fresh();
  const saved = { fetch: globalThis.fetch, DecompressionStream: globalThis.DecompressionStream };
  try {
    delete globalThis.fetch;
    await assert.rejects(loadData({ source: 'url', baseUrl: 'https://h/' }),
      { message: 'loadData({ source: "url" }): в этом окружении нет fetch. Передайте fetchImpl или используйте source: "bundle".' });
    delete globalThis.DecompressionStream;
    const f = fakeFetch({ gzip: true });
    await assert.rejects(loadData({ source: 'url', baseUrl: 'https://h/', compression: 'gzip', fetchImpl: f.impl }),
      { message: 'loadData: нет DecompressionStream — gzip-словари не распаковать. Используйте compression: "none" (сервер ставит Content-Encoding: gzip) или source: "bundle".' });
  } finally {
    Object.assign(globalThis, saved);
  }
});

test('loading a bundle: given, registered, cached, and missing', async () => {
  fresh();
  await assert.rejects(loadData(), {
    message: 'loadData({ source: "bundle" }) требует словари: передайте `bundle` или вызовите registerBundle() со статическим импортом data/*.json.',
  });
  registerBundle(async () => FIXTURE);
  assert.deepEqual(await loadData(), { source: 'bundle', files: 5, bytes: 0, fromCache: false, networkUsed: false });
  assert.ok(lookupSurname('ивановой'));
  assert.equal((await loadData({ bundle: { surnames: { items: [] } } })).fromCache, true);
  assert.ok(lookupSurname('ивановой'), 'a cached load does not replace the set');
  const forced = await loadData({ bundle: { surnames: { items: [] } }, noCache: true });
  assert.equal(forced.fromCache, false);
  assert.equal(lookupSurname('ивановой'), null);
  assert.deepEqual(Object.values(getNegativeWords()), [[], [], [], [], [], [], []]);
});
