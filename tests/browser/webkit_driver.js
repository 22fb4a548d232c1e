// WebKitGTK's MiniBrowser driven through WebKitWebDriver, which speaks classic
// WebDriver only (HTTP requests, no events), under a private Xvfb screen.
// The adapter offers the few puppeteer page operations the browser test
// uses, each as a WebDriver command or as a script run in the page:
// evaluate, waits by polling, element handles for uploads and screenshots,
// keys through the Actions API. Each page is a window of one session; the
// adapter switches to a page's window before each of its commands.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const http = require("http");
const net = require("net");
const path = require("path");

const kMiniBrowser = process.env.WEBKIT_MINIBROWSER || "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const kElement = "element-6066-11e4-a52e-4f735466cecf";

// A screen size the engine cannot show: a test leaves it out and says why.
class Unsupported extends Error {}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Xvfb picks a free display itself and names it on the descriptor given.
// With no window manager the keyboard's focus is the window under the
// pointer, which stays at the screen's middle: the screen is small enough
// for that to fall inside every page's window (at the top left corner), or
// the page would never have the focus and show no focus ring.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                       { stdio: ["ignore", "ignore", "pipe", "pipe"] });
    let said = "";
    let errors = "";
    xvfb.stderr.on("data", (chunk) => (errors += chunk));
    xvfb.stdio[3].on("data", (chunk) => {
      said += chunk;
      if (said.includes("\n")) resolve({ process: xvfb, display: ":" + said.trim() });
    });
    xvfb.once("error", reject);
    xvfb.once("exit", (code) => reject(new Error(`Xvfb ended (${code}): ${errors}`)));
  });
}

function request(port, method, url, body) {
  return new Promise((resolve, reject) => {
    const data = body === undefined ? undefined : Buffer.from(JSON.stringify(body));
    const sent = http.request({ host: "127.0.0.1", port, path: url, method,
                                headers: data ? { "Content-Type": "application/json", "Content-Length": data.length } : {} },
      (response) => {
        const chunks = [];
        response.on("data", (chunk) => chunks.push(chunk));
        response.on("end", () => {
          let answer;
          try {
            answer = JSON.parse(Buffer.concat(chunks).toString("utf-8"));
          } catch (error) {
            reject(new Error(`${method} ${url}: ${response.statusCode} ${Buffer.concat(chunks)}`));
            return;
          }
          if (answer.value && answer.value.error) {
            const error = new Error(`${method} ${url}: ${answer.value.error}: ${answer.value.message}`);
            error.code = answer.value.error;
            reject(error);
          } else {
            resolve(answer.value);
          }
        });
      });
    sent.on("error", reject);
    // No command of the test takes long (waits poll): one that does is stuck.
    sent.setTimeout(120000, () => sent.destroy(new Error(`${method} ${url}: no answer in 120 s`)));
    if (data) sent.write(data);
    sent.end();
  });
}

async function until(what, timeout, polling, check) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`waiting for ${what}: ${timeout} ms passed`);
    await new Promise((resolve) => setTimeout(resolve, polling));
  }
}

// puppeteer's key names as WebDriver's key codes.
const kKeys = { Enter: "\uE007", Control: "\uE009", Backspace: "\uE003", Tab: "\uE004", Shift: "\uE008", KeyD: "d",
                Escape: "\uE00C", Space: " ", PageUp: "\uE00E", PageDown: "\uE00F", End: "\uE010", Home: "\uE011",
                ArrowLeft: "\uE012", ArrowUp: "\uE013", ArrowRight: "\uE014", ArrowDown: "\uE015", Delete: "\uE017" };
const keyOf = (name) => kKeys[name] || name;

// A script that runs fn(...args) in the page and hands back its value, or
// the error it threw, with the page's errors since the last command.
function pageCall(fnSource, argumentSources) {
  return `const done = arguments[arguments.length - 1];
    const errors = () => (window.__kitErrors || []).splice(0);
    Promise.resolve().then(() => (${fnSource})(${argumentSources.join(", ")}))
      .then((value) => done({ value: value === undefined ? null : value, errors: errors() }),
            (error) => done({ thrown: String(error && error.stack || error), errors: errors() }));`;
}

class ElementHandle {
  constructor(page, id) {
    this.page = page;
    this.id = id;
  }

  async uploadFile(file) {
    await this.page.command("POST", `/element/${this.id}/value`, { text: file });
  }

  async screenshot({ path: file }) {
    const png = await this.page.command("GET", `/element/${this.id}/screenshot`);
    fs.writeFileSync(file, Buffer.from(png, "base64"));
  }
}

