// Speed of the pane's person-name recogniser on a long document.
//
// Generates about 200 pages of Russian business text with names in many
// forms, then measures, on the same text in the same run:
//   baseline  a plain tokenisation pass (tokenize)
//   detect    detectPersons over the whole text, mode "safe"
//   document  detectDocumentPersons paragraph by paragraph
// and prints medians with each one's ratio to the baseline, the first
// (cold-cache) detection pass, and the dictionaries' load: reading the five
// files and parsing them as JSON (its baseline); loading them as the pane
// does (loadData from their bytes, served from memory); building the set
// from the parsed files, as the tools do; the first first-name lookup after
// a load, which builds the first-name form index; with the memory the
// pane's set holds (script heap, and the file bytes it keeps) and the
// processor time of the pane's load (on a machine that other work shares,
// the wall times grow with the load of the machine; the processor time much
// less).
//
//   node bench/ner_bench.mjs [--quick] [--pages N] [--runs N]

import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import {
  DATA_FILES, detectDocumentPersons, detectPersons, getFirstNameCount, getPatronymicCount,
  getSurnameCount, loadData, loadDictionaries, lookupFirstName, resetDictionaries, resetNormalizeCache,
  tokenize,
} from '../addin/web/ner/index.js';
import { DEFAULT_DATA_DIR } from '../addin/web/ner/node.js';

const args = process.argv.slice(2);
const quick = args.includes('--quick');
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? Number(args[i + 1]) : fallback;
};
const PAGES = option('--pages', quick ? 5 : 200);
const RUNS = option('--runs', quick ? 1 : 7);
const PAGE_CHARS = 1800;

// A small deterministic generator, so every run measures the same text.
let seed = 20261217;
function random() {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
}
const pick = (list) => list[Math.floor(random() * list.length)];

const PEOPLE = [
  ['Иванов', 'Иванова', 'Ивановым', 'Иван', 'Ивана', 'Ивановичем', 'Иванович'],
  ['Смирнова', 'Смирновой', 'Смирновой', 'Анна', 'Анны', 'Сергеевной', 'Сергеевна'],
  ['Кузнецов', 'Кузнецова', 'Кузнецовым', 'Пётр', 'Петра', 'Алексеевичем', 'Алексеевич'],
  ['Достоевская', 'Достоевской', 'Достоевской', 'Мария', 'Марии', 'Павловной', 'Павловна'],
  ['Толстой', 'Толстого', 'Толстым', 'Дмитрий', 'Дмитрия', 'Олеговичем', 'Олегович'],
  ['Гоголь', 'Гоголя', 'Гоголем', 'Николай', 'Николая', 'Васильевичем', 'Васильевич'],
  ['Шевченко', 'Шевченко', 'Шевченко', 'Ольга', 'Ольги', 'Петровной', 'Петровна'],
];
const FILLER = (
  'в соответствии с условиями настоящего договора стороны обязуются выполнить работы '
  + 'в срок не позднее указанной даты оплата производится безналичным переводом на счёт '
  + 'исполнителя акт приёмки подписывается уполномоченными представителями сторон при '
  + 'наличии претензий заказчик направляет письменное уведомление в течение пяти рабочих дней '
  + 'после получения результата работ все споры разрешаются путём переговоров а при '
  + 'недостижении согласия в арбитражном суде по месту нахождения ответчика'
).split(' ');

function nameMention() {
  const [nom, gen, ins, first, firstGen, patIns, pat] = pick(PEOPLE);
  const variants = [
    () => `${nom} ${first} ${pat}`,
    () => `${nom} ${first[0]}.${pat[0]}.`,
    () => `${first[0]}. ${pat[0]}. ${nom}`,
    () => `с ${ins} ${first === 'Пётр' ? 'Петром' : first} ${patIns}`,
    () => `в лице ${gen} ${firstGen}`,
    () => `директор ${nom}`,
    () => `ООО «${nom} и партнёры»`,
    () => `г. ${nom}`,
  ];
  return pick(variants)();
}

function sentence() {
  const words = [];
  const length = 8 + Math.floor(random() * 14);
  for (let i = 0; i < length; i++) words.push(random() < 0.08 ? nameMention() : pick(FILLER));
  if (random() < 0.3) words.push(`от ${1 + Math.floor(random() * 28)}.0${1 + Math.floor(random() * 9)}.2024`);
  const text = words.join(' ');
  return text.charAt(0).toUpperCase() + text.slice(1) + '.';
}

