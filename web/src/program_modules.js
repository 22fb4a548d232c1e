// The programs' modules as the page loads them: each program's loader
// (NAME.js, a script that Emscripten makes) and its compiled WebAssembly,
// fetched and compiled once, on first use, then run as often as asked.
import { runCollected } from "./program_host.js";

const compiled = new Map();  // program -> Promise of { factory, wasmModule }
const site = (path) => new URL(path, document.baseURI).href;

// Says in Russian which part of the site did not arrive.
export class LoadError extends Error {}

function loadScript(src) {
  return new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = site(src);
    script.onload = resolve;
    script.onerror = () => reject(new LoadError("не загрузился " + src));
    document.head.appendChild(script);
  });
}

async function compileWasm(url) {
  let response;
  try {
    response = await fetch(site(url));
  } catch {
    throw new LoadError("не загрузился " + url + " (нет связи с сайтом)");
  }
  if (!response.ok) throw new LoadError("не загрузился " + url);
  if (WebAssembly.compileStreaming && (response.headers.get("Content-Type") || "").startsWith("application/wasm")) {
    return WebAssembly.compileStreaming(response);
  }
  return WebAssembly.compile(await response.arrayBuffer());  // a server without the wasm type
}

export function programModule(program) {
  if (!compiled.has(program)) {
    const loading = (async () => {
      const [, wasmModule] = await Promise.all([loadScript(program + ".js"), compileWasm(program + ".wasm")]);
      return { factory: window[program + "_module"], wasmModule };
    })();
    compiled.set(program, loading);
    // A failed load is tried again at the next run (the network may be back).
    loading.catch(() => compiled.delete(program));
  }
  return compiled.get(program);
}

// Runs a program out of sight (runCollected of program_host.js).
export async function runQuietly(program, options) {
  const { factory, wasmModule } = await programModule(program);
  return runCollected(factory, wasmModule, options);
}
