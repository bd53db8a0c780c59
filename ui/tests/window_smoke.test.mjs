// The real application window under a virtual display: title, size, minimum
// size, its first size on a laptop screen, start-up files, one command round
// trip through the page (the update check, answered from a worker thread),
// an edit saved when the window is closed at once, one window per catalogue,
// and screenshots as test output.
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { closeSync, existsSync, mkdirSync, mkdtempSync, openSync, readFileSync, rmSync } from 'node:fs';
import { createInterface } from 'node:readline';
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

function startXvfb(screen = '1920x1080x24') {
  return new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', screen, '-nolisten', 'tcp'],
      { stdio: ['ignore', 'pipe', 'ignore'] });
    xvfb.once('error', reject);
    xvfb.stdout.once('data', (data) => resolve({ xvfb, display: ':' + String(data).trim() }));
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The first visible window whose name matches `pattern`, or null after `ms`.
// A search can fail when a window it looks at goes away meanwhile (a
// starting program makes and drops some): it is simply tried again.
async function findWindow(pattern, ms, on = display) {
  const env = { ...process.env, DISPLAY: on };
  const end = Date.now() + ms;
  while (Date.now() < end) {
    try {
      const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', pattern], { env });
      return stdout.trim().split('\n')[0];
    } catch {
      await sleep(100);  // nothing found yet, or a window went away
    }
  }
  return null;
}

// Starts the application on the virtual display with its error output kept
// in the test's folder, and waits for its main window. A loaded machine can
// take long to bring WebKit up; when no window comes, the message says
// whether the program ended and what it printed.
async function launch(dir, env, on = display) {
  env.DISPLAY = on;
  const errors = path.join(dir, 'stderr.txt');
  const fd = openSync(errors, 'w');
  const app = spawn(program, [], { env, stdio: ['ignore', 'ignore', fd] });
  closeSync(fd);
  const window = await findWindow(TITLE, 90000, on);
  if (!window) {
    const ended = app.exitCode !== null || app.signalCode !== null
      ? `it ended (${app.exitCode ?? app.signalCode})` : 'it still runs';
    await stop(app);
    await shootRoot('window-none.png');
    assert.fail(`no window after 90 s; ${ended}; its error output:\n${readFileSync(errors, 'utf8').slice(-2000)}`);
  }
  return { app, window };
}

async function shootRoot(name) {
  mkdirSync(outputDir, { recursive: true });
  await run('import', ['-window', 'root', path.join(outputDir, name)], { env: { ...process.env, DISPLAY: display } })
    .catch(() => {});
}

// Ends the application and waits until it has gone, its window with it.
async function stop(app) {
  if (app.exitCode !== null || app.signalCode !== null) return;
  const gone = new Promise((resolve) => app.once('exit', resolve));
  app.kill();
  await gone;
}

let xvfb;
let display;
before(async () => { ({ xvfb, display } = await startXvfb()); });
after(() => { xvfb.kill(); });

test('the window opens at its size, answers the page and records its start', async () => {
  const { dir, env, dataDir } = folders();
  const { app, window } = await launch(dir, env);
  try {
    const x = { ...process.env, DISPLAY: display };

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
    await stop(app);
    rmSync(dir, { recursive: true, force: true });
  }
});

// Centres of page buttons at 1520 × 860: "Настройки" in the sidebar, "+ Новый"
// of the settings with no class, and "Удалить" with one class, below the
// alert "Класс создан." or without it.
const SETTINGS_NAV = [116, 168];
const NEW_CLASS_EMPTY = [329, 282];
const DELETE_CLASS = [432, 193];
const DELETE_CLASS_UNDER_ALERT = [432, 249];

