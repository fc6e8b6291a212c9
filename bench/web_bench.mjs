// The web build against the native one, on whatever cores this process may use (scripts/
// bench-web pins it, and so the browser and the native game it starts, to two):
//   - frames per second of the game scene (`?scene=3`, as the native `--scene 3`), uncapped: in
//     headless chromium (WebGL 2 on SwiftShader) through `vantor.runFrames`, which runs frames
//     back to back past the animation callback's cap, and in the native program (`--fps 0`, GL
//     on Mesa's llvmpipe, two threads), and the ratio;
//   - the time from the page load on loopback to the end of the first frame of the title
//     (`?scene=1`);
//   - the transfer size of the wasm, JS and data files after gzip;
//   - the peak WebAssembly memory over the whole run (a memory only grows).
// Prints one JSON object.
//   node bench/web_bench.mjs --site DIR --backend PROGRAM --native PROGRAM [--seconds S]
// (S: the game time the fps runs measure, 60 frames a second; --runs: page loads timed)
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { parseArgs } from 'node:util';
import { gzipSync } from 'node:zlib';
import { startBackend } from '../tests/web/lib/backend.mjs';
import { STEP_MS, launchBrowser } from '../tests/web/lib/browser.mjs';
import { findChromium } from '../tests/web/lib/setup.mjs';

const { values: options } = parseArgs({
  options: {
    site: { type: 'string' },
    backend: { type: 'string' },
    native: { type: 'string' },
    seconds: { type: 'string', default: '10' },
    width: { type: 'string', default: '540' },
    height: { type: 'string', default: '960' },
    runs: { type: 'string', default: '5' },
  },
});
for (const name of ['site', 'backend', 'native']) {
  if (!options[name]) {
    console.error('usage: node bench/web_bench.mjs --site DIR --backend PROGRAM --native PROGRAM [--seconds S]');
    process.exit(2);
  }
}
const seconds = Number(options.seconds);
const width = Number(options.width), height = Number(options.height);
// Both runs play the same game: the same seed, the same frames (1/60 s of game time each).
const SEED = 1;
const gameFrames = 60 * seconds;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// What the page's program does, seen from outside it: the end of every animation frame, the
// moment the title's log line appears, and each WebAssembly memory made.
function probe() {
  const bench = { frameEnds: 0, titleLoggedAt: null, titleFrameAt: null, memories: [] };
  window.vantorBench = bench;
  const keepMemory = (instance) => {
    for (const value of Object.values(instance.exports))
      if (value instanceof WebAssembly.Memory) bench.memories.push(value);
  };
  const instantiate = WebAssembly.instantiate.bind(WebAssembly);
  WebAssembly.instantiate = async (...args) => {
    const result = await instantiate(...args);
    keepMemory(result.instance || result);
    return result;
  };
  const streaming = WebAssembly.instantiateStreaming?.bind(WebAssembly);
  if (streaming) {
    WebAssembly.instantiateStreaming = async (...args) => {
      const result = await streaming(...args);
      keepMemory(result.instance);
      return result;
    };
  }
  const log = console.log.bind(console);
  console.log = (...args) => {
    if (bench.titleLoggedAt === null && String(args[0]).includes('Title Scene loaded'))
      bench.titleLoggedAt = performance.now();
    log(...args);
  };
  // With `hold` set the page's own frames never run: the benchmark runs them (runFrames).
  const hold = new URLSearchParams(location.search).has('hold');
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    if (hold) return;
    callback(time);
    bench.frameEnds += 1;
    if (bench.titleLoggedAt !== null && bench.titleFrameAt === null) bench.titleFrameAt = performance.now();
  });
}

const peakMemory = (page) => page.evaluate(() =>
  Math.max(0, ...window.vantorBench.memories.map((memory) => memory.buffer.byteLength)));

async function openPage(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1 });
  await page.evaluateOnNewDocument(probe);
  await page.goto(url, { timeout: STEP_MS });
  return page;
}

