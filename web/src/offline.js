// The site works offline after the first visit: its service worker
// (service-worker.js, beside the page) caches every file of it. Only where
// the browser has service workers, and only over http(s) (never from a file).
if ("serviceWorker" in navigator && location.protocol.startsWith("http")) {
  navigator.serviceWorker.register(new URL("../service-worker.js", import.meta.url)).catch((error) => {
    // The page works as before, only not offline.
    console.warn("service worker: " + error.message);
  });
}
