// Builds the name recogniser's dictionaries (data/*.json) and its notice
// (NOTICE.md) from the name lists in tools/names/ and the hand-made lists in
// lists.mjs. The build runs it at configure time (addin/CMakeLists.txt) with
// its own folder's addin/web/ner/ as DIR, so the dictionaries are made,
// never kept in the repository. The output is deterministic: the same
// inputs give the same bytes. DIR defaults to that of the build folder the
// tests use (see addin/web/ner/node.js).
//
//   node tools/ner-data/build.mjs [--out DIR]           writes the files
//   node tools/ner-data/build.mjs [--out DIR] --check   fails when a written file differs

import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { BUILT_NER_DIR } from '../../addin/web/ner/node.js';
import * as lists from './lists.mjs';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const NAMES_DIR = join(ROOT, 'tools', 'names');
export const OUT_DIR = BUILT_NER_DIR;

// The day the name lists were taken into the project.
const LISTS_DATE = '2026-12-17';

// Selection thresholds: rows seen fewer times than this are left out. The
// surname threshold applies to the counted list only; the uncounted list
// follows it whole, less the common-word filter.
export const THRESHOLDS = { surnames: 2, firstNames: 2, patronymics: 2 };

// First names seen fewer times than this need three letters at least: the
// rarest rows of one or two letters are mostly syllables and words (На, Да).
const SHORT_NAMES_MIN_COUNT = 5;

// The count given to a surname of the uncounted list: below every counted row.
const UNCOUNTED = 1;

// A first name's gender is taken when this share of its gendered counts
// agrees; otherwise it is recorded as either.
const GENDER_SHARE = 0.9;

const GENDER_CODE = { male: 0, female: 1, either: 2 };

const NAME_SHAPE = /^[А-ЯЁ][а-яё]+(-[А-ЯЁ][а-яё]+)*$/;
const PATRONYMIC_SHAPE = /(ович|евич|ёвич|ич|овна|евна|ёвна|ична|оглы|кызы)$/;

function fold(word) {
  return word.toLowerCase().replaceAll('ё', 'е');
}

// Words of the block lists that name organisations, places and papers (ООО,
// Республика, Договор): the sources hold some of them as names, and a name
// entry would let them start a name of their own.
const BLOCKED = [
  ...lists.NEGATIVE_WORDS.organizations, ...lists.NEGATIVE_WORDS.toponymMarkers,
  ...lists.NEGATIVE_WORDS.stopwords, ...lists.NEGATIVE_WORDS.months,
];

// Reads a TSV file with a header line into objects keyed by the header.
export function readTsv(path) {
  const lines = readFileSync(path, 'utf8').split('\n').filter((l) => l.length > 0);
  const header = lines[0].split('\t');
  return lines.slice(1).map((line) => {
    const cells = line.split('\t');
    const row = {};
    header.forEach((name, i) => { row[name] = cells[i] ?? ''; });
    return row;
  });
}

// Orders rows by count, highest first; equal counts keep their lemma order
// in code-point order so the output does not depend on the source's order.
function byCount(a, b) {
  if (a.count !== b.count) return b.count - a.count;
  return a.lemma < b.lemma ? -1 : a.lemma > b.lemma ? 1 : 0;
}

// The counted surnames by count, then the uncounted ones (`extra`, a list
// of rows with a surname only) as the least frequent, both less the words
// that are common nouns or adjectives rather than surnames.
export function buildSurnames(rows, extra = []) {
  const seen = new Set([...lists.NOT_SURNAMES, ...lists.COMMON_WORDS, ...BLOCKED].map(fold));
  const out = [];
  const take = (lemma, count) => {
    if (!NAME_SHAPE.test(lemma)) return;
    const key = fold(lemma);
    if (seen.has(key)) return;
    seen.add(key);
    out.push({ lemma, count });
  };
  for (const row of rows) {
    const count = Number(row.count);
    if (count >= THRESHOLDS.surnames) take(row.surname.trim(), count);
  }
  for (const row of extra) take(row.surname.trim(), UNCOUNTED);
  return out.sort(byCount).map((r) => [r.lemma, r.count, 0]);
}

