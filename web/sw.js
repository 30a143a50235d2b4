// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the whole game on the device after the first visit, so it starts and plays offline. The
// build fills in the list of files and a version that changes with any of them.
const Version = '@VERSION@';
const Files = @FILES@;
const Cache = 'vexil-' + Version;

self.addEventListener('install', (event) => {
  // The first flags come first, the rest as the cache fills; a file the club cannot give now
  // (a flaky phone network) is fetched again when it is asked for.
  event.waitUntil((async () => {
    const cache = await caches.open(Cache);
    await cache.addAll(Files.filter((f) => !f.startsWith('flags/')).map((f) => new Request(f, { cache: 'reload' })));
    await Promise.allSettled(Files.filter((f) => f.startsWith('flags/')).map((f) => cache.add(new Request(f, { cache: 'reload' }))));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('vexil-') && name !== Cache) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  // The club's scripts always go to the club: a result is never answered from a cache.
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(Cache);
    const hit = await cache.match(request, { ignoreSearch: true });
    if (hit) return hit;
    const response = await fetch(request);
    if (response.ok && new URL(request.url).pathname.startsWith(new URL('./', self.location).pathname))
      cache.put(request, response.clone());
    return response;
  })());
});
