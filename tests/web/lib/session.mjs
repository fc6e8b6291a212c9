// One game for a test file: vantor-backend serving the web build on loopback, a browser, and a
// phone-sized tab on the game, opened before the file's tests and closed after them. `opened`
// hears the session once its tab is up.
import { after, before } from 'node:test';
import { startBackend } from './backend.mjs';
import { launchBrowser } from './browser.mjs';
import { openGame } from './game.mjs';
import { settings } from './setup.mjs';

export function gameSession(opened = () => {}) {
  const config = settings();
  const session = {};
  before(async () => {
    session.backend = await startBackend(config.backend, config.site);
    session.browser = await launchBrowser(config.chromium);
    ({ page: session.page } = await openGame(session.browser, session.backend.url));
    opened(session);
  });
  after(async () => {
    await session.browser?.close();
    await session.backend?.stop();
  });
  return session;
}
