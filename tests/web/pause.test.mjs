// A hidden page is the app going to the background: a running game pauses, with its pause
// menu up when the player comes back, as minimising the desktop window does.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startBackend } from './lib/backend.mjs';
import { launchBrowser } from './lib/browser.mjs';
import {
  afterFrames, closePrompt, hook, openGame, tapUi, waitForScene, waitHidden, waitShown,
} from './lib/game.mjs';
import { waitInPage } from './lib/page.mjs';
import { settings } from './lib/setup.mjs';

const config = settings();
let backend, browser, page;

before(async () => {
  backend = await startBackend(config.backend, config.site);
  browser = await launchBrowser(config.chromium);
  ({ page } = await openGame(browser, backend.url));
});

after(async () => {
  await browser?.close();
  await backend?.stop();
});

async function setMinimised(minimised) {
  const session = await page.createCDPSession();
  const { windowId } = await session.send('Browser.getWindowForTarget');
  await session.send('Browser.setWindowBounds',
    { windowId, bounds: { windowState: minimised ? 'minimized' : 'normal' } });
  await session.detach();
  await waitInPage(page, (state) => document.visibilityState === state, minimised ? 'hidden' : 'visible');
}

test('a hidden page pauses the running game', async () => {
  await tapUi(page, 'Play Levels Button');
  await waitForScene(page, 'Tutorial');
  await tapUi(page, 'Skip Tutorial Button');
  await waitForScene(page, 'Game');
  // The first game's welcome prompt holds the game until a tap closes it.
  await waitShown(page, 'Tutorial Prompt Panel');
  await closePrompt(page);
  assert.equal(await hook(page, 'shown', 'Pause Menu'), false);
  await setMinimised(true);
  await setMinimised(false);
  await waitShown(page, 'Pause Menu');
  // Game time stands still until the player resumes, and then runs on.
  const paused = await hook(page, 'gameTime');
  await afterFrames(page, 30);
  assert.equal(await hook(page, 'gameTime'), paused);
  await tapUi(page, 'Resume Button');
  await waitHidden(page, 'Pause Menu');
  await waitInPage(page, (t) => window.vantor.gameTime() > t, paused);
});
