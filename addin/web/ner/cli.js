#!/usr/bin/env node
// A command-line check of the name recogniser outside the pane, on the
// dictionaries a build made (see node.js; the pane never loads this file).
//
//   node cli.js detect [--mode safe|aggressive] [--json] TEXT...
//   node cli.js variants [--json] SURNAME [FIRST_NAME [PATRONYMIC]]
//   node cli.js scan [--mode safe|aggressive] [--json] FILE   (one paragraph per line)

import { readFileSync } from 'node:fs';
import {
  detectDocumentPersons, detectPersons, findPersonVariants, loadData, lookupFirstName,
  lookupPatronymic, patronymicGender,
} from './index.js';
import { registerLocalBundle } from './node.js';

const USAGE = 'usage: cli.js detect|variants|scan [--mode safe|aggressive] [--json] ARGS...';

function parse(argv) {
  const options = { mode: 'safe', json: false, rest: [] };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--json') options.json = true;
    else if (argv[i] === '--mode') options.mode = argv[++i];
    else options.rest.push(argv[i]);
  }
  if (options.mode !== 'safe' && options.mode !== 'aggressive') throw new Error(`unknown mode: ${options.mode}`);
  return options;
}

function describe(f) {
  return `${f.start}-${f.end}\t${f.text}\t${f.confidence}\t${f.gender}\t${f.canonicalKey}`;
}

// The gender of a person written as words: the first name's, else the patronymic's.
function genderOf(firstName, patronymic) {
  const first = firstName && lookupFirstName(firstName.toLowerCase().replaceAll('ё', 'е'));
  if (first && first.gender !== 'unknown') return first.gender;
  const pat = patronymic && lookupPatronymic(patronymic.toLowerCase().replaceAll('ё', 'е'));
  return pat ? pat.gender : patronymic ? patronymicGender(patronymic) : 'unknown';
}

async function main(argv) {
  const [command, ...args] = argv;
  const options = parse(args);
  registerLocalBundle();
  await loadData();
  let result;
  let lines;
  if (command === 'detect') {
    result = detectPersons(options.rest.join(' '), { mode: options.mode });
    lines = result.map(describe);
  } else if (command === 'variants') {
    const [surname, firstName, patronymic] = options.rest;
    result = findPersonVariants({ surname, firstName, patronymic, gender: genderOf(firstName, patronymic) });
    lines = result;
  } else if (command === 'scan' && options.rest.length === 1) {
    const paragraphs = readFileSync(options.rest[0], 'utf8').split(/\r?\n/);
    result = detectDocumentPersons(paragraphs, { mode: options.mode });
    lines = result.flatMap((p) => p.entities.map((f) => `${p.paragraphIndex + 1}:${describe(f)}`));
  } else {
    throw new Error(USAGE);
  }
  console.log(options.json ? JSON.stringify(result, null, 2) : lines.join('\n'));
}

main(process.argv.slice(2)).catch((error) => {
  console.error(error.message);
  process.exit(2);
});
