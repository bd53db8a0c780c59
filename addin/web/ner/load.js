// Loads the five dictionary files into the name dictionary set, over HTTP(S)
// from a base address or from a bundle of already parsed files.
//
// loadData(options) answers a report { source, files, bytes, fromCache,
// networkUsed } or fails with a Russian message; a failed load changes
// nothing, since the files are all read and parsed before the set is built.
// A successful load is remembered by its source so that a second call for
// the same source answers at once; concurrent calls share one pending load.

import { loadDictionaries } from './dictionaries.js';
import { readListFile } from './list_reader.js';

// The dictionary files in load order, with the bundle key of each.
export const DATA_FILES = Object.freeze([
  ['surnames.json', 'surnames'],
  ['first_names.json', 'firstNames'],
  ['patronymics.json', 'patronymics'],
  ['foreign_names.json', 'foreignNames'],
  ['negative_words.json', 'negativeWords'],
]);

// The files of rows are read from their bytes without making an object per
// row (list_reader.js); the others are parsed as JSON.
const LIST_FILES = new Set(['surnames.json', 'first_names.json', 'patronymics.json']);

let loadedKey = null;
let pending = null;
let registered = null;

export function registerBundle(bundle) {
  registered = bundle;
}

export function resetDataCache() {
  loadedKey = null;
  pending = null;
}

function report(source, bytes, fromCache) {
  return {
    source,
    files: DATA_FILES.length,
    bytes,
    fromCache,
    networkUsed: source === 'url' && !fromCache,
  };
}

// Gzip needs the platform's stream decompressor and a way to read its output.
function requireGzipSupport() {
  if (typeof DecompressionStream !== 'function') {
    throw new Error('loadData: нет DecompressionStream — gzip-словари не распаковать. '
      + 'Используйте compression: "none" (сервер ставит Content-Encoding: gzip) или source: "bundle".');
  }
  if (typeof Response !== 'function') {
    throw new Error('loadData: нет Response — нечем прочитать распакованный поток');
  }
}

async function gunzip(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

async function fetchFile(fetchImpl, address, headers, gzip, list) {
  const response = await fetchImpl(address, { method: 'GET', headers });
  if (!response.ok) {
    throw new Error(`loadData: ${address} вернул ${response.status} ${response.statusText ?? ''}`.trim());
  }
  const received = new Uint8Array(await response.arrayBuffer());
  const bytes = gzip ? await gunzip(received) : received;
  const value = list
    ? readListFile(bytes)
    : JSON.parse(new TextDecoder('utf-8').decode(bytes));
  return { size: received.byteLength, value };
}

async function loadFromUrl(options) {
  const fetchImpl = options.fetchImpl ?? (typeof fetch === 'function' ? fetch : null);
  if (!fetchImpl) {
    throw new Error('loadData({ source: "url" }): в этом окружении нет fetch. '
      + 'Передайте fetchImpl или используйте source: "bundle".');
  }
  const gzip = options.compression === 'gzip';
  if (gzip) requireGzipSupport();
  let base = String(options.baseUrl ?? '');
  if (!base.endsWith('/')) base += '/';
  const results = await Promise.all(DATA_FILES.map(([name]) =>
    fetchFile(fetchImpl, base + name + (gzip ? '.gz' : ''), options.headers, gzip, LIST_FILES.has(name))));
  const bundle = {};
  DATA_FILES.forEach(([, key], i) => { bundle[key] = results[i].value; });
  loadDictionaries(bundle);
  return report('url', results.reduce((sum, r) => sum + r.size, 0), false);
}

function urlLoad(options) {
  const key = String(options.baseUrl ?? '').replace(/\/+$/, '') + '|' + (options.compression ?? 'none');
  if (options.noCache) return loadFromUrl(options);
  if (loadedKey === key) return Promise.resolve(report('url', 0, true));
  if (pending && pending.key === key) return pending.promise;
  const attempt = {
    key,
    promise: loadFromUrl(options).then(
      (result) => {
        loadedKey = key;
        if (pending === attempt) pending = null;
        return result;
      },
      (error) => {
        if (pending === attempt) pending = null;
        throw error;
      },
    ),
  };
  pending = attempt;
  return attempt.promise;
}

async function bundleLoad(options) {
  if (options.noCache) {
    if (options.bundle) loadDictionaries(options.bundle);
    return report('bundle', 0, false);
  }
  if (loadedKey === 'bundle') return report('bundle', 0, true);
  let bundle = options.bundle;
  if (!bundle && registered) bundle = typeof registered === 'function' ? await registered() : registered;
  if (!bundle) {
    throw new Error('loadData({ source: "bundle" }) требует словари: передайте `bundle` или вызовите '
      + 'registerBundle() со статическим импортом data/*.json.');
  }
  loadDictionaries(bundle);
  loadedKey = 'bundle';
  return report('bundle', 0, false);
}

export function loadData(options = {}) {
  if ((options.source ?? 'bundle') === 'url') return urlLoad(options);
  return bundleLoad(options);
}
