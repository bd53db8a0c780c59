// Reads the five dictionary files from a local folder (by default the ones
// a build made) and registers them as the bundle, for use outside the pane:
// tests, benchmarks and the command-line check. The pane never loads this
// module.
//
// The build makes the dictionaries into its own folder, addin/web/ner/ of
// the build folder: BLANKO_BUILD_DIR, a path from the project's folder,
// build/ when unset.

import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { DATA_FILES, registerBundle } from './load.js';

const PROJECT_DIR = fileURLToPath(new URL('../../../', import.meta.url));
export const BUILT_NER_DIR = resolve(PROJECT_DIR, process.env.BLANKO_BUILD_DIR || 'build', 'addin', 'web', 'ner');
export const DEFAULT_DATA_DIR = join(BUILT_NER_DIR, 'data') + '/';

export function readBundle(dir = DEFAULT_DATA_DIR) {
  const bundle = {};
  for (const [name, key] of DATA_FILES) {
    bundle[key] = JSON.parse(readFileSync(join(dir, name), 'utf8'));
  }
  return bundle;
}

export function registerLocalBundle(dir = DEFAULT_DATA_DIR) {
  const bundle = readBundle(dir);
  registerBundle(bundle);
  return bundle;
}
