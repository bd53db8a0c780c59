// The pane's bridge to the person-name recogniser: publishes the page-wide
// object BlankoFioNer, which the personal-data detector calls.
//
// Loading starts as soon as this module runs, so the dictionaries arrive
// while the user reads the pane. ready() answers true once they are loaded;
// every call shares one load, and a failed load stays failed for the life of
// the page. detect(text) answers null until loading has finished and never
// throws. Nothing of the text leaves the pane.

import { detectPersons, loadData } from './ner/index.js';

const DATA_URL = new URL('./ner/data/', import.meta.url).href;

let loading = null;
let loaded = false;

async function load() {
  try {
    await loadData({ source: 'url', baseUrl: DATA_URL, compression: 'gzip' });
  } catch (error) {
    console.warn('Blanko: gzip-словарь ФИО не загрузился, пробуем JSON', error);
    try {
      await loadData({ source: 'url', baseUrl: DATA_URL, compression: 'none' });
    } catch (fallbackError) {
      console.warn('Blanko: словарь ФИО не загрузился', fallbackError);
      throw fallbackError;
    }
  }
  loaded = true;
  return true;
}

function ready() {
  if (!loading) loading = load();
  return loading;
}

function isReady() {
  return loaded;
}

function detect(text) {
  if (!loaded) return null;
  try {
    return detectPersons(String(text ?? ''), { mode: 'safe', maxMatches: 200 });
  } catch (error) {
    console.error('Blanko: NER ФИО', error);
    return null;
  }
}

globalThis.BlankoFioNer = Object.freeze({ ready, isReady, detect });

ready().catch(() => {});
