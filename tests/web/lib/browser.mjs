// Debian's chromium, headless, with WebGL 2 on SwiftShader, driven by puppeteer-core (which
// never downloads a browser of its own). Each launch gets a fresh profile folder, removed at
// close unless the test keeps it to open the same profile again.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

const FLAGS = [
  '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--disable-quic', '--disable-default-apps',
  // A test's page keeps running at full speed when it is not the front tab.
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  '--disable-backgrounding-occluded-windows',
];

// Puppeteer's default bound of 30 s for one step is far too short on a loaded CI machine
// running SwiftShader; each wait in the tests names its own bound.
export const STEP_MS = 120_000;

export function freshProfile() {
  return mkdtempSync(join(tmpdir(), 'vantor-chromium-'));
}

export async function launchBrowser(chromium, { profile = freshProfile(), keepProfile = false, extraArgs = [] } = {}) {
  const args = [...FLAGS, ...extraArgs];
  // Chromium's sandbox cannot start as root (CI runs as root); elsewhere it stays on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args,
    protocolTimeout: STEP_MS * 2,
    timeout: STEP_MS,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close().catch(() => {});
    if (!keepProfile) rmSync(profile, { recursive: true, force: true });
  };
  browser.profile = profile;
  return browser;
}
