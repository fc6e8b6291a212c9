// Watching a page of the game: its console (the engine's log reaches it line by line) and
// waits on conditions, each with a bound far above the need.
import { STEP_MS } from './browser.mjs';

// Collects every console line and uncaught error of a page, across reloads; `waitFor(text)`
// resolves on the first line from `since` on (a mark taken with `mark()`) that holds `text`.
export function watchConsole(page) {
  const lines = [];
  const waiters = new Set();
  const add = (line) => {
    lines.push(line);
    for (const waiter of waiters) waiter();
  };
  page.on('console', (message) => add(message.text()));
  page.on('pageerror', (error) => add(`page error: ${error.message}`));
  return {
    lines,
    mark: () => lines.length,
    waitFor(text, { since = 0, timeout = STEP_MS } = {}) {
      return new Promise((resolve, reject) => {
        const check = () => {
          const hit = lines.slice(since).find((line) => line.includes(text));
          if (hit === undefined) return;
          waiters.delete(check);
          clearTimeout(timer);
          resolve(hit);
        };
        const timer = setTimeout(() => {
          waiters.delete(check);
          reject(new Error(`no console line with "${text}" in ${timeout} ms; the last lines:\n` +
            lines.slice(-20).join('\n')));
        }, timeout);
        waiters.add(check);
        check();
      });
    },
  };
}

// Waits until `fn` (run in the page) returns something truthy, and returns it.
export async function waitInPage(page, fn, arg, timeout = STEP_MS) {
  const handle = await page.waitForFunction(fn, { timeout, polling: 100 }, arg);
  return handle.jsonValue();
}
