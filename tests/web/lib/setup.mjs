// What every browser test needs, read from the environment that CTest sets (tests/web/
// CMakeLists.txt): the served folder of the web build, the vantor-backend program and where
// screenshots go. When something is missing the test cannot run: it says what, then skips
// (exit 77) on a developer's machine and fails in CI, where a skipped browser test would hide
// a broken web build.
import { accessSync, constants, existsSync, mkdirSync } from 'node:fs';
import { delimiter, join } from 'node:path';

export const SKIP_CODE = 77;

function inCi() {
  const ci = process.env.CI;
  return ci !== undefined && ci !== '' && ci !== '0' && ci !== 'false';
}

function executable(path) {
  try {
    accessSync(path, constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

// VANTOR_CHROMIUM, or the first of Debian's names for the browser on PATH.
export function findChromium() {
  if (process.env.VANTOR_CHROMIUM) return process.env.VANTOR_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const path = join(folder, name);
      if (folder && executable(path)) return path;
    }
  }
  return null;
}

function cannotRun(reason) {
  console.error(`web test: ${reason}`);
  process.exit(inCi() ? 1 : SKIP_CODE);
}

// The settings, or the process ends with the reason. `puppeteer`: the package file of the
// npm install, checked when given.
export function settings(puppeteer) {
  if (puppeteer && !existsSync(puppeteer))
    cannotRun('puppeteer-core is not installed in tests/web: run scripts/setup');
  const site = process.env.VANTOR_WEB_SITE;
  const backend = process.env.VANTOR_BACKEND;
  const chromium = findChromium();
  if (!site || !existsSync(join(site, 'index.html')))
    cannotRun(`no web build at ${site || '(VANTOR_WEB_SITE unset)'}: run scripts/web`);
  if (!existsSync(join(site, 'sw.js')))
    cannotRun(`the web build at ${site} has no service worker: run scripts/web`);
  if (!backend || !executable(backend))
    cannotRun(`no vantor-backend program at ${backend || '(VANTOR_BACKEND unset)'}`);
  if (!chromium) cannotRun('no chromium on PATH (set VANTOR_CHROMIUM to its path)');
  const shots = process.env.VANTOR_WEB_SHOTS || join(process.cwd(), 'web-shots');
  mkdirSync(shots, { recursive: true });
  return { site, backend, chromium, shots };
}
