// The service worker: keeps one complete copy of the game per version in the Cache Storage, so
// the page starts with no network. The build writes the version (a hash of every file it
// serves) and the list of files into the copy of this file in the served folder; a new version
// is therefore a new worker, which fetches its own copy while the old one keeps serving, and
// takes over at the next start (offline.js asks it to before the game loads).
const VERSION = '@VANTOR_WEB_VERSION@';
const FILES = '@VANTOR_WEB_FILES@';
const CACHE = `vantor-${VERSION}`;
const ACTIVATE_NOW = 'vantor:activate';

// Only this scope's requests are served, and never the online service's: the leaderboard is
// live or it is offline, it is never an old copy.
const scopePath = new URL(self.registration.scope).pathname;
const isServiceRequest = (url) => url.pathname.startsWith(`${scopePath}v1/`);

self.addEventListener('install', (event) => {
  // `cache: 'reload'` skips the HTTP cache, so the copy is of this version and not an older one.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })))));
});

// The page waiting for a takeover goes on at the claim; the old copies go after it.
self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim()
    .then(() => caches.keys())
    .then((keys) => Promise.all(keys
      .filter((key) => key.startsWith('vantor-') && key !== CACHE)
      .map((key) => caches.delete(key)))));
});

self.addEventListener('message', (event) => {
  if (event.data === ACTIVATE_NOW) self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || isServiceRequest(url)) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((copy) => copy || fetch(request)));
});
