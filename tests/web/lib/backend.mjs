// A real vantor-backend serving the web build and the leaderboard at one origin, on a free
// loopback port, with its store in a folder of its own. Ready when it prints its address.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

const READY_MS = 60_000;

export async function startBackend(program, site) {
  const folder = mkdtempSync(join(tmpdir(), 'vantor-web-backend-'));
  const child = spawn(program, ['--listen', '127.0.0.1:0', '--db', `sqlite:${join(folder, 'board.sqlite')}`,
    '--web', site], { stdio: ['ignore', 'pipe', 'pipe'] });
  let errors = '';
  child.stderr.on('data', (chunk) => { errors = (errors + chunk).slice(-4000); });
  const exited = new Promise((resolve) => {
    child.once('exit', (code, signal) => resolve({ code, signal }));
    // A program that cannot be started at all: no exit follows.
    child.once('error', (error) => resolve({ code: error.message, signal: null }));
  });
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`vantor-backend did not start in ${READY_MS} ms: ${errors}`)), READY_MS);
    createInterface({ input: child.stdout }).on('line', (line) => {
      const address = /^listening on (127\.0\.0\.1:\d+)/.exec(line);
      if (address) {
        clearTimeout(timer);
        resolve(`http://${address[1]}/`);
      }
    });
    exited.then(({ code, signal }) => {
      clearTimeout(timer);
      reject(new Error(`vantor-backend exited (${code ?? signal}) before listening: ${errors}`));
    });
  });
  let stopped = null;
  const stop = () => {
    stopped ??= (async () => {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      await exited;
      rmSync(folder, { recursive: true, force: true });
    })();
    return stopped;
  };
  return { url, stop, errors: () => errors };
}
