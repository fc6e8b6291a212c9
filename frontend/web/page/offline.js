// Installs the service worker that keeps the game for starts with no network, lets a version
// that an earlier start downloaded take over before this start loads the game (so a page never
// mixes the files of two versions), then loads the game. `window.vantorOffline` settles when
// the game may load; when a new version takes over, the page reloads instead.
window.vantorOffline = (async () => {
  const ACTIVATE_NOW = 'vantor:activate';
  // The longest a start waits for a new version to take over before it plays the old one
  // (a busy phone may need seconds to switch workers).
  const TAKEOVER_MS = 15000;
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return 'unsupported';
  try {
    const registration = await navigator.serviceWorker.register('sw.js');
    const waiting = registration.waiting;
    if (!waiting || !navigator.serviceWorker.controller) return 'current';
    const tookOver = new Promise((resolve) =>
      navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
    waiting.postMessage(ACTIVATE_NOW);
    const timedOut = new Promise((resolve) => setTimeout(() => resolve('timeout'), TAKEOVER_MS));
    if (await Promise.race([tookOver, timedOut]) === 'timeout') return 'current';
    location.reload();
    return new Promise(() => {});  // the reload replaces this page
  } catch (error) {
    console.warn(`offline copy unavailable: ${error}`);
    return 'failed';
  }
})();

window.vantorOffline.then(() => {
  const game = document.createElement('script');
  game.src = 'vantor.js';
  document.body.appendChild(game);
});
