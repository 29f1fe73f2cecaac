// The service worker of the web build: keeps the page and this build's files, so that a page
// once loaded plays offline, and a second visit asks the network only whether the page changed.
// scripts/build-web writes this build's file list in place of the @...@ mark.
"use strict";
const build = @BUILD@;
const cacheName = "lantern-" + build.version;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(build.files)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith("lantern-") && name !== cacheName)
                                      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== location.origin) return;
  const path = url.pathname.slice(url.pathname.lastIndexOf("/") + 1);
  // Every file of this build but the page comes from the cache: the build's version names the
  // cache, and a new build brings a new service worker with a new list.
  const isPage = path === "" || path === "index.html";
  if (!isPage && build.files.includes(path)) {
    event.respondWith(caches.match(event.request).then((hit) => hit || fetch(event.request)));
    return;
  }
  // The page: the network first (one check, answered "not modified" while it is the same), the
  // cache when offline. The game's API calls are left to the network, so offline they fail as
  // they do on the desktop.
  if (isPage) {
    event.respondWith(fetch(event.request).then((reply) => {
      if (reply.ok) {
        const copy = reply.clone();
        caches.open(cacheName).then((cache) => cache.put("./", copy));
      }
      return reply;
    }).catch(() => caches.match("./")));
  }
});
