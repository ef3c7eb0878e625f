// The app's service worker: every file of this version of the app in a
// cache named by the version, so that the app loads and runs with the
// network off. A new version, once the browser has fetched this worker
// anew, caches all of its files or none, takes over at once (the page
// that fetched it runs on from memory: it holds all it needs, and is told
// that a new version is ready), and deletes the caches of every other
// version; the next load is the new version, whole. Any address of the
// app's folder that names none of its files, with a query or a fragment
// too, is its page. The build fills in the version and the files.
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
    for (const client of await self.clients.matchAll({ type: 'window' })) client.postMessage({ version: Version, fresh: true });
  })());
});

// A page asks which version serves it.
self.addEventListener('message', (event) => {
  if (event.data === 'version') event.source?.postMessage({ version: Version });
});

// Every request of the app from its cache. What the cache does not hold
// goes to the network.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  const scope = new URL(self.registration.scope);
  const name = url.origin === scope.origin && url.pathname.startsWith(scope.pathname) ?
    url.pathname.slice(scope.pathname.length) : null;
  let file = Files.includes(name) ? name : null;
  if (file === null && name !== null && event.request.mode === 'navigate') file = 'index.html';
  if (file === null) return;
  event.respondWith((async () => (await (await caches.open(Cache)).match(new URL(file, scope).href)) ??
    fetch(event.request))());
});
