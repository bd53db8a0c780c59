// Precision and recall of the pane's name finding (the personal-data
// detector with the recogniser in safe mode, as the pane runs them) on the
// small hand-annotated texts in bench/ner_eval/: each line is a paragraph,
// each person is written between [[ and ]].
//
// A finding is right when it overlaps an annotated person; a person is
// found when a finding overlaps it, and found whole when a finding covers
// exactly its span. Persons of two or more words are counted apart, since
// they are the ones written with first name and surname.
//
//   node bench/ner_eval.mjs [--misses]

import { readFileSync, readdirSync } from 'node:fs';
import vm from 'node:vm';
import { detectPersons, loadDictionaries } from '../addin/web/ner/index.js';
import { readBundle } from '../addin/web/ner/node.js';

const DIR = new URL('./ner_eval/', import.meta.url);
const showMisses = process.argv.includes('--misses');

loadDictionaries(readBundle());
const bridge = {
  isReady: () => true,
  detect: (text) => detectPersons(text, { mode: 'safe', maxMatches: 200 }),
};
const context = vm.createContext({ BlankoFioNer: bridge });
vm.runInContext(readFileSync(new URL('../addin/web/pii.js', import.meta.url), 'utf8'), context);
const pii = context.BlankoPII;

function parse(line) {
  let text = '';
  const gold = [];
  const re = /\[\[(.+?)\]\]/g;
  let last = 0;
  let m;
  while ((m = re.exec(line)) !== null) {
    text += line.slice(last, m.index);
    gold.push({ start: text.length, end: text.length + m[1].length, text: m[1] });
    text += m[1];
    last = m.index + m[0].length;
  }
  return { text: text + line.slice(last), gold };
}

const overlaps = (a, b) => a.start < b.end && b.start < a.end;
const percent = (n, d) => (d ? `${((100 * n) / d).toFixed(1)} %` : '—');

for (const file of readdirSync(DIR).filter((f) => f.endsWith('.txt')).sort()) {
  const lines = readFileSync(new URL(file, DIR), 'utf8').split('\n').filter((l) => l.trim());
  let findings = 0;
  let right = 0;
  let persons = 0;
  let found = 0;
  let whole = 0;
  let named = 0;
  let namedFound = 0;
  const notes = [];
  for (const line of lines) {
    const { text, gold } = parse(line);
    const fio = pii.detect(text).filter((f) => f.type === 'fio');
    findings += fio.length;
    for (const f of fio) {
      if (gold.some((g) => overlaps(f, g))) right++;
      else notes.push(`  wrong: ${f.text}`);
    }
    for (const g of gold) {
      persons++;
      const hit = fio.some((f) => overlaps(f, g));
      const twoWords = g.text.trim().split(/\s+/).length >= 2;
      if (hit) found++;
      if (fio.some((f) => f.start === g.start && f.end === g.end)) whole++;
      else if (hit) notes.push(`  part: ${g.text} -> ${fio.filter((f) => overlaps(f, g)).map((f) => f.text).join(', ')}`);
      if (twoWords) {
        named++;
        if (hit) namedFound++;
      }
      if (!hit) notes.push(`  missed: ${g.text}`);
    }
  }
  console.log(`${file}: ${lines.length} paragraphs, ${persons} persons, ${findings} findings; `
    + `precision ${percent(right, findings)}, found ${percent(found, persons)}, `
    + `found whole ${percent(whole, persons)}, two-word persons found ${percent(namedFound, named)}`);
  if (showMisses) for (const note of notes) console.log(note);
}
