// The page's offline copy. Each build has a cache of its own (its name holds
// the build's version, written in by scripts/web); a new build's worker fills
// its cache and deletes the older ones. Every request is answered from the
// cache when it is there, else from the network, and kept.
'use strict';
var VERSION = '@VERSION@';
var CACHE = 'garage-' + VERSION;
// The page itself: what must be there before the worker takes over.
var SHELL = @SHELL@;

self.addEventListener('install', function (event) {
  event.waitUntil(
    caches.open(CACHE)
      .then(function (cache) {
        return cache.addAll(SHELL.map(function (url) { return new Request(url, { cache: 'no-cache' }); }));
      })
      .then(function () { return self.skipWaiting(); })
  );
});

// Every asset the list names, one at a time behind the page's own fetches
// (which the worker keeps as they pass): by then most are here already, and
// the others come from the browser's HTTP cache (revalidated: a new build's
// changed file is fetched anew).
function completeCache(cache) {
  return fetch('assets.txt', { cache: 'no-cache' })
    .then(function (r) { return r.ok ? r.text() : ''; })
    .then(function (text) {
      var names = text.split('\n').filter(function (n) { return n.length > 0; });
      return names.reduce(function (done, name) {
        var url = 'assets/' + name.split('/').map(encodeURIComponent).join('/');
        return done.then(function () {
          return cache.match(url).then(function (hit) {
            if (hit) return;
            return fetch(url, { cache: 'no-cache' }).then(function (r) {
              if (r.ok) return cache.put(url, r);
            }).catch(function () {});
          });
        });
      }, Promise.resolve());
    })
    .catch(function () {});
}

self.addEventListener('activate', function (event) {
  event.waitUntil(
    caches.keys()
      .then(function (keys) {
        return Promise.all(keys.filter(function (k) { return k.indexOf('garage-') === 0 && k !== CACHE; })
          .map(function (k) { return caches.delete(k); }));
      })
      .then(function () { return self.clients.claim(); })
      .then(function () {
        // Not waited for: the page plays while the copy completes.
        caches.open(CACHE).then(completeCache);
      })
  );
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then(function (cache) {
      return cache.match(request, { ignoreSearch: true }).then(function (hit) {
        if (hit) return hit;
        return fetch(request).then(function (response) {
          if (response.ok && response.type === 'basic') cache.put(request, response.clone());
          return response;
        });
      });
    })
  );
});
