// The installed game: the manifest and its icons, the service worker's copy of every file, a
// new version taking over at the next start, and a start with no network at all.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBackend } from './lib/backend.mjs';
import { STEP_MS, launchBrowser } from './lib/browser.mjs';
import { waitInPage, watchConsole } from './lib/page.mjs';
import { settings } from './lib/setup.mjs';

const config = settings();
const stamp = fileURLToPath(new URL('../../frontend/web/offline/stamp-service-worker.mjs', import.meta.url));
// The site is served from a copy, which the version test changes.
const site = mkdtempSync(join(tmpdir(), 'vantor-web-site-'));
cpSync(config.site, site, { recursive: true });

let backend, browser, page, log;

before(async () => {
  backend = await startBackend(config.backend, site);
  browser = await launchBrowser(config.chromium);
  page = await browser.newPage();
  log = watchConsole(page);
});

after(async () => {
  await browser?.close();
  await backend?.stop();
  rmSync(site, { recursive: true, force: true });
});

const cacheNames = () => page.evaluate(() => caches.keys());
const versionOf = (folder) => /const VERSION = "([0-9a-f]+)"/.exec(readFileSync(join(folder, 'sw.js'), 'utf8'))[1];

test('the manifest names the game, a portrait standalone app, and icons that load', async () => {
  await page.goto(backend.url, { timeout: STEP_MS });
  const { manifest, pageTheme } = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    return { manifest: link ? await (await fetch(link.href)).json() : null,
      pageTheme: document.querySelector('meta[name="theme-color"]')?.content };
  });
  assert.ok(manifest, 'the page links no manifest');
  assert.equal(manifest.name, 'Vantor');
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.orientation, 'portrait');
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  assert.equal(pageTheme, manifest.theme_color, 'the page and the installed app share one colour');
  assert.ok(manifest.icons.some((icon) => icon.sizes === '512x512'));
  for (const icon of manifest.icons) {
    const [width, height] = icon.sizes.split('x').map(Number);
    const size = await page.evaluate(async (src) => {
      const bitmap = await createImageBitmap(await (await fetch(src)).blob());
      return [bitmap.width, bitmap.height];
    }, icon.src);
    assert.deepEqual(size, [width, height], `${icon.src} is not ${icon.sizes}`);
  }
});

test('the service worker keeps every file of this version', async () => {
  await waitInPage(page, () => navigator.serviceWorker.controller !== null);
  assert.deepEqual(await cacheNames(), [`vantor-${versionOf(site)}`]);
  const missing = await page.evaluate(async () => {
    const cache = await caches.open((await caches.keys())[0]);
    const kept = new Set((await cache.keys()).map((request) => new URL(request.url).pathname));
    const wanted = ['/', '/index.html', '/sw.js', '/manifest.webmanifest', '/offline.js'];
    return wanted.filter((path) => path !== '/sw.js' && !kept.has(path));
  });
  assert.deepEqual(missing, []);
});

test('a new version downloads in the background and takes over at the next start', async () => {
  const oldVersion = versionOf(site);
  const index = join(site, 'index.html');
  writeFileSync(index, readFileSync(index, 'utf8').replace('</body>',
    '<script>window.vantorTestBuild = 2;</script></body>'));
  execFileSync(process.execPath, [stamp, site]);
  const newVersion = versionOf(site);
  assert.notEqual(newVersion, oldVersion);

  // This start still plays the old version, while the new one installs beside it.
  await page.reload({ timeout: STEP_MS });
  assert.equal(await page.evaluate(() => window.vantorTestBuild), undefined);
  await waitInPage(page, async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return registration?.waiting !== null && registration?.waiting !== undefined;
  });
  // The next start: the new version takes over before the game loads (the page reloads once
  // more for that), so the game that starts is the new one. A start on a loaded machine may
  // give up waiting for the switch and play the old one once more; without the takeover no
  // start ever gets the new version while the page stays open.
  let starts = 0;
  do {
    const since = log.mark();
    await page.reload({ timeout: STEP_MS });
    await log.waitFor('Title Scene loaded', { since });
    starts += 1;
  } while (starts < 3 && await page.evaluate(() => window.vantorTestBuild) !== 2);
  assert.equal(await page.evaluate(() => window.vantorTestBuild), 2, `after ${starts} starts`);
  await waitInPage(page, async (name) => {
    const names = await caches.keys();
    return names.length === 1 && names[0] === name;
  }, `vantor-${newVersion}`);
});

test('with no network at all, a reload starts the game from the copy', async () => {
  await backend.stop();
  const since = log.mark();
  await page.reload({ timeout: STEP_MS });
  await log.waitFor('Title Scene loaded', { since });
  assert.equal(await page.evaluate(() => window.vantorTestBuild), 2);
});
