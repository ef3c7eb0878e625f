// The app's service worker: every file of this version of the app in a
// cache named by the version, so that the app loads and runs with the
// network off. A new version, once the browser has fetched this worker
// anew, caches all of its files or none, takes over at once (the page
// that fetched it runs on from memory: it holds all it needs), and
// deletes the caches of every other version; the next load is the new
// version, whole. The build fills in the version and the files.
const Version = '@VERSION@';
const Files = JSON.parse('@FILES@');
const Cache = `rovnice-${Version}`;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(Cache);
    // From the server, not from the browser's HTTP cache, which may hold
    // the files of an older version.
    await cache.addAll(Files.map((file) => new Request(file, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name !== Cache) await caches.delete(name);
    await self.clients.claim();
  })());
});

// Every request of the app from its cache; the app's folder itself is
// its page. What the cache does not hold goes to the network.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  const scope = new URL(self.registration.scope);
  const file = url.href === scope.href ? new URL('index.html', scope).href : url.href;
  event.respondWith((async () => (await (await caches.open(Cache)).match(file, { ignoreSearch: true })) ??
    fetch(event.request))());
});
