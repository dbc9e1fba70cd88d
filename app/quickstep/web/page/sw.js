// The offline copy of one version of the game: on install, its files go into a cache named after the version
// (revalidated against the browser's HTTP cache, so a first visit downloads nothing twice); every request of
// the page is answered from that cache first. A new build changes this file, whose new version installs
// beside, takes over at once and deletes the older copies.
var version = '@VERSION@';
var files = @FILES@;
var cacheName = 'quickstep-' + version;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(cacheName).then(function (cache) {
    return cache.addAll(files.map(function (file) { return new Request(file, { cache: 'no-cache' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('quickstep-') === 0 && name !== cacheName;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page itself answers for any query (the query carries the game's flags).
  var key = request.mode === 'navigate' ? './' : request;
  event.respondWith(caches.open(cacheName).then(function (cache) {
    return cache.match(key, { ignoreSearch: request.mode === 'navigate' });
  }).then(function (copy) {
    return copy || fetch(request);
  }));
});