test('the page\'s prompt and confirm are the window\'s own dialogs', async () => {
  const { dir, env, dataDir } = folders();
  const x = { ...process.env, DISPLAY: display };
  const xdotool = (...args) => run('xdotool', args.map(String), { env: x });
  const db = path.join(dataDir, 'blanko.db');
  const classes = async () => (await run('sqlite3', ['-readonly', '-cmd', '.timeout 5000', db, 'SELECT name FROM classes'])).stdout.trim();
  const shoot = async (window, file) => {
    mkdirSync(path.dirname(file), { recursive: true });
    await run('import', ['-window', window, file], { env: x });
    return file;
  };
  // Whether an information alert shows in the window.
  const alertShown = async (window) => {
    const shot = await shoot(window, path.join(dir, 'state.png'));
    const { stdout } = await run('convert', [shot, '-format', '%c', 'histogram:info:-'],
      { env: x, maxBuffer: 64 << 20 });
    const line = stdout.split('\n').find((l) => l.includes(INFO_BACKGROUND));
    return Boolean(line) && Number(line.trim().split(':')[0]) > 20000;
  };
  // Clicks the points until a dialog shows. A click made while the page
  // waits for a dialog is queued and opens a second one: click again only
  // when none has come for a long while.
  const clickUntilDialog = async (window, points) => {
    for (let attempt = 0; attempt < 6; attempt++) {
      for (const point of await points()) await xdotool('mousemove', '--window', window, ...point, 'click', 1);
      const found = await findWindow('^Blanko$', 20000);
      if (found) return found;
    }
    await shoot('root', path.join(outputDir, 'window-no-dialog.png'));
    throw new Error('no dialog; the screen is in window-no-dialog.png');
  };
  const { app, window } = await launch(dir, env);
  try {
    // The page boots once the setup step has made the catalogue.
    for (let waited = 0; waited < 20000 && !existsSync(db); waited += 200) await sleep(200);
    await sleep(1000);

    // "+ Новый" asks for the name; the answer typed reaches the page.
    const prompt = await clickUntilDialog(window, async () => [SETTINGS_NAV, NEW_CLASS_EMPTY]);
    const { stdout: props } = await run('xprop', ['-id', prompt, 'WM_TRANSIENT_FOR', '_NET_WM_STATE'], { env: x });
    assert.match(props, new RegExp('WM_TRANSIENT_FOR\\(WINDOW\\): window id # 0x0*' + Number(window).toString(16) + '\n'));
    assert.match(props, /_NET_WM_STATE_MODAL/);
    await xdotool('windowfocus', '--sync', prompt);
    await xdotool('type', 'Akt');
    await xdotool('key', 'Return');
    for (let waited = 0; waited < 10000 && (await classes()) !== 'Akt'; waited += 200) await sleep(200);
    assert.equal(await classes(), 'Akt');

    // "Удалить" asks to confirm: "Отмена" (Escape) keeps the class, "ОК" (the default) deletes it.
    const deleteButton = async () => [(await alertShown(window)) ? DELETE_CLASS_UNDER_ALERT : DELETE_CLASS];
    const confirm = await clickUntilDialog(window, deleteButton);
    await shoot('root', path.join(outputDir, 'window-confirm.png'));
    await xdotool('windowfocus', '--sync', confirm);
    await xdotool('key', 'Escape');
    await sleep(1000);
    assert.equal(await classes(), 'Akt');
    const again = await clickUntilDialog(window, deleteButton);
    await xdotool('windowfocus', '--sync', again);
    await xdotool('key', 'Return');
    for (let waited = 0; waited < 10000 && (await classes()) !== ''; waited += 200) await sleep(200);
    assert.equal(await classes(), '');
  } finally {
    await stop(app);
    rmSync(dir, { recursive: true, force: true });
  }
});

// The visible windows titled TITLE on `on`.
async function titledWindows(on = display) {
  try {
    const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', TITLE],
      { env: { ...process.env, DISPLAY: on } });
    return stdout.trim().split('\n').filter(Boolean);
  } catch {
    return [];  // none, or one went away during the search
  }
}

// The exit code of `child`, or 'still running' after `ms`.
function exitWithin(child, ms) {
  if (child.exitCode !== null) return Promise.resolve(child.exitCode);
  return Promise.race([
    new Promise((resolve) => child.once('exit', (code) => resolve(code))),
    sleep(ms).then(() => 'still running'),
  ]);
}

