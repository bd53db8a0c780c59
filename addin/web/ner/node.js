// Reads the five dictionary files from a local folder (by default this
// module's data/ folder) and registers them as the bundle, for use outside
// the pane: tests, benchmarks and the command-line check. The pane never
// loads this module.

import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { DATA_FILES, registerBundle } from './load.js';

export const DEFAULT_DATA_DIR = fileURLToPath(new URL('./data/', import.meta.url));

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
