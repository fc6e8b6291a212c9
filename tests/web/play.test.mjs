// A first game played with touch, as a player plays it: the title, the guided tutorial's four
// prompted hops (each to the quarter touched), the game with its turn-then-hop rule, and the
// end of the game, whose score reaches the leaderboard that vantor-backend serves.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { launchBrowser } from './lib/browser.mjs';
import {
  closePrompt, hook, openGame, restingPosition, tapQuarter, tapUi, waitForScene, waitForTitle, waitShown,
} from './lib/game.mjs';
import { waitInPage } from './lib/page.mjs';
import { gameSession } from './lib/session.mjs';
import { settings } from './lib/setup.mjs';

let page;
const game = gameSession((opened) => { page = opened.page; });

// One hop: the quarter, and the step it makes on the playfield (x across, z into the screen).
const HOPS = {
  'bottom-left': { x: -1, z: -1 },
  'top-right': { x: 1, z: 1 },
  'top-left': { x: -1, z: 1 },
  'bottom-right': { x: 1, z: -1 },
};

function assertMoved(from, to, step, what) {
  assert.ok(Math.abs(to.x - from.x - step.x) < 0.2 && Math.abs(to.z - from.z - step.z) < 0.2,
    `${what}: from ${JSON.stringify(from)} to ${JSON.stringify(to)}, not by ${JSON.stringify(step)}`);
}

// A tap on a quarter of the game, retried from scratch when a prompt is open after it; the
// character's place before and after the last try, and every try. A prompt that opened just
// after a tap leaves it unknown whether the tap took effect (a turn shows no move), so the
// try after it may already hop.
async function gameTap(quarter) {
  const tries = [];
  for (;;) {
    await closePrompt(page);
    const from = await restingPosition(page, 'Player');
    await tapQuarter(page, quarter);
    const to = await restingPosition(page, 'Player');
    tries.push({ from, to });
    if (!(await hook(page, 'shown', 'Tutorial Prompt Panel'))) return { from, to, tries };
  }
}

test('the page boots to the title', async () => {
  await waitForTitle(page);
  const layout = await page.evaluate(() => {
    const canvas = document.getElementById('canvas').getBoundingClientRect();
    return { canvas: [canvas.width, canvas.height], window: [innerWidth, innerHeight],
      scrolls: document.scrollingElement.scrollHeight > innerHeight };
  });
  assert.deepEqual(layout.canvas, layout.window, 'the canvas fills the window');
  assert.equal(layout.scrolls, false);
});

test('the tutorial takes the four prompted hops, each to the quarter touched', async () => {
  await tapUi(page, 'Play Levels Button');
  await waitForScene(page, 'Tutorial');
  const prompts = [['bottom-left', 'Prompt Bottom Left'], ['top-right', 'Prompt Top Right'],
    ['top-left', 'Prompt Top Left'], ['bottom-right', 'Prompt Bottom Right']];
  for (const [quarter, prompt] of prompts) {
    await waitShown(page, prompt);
    const from = await restingPosition(page, 'Player');
    await tapQuarter(page, quarter);
    await waitInPage(page, (f) => {
      const p = window.vantor.position('Player');
      return Math.abs(p.x - f.x) + Math.abs(p.z - f.z) > 0.5;
    }, from);
    assertMoved(from, await restingPosition(page, 'Player'), HOPS[quarter], `the ${quarter} prompt`);
  }
  // The lesson ends with its last text; from then on the next new touch starts the game.
  await waitShown(page, 'Tutorial Text 8');
  while ((await hook(page, 'scene')) === 'Tutorial') {
    await tapQuarter(page, 'bottom-right');
    await waitForScene(page, 'Game').catch(() => {});
  }
  assert.equal(await hook(page, 'scene'), 'Game');
});