function paragraphs(pages) {
  const out = [];
  let chars = 0;
  while (chars < pages * PAGE_CHARS) {
    const count = 2 + Math.floor(random() * 5);
    const paragraph = Array.from({ length: count }, sentence).join(' ');
    out.push(paragraph);
    chars += paragraph.length + 1;
  }
  return out;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function time(fn) {
  const start = performance.now();
  const result = fn();
  return { ms: performance.now() - start, result };
}

function measure(fn) {
  const runs = [];
  let result;
  for (let i = 0; i < RUNS; i++) {
    const run = time(fn);
    runs.push(run.ms);
    result = run.result;
  }
  return { ms: median(runs), result };
}

function readAndParse() {
  const bundle = {};
  let bytes = 0;
  for (const [name, key] of DATA_FILES) {
    const text = readFileSync(join(DEFAULT_DATA_DIR, name), 'utf8');
    bytes += Buffer.byteLength(text);
    bundle[key] = JSON.parse(text);
  }
  return { bundle, bytes };
}

// The files' bytes, answered by a fetch from memory, each in a fresh buffer
// as a response would be.
const served = new Map(DATA_FILES.map(([name]) => [name, readFileSync(join(DEFAULT_DATA_DIR, name))]));
async function fetchFromMemory(address) {
  const body = served.get(address.slice(address.lastIndexOf('/') + 1));
  if (!body) return { ok: false, status: 404, statusText: 'Not Found' };
  return { ok: true, status: 200, statusText: 'OK', arrayBuffer: async () => new Uint8Array(body).buffer };
}

function memoryHeld() {
  if (global.gc) global.gc();
  const { heapUsed, arrayBuffers } = process.memoryUsage();
  return { heap: heapUsed, buffers: arrayBuffers };
}

async function timeAsync(fn) {
  const start = performance.now();
  await fn();
  return performance.now() - start;
}

// Each load replaces the whole set, as a reload of the pane would.
const LOAD_RUNS = quick ? 1 : 5;
const parses = [];
const builds = [];
const paneLoads = [];
const firstLookups = [];
const cpu = [];
let bytes = 0;
let before = null;
let after = null;
let withIndex = null;
for (let i = 0; i < LOAD_RUNS; i++) {
  const parsed = time(readAndParse);
  bytes = parsed.result.bytes;
  parses.push(parsed.ms);
  builds.push(time(() => loadDictionaries(parsed.result.bundle)).ms);
}
for (let i = 0; i < LOAD_RUNS; i++) {
  resetDictionaries();
  before = memoryHeld();
  const cpuBefore = process.cpuUsage();
  paneLoads.push(await timeAsync(() => loadData({
    source: 'url', baseUrl: 'https://127.0.0.1/ner/data/', fetchImpl: fetchFromMemory, noCache: true,
  })));
  const used = process.cpuUsage(cpuBefore);
  cpu.push((used.user + used.system) / 1000);
  after = memoryHeld();
  firstLookups.push(time(() => lookupFirstName('ивану')).ms);
  withIndex = memoryHeld();
}
const parseMs = median(parses);

const paras = paragraphs(PAGES);
const text = paras.join('\n');
resetNormalizeCache();
const cold = time(() => detectPersons(text));

const baseline = measure(() => tokenize(text));
const detect = measure(() => detectPersons(text));
const doc = measure(() => detectDocumentPersons(paras));

const words = baseline.result.filter((t) => t.kind === 'word').length;
const line = (label, ms) => `${label.padEnd(28)} ${ms.toFixed(1).padStart(9)} ms  ${(ms / baseline.ms).toFixed(1).padStart(6)} x baseline`;
console.log(`name recogniser: ${PAGES} pages, ${text.length} characters, ${words} words, ${paras.length} paragraphs, median of ${RUNS}`);
console.log(line('baseline: tokenize', baseline.ms));
console.log(line('detectPersons (whole text)', detect.ms));
console.log(line('detectDocumentPersons', doc.ms));
console.log(line('first detectPersons (cold)', cold.ms));
console.log(`findings: ${detect.result.length}; words per second (detect): ${Math.round(words / (detect.ms / 1000))}`);
console.log(`dictionaries: ${getSurnameCount()} surnames, ${getFirstNameCount()} first names, `
  + `${getPatronymicCount()} patronymics, ${(bytes / 1048576).toFixed(1)} MB of JSON; median of ${LOAD_RUNS}`);
const loadLine = (label, ms) => `${label.padEnd(34)} ${ms.toFixed(1).padStart(9)} ms  ${(ms / parseMs).toFixed(1).padStart(6)} x read and parse`;
console.log(loadLine('baseline: read and parse (JSON)', parseMs));
console.log(loadLine('pane load (loadData from bytes)', median(paneLoads)));
console.log(loadLine('build from the parsed files', median(builds)));
console.log(loadLine('first first-name lookup (index)', median(firstLookups)));
console.log(`processor time of the pane load: ${median(cpu).toFixed(1)} ms (all threads)`);
const mb = (n) => (n / 1048576).toFixed(1);
console.log(`held by the pane's dictionary set: ${mb(after.heap - before.heap)} MB of script heap, `
  + `${mb(after.buffers - before.buffers)} MB of file bytes and packed rows; `
  + `${mb(withIndex.heap - before.heap)} MB of script heap with the first-name index`
  + `${global.gc ? '' : ' (run with --expose-gc for a settled figure)'}`);
