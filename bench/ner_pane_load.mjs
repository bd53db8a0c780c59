// How long the pane takes to load the name dictionaries in Chromium, as the
// add-in serves them: fio-ner.js starts the load when it runs, asks for the
// gzip files first (the server answers 404) and then for the JSON files.
// Measures, in fresh pages of one browser:
//   baseline  fetching the five JSON files and parsing them
//   pane      from the start of the page to BlankoFioNer.ready() answering,
//             and to the end of the work the load queued for after it
// and prints the median and the worst run of each, the pane's median as a
// ratio to the baseline's, and the page's JavaScript heap once the
// dictionaries are loaded. With --busy N, N processes that only spin run
// beside it for the whole measurement, to see the load on a busy machine.
//
//   node bench/ner_pane_load.mjs [--runs N] [--web DIR] [--busy N]
// (DIR: another copy of addin/web/ with its dictionaries in ner/data/;
// by default the project's, with those the build made)

import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { servePane } from '../addin/ner_test/pane_server.mjs';

const args = process.argv.slice(2);
const runsAt = args.indexOf('--runs');
const RUNS = runsAt >= 0 ? Number(args[runsAt + 1]) : 5;
const webAt = args.indexOf('--web');
const WEB_DIR = webAt >= 0 ? args[webAt + 1].replace(/\/?$/, '/') : fileURLToPath(new URL('../addin/web/', import.meta.url));
const busyAt = args.indexOf('--busy');
const BUSY = busyAt >= 0 ? Number(args[busyAt + 1]) : 0;
const FILES = ['surnames.json', 'first_names.json', 'patronymics.json', 'foreign_names.json', 'negative_words.json'];

const PANE = '<!doctype html><meta charset="utf-8"><script type="module" src="/fio-ner.js"></script>';
const BASELINE = `<!doctype html><meta charset="utf-8"><script type="module">
  const files = ${JSON.stringify(FILES)};
  window.parsed = Promise.all(files.map(async (f) => (await fetch('/ner/data/' + f)).json()))
    .then(() => performance.now());
</script>`;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The spinning processes, stopped by their own ids when the measurement ends.
const busy = Array.from({ length: BUSY }, () => spawn(process.execPath, ['-e', 'for (;;) {}'], { stdio: 'ignore' }));
const stopBusy = () => { for (const child of busy) child.kill('SIGKILL'); };
process.on('exit', stopBusy);

const pages = { '/': PANE, '/baseline': BASELINE };
const server = await (webAt >= 0 ? servePane(WEB_DIR, pages, WEB_DIR + 'ner/data/') : servePane(WEB_DIR, pages));
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--enable-precise-memory-info'],
});
try {
  const baseline = [];
  const pane = [];
  const settled = [];
  let heap = 0;
  for (let i = 0; i < RUNS; i++) {
    const page = await browser.newPage();
    page.on('console', () => {});
    await page.goto(`${base}/baseline`);
    baseline.push(await page.evaluate(() => window.parsed));
    await page.close();

    const panePage = await browser.newPage();
    await panePage.goto(`${base}/`);
    const run = await panePage.evaluate(async () => {
      while (!window.BlankoFioNer) await new Promise((r) => setTimeout(r, 5));
      await window.BlankoFioNer.ready();
      const ms = performance.now();
      // Tasks the load queued for later (the first-name index) run before this one.
      await new Promise((r) => setTimeout(r, 0));
      return { ms, settled: performance.now(), heap: performance.memory ? performance.memory.usedJSHeapSize : 0 };
    });
    pane.push(run.ms);
    settled.push(run.settled);
    heap = run.heap;
    await panePage.close();
  }
  const b = median(baseline);
  const p = median(pane);
  const worst = (values) => Math.max(...values).toFixed(0).padStart(7);
  console.log(`pane dictionary load in Chromium, median and worst of ${RUNS}`
    + `${BUSY ? `, beside ${BUSY} spinning processes` : ''}`);
  console.log(`baseline: fetch and parse the files ${b.toFixed(0).padStart(7)} ms ${worst(baseline)} ms  1.0 x baseline`);
  console.log(`pane: page start to ready()         ${p.toFixed(0).padStart(7)} ms ${worst(pane)} ms  ${(p / b).toFixed(1)} x baseline`);
  const q = median(settled);
  console.log(`pane: and the work the load queued  ${q.toFixed(0).padStart(7)} ms ${worst(settled)} ms  ${(q / b).toFixed(1)} x baseline`);
  console.log(`page heap with the dictionaries: ${(heap / 1048576).toFixed(1)} MB`);
} finally {
  await browser.close();
  server.close();
  stopBusy();
}
