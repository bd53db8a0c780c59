// The name lists read from a file's bytes: which files are read as packed
// rows and which fall back to JSON, and that both give the same set.

import test from 'node:test';
import assert from 'node:assert/strict';
import {
  DATA_FILES, firstNameClaims, getFirstNameCount, getPatronymicCount, getSurnameCount, loadData,
  loadDictionaries, lookupFirstName, lookupPatronymic, lookupSurname, resetDataCache, surnameByLemma,
  allSurnameForms, firstNameForms, patronymicForms,
} from '../web/ner/index.js';
import { NameList, hashNormal } from '../web/ner/name_list.js';
import { readListFile } from '../web/ner/list_reader.js';
import { FIXTURE } from './fixture.mjs';

const bytes = (text) => new TextEncoder().encode(text);

// A list file as the dictionary builder writes it: one row a line.
function builderLayout(file) {
  const lines = file.items.map((row) => JSON.stringify(row));
  return `{"v":1,"type":"${file.type}","count":${file.items.length},"items":[\n${lines.join(',\n')}\n]}\n`;
}

test('list files: read as packed rows when in the builder layout, else parsed as JSON', () => {
  const rows = '[["Иванов",900,0],["Пётр-Ёлкин",-3,1,"Ёлкина"],["Smith",0,2]]';
  const packed = [
    ['builder layout', builderLayout(FIXTURE.surnames)],
    ['compact', JSON.stringify(FIXTURE.surnames)],
    ['white space', ` { "v" : 1 ,\t"type":"surnames" ,"count": 3,\r\n "items" : ${rows.replaceAll(',', ' , ')} } `],
    ['no rows', '{"v":1,"type":"surnames","count":0,"items":[]}'],
  ];
  for (const [label, text] of packed) assert.ok(readListFile(bytes(text)) instanceof NameList, label);

  const parsed = [
    ['keys in another order', `{"type":"surnames","v":1,"count":3,"items":${rows}}`],
    ['another key', `{"v":1,"type":"surnames","count":3,"items":${rows},"notice":"x"}`],
    ['a row of two values', '{"v":1,"type":"s","count":1,"items":[["Иванов",900]]}'],
    ['a lemma with a space', '{"v":1,"type":"s","count":1,"items":[[" Иванов",900,0]]}'],
    ['an empty lemma', '{"v":1,"type":"s","count":1,"items":[["",900,0]]}'],
    ['a letter outside the Russian alphabet', '{"v":1,"type":"s","count":1,"items":[["Іванов",900,0]]}'],
    ['an escape', '{"v":1,"type":"s","count":1,"items":[["\\u0418ванов",900,0]]}'],
    ['a fraction', '{"v":1,"type":"s","count":1,"items":[["Иванов",1.5,0]]}'],
    ['ten digits', '{"v":1,"type":"s","count":1,"items":[["Иванов",1234567890,0]]}'],
    ['a byte order mark', '\ufeff{"v":1,"type":"s","count":1,"items":[["Иванов",900,0]]}'],
  ];
  for (const [label, text] of parsed) {
    const value = readListFile(bytes(text));
    assert.ok(!(value instanceof NameList) && Array.isArray(value.items), label);
  }

  const broken = [
    ['cut short', JSON.stringify(FIXTURE.surnames).slice(0, -10)],
    ['a trailing comma', '{"v":1,"type":"s","count":1,"items":[["Иванов",900,0],]}'],
    ['a leading zero', '{"v":1,"type":"s","count":1,"items":[["Иванов",0900,0]]}'],
    ['text after the end', '{"v":1,"type":"s","count":0,"items":[]} x'],
  ];
  for (const [label, text] of broken) assert.throws(() => readListFile(bytes(text)), SyntaxError, label);
});