test('a second start on one catalogue brings its window forward and ends; another catalogue gets its own', async () => {
  const { dir, env, dataDir } = folders();
  const x = { ...process.env, DISPLAY: display };
  const { app, window } = await launch(dir, env);
  const others = [];
  try {
    // Take the window off the screen: only the second start can bring it back.
    await run('xdotool', ['windowunmap', '--sync', window], { env: x });
    assert.deepEqual(await titledWindows(), []);

    let errors = '';
    const second = spawn(program, [], { env: { ...env, DISPLAY: display }, stdio: ['ignore', 'ignore', 'pipe'] });
    others.push(second);
    second.stderr.on('data', (data) => { errors += data; });
    assert.equal(await exitWithin(second, 30000), 0);
    assert.equal(errors, 'Blanko уже запущен с каталогом ' + dataDir + ': его окно выведено на передний план.\n');
    assert.equal(await findWindow(TITLE, 20000), window, 'the first window is shown again');
    assert.deepEqual(await titledWindows(), [window]);
    assert.equal(app.exitCode, null, 'the first window still runs');

    // Another catalogue is another window, side by side with the first.
    const other = folders();
    const third = spawn(program, [], { env: { ...other.env, DISPLAY: display }, stdio: 'ignore' });
    others.push(third);
    let windows = [];
    for (const end = Date.now() + 90000; windows.length < 2 && Date.now() < end;) {
      windows = await titledWindows();
      if (windows.length < 2) await sleep(200);
    }
    assert.equal(windows.length, 2, 'a window for each catalogue');
    assert.equal(third.exitCode, null);
    rmSync(other.dir, { recursive: true, force: true });
  } finally {
    for (const child of others) await stop(child);
    await stop(app);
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

// Puts a class into the catalogue of these folders through the real core,
// before the application starts.
async function createClass(env, name) {
  const bridge = spawn(path.join(buildDir, 'shell', 'bridge', 'blanko-bridge'), [], {
    env, stdio: ['ignore', 'pipe', 'inherit'],
  });
  try {
    const line = await new Promise((resolve, reject) => {
      bridge.once('error', reject);
      createInterface({ input: bridge.stdout }).once('line', resolve);
    });
    const [url, token] = line.trim().split(' ');
    const response = await fetch(url + '/invoke', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Bridge-Token': token },
      body: JSON.stringify({ cmd: 'create_class', args: { name } }),
    });
    assert.ok('ok' in (await response.json()));
  } finally {
    bridge.kill();
  }
}

// Centres at 1350 × 728, the window's first inner size on a 1366 × 768
// screen: "Настройки" in the sidebar and the class's name box.
const LAPTOP_SETTINGS_NAV = [116, 168];
const LAPTOP_CLASS_NAME = [990, 143];

test('on a 1366 × 768 screen the window fits it, and closing it at once still saves the edit', async () => {
  const small = await startXvfb('1366x768x24');
  const { dir, env, dataDir } = folders();
  const x = { ...process.env, DISPLAY: small.display };
  const xdotool = (...args) => run('xdotool', args.map(String), { env: x });
  const db = path.join(dataDir, 'blanko.db');
  const names = async () => (await run('sqlite3', ['-readonly', '-cmd', '.timeout 5000', db, 'SELECT name FROM classes'])).stdout.trim();
  try {
    await createClass(env, 'Akt');
    const { app, window } = await launch(dir, env, small.display);
    try {
      const { stdout: info } = await run('xwininfo', ['-id', window], { env: x });
      const width = Number(/Width: (\d+)/.exec(info)[1]);
      const height = Number(/Height: (\d+)/.exec(info)[1]);
      assert.ok(width <= 1366 && height <= 768 && width >= 1200 && height >= 700, info);
      const { stdout: hints } = await run('xprop', ['-id', window, 'WM_NORMAL_HINTS'], { env: x });
      assert.match(hints, /program specified minimum size: 1200 by 720/);
      // The page has booted when its first update check, which it starts
      // 1.2 s after the boot, has stored its state: then edit the name and
      // close at once.
      const checked = path.join(dataDir, 'update-state.json');
      for (let waited = 0; waited < 60000 && !existsSync(checked); waited += 200) await sleep(200);
      assert.ok(existsSync(checked), 'the page booted and checked for updates');
      mkdirSync(outputDir, { recursive: true });
      await run('import', ['-window', 'root', path.join(outputDir, 'window-1366x768-document.png')], { env: x });
      await xdotool('mousemove', '--window', window, ...LAPTOP_SETTINGS_NAV, 'click', 1);
      await sleep(1500);
      await run('import', ['-window', 'root', path.join(outputDir, 'window-1366x768-settings.png')], { env: x });
      await xdotool('mousemove', '--window', window, ...LAPTOP_CLASS_NAME, 'click', 1);
      await xdotool('key', 'ctrl+a');
      await xdotool('type', 'Sverka');
      const gone = new Promise((resolve) => app.once('exit', (code) => resolve(code)));
      await run(path.join(buildDir, 'shell', 'bridge', 'blanko-close-window'), [window], { env: x });
      const code = await Promise.race([gone, sleep(15000).then(() => 'still running')]);
      assert.equal(code, 0);
      assert.equal(await names(), 'Sverka');
    } finally {
      await stop(app);
    }
  } finally {
    small.xvfb.kill();
    rmSync(dir, { recursive: true, force: true });
  }
});
