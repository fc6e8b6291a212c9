// The page's sound: the title music starts, and after the first tap (which a phone's browser
// waits for) the context runs; a hidden page goes quiet and sounds again when shown.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { tapQuarter, waitForTitle, setMinimised } from './lib/game.mjs';
import { waitInPage } from './lib/page.mjs';
import { gameSession } from './lib/session.mjs';

let page;
const game = gameSession((opened) => { page = opened.page; });

const audioIs = (state) =>
  waitInPage(page, (s) => window.vantor?.audio().state === s && window.vantor.audio(), state);

test('the first tap starts the sound, with the title music playing on', async () => {
  await waitForTitle(page);
  await waitInPage(page, () => window.vantor.audio().clipsStarted >= 1);
  // Headless chromium lets a page sound before any gesture; a phone's browser holds the context
  // until the first one, as the test holds it here.
  await page.evaluate(() => window.Module.vantorAudio.context.suspend());
  assert.equal((await page.evaluate(() => window.vantor.audio())).state, 'suspended');
  await tapQuarter(page, 'top-left');
  const audio = await audioIs('running');
  assert.ok(audio.clipsStarted >= 1, `no clip started: ${JSON.stringify(audio)}`);
  // The music loops: its voice is still there after the tap.
  assert.ok(audio.voices >= 1, `nothing plays: ${JSON.stringify(audio)}`);
});

test('a hidden page suspends the sound and a shown one resumes it', async () => {
  await audioIs('running');
  await setMinimised(page, true);
  await audioIs('suspended');
  await setMinimised(page, false);
  await audioIs('running');
});
