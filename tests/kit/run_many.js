#!/usr/bin/env node
// Runs one program of the browser build on many dialogues in one process, as
// the page runs it (web/src/program_host.js over a folder in memory), for tests
// that need thousands of runs: starting node and compiling the module once a
// run would cost more than the runs.
//
//   node run_many.js MODULE.js < RUNS > RESULTS
//
// RUNS is JSON lines, one run each: {"input": BASE64, "files": {NAME: BASE64}};
// RESULTS has a line for each, in order: {"status": N, "stdout": BASE64,
// "stderr": BASE64, "files": {NAME: BASE64}} (the folder as the program left
// it, files only).
"use strict";
const fs = require("fs");
const path = require("path");
const readline = require("readline");
const { pathToFileURL } = require("url");

// The host is an ES module, the one the page imports; main() loads it first.
let host = null;

process.on("unhandledRejection", (reason) => {
  if (host && host.isExitStatus(reason)) return;
  throw reason;
});

async function runOnce(factory, wasmModule, run) {
  const files = new Map();
  for (const [name, bytes] of Object.entries(run.files)) files.set(name, new Uint8Array(Buffer.from(bytes, "base64")));
  const result = await host.runCollected(factory, wasmModule, {
    files,
    stdin: new Uint8Array(Buffer.from(run.input, "base64")),
  });
  const left = {};
  for (const [name, bytes] of result.files) {
    if (bytes !== null) left[name] = Buffer.from(bytes).toString("base64");
  }
  return {
    status: result.error ? 134 : result.status,
    stdout: Buffer.from(result.stdout).toString("base64"),
    stderr: Buffer.from(result.stderr).toString("base64"),
    files: left,
  };
}

async function main() {
  host = await import(pathToFileURL(path.join(__dirname, "..", "..", "web", "src", "program_host.js")).href);
  const loader = path.resolve(process.argv[2]);
  const factory = require(loader);
  const wasmModule = await WebAssembly.compile(fs.readFileSync(loader.replace(/\.js$/, ".wasm")));
  const lines = readline.createInterface({ input: process.stdin, crlfDelay: Infinity });
  for await (const line of lines) {
    if (line.trim() === "") continue;
    const result = await runOnce(factory, wasmModule, JSON.parse(line));
    process.stdout.write(JSON.stringify(result) + "\n");
  }
}

main().catch((error) => {
  process.stderr.write(`run_many: ${error.stack || error}\n`);
  process.exit(70);
});
