// The site for offline use: on the first visit every file of the site goes
// into a cache, and afterwards every request of the site is answered from
// it, the network asked only for what it lacks. VERSION and FILES stand
// above this text, written by the build (web/service_worker.cmake): VERSION
// is made of the files' contents, so a site built anew has a worker of other
// bytes, which the browser installs; it fills a cache of its own name and
// then drops the caches of the older versions.
const CACHE = "kit-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past any HTTP cache: a file kept there from an older version would
    // otherwise go into this version's cache.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: "reload" })));
    // The new version serves from the next load on, without waiting for
    // every tab of the old one to close.
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name.startsWith("kit-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(request, { ignoreSearch: true })) || fetch(request);
  })());
});
