// Shared set-up of the page tests: Chromium through playwright-core, the page
// served from ui/, and either a mock command bridge or the real core behind
// blanko-bridge.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const uiDir = path.resolve(here, '..');
export const repoDir = path.resolve(uiDir, '..');
export const buildDir = path.resolve(repoDir, process.env.BLANKO_BUILD_DIR || 'build');
export const outputDir = path.join(buildDir, 'test-output');

const CHROMIUM_FLAGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run',
];

export async function launchBrowser() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: CHROMIUM_FLAGS });
}

export async function newPage(browser, { width = 1520, height = 860 } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, locale: 'ru-RU' });
  return context.newPage();
}

const MOCK_ORIGIN = 'http://blanko.test';

// Serves ui/ under MOCK_ORIGIN and installs a command bridge whose answers
// come from `handlers` (name → (args, calls) → value; throw a string to
// reject). Every call is recorded in the returned list as {cmd, args}.
// Unknown commands answer null. Options: clock (install Playwright's clock
// first), noBridge (leave the bridge object out).
export async function openWithMock(page, handlers = {}, { clock = false, noBridge = false } = {}) {
  const calls = [];
  await page.route(MOCK_ORIGIN + '/**', (route) => {
    const name = new URL(route.request().url()).pathname.replace(/^\//, '') || 'index.html';
    const types = { html: 'text/html', js: 'text/javascript', css: 'text/css' };
    try {
      const body = readFileSync(path.join(uiDir, path.basename(name)));
      route.fulfill({ body, contentType: (types[name.split('.').pop()] || 'text/plain') + '; charset=utf-8' });
    } catch {
      route.fulfill({ status: 404, body: '' });
    }
  });
  if (!noBridge) {
    await page.exposeFunction('__mockInvoke', async (cmd, args) => {
      calls.push({ cmd, args });
      const handler = handlers[cmd];
      if (handler === undefined) return { ok: null };
      try {
        const value = typeof handler === 'function' ? await handler(args, calls) : handler;
        return { ok: value === undefined ? null : value };
      } catch (error) {
        return { error: typeof error === 'string' ? error : String(error && error.message) };
      }
    });
    await page.addInitScript(() => {
      const invoke = (cmd, args) => window.__mockInvoke(cmd, args === undefined ? {} : args)
        .then((answer) => ('error' in answer ? Promise.reject(answer.error) : answer.ok));
      window.__BLANKO__ = { core: { invoke } };
    });
  }
  if (clock) await pauseClock(page);
  await page.goto(MOCK_ORIGIN + '/index.html');
  return calls;
}

// The page's clock stands at CLOCK_START and moves only when a test runs it.
// The fake clock runs in real time from its installation until it is
// paused, so it starts well before CLOCK_START: a loaded machine never makes
// the pause lie in the past.
export const CLOCK_START = new Date(2026, 2, 2, 9, 5, 0);
async function pauseClock(page) {
  await page.clock.install({ time: CLOCK_START.getTime() - 10 * 60 * 1000 });
  await page.clock.pauseAt(CLOCK_START);
}

// A running blanko-bridge with its own data and profile folders. With
// openRefusal every link and folder the core is asked to open fails with it.
export async function startBridge({ openRefusal = '' } = {}) {
  const dir = mkdtempSync(path.join(tmpdir(), 'blanko-page-'));
  const profile = path.join(dir, 'profile');
  mkdirSync(profile);
  const program = path.join(buildDir, 'shell', 'bridge', 'blanko-bridge');
  const flags = ['--update-service', 'http://127.0.0.1:9/'];
  if (openRefusal) flags.push('--open-refusal', openRefusal);
  const child = spawn(program, flags, {
    env: { ...process.env, APPDATA: path.join(dir, 'appdata'), USERPROFILE: profile },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const line = await new Promise((resolve, reject) => {
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error('blanko-bridge exited with ' + code)));
    createInterface({ input: child.stdout }).once('line', resolve);
  });
  const [url, token] = line.trim().split(' ');
  const bridge = {
    url, token, dir, profile,
    dataDir: path.join(dir, 'appdata', 'Blanko'),
    async call(cmd, args = {}) {
      const response = await fetch(url + '/invoke', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Bridge-Token': token },
        body: JSON.stringify({ cmd, args }),
      });
      const body = await response.json();
      if ('error' in body) throw new Error(body.error);
      return body.ok;
    },
    async stop() {
      child.removeAllListeners('exit');
      child.kill('SIGTERM');
      rmSync(dir, { recursive: true, force: true });
    },
  };
  return bridge;
}

// Opens the page from the bridge with a bridge object that forwards every
// call to the real core; calls are recorded as with the mock. `delays` maps a
// command name to milliseconds the call waits before it reaches the core.
export async function openWithBridge(page, bridge, { clock = false, delays = {} } = {}) {
  const calls = [];
  await page.exposeFunction('__recordCall', (cmd, args) => { calls.push({ cmd, args }); });
  await page.addInitScript(({ token, delays }) => {
    const invoke = async (cmd, args) => {
      window.__recordCall(cmd, args === undefined ? {} : args);
      if (delays[cmd]) await new Promise((resolve) => setTimeout(resolve, delays[cmd]));
      const response = await fetch('/invoke', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Bridge-Token': token },
        body: JSON.stringify({ cmd, args: args === undefined ? {} : args }),
      });
      const body = await response.json();
      if ('error' in body) throw body.error;
      return body.ok;
    };
    window.__BLANKO__ = { core: { invoke } };
  }, { token: bridge.token, delays });
  if (clock) await pauseClock(page);
  await page.goto(bridge.url + '/index.html');
  return calls;
}

// Resolves once the page is idle after boot: no busy buttons.
export async function waitIdle(page) {
  await page.waitForFunction(() => !document.getElementById('generateBtn').disabled);
}

export async function screenshot(page, name) {
  mkdirSync(outputDir, { recursive: true });
  await page.screenshot({ path: path.join(outputDir, name + '.png') });
}

export function names(calls) {
  return calls.map((c) => c.cmd);
}

// Waits until `predicate` holds (polled from Node), failing after `ms`.
export async function until(predicate, ms = 10000) {
  const end = Date.now() + ms;
  while (!(await predicate())) {
    if (Date.now() > end) throw new Error('condition not met in time: ' + predicate);
    await new Promise((r) => setTimeout(r, 20));
  }
}
