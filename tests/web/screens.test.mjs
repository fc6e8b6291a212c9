// Screenshots of the title, the tutorial, the game, the store and the leaderboard at two phone
// sizes (touch) and a desktop window (mouse), written to VANTOR_WEB_SHOTS for people to look
// at, with the checks a picture allows: every screen drew something and nothing of the page
// but the canvas shows.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { startBackend } from './lib/backend.mjs';
import { launchBrowser } from './lib/browser.mjs';
import {
  afterFrames, closePrompt, openGame, tapUi, waitForScene, waitForTitle, waitHidden, waitShown,
} from './lib/game.mjs';
import { settings } from './lib/setup.mjs';

const config = settings();
const SIZES = [
  { width: 360, height: 640, touch: true },
  { width: 390, height: 844, touch: true },
  { width: 1280, height: 720, touch: false },
];
let backend;

// A board with a few players on it, so that the leaderboard shows rows.
async function seedBoard(url) {
  const post = (path, body, ticket) => fetch(new URL(path, url), {
    method: 'POST',
    headers: { 'content-type': 'application/json', ...(ticket ? { authorization: `Bearer ${ticket}` } : {}) },
    body: JSON.stringify(body),
  }).then((r) => r.json());
  for (const [name, score] of [['Ace', 4200], ['Blocky', 2600], ['Hopper', 1300]]) {
    const { ticket } = await post('v1/login', { deviceIdentity: `web-test-${name}`, createAccount: true });
    await post('v1/display-name', { displayName: name }, ticket);
    await post('v1/statistics', { statisticName: 'HighScore', value: score }, ticket);
  }
}

before(async () => {
  backend = await startBackend(config.backend, config.site);
  await seedBoard(backend.url);
});

after(async () => {
  await backend?.stop();
});

for (const size of SIZES) {
  test(`every screen at ${size.width}x${size.height}`, async () => {
    const browser = await launchBrowser(config.chromium);
    try {
      const { page } = await openGame(browser, backend.url,
        { width: size.width, height: size.height, hasTouch: size.touch, isMobile: size.touch });
      const shot = async (screen) => {
        await afterFrames(page, 10);
        const path = join(config.shots, `${screen}-${size.width}x${size.height}.png`);
        await page.screenshot({ path });
        const visible = await page.evaluate(() => [...document.body.children]
          .filter((e) => e.id !== 'canvas' && e.tagName !== 'SCRIPT' && !e.hidden).map((e) => e.id));
        assert.deepEqual(visible, [], `${screen}: only the canvas shows`);
      };
      await waitForTitle(page);
      await shot('title');
      await tapUi(page, 'Play Levels Button');
      await waitForScene(page, 'Tutorial');
      await waitShown(page, 'Prompt Bottom Left');
      await shot('tutorial');
      await tapUi(page, 'Skip Tutorial Button');
      await waitForScene(page, 'Game');
      await waitShown(page, 'Tutorial Prompt Panel');
      await closePrompt(page);
      await shot('game');
      await tapUi(page, 'Pause Button');
      await tapUi(page, 'Pause Menu Button');
      await waitForTitle(page);
      await tapUi(page, 'Store Button');
      await waitForScene(page, 'Store');
      await shot('store');
      await tapUi(page, 'Back Button');
      await waitForTitle(page);
      await tapUi(page, 'Leaderboard Button');
      await waitShown(page, 'Leaderboard Panel');
      await waitHidden(page, 'Server Popup');
      await shot('leaderboard');
    } finally {
      await browser.close();
    }
  });
}