// Merges the rows of one name across the source's gender columns (the
// source keeps one row per name and gender) and picks the gender.
function mergeByName(rows, column) {
  const merged = new Map();
  for (const row of rows) {
    const lemma = row[column].trim();
    const count = Number(row.count);
    if (!Number.isFinite(count)) continue;
    let entry = merged.get(lemma);
    if (!entry) {
      entry = { lemma, count: 0, m: 0, f: 0 };
      merged.set(lemma, entry);
    }
    entry.count += count;
    if (row.gender === 'm') entry.m += count;
    if (row.gender === 'f') entry.f += count;
  }
  return [...merged.values()];
}

function genderOf(entry) {
  const gendered = entry.m + entry.f;
  if (gendered > 0 && entry.m >= GENDER_SHARE * gendered) return GENDER_CODE.male;
  if (gendered > 0 && entry.f >= GENDER_SHARE * gendered) return GENDER_CODE.female;
  return GENDER_CODE.either;
}

export function buildFirstNames(rows) {
  const stop = new Set([...lists.NOT_FIRST_NAMES, ...lists.COMMON_WORDS, ...BLOCKED].map(fold));
  return mergeByName(rows, 'name')
    .filter((e) => e.count >= THRESHOLDS.firstNames && NAME_SHAPE.test(e.lemma)
      && (e.count >= SHORT_NAMES_MIN_COUNT || e.lemma.length >= 3)
      && !PATRONYMIC_SHAPE.test(e.lemma) && !stop.has(fold(e.lemma)))
    .sort(byCount)
    .map((e) => [e.lemma, e.count, genderOf(e)]);
}

// A patronymic's gender is plain from its ending; the source's column
// decides only the rare ones the endings do not tell.
function patronymicGenderCode(entry) {
  const lower = entry.lemma.toLowerCase();
  if (/(овна|евна|ёвна|ична|кызы)$/.test(lower)) return GENDER_CODE.female;
  if (/(ич|оглы)$/.test(lower)) return GENDER_CODE.male;
  return genderOf(entry);
}

// The other gender's patronymic of a regular one (Шухратович, Шухратовна).
const PATRONYMIC_PAIRS = [['ович', 'овна'], ['евич', 'евна'], ['ёвич', 'ёвна']];

function counterpart(lemma) {
  for (const [male, female] of PATRONYMIC_PAIRS) {
    if (lemma.endsWith(male)) return lemma.slice(0, -male.length) + female;
    if (lemma.endsWith(female)) return lemma.slice(0, -female.length) + male;
  }
  return null;
}

// The counted patronymics, then the other gender's form of each regular
// one that the list lacks (a rare name's daughters and sons are not
// equally likely to have been counted), as the least frequent.
export function buildPatronymics(rows) {
  const kept = mergeByName(rows, 'patronymic')
    .filter((e) => e.count >= THRESHOLDS.patronymics && NAME_SHAPE.test(e.lemma)
      && PATRONYMIC_SHAPE.test(e.lemma));
  const known = new Set(kept.map((e) => fold(e.lemma)));
  const derived = [];
  for (const e of kept) {
    const other = counterpart(e.lemma);
    if (!other || known.has(fold(other))) continue;
    known.add(fold(other));
    derived.push({ lemma: other, count: 1, m: 0, f: 0 });
  }
  return [...kept, ...derived]
    .sort(byCount)
    .map((e) => [e.lemma, e.count, patronymicGenderCode(e)]);
}

// Writes a list file with one item per line, so that changes read well in a diff.
function listFile(type, items) {
  const lines = items.map((item) => JSON.stringify(item));
  return `{"v":1,"type":"${type}","count":${items.length},"items":[\n${lines.join(',\n')}\n]}\n`;
}

function jsonFile(value) {
  return JSON.stringify(value, null, 1) + '\n';
}

