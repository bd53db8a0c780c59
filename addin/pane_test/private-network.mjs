// Running a test file inside a private network namespace, so that a test
// which serves the application's own port (8443) neither fails because a
// running Blanko holds that port on the machine nor disturbs it.
//
// The namespace is made with unshare: directly where the process may (as
// root, as CI runs), else inside a user namespace of its own; its loopback
// interface is brought up with ip. Where neither works, the caller is told
// why, so that it can skip its tests and say so.
import { spawn, spawnSync } from 'node:child_process';

// True in the process that runs inside the namespace.
export const INSIDE = process.env.BLANKO_PRIVATE_NETWORK === '1';

// { command: [program, ...arguments] } that runs the arguments appended to
// it inside a new network namespace, or { reason } why none can be made.
export function namespaceCommand() {
  let reason = '';
  for (const options of [['--net'], ['--net', '--map-root-user']]) {
    const probe = spawnSync('unshare', [...options, 'ip', 'link', 'set', 'lo', 'up'], { encoding: 'utf8' });
    if (probe.status === 0) {
      return { command: ['unshare', ...options, 'sh', '-c', 'ip link set lo up && exec "$@"', 'sh'] };
    }
    reason = probe.error ? probe.error.message : (probe.stderr || `exit code ${probe.status}`).trim();
  }
  return { reason: `no private network namespace can be made here (unshare: ${reason})` };
}

// Runs `node --test file` inside the namespace of `command`; resolves to
// { code, output } once it has ended.
export function runInside(command, file) {
  return new Promise((resolve) => {
    // A test runner's own marker would make the inner runner report to it
    // rather than run the file as a run of its own.
    const env = { ...process.env, BLANKO_PRIVATE_NETWORK: '1' };
    delete env.NODE_TEST_CONTEXT;
    const child = spawn(command[0], [...command.slice(1), process.execPath, '--test', file], {
      env,
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let output = '';
    child.stdout.on('data', (chunk) => { output += chunk; });
    child.stderr.on('data', (chunk) => { output += chunk; });
    child.on('error', (error) => resolve({ code: -1, output: output + String(error) }));
    child.on('close', (code, signal) => resolve({ code: code ?? signal, output }));
  });
}
