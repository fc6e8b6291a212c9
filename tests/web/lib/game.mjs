// The game's page as a player meets it: a phone-sized touch screen, taps on named buttons and
// on the screen's quarters, and the page's hooks (window.vantor, see frontend/web/README.md) to
// see what happened. Every wait is on a condition, bounded far above the need.
import { STEP_MS } from './browser.mjs';
import { waitInPage, watchConsole } from './page.mjs';

export const PHONE = { width: 390, height: 844 };

// A new tab on the game, on a touch screen of `size` CSS pixels, watched from its first line.
export async function openGame(browser, url, size = PHONE) {
  const page = await browser.newPage();
  await page.setViewport({ ...size, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  const log = watchConsole(page);
  await page.goto(url, { timeout: STEP_MS });
  return { page, log };
}

export const hook = (page, name, ...args) =>
  page.evaluate((n, a) => window.vantor[n](...a), name, args);

export const waitForScene = (page, name) =>
  waitInPage(page, (n) => window.vantor?.started() && window.vantor.scene() === n, name);

export const waitForTitle = (page) => waitInPage(page, () => window.vantor?.titleShown());

export const waitShown = (page, name) => waitInPage(page, (n) => window.vantor?.shown(n), name);

export const waitHidden = (page, name, timeout) =>
  waitInPage(page, (n) => !window.vantor?.shown(n), name, timeout);

// The first game's prompts hold the game until a tap or a key answers them, and take the
// answer only after their first second of game time. They are answered as a finger answers
// them: a touch on a quarter held for a few frames, which must steer nothing.
export async function closePrompt(page) {
  const panel = 'Tutorial Prompt Panel';
  while (await hook(page, 'shown', panel)) {
    const seen = await hook(page, 'gameTime');
    await waitInPage(page, (t) => window.vantor.gameTime() > t + 1.1, seen);
    await tap(page, quarterPoint(page, 'bottom-left'), 5);
    await waitHidden(page, panel, 3000).catch(() => {});
  }
}

// A key pressed for one frame.
export async function pressKey(page, key) {
  await page.keyboard.down(key);
  await afterFrames(page, 1);
  await page.keyboard.up(key);
}

// A tap on the middle of a named UI object once it shows.
export async function tapUi(page, name) {
  await waitShown(page, name);
  const centre = await hook(page, 'centre', name);
  if (!centre) throw new Error(`${name} has no place on the screen`);
  await tap(page, centre);
}

// The middle of each quarter of the screen, in CSS pixels from the top left.
export function quarterPoint(page, quarter) {
  const { width, height } = page.viewport();
  const x = quarter.endsWith('right') ? width * 0.75 : width * 0.25;
  const y = quarter.startsWith('top') ? height * 0.25 : height * 0.75;
  return { x, y };
}

// Resolves once the page has drawn `count` more animation frames.
export const afterFrames = (page, count) => page.evaluate((n) => new Promise((resolve) => {
  let left = n;
  const next = () => (--left > 0 ? requestAnimationFrame(next) : resolve());
  requestAnimationFrame(next);
}), count);

// A tap (or a click where the screen takes no touch): down for `frames` animation frames, one
// unless told, so the game sees it begin and then end, and never a touch held on.
export async function tap(page, { x, y }, frames = 1) {
  const touch = page.viewport()?.hasTouch;
  if (touch) await page.touchscreen.touchStart(x, y);
  else {
    await page.mouse.move(x, y);
    await page.mouse.down();
  }
  await afterFrames(page, frames);
  if (touch) await page.touchscreen.touchEnd();
  else await page.mouse.up();
}

export const tapQuarter = (page, quarter) => tap(page, quarterPoint(page, quarter));

// Where a named object stands in the world: { x, y, z }.
export const positionOf = (page, name) => hook(page, 'position', name);

// Waits until the named object stands still (two readings a few frames apart agree) and
// returns where.
export async function restingPosition(page, name) {
  return waitInPage(page, async (n) => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    const a = window.vantor.position(n);
    for (let i = 0; i < 5; ++i) await frame();
    const b = window.vantor.position(n);
    const still = a && b && Math.abs(a.x - b.x) + Math.abs(a.y - b.y) + Math.abs(a.z - b.z) < 1e-3;
    return still ? b : null;
  }, name);
}

export async function screenshot(page, path) {
  await page.screenshot({ path, captureBeyondViewport: false });
}

// Minimises the browser's window, or shows it again, as a phone sends the app to the
// background, and waits until the page sees it.
export async function setMinimised(page, minimised) {
  const session = await page.createCDPSession();
  const { windowId } = await session.send('Browser.getWindowForTarget');
  await session.send('Browser.setWindowBounds',
    { windowId, bounds: { windowState: minimised ? 'minimized' : 'normal' } });
  await session.detach();
  await waitInPage(page, (state) => document.visibilityState === state, minimised ? 'hidden' : 'visible');
}