// Builds every output file; answers a map from the path under OUT_DIR to its text.
export function buildAll(namesDir = NAMES_DIR) {
  const surnames = buildSurnames(readTsv(join(namesDir, 'surnames.tsv')),
    readTsv(join(namesDir, 'surnames_extra.tsv')));
  const firstNames = buildFirstNames(readTsv(join(namesDir, 'first_names.tsv')));
  const patronymics = buildPatronymics(readTsv(join(namesDir, 'patronymics.tsv')));
  const files = new Map();
  files.set('data/surnames.json', listFile('surnames', surnames));
  files.set('data/first_names.json', listFile('first_names', firstNames));
  files.set('data/patronymics.json', listFile('patronymics', patronymics));
  files.set('data/foreign_names.json', jsonFile({
    v: 1,
    declensionExceptions: {
      indeclinable: lists.INDECLINABLE_SURNAMES,
      declinable: lists.DECLINABLE_SURNAMES,
    },
    surnames: lists.FOREIGN_SURNAMES,
    firstNames: lists.FOREIGN_FIRST_NAMES,
    notice: 'Compiled by hand for this project: foreign names common in Russian texts '
      + 'and surnames whose declension the ending rules get wrong.',
  }));
  files.set('data/negative_words.json', jsonFile({ v: 1, ...lists.NEGATIVE_WORDS }));

  const sizes = {};
  for (const [path, text] of files) {
    sizes[path.slice('data/'.length)] = Buffer.byteLength(text, 'utf8');
  }
  const count = (items) => items.length;
  files.set('data/source_manifest.json', jsonFile({
    v: 1,
    generatedBy: 'tools/ner-data/build.mjs',
    listsTaken: LISTS_DATE,
    sources: [
      { file: 'surnames.json', from: 'tools/names/surnames.tsv',
        origin: 'ulzr/realistic-russian-names, commit 4deebea', licence: 'Unlicense' },
      { file: 'surnames.json', from: 'tools/names/surnames_extra.tsv', rows: 'after the counted rows, count 1',
        origin: 'npm package russian_name 2.0.1 (elfexor/russian_name)', licence: 'ISC' },
      { file: 'first_names.json', from: 'tools/names/first_names.tsv',
        origin: 'datacoon/russiannames, commit ac26a24', licence: 'BSD 3-Clause' },
      { file: 'patronymics.json', from: 'tools/names/patronymics.tsv',
        origin: 'datacoon/russiannames, commit ac26a24', licence: 'BSD 3-Clause' },
      { file: 'foreign_names.json', from: 'tools/ner-data/lists.mjs', origin: 'compiled by hand' },
      { file: 'negative_words.json', from: 'tools/ner-data/lists.mjs', origin: 'compiled by hand' },
    ],
    thresholds: {
      surnamesMinCount: THRESHOLDS.surnames,
      uncountedSurnamesCount: UNCOUNTED,
      firstNamesMinCount: THRESHOLDS.firstNames,
      firstNamesOfOneOrTwoLettersMinCount: SHORT_NAMES_MIN_COUNT,
      patronymicsMinCount: THRESHOLDS.patronymics,
      firstNameGenderShare: GENDER_SHARE,
    },
    counts: {
      surnames: count(surnames),
      firstNames: count(firstNames),
      patronymics: count(patronymics),
    },
    bytes: sizes,
  }));
  files.set('NOTICE.md', '# Notice\n\nThe dictionaries in data/ are derived from the name lists described '
    + 'below; this notice travels with them.\n\n' + readFileSync(join(namesDir, 'SOURCES.md'), 'utf8')
    + '\n' + readFileSync(join(namesDir, 'SOURCES-extra.md'), 'utf8'));
  return files;
}

function main(args) {
  const outAt = args.indexOf('--out');
  const outDir = outAt >= 0 ? args[outAt + 1] : OUT_DIR;
  const files = buildAll();
  if (args.includes('--check')) {
    const stale = [...files].filter(([path, text]) => {
      try { return readFileSync(join(outDir, path), 'utf8') !== text; } catch { return true; }
    }).map(([path]) => path);
    if (stale.length) {
      console.error(`out of date, run node tools/ner-data/build.mjs: ${stale.join(', ')}`);
      process.exit(1);
    }
    return;
  }
  for (const [path, text] of files) {
    mkdirSync(dirname(join(outDir, path)), { recursive: true });
    writeFileSync(join(outDir, path), text);
  }
  console.log(`wrote ${files.size} files to ${outDir}`);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) main(process.argv.slice(2));