async function firstTitleFrame(chromium, url) {
  const browser = await launchBrowser(chromium);
  try {
    const page = await openPage(browser, `${url}?scene=1`);
    await page.waitForFunction(() => window.vantorBench.titleFrameAt !== null, { timeout: STEP_MS, polling: 50 });
    return { ms: await page.evaluate(() => window.vantorBench.titleFrameAt), memory: await peakMemory(page) };
  } finally {
    await browser.close();
  }
}

// The game scene's frames run back to back in the page (the browser's animation callback would
// hold them to the display's rate), and the same ones as the native run's: the seed is the
// same, the page's own frames are held back, and of 60 + `frames` frames the first 60 (the
// first uploads, the shaders' first use) are left out. The browser sends the GL work to its GPU
// process in batches: how often it sends them, and how long each wait for that process takes
// on two busy cores, moves this figure from run to run far more than the frames' own work.
async function webGameFps(chromium, url, frames) {
  const browser = await launchBrowser(chromium);
  try {
    const page = await openPage(browser, `${url}?scene=3&seed=${SEED}&hold`);
    await page.waitForFunction(() => window.vantor?.scene() === 'Game', { timeout: STEP_MS, polling: 100 });
    await page.evaluate(() => window.vantor.runFrames(60));
    const ms = await page.evaluate((n) => window.vantor.runFrames(n), frames);
    return { fps: frames / (ms / 1000), memory: await peakMemory(page) };
  } finally {
    await browser.close();
  }
}

// The native program's frames per second on the same scene and size, uncapped: the time of a
// run of `frames` frames less that of a run of 60 (start-up and the first uploads).
function nativeGameFps(frames) {
  const run = (frames) => {
    const data = mkdtempSync(join(tmpdir(), 'vantor-bench-data-'));
    try {
      const start = process.hrtime.bigint();
      const result = spawnSync(options.native, ['--data', data, '--scene', '3', '--fps', '0',
        '--width', String(width), '--height', String(height), '--seed', String(SEED),
        '--frames', String(frames), '--screenshot', join(data, 'last.png')], {
        env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy', LP_NUM_THREADS: '2' },
        stdio: 'ignore',
      });
      if (result.status !== 0) throw new Error(`${options.native} exited ${result.status}`);
      return Number(process.hrtime.bigint() - start) / 1e9;
    } finally {
      rmSync(data, { recursive: true, force: true });
    }
  };
  const base = run(60);
  const long = run(60 + frames);
  return frames / (long - base);
}

// Every wasm, JS and data file the page loads, gzipped at the highest level.
function transferSizes(site) {
  const sizes = { wasm: 0, js: 0, data: 0 };
  const kinds = { '.wasm': 'wasm', '.js': 'js', '.mjs': 'js', '.data': 'data' };
  for (const name of readdirSync(site)) {
    const kind = kinds[extname(name)];
    if (kind) sizes[kind] += gzipSync(readFileSync(join(site, name)), { level: 9 }).length;
  }
  return { ...sizes, total: sizes.wasm + sizes.js + sizes.data };
}

const chromium = findChromium();
const cores = execFileSync('nproc', { encoding: 'utf8' }).trim();
const backend = await startBackend(options.backend, options.site);
try {
  const titles = [];
  let memory = 0;
  for (let i = 0; i < Number(options.runs); ++i) {
    const run = await firstTitleFrame(chromium, backend.url);
    titles.push(run.ms);
    memory = Math.max(memory, run.memory);
  }
  const web = await webGameFps(chromium, backend.url, gameFrames);
  memory = Math.max(memory, web.memory);
  const native = nativeGameFps(gameFrames);
  const gzip = transferSizes(options.site);
  console.log(JSON.stringify({
    cores: Number(cores),
    size: `${width}x${height}`,
    game_fps_web: Number(web.fps.toFixed(1)),
    game_fps_native: Number(native.toFixed(1)),
    fps_ratio: Number((web.fps / native).toFixed(3)),
    first_title_frame_ms_median: Number(median(titles).toFixed(0)),
    first_title_frame_ms_runs: titles.map((ms) => Number(ms.toFixed(0))),
    gzip_bytes: gzip,
    peak_wasm_memory_bytes: memory,
  }, null, 2));
} finally {
  await backend.stop();
}