class Page {
  constructor(browser, handle) {
    this.browser = browser;
    this.handle = handle;
    this.listeners = { console: [], pageerror: [] };
    const page = this;
    this.keyboard = {
      type: (text) => page.keys(Array.from(text).flatMap((c) => [{ type: "keyDown", value: c }, { type: "keyUp", value: c }])),
      press: (name) => page.keys([{ type: "keyDown", value: keyOf(name) }, { type: "keyUp", value: keyOf(name) }]),
      down: (name) => page.keys([{ type: "keyDown", value: keyOf(name) }], false),
      up: (name) => page.keys([{ type: "keyUp", value: keyOf(name) }]),
    };
    this.held = [];
  }

  on(kind, listener) {
    if (this.listeners[kind]) this.listeners[kind].push(listener);
  }

  async command(method, url, body) {
    await this.browser.switchTo(this.handle);
    return this.browser.command(method, url, body);
  }

  // Keys held by down() stay held (in one action sequence) until up().
  async keys(actions, release = true) {
    this.held.push(...actions);
    if (!release) return;
    const sequence = this.held.splice(0);
    await this.command("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions: sequence }] });
    await this.command("DELETE", "/actions");
  }

  async call(fnSource, argumentSources) {
    const answer = await this.command("POST", "/execute/async", { script: pageCall(fnSource, argumentSources), args: [] });
    for (const message of answer.errors || []) for (const listener of this.listeners.pageerror) listener({ message });
    if ("thrown" in answer) throw new Error("in the page: " + answer.thrown);
    return answer.value;
  }

  evaluate(fn, ...args) {
    return this.call(String(fn), args.map((a) => JSON.stringify(a)));
  }

  $eval(selector, fn, ...args) {
    return this.call(`(selector, ...rest) => {
        const element = document.querySelector(selector);
        if (!element) throw new Error("no element " + selector);
        return (${fn})(element, ...rest);
      }`, [selector, ...args].map((a) => JSON.stringify(a)));
  }

  $$eval(selector, fn, ...args) {
    return this.call(`(selector, ...rest) => (${fn})(Array.from(document.querySelectorAll(selector)), ...rest)`,
                     [selector, ...args].map((a) => JSON.stringify(a)));
  }

  async $(selector) {
    try {
      const found = await this.command("POST", "/element", { using: "css selector", value: selector });
      return new ElementHandle(this, found[kElement]);
    } catch (error) {
      if (error.code === "no such element") return null;
      throw error;
    }
  }

  async waitForFunction(fn, options = {}, ...args) {
    return until(String(fn).slice(0, 80), options.timeout ?? 30000, options.polling ?? 20,
                 () => this.evaluate(fn, ...args));
  }

  async waitForSelector(selector) {
    return until(selector, 30000, 20, () => this.$(selector));
  }

  async goto(url) {
    await this.command("POST", "/url", { url });
    await this.collectErrors();
  }

  // The page's uncaught errors, gathered for pageerror's listeners.
  async collectErrors() {
    await this.command("POST", "/execute/sync", { args: [], script: `
      if (!window.__kitErrors) {
        window.__kitErrors = [];
        window.addEventListener("error", (event) => window.__kitErrors.push(event.message));
        window.addEventListener("unhandledrejection", (event) => window.__kitErrors.push(String(event.reason)));
      }` });
  }

  // A page of its own (an element's screenshot of a document.write()n page
  // never comes back).
  // Classic WebDriver sees no request of the page.
  async setRequestInterception() {
    throw new Unsupported("classic WebDriver cannot hold back the page's requests");
  }

  // A script put into the page: the hooks' module or a library.
  async addScriptTag({ type, content }) {
    await this.evaluate((kind, text) => {
      const script = document.createElement("script");
      if (kind) script.type = kind;
      script.textContent = text;
      document.head.appendChild(script);
    }, type || "", content);
  }

  async setContent(html) {
    await this.goto("data:text/html;charset=utf-8," + encodeURIComponent(html));
  }

  async click(selector) {
    const found = await this.command("POST", "/element", { using: "css selector", value: selector });
    await this.command("POST", `/element/${found[kElement]}/click`, {});
  }

  async type(selector, text) {
    await this.focus(selector);
    await this.keyboard.type(text);
  }

  async focus(selector) {
    await this.$eval(selector, (element) => element.focus());
  }

  // As puppeteer's select: the option chosen, then input and change.
  async select(selector, value) {
    await this.$eval(selector, (element, wanted) => {
      element.value = wanted;
      element.dispatchEvent(new Event("input", { bubbles: true }));
      element.dispatchEvent(new Event("change", { bubbles: true }));
    }, value);
  }

  async screenshot({ path: file }) {
    const png = await this.command("GET", "/screenshot");
    fs.writeFileSync(file, Buffer.from(png, "base64"));
  }

  // The window is sized so that its page gets the width and height asked
  // for; MiniBrowser's window has a least width, below which the page
  // cannot go.
  async setViewport({ width, height }) {
    const inner = () => this.evaluate(() => [window.innerWidth, window.innerHeight]);
    const rect = await this.command("GET", "/window/rect");
    const [innerWidth, innerHeight] = await inner();
    await this.command("POST", "/window/rect", { width: width + rect.width - innerWidth,
                                                  height: height + rect.height - innerHeight });
    // On a busy machine the page can be laid out at its new size some time
    // after the window has taken it.
    let [gotWidth, gotHeight] = [0, 0];
    const fits = async () => {
      [gotWidth, gotHeight] = await inner();
      return gotWidth === width && gotHeight === height;
    };
    if (!(await until("the page's new size", 3000, 100, fits).catch(() => false))) {
      throw new Unsupported(`MiniBrowser shows ${gotWidth}x${gotHeight} px for ${width}x${height}`);
    }
  }

  async close() {
    await this.browser.closePage(this);
  }
}

class Browser {
  constructor(port, session, children) {
    this.port = port;
    this.session = session;
    this.children = children;
    this.current = null;
    this.pages = [];
    this.spare = null;  // the session's first window, taken by the first page
  }

