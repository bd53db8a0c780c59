// The pane against the application's own add-in server on port 8443 (the
// cases are in real-server-cases.mjs). They run in a private network
// namespace, so that a Blanko running on this machine, which holds the port,
// does not fail them; where the machine allows none, they are skipped and
// the reason is given.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { INSIDE, namespaceCommand, runInside } from './private-network.mjs';

if (INSIDE) {
  await import('./real-server-cases.mjs');
} else {
  const made = namespaceCommand();
  test('the pane against the real server, in a private network namespace', { skip: made.reason ?? false }, async () => {
    const run = await runInside(made.command, fileURLToPath(import.meta.url));
    assert.equal(run.code, 0, run.output);
    assert.match(run.output, /^# pass [1-9]/m, run.output);
  });
}