test('in the game a touch hops the character toward its quarter, after turning to it', async () => {
  await waitForScene(page, 'Game');
  // The character starts facing down-left: the first touch there hops at once.
  const first = await gameTap('bottom-left');
  assertMoved(first.from, first.to, HOPS['bottom-left'], 'a touch on the quarter it faces');
  // A new quarter turns it without a hop; the next touch there hops.
  const turn = await gameTap('bottom-right');
  const [firstTry] = turn.tries;
  assertMoved(firstTry.from, firstTry.to, { x: 0, z: 0 }, 'a touch on a new quarter');
  if (turn.tries.length > 1) {
    // A prompt opened just after a try: the turn may have been taken then, and a later try hopped.
    const step = turn.to.x === turn.from.x && turn.to.z === turn.from.z ? { x: 0, z: 0 } : HOPS['bottom-right'];
    assertMoved(turn.from, turn.to, step, 'a touch on the quarter after a prompt');
  }
  const hop = await gameTap('bottom-right');
  assertMoved(hop.from, hop.to, HOPS['bottom-right'], 'the touch after the turn');
});

test('a game ends and its score reaches the leaderboard the service serves', async () => {
  // Hopping off the top of the playfield costs a life; the third ends the game.
  while (!(await hook(page, 'shown', 'Restart Button'))) {
    await closePrompt(page);
    await tapQuarter(page, 'top-right');
    await waitInPage(page, () => window.vantor.shown('Restart Button') ||
      window.vantor.shown('Tutorial Prompt Panel') || window.vantor.position('Player')?.y > 0.4);
  }
  const score = Number(/\d+/.exec(await hook(page, 'text', 'Score Label'))[0]);
  assert.ok(score > 0, 'the coloured blocks scored');
  const login = await fetch(new URL('v1/login', game.backend.url), {
    method: 'POST', headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ deviceIdentity: 'web-test-reader', createAccount: true }),
  }).then((r) => r.json());
  const board = async () => (await fetch(new URL('v1/leaderboards/HighScore?max=10', game.backend.url), {
    headers: { authorization: `Bearer ${login.ticket}` },
  }).then((r) => r.json())).leaderboard;
  // The submission travels on its own; the board has it once the service answered.
  await waitShown(page, 'Restart Button');
  let rows = await board();
  for (let tries = 0; rows.length === 0 && tries < 600; ++tries) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    rows = await board();
  }
  assert.equal(rows.length, 1);
  assert.equal(rows[0].statValue, score);
});

// The page's address takes the desktop's start settings: `scene` opens that scene, as --scene
// does; a bad value opens scene 0, the splash, and the log says why. A bad `seed` keeps the
// random one and says so.
test('?scene opens that scene, and a bad value opens scene 0 with its log line', async () => {
  const SCENE_0 = { line: '[error] Splash Scene loaded' };
  const cases = [
    { query: '?scene=3', scene: 'Game', shows: 'Tutorial Prompt Panel' },
    { query: '?scene=3&seed=12', scene: 'Game', shows: 'Tutorial Prompt Panel' },
    { query: '?scene=3&seed=x', scene: 'Game', shows: 'Tutorial Prompt Panel',
      warning: "[warning] vantor: ?seed=x: --seed needs a whole number, not 'x'; playing with a random seed" },
    { query: '?scene=-1', ...SCENE_0,
      warning: "[warning] vantor: ?scene=-1: --scene needs a build index (0 or more), not '-1'; starting at scene 0" },
    { query: '?scene=title', ...SCENE_0,
      warning: "[warning] vantor: ?scene=title: --scene needs a build index (0 or more), not 'title'; starting at scene 0" },
    { query: '?scene=99', ...SCENE_0,
      warning: '[warning] vantor: there is no scene with build index 99; starting at scene 0' },
  ];
  // A browser of its own: the session's tab holds the game's lock in its profile.
  const browser = await launchBrowser(settings().chromium);
  try {
    for (const { query, scene, shows, line, warning } of cases) {
      const { page: opened, log } = await openGame(browser, new URL(query, game.backend.url).href);
      if (line) await log.waitFor(line);
      else await waitInPage(opened, (n) => window.vantor?.started() && window.vantor.scene() === n && window.vantor.framesDrawn(), scene);
      if (shows) await waitShown(opened, shows);
      const warnings = log.lines.filter((text) => text.startsWith('[warning] vantor:'));
      assert.deepEqual(warnings, warning ? [warning] : [], query);
      if (!line) assert.ok(!log.lines.includes(SCENE_0.line), `${query} skips scene 0`);
      // Closing the tab gives the game's lock back for the next one.
      await opened.close();
    }
  } finally {
    await browser.close();
  }
});