  command(method, url, body) {
    if (process.env.KIT_WEBDRIVER_TRACE) console.log("webdriver:", method, url, JSON.stringify(body || "").slice(0, 200));
    return request(this.port, method, `/session/${this.session}${url}`, body);
  }

  async switchTo(handle) {
    if (this.current === handle) return;
    await this.command("POST", "/window", { handle });
    this.current = handle;
  }

  async newPage() {
    let handle = this.spare;
    this.spare = null;
    if (!handle) handle = (await this.command("POST", "/window/new", { type: "window" })).handle;
    const page = new Page(this, handle);
    this.pages.push(page);
    try {
      await page.setViewport(this.viewport);
    } catch (error) {
      // A page the caller never gets would keep its window open for good.
      await this.closePage(page);
      throw error;
    }
    return page;
  }

  async closePage(page) {
    this.pages = this.pages.filter((p) => p !== page);
    if (this.pages.length === 0 && !this.spare) {
      // The session ends with its last window: the last page's window stays, empty.
      await page.command("POST", "/url", { url: "about:blank" });
      this.spare = page.handle;
      return;
    }
    await page.command("DELETE", "/window");
    this.current = null;
    // The session's commands need an open window to be current: a new
    // window is refused while the current one is the closed one.
    const open = this.pages.length > 0 ? this.pages[0].handle : this.spare;
    if (open) await this.switchTo(open);
  }

  async close() {
    try {
      await request(this.port, "DELETE", `/session/${this.session}`);
    } finally {
      // The driver and the screen are gone before the profile is removed.
      await Promise.all(this.children.map((child) => new Promise((resolve) => {
        if (child.exitCode !== null || child.signalCode !== null) return resolve();
        child.once("exit", resolve);
        child.kill();
      })));
    }
  }
}

async function launchWebKitDriver({ profile, downloads, viewport }) {
  const xvfb = await startXvfb();
  const port = await freePort();
  fs.mkdirSync(profile, { recursive: true });
  // MiniBrowser saves downloads in the user's download folder, here the test's.
  const env = { ...process.env, DISPLAY: xvfb.display, HOME: profile, XDG_DOWNLOAD_DIR: downloads,
                XDG_CONFIG_HOME: path.join(profile, "config"), XDG_DATA_HOME: path.join(profile, "data"),
                XDG_CACHE_HOME: path.join(profile, "cache") };
  fs.mkdirSync(env.XDG_CONFIG_HOME, { recursive: true });
  fs.writeFileSync(path.join(env.XDG_CONFIG_HOME, "user-dirs.dirs"), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
  const driver = spawn("WebKitWebDriver", [`--port=${port}`], { env, stdio: ["ignore", "ignore", "pipe"] });
  driver.stderr.on("data", (chunk) => process.env.KIT_BROWSER_LOG && process.stderr.write("webkit: " + chunk));
  try {
    await until("WebKitWebDriver", 20000, 100, () => request(port, "GET", "/status").then((s) => s.ready, () => false));
    const created = await request(port, "POST", "/session", { capabilities: { alwaysMatch: {
      "webkitgtk:browserOptions": { binary: kMiniBrowser, args: ["--automation"] } } } });
    const browser = new Browser(port, created.sessionId, [driver, xvfb.process]);
    // A test that ends early leaves no driver or screen behind.
    process.once("exit", () => [driver, xvfb.process].forEach((child) => child.kill()));
    browser.viewport = viewport;
    browser.spare = await browser.command("GET", "/window");
    browser.current = browser.spare;
    return browser;
  } catch (error) {
    driver.kill();
    xvfb.process.kill();
    throw error;
  }
}

module.exports = { launchWebKitDriver, Unsupported };