test('a packed list answers as the parsed rows: first of a normal form, order kept through growth', () => {
  const rows = [];
  const letters = (i) => (i < 32 ? '' : letters(Math.floor(i / 32) - 1)) + String.fromCharCode(0x430 + (i % 32));
  for (let i = 0; i < 300; i++) rows.push([`Фамилия-${letters(i)}`, i, i % 3]);
  // the same normal form written three ways, spread over the list
  rows.splice(5, 0, ['Семёнов', 7, 0]);
  rows.splice(150, 0, ['семенов', 8, 1]);
  rows.push(['СЕМЕНОВ', 9, 2]);
  // A count below the rows' makes the packed list grow as it reads.
  const packed = readListFile(bytes(builderLayout({ v: 1, type: 'surnames', count: 1, items: rows }).replace(/"count":\d+/, '"count":1')));
  const parsed = new NameList();
  for (const [lemma, count, code] of rows) parsed.add(lemma, count, code);
  assert.ok(packed instanceof NameList);
  for (const list of [packed, parsed]) {
    assert.equal(list.size, rows.length);
    assert.equal(list.distinct, rows.length - 2);
    const seen = [];
    list.eachRow('семенов', (row) => { seen.push([list.lemma(row), list.count(row), list.code(row)]); return false; });
    assert.deepEqual(seen, [['Семёнов', 7, 0], ['семенов', 8, 1], ['СЕМЕНОВ', 9, 2]]);
    assert.equal(list.lemma(list.find('семенов')), 'Семёнов');
    assert.equal(list.find('семёнов'), -1, 'the index holds normal forms only');
    rows.forEach((row, i) => { if (!/семенов/i.test(row[0].replace('ё', 'е'))) assert.equal(list.find(row[0].toLowerCase()), i, row[0]); });
  }
});

test('rows of one normal form keep their order when the index grows', () => {
  // Two rows whose probe path wraps round the end of a new list's 32 slots.
  const list = new NameList();
  const slots = list.slots.length;
  let key = 'а';
  while ((hashNormal(key) & (slots - 1)) !== slots - 1) key += 'б';
  list.add(key, 1, 0);
  list.add(key.toUpperCase(), 2, 0);
  for (let i = 0; list.slots.length === slots; i++) list.add(`в${i}`, 0, 0);
  const order = [];
  list.eachRow(key, (row) => { order.push(list.count(row)); return false; });
  assert.deepEqual(order, [1, 2]);
});

// Every form of every name of the fixture, and a few words that are none.
function probeWords() {
  const words = new Set(['ивановых', 'ив', 'петров-ли', 'фон-бисмарк', 'анна-мария', 'ольга', 'сергеевне-']);
  for (const [lemma] of FIXTURE.surnames.items) for (const f of allSurnameForms(lemma)) words.add(f.toLowerCase());
  for (const [lemma] of FIXTURE.firstNames.items) {
    for (const g of ['male', 'female']) for (const f of firstNameForms(lemma.toLowerCase(), g)) words.add(f);
  }
  for (const [lemma] of FIXTURE.patronymics.items) {
    for (const g of ['male', 'female']) for (const f of patronymicForms(lemma.toLowerCase(), g)) words.add(f);
  }
  return [...words].map((w) => w.replaceAll('ё', 'е'));
}

function answers(words) {
  return {
    counts: [getSurnameCount(), getFirstNameCount(), getPatronymicCount()],
    lookups: words.map((w) => [w, lookupSurname(w), lookupFirstName(w), lookupPatronymic(w), firstNameClaims(w), surnameByLemma(w)]),
  };
}

test('loading the files over HTTP and from a bundle builds the same set', async () => {
  const words = probeWords();
  loadDictionaries(FIXTURE);
  const fromBundle = answers(words);
  const names = Object.fromEntries(DATA_FILES);
  const fetchImpl = async (address) => {
    const key = names[address.split('/').pop()];
    const file = FIXTURE[key];
    const text = Array.isArray(file.items) ? builderLayout(file) : JSON.stringify(file);
    return { ok: true, status: 200, arrayBuffer: async () => bytes(text).buffer };
  };
  resetDataCache();
  await loadData({ source: 'url', baseUrl: 'https://h/d', fetchImpl, noCache: true });
  assert.deepEqual(answers(words), fromBundle);
  assert.ok(fromBundle.lookups.filter(([, s, f, p]) => s || f || p).length > 100, 'the words are mostly found');
});
