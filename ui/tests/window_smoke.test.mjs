// The real application window under a virtual display: title, size, minimum
// size, start-up files, one command round trip through the page (the update
// check, answered from a worker thread), and a screenshot as test output.
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { after, before, test } from 'node:test';
import { buildDir, outputDir } from './harness.mjs';

const run = promisify(execFile);
const program = path.join(buildDir, 'shell', 'blanko');
const TITLE = 'Универсальный генератор документов';
const STAMP = '\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d';
// Background of an information alert (styles.css --info-bg).
const INFO_BACKGROUND = '#E8F0FE';
// Centre of "Проверить обновления" at the foot of the sidebar, 1520 × 860.
const UPDATE_BUTTON = [116, 746];

function folders() {
  const dir = mkdtempSync(path.join(tmpdir(), 'blanko-window-'));
  const env = { ...process.env, APPDATA: path.join(dir, 'appdata'), USERPROFILE: path.join(dir, 'profile') };
  return { dir, env, dataDir: path.join(dir, 'appdata', 'Blanko') };
}

function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'],
      { stdio: ['ignore', 'pipe', 'ignore'] });
    xvfb.once('error', reject);
    xvfb.stdout.once('data', (data) => resolve({ xvfb, display: ':' + String(data).trim() }));
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let xvfb;
let display;
before(async () => { ({ xvfb, display } = await startXvfb()); });
after(() => { xvfb.kill(); });

test('the window opens at its size, answers the page and records its start', async () => {
  const { dir, env, dataDir } = folders();
  env.DISPLAY = display;
  const app = spawn(program, [], { env, stdio: 'ignore' });
  try {
    const x = { ...process.env, DISPLAY: display };
    const { stdout: found } = await run('timeout', ['30', 'xdotool', 'search', '--sync', '--name', TITLE], { env: x });
    const window = found.trim().split('\n')[0];

    const { stdout: info } = await run('xwininfo', ['-id', window], { env: x });
    assert.match(info, /Width: 1520\n/);
    assert.match(info, /Height: 860\n/);
    const { stdout: hints } = await run('xprop', ['-id', window, 'WM_NORMAL_HINTS', 'WM_NAME'], { env: x });
    assert.match(hints, /program specified minimum size: 1200 by 720/);

    assert.match(readFileSync(path.join(dataDir, 'app.log'), 'utf8'), new RegExp('^' + STAMP + ' Запуск Blanko\n$'));
    // The window can be mapped before the setup step has opened the
    // catalogue: give it a moment on a loaded machine.
    const db = path.join(dataDir, 'blanko.db');
    for (let waited = 0; waited < 20000 && !existsSync(db); waited += 200) await sleep(200);
    assert.ok(existsSync(db));

    // Until the page has booted a click may land on nothing: click again
    // until the answer of the update check shows.
    mkdirSync(outputDir, { recursive: true });
    const shot = path.join(outputDir, 'window.png');
    let answered = false;
    for (let attempt = 0; attempt < 30 && !answered; attempt++) {
      await run('xdotool', ['mousemove', '--window', window, ...UPDATE_BUTTON.map(String), 'click', '1'], { env: x });
      await sleep(1000);
      await run('import', ['-window', window, shot], { env: x });
      const { stdout: colours } = await run('convert', [shot, '-format', '%c', 'histogram:info:-'],
        { env: x, maxBuffer: 64 << 20 });
      const line = colours.split('\n').find((l) => l.includes(INFO_BACKGROUND));
      answered = Boolean(line) && Number(line.trim().split(':')[0]) > 10000;
    }
    assert.ok(answered, 'the update check answered the page');
  } finally {
    app.kill();
    rmSync(dir, { recursive: true, force: true });
  }
});

test('without a display it ends with 101 and a two-line PANIC entry', async () => {
  const { dir, env, dataDir } = folders();
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const code = await new Promise((resolve) => {
    spawn(program, [], { env, stdio: 'ignore' }).once('exit', resolve);
  });
  try {
    assert.equal(code, 101);
    const log = readFileSync(path.join(dataDir, 'app.log'), 'utf8');
    assert.match(log, new RegExp('^' + STAMP + ' Запуск Blanko\n' + STAMP +
      ' PANIC: panicked at [^\n]+:\\d+:\\d+:\nerror while running Blanko: [^\n]+\n$'));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
