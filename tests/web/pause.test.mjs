// A hidden page is the app going to the background: a running game pauses, with its pause
// menu up when the player comes back, as minimising the desktop window does.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  afterFrames, closePrompt, hook, tapUi, waitForScene, waitHidden, waitShown, setMinimised,
} from './lib/game.mjs';
import { waitInPage } from './lib/page.mjs';
import { gameSession } from './lib/session.mjs';

let page;
const game = gameSession((opened) => { page = opened.page; });

test('a hidden page pauses the running game', async () => {
  await tapUi(page, 'Play Levels Button');
  await waitForScene(page, 'Tutorial');
  await tapUi(page, 'Skip Tutorial Button');
  await waitForScene(page, 'Game');
  // The first game's welcome prompt holds the game until a tap closes it.
  await waitShown(page, 'Tutorial Prompt Panel');
  await closePrompt(page);
  assert.equal(await hook(page, 'shown', 'Pause Menu'), false);
  await setMinimised(page, true);
  await setMinimised(page, false);
  await waitShown(page, 'Pause Menu');
  // Game time stands still until the player resumes, and then runs on.
  const paused = await hook(page, 'gameTime');
  await afterFrames(page, 30);
  assert.equal(await hook(page, 'gameTime'), paused);
  await tapUi(page, 'Resume Button');
  await waitHidden(page, 'Pause Menu');
  await waitInPage(page, (t) => window.vantor.gameTime() > t, paused);
});
