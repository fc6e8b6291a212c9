// The saved data in the browser: gold earned survives a reload of the page, and a second tab of
// the game on the same origin is refused, says why, and leaves the data alone.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startBackend } from './lib/backend.mjs';
import { launchBrowser } from './lib/browser.mjs';
import { hook, openGame, tapUi, waitForScene, waitForTitle } from './lib/game.mjs';
import { waitInPage } from './lib/page.mjs';
import { settings } from './lib/setup.mjs';

const config = settings();
let backend, browser, page;

before(async () => {
  backend = await startBackend(config.backend, config.site);
  browser = await launchBrowser(config.chromium);
  ({ page } = await openGame(browser, backend.url));
  await waitForTitle(page);
});

after(async () => {
  await browser?.close();
  await backend?.stop();
});

test('a reload keeps the gold', async () => {
  assert.equal(await hook(page, 'gold'), 0);
  // The store's house video pays gold once it has played to its end (15 s).
  await tapUi(page, 'Store Button');
  await waitForScene(page, 'Store');
  await tapUi(page, 'Video Button');
  const gold = await waitInPage(page, () => window.vantor.gold() > 0 && window.vantor.gold());
  await page.reload();
  await waitForTitle(page);
  assert.equal(await hook(page, 'gold'), gold);
});

test('a second tab of the game is refused and writes nothing', async () => {
  const gold = await hook(page, 'gold');
  const { page: second } = await openGame(browser, backend.url);
  await waitInPage(second, () => window.vantor?.refused());
  const notice = await second.$eval('#notice', (n) => (n.hidden ? '' : n.textContent));
  assert.equal(notice, 'the game is open in another tab');
  assert.equal(await hook(second, 'started'), false);
  await second.close();
  // The first tab plays on with its data.
  await page.reload();
  await waitForTitle(page);
  assert.equal(await hook(page, 'gold'), gold);
});
