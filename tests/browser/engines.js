// The browsers the page is tried in, each started as the browser test needs
// it: Chromium (Debian's chromium) and Firefox (Debian's firefox-esr), both
// driven by puppeteer-core, Chromium over its DevTools protocol and Firefox
// over WebDriver BiDi; WebKit (WebKitGTK's MiniBrowser, Safari's engine)
// through WebKitWebDriver, which speaks only classic WebDriver, so a thin
// adapter (webkit_driver.js) gives it the few page operations the test uses.
// Every browser downloads into the folder given, without asking.
"use strict";
const path = require("path");

const REPO = path.join(__dirname, "..", "..");
const puppeteer = require(path.join(REPO, "web", "node_modules", "puppeteer-core"));

const kEngines = ["chromium", "firefox", "webkit"];
const kViewport = { width: 1200, height: 900 };

function launchChromium({ profile, downloads }) {
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push("--no-sandbox");  // Chromium refuses root without it
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: false, args,
                            defaultViewport: kViewport, downloadBehavior: { policy: "allow", downloadPath: downloads } });
}

async function launchFirefox({ profile, downloads }) {
  return puppeteer.launch({
    browser: "firefox",
    protocol: "webDriverBiDi",
    executablePath: process.env.FIREFOX || "/usr/bin/firefox-esr",
    headless: true,
    userDataDir: profile,
    defaultViewport: kViewport,
    extraPrefsFirefox: {
      "browser.download.folderList": 2,
      "browser.download.dir": downloads,
      "browser.download.useDownloadDir": true,
      "browser.download.always_ask_before_handling_new_types": false,
      "browser.download.manager.showWhenStarting": false,
      "browser.helperApps.neverAsk.saveToDisk": "application/octet-stream,text/csv,text/plain",
    },
  });
}

async function launchWebKit(options) {
  const { launchWebKitDriver } = require("./webkit_driver.js");
  return launchWebKitDriver({ ...options, viewport: kViewport });
}

// engine -> a browser with newPage() and close(); its pages offer the
// puppeteer operations the test uses.
async function launchEngine(engine, options) {
  const launch = { chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit }[engine];
  if (!launch) throw new Error(`no engine ${engine}: one of ${kEngines.join(", ")}`);
  return launch(options);
}

module.exports = { kEngines, launchEngine };
