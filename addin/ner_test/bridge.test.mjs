// The pane's bridge over the real dictionary files, served by a stand-in
// for the add-in server (plain files only, 404 for anything else), and the
// checks that the dictionaries the build made are whole and up to date.

import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { buildAll, OUT_DIR } from '../../tools/ner-data/build.mjs';
import { DEFAULT_DATA_DIR } from '../web/ner/node.js';

// Where the bridge asks for the dictionaries (beside the pane's files), and
// where the build made them.
const ASKED_DIR = new URL('../web/ner/data/', import.meta.url);
const DATA_DIR = pathToFileURL(DEFAULT_DATA_DIR);

function serveFiles(log) {
  return async (address) => {
    log.push(address);
    try {
      if (!address.startsWith(ASKED_DIR.href)) throw new Error('not served');
      const body = readFileSync(new URL(address.slice(ASKED_DIR.href.length), DATA_DIR));
      return { ok: true, status: 200, statusText: 'OK', arrayBuffer: async () => body };
    } catch {
      return { ok: false, status: 404, statusText: 'Not Found' };
    }
  };
}

function quietConsole() {
  const lines = [];
  const saved = { warn: console.warn, error: console.error };
  console.warn = (...args) => lines.push(args[0]);
  console.error = (...args) => lines.push(args[0]);
  return { lines, restore: () => Object.assign(console, saved) };
}

test('the bridge: a failed load stays failed, a served one is found by detect', async () => {
  const requests = [];
  const quiet = quietConsole();
  try {
    globalThis.fetch = async (address) => { requests.push(address); return { ok: false, status: 500, statusText: 'Boom' }; };
    await import('../web/fio-ner.js?failing');
    const failing = globalThis.BlankoFioNer;
    await assert.rejects(failing.ready(), /вернул 500 Boom/);
    assert.equal(failing.isReady(), false);
    assert.equal(failing.detect('Иванов Иван Иванович'), null);
    await assert.rejects(failing.ready());
    assert.equal(requests.length, 10, 'two attempts of five files at page load, none later');
    assert.deepEqual(quiet.lines, [
      'Blanko: gzip-словарь ФИО не загрузился, пробуем JSON', 'Blanko: словарь ФИО не загрузился',
    ]);

    quiet.lines.length = 0;
    requests.length = 0;
    globalThis.fetch = serveFiles(requests);
    await import('../web/fio-ner.js');
    const bridge = globalThis.BlankoFioNer;
    assert.equal(bridge.detect('Иванов Иван Иванович'), null, 'nothing before the load');
    assert.equal(await bridge.ready(), true);
    assert.equal(await bridge.ready(), true);
    assert.equal(bridge.isReady(), true);
    assert.equal(requests.filter((r) => r.endsWith('.gz')).length, 5);
    assert.equal(requests.filter((r) => r.endsWith('.json')).length, 5);
    assert.ok(requests.every((r) => r.startsWith(ASKED_DIR.href)));
    assert.deepEqual(quiet.lines, ['Blanko: gzip-словарь ФИО не загрузился, пробуем JSON']);
  } finally {
    quiet.restore();
  }
  const bridge = globalThis.BlankoFioNer;

  const director = bridge.detect('Директор Иванов Иван Иванович подписал договор.');
  assert.equal(director.length, 1);
  assert.deepEqual(
    [director[0].text, director[0].confidence, director[0].gender, director[0].canonicalKey, director[0].start, director[0].end],
    ['Иванов Иван Иванович', 'high', 'male', 'иванов|иван|иванович', 9, 29]);
  assert.deepEqual(bridge.detect('ООО «Петров и партнёры»'), []);
  const [anna] = bridge.detect('Договор заключён с Петровой Анной Сергеевной.');
  assert.deepEqual([anna.text, anna.canonicalKey, anna.gender],
    ['Петровой Анной Сергеевной', 'петров|анна|сергеевна', 'female']);

  const many = Array.from({ length: 210 }, () => 'Смирнов Павел').join('; ');
  assert.equal(bridge.detect(many).length, 200);
});

test('each dictionary file counts its items, and the files match a fresh build', () => {
  for (const name of ['surnames', 'first_names', 'patronymics']) {
    const file = JSON.parse(readFileSync(new URL(`${name}.json`, DATA_DIR), 'utf8'));
    assert.equal(file.count, file.items.length, name);
    assert.equal(file.type, name);
    assert.ok(file.items.every((row, i) => i === 0 || file.items[i - 1][1] >= row[1]), `${name} by count`);
  }
  const negative = JSON.parse(readFileSync(new URL('negative_words.json', DATA_DIR), 'utf8'));
  assert.deepEqual(Object.keys(negative).slice(1), [
    'organizations', 'toponymMarkers', 'stopwords', 'months', 'brands', 'historicalEpithets', 'ambiguousWords',
  ]);
  for (const [path, text] of buildAll()) {
    assert.equal(readFileSync(`${OUT_DIR}/${path}`, 'utf8'), text,
      `${path} is out of date: run node tools/ner-data/build.mjs`);
  }
});

test('the command-line check reads the same dictionaries', () => {
  const cli = fileURLToPath(new URL('../web/ner/cli.js', import.meta.url));
  const out = execFileSync(process.execPath, [cli, 'detect', '--json', 'Подпись: Е. В. Сидорова'], { encoding: 'utf8' });
  assert.deepEqual(JSON.parse(out).map((f) => f.canonicalKey), ['сидоров|е.|в.']);
  assert.throws(() => execFileSync(process.execPath, [cli, 'detect', '--mode', 'loose', 'x'], { stdio: 'pipe' }),
    (error) => error.status === 2 && String(error.stderr).includes('unknown mode: loose'));
});
