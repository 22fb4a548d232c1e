// What tools/sweep and tools/code-tree share: where the programs of a build
// are, how one is named to the user, and the refusal of a text that is not
// in the programs' form (the built prepare_text --check decides that; the
// page runs the same check through prepare_text's module).
"use strict";

const childProcess = require("child_process");
const fs = require("fs");
const path = require("path");
const url = require("url");

const REPO = path.dirname(__dirname);
const DEFAULT_BUILD = path.join(REPO, "build", "release");

class ToolError extends Error {}

// One of the page's modules (web/src/NAME.js), which are ES modules.
function webModule(name) {
  return import(url.pathToFileURL(path.join(REPO, "web", "src", name + ".js")).href);
}

// The kit's five programs, as programs.txt lists them.
function kitPrograms() {
  return fs.readFileSync(path.join(REPO, "programs.txt"), "utf-8").split("\n")
    .map((line) => line.trim()).filter((line) => line && !line.startsWith("#"));
}

function locate(build, program) {
  for (const candidate of [path.join(build, program, program), path.join(build, program)]) {
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      if (fs.statSync(candidate).isFile()) return candidate;
    } catch {
      // not this one
    }
  }
  return null;
}

// The programs' paths in the build folder; the default folder is built
// first when one is missing there.
function findPrograms(tool, build, isDefault, programs) {
  const find = () => Object.fromEntries(programs.map((program) => [program, locate(build, program)]));
  let found = find();
  if (isDefault && !Object.values(found).every(Boolean)) {
    process.stderr.write(`${tool}: building the programs (cmake --workflow --preset release)\n`);
    const built = childProcess.spawnSync("cmake", ["--workflow", "--preset", "release"],
      { cwd: REPO, stdio: ["ignore", process.stderr, process.stderr] });
    if (built.error) throw new ToolError(`cmake could not be started: ${built.error.message}`);
    if (built.status !== 0) throw new ToolError("the release build failed");
    found = find();
  }
  const missing = Object.keys(found).filter((program) => !found[program]);
  if (missing.length > 0) {
    throw new ToolError(`${missing.join(", ")} not found in ${build} ` +
      "(build the programs first: cmake --workflow --preset release)");
  }
  return found;
}

// The path as a user would type it from here: relative while it stays inside
// this folder, absolute once it would climb out with "..", where a relative
// form is longer and says less about where the file is.
function typedPath(file) {
  const relative = path.relative(process.cwd(), file);
  if (relative === ".." || relative.startsWith(".." + path.sep) || path.isAbsolute(relative)) {
    return path.resolve(file);
  }
  return relative;
}

function preparedName(text) {
  const extension = path.extname(text);
  return (extension ? text.slice(0, -extension.length) : text) + "_866.txt";
}

// Reads the text and stops with the report of the built prepare_text --check
// (`prepareText` is its path), the kit's one check of a text's form, the
// page's too, unless the text is in the programs' form, or asIs is set (then
// the report is a warning); `doing` says what --as-is does, e.g. "sweeps the
// text as it is". Returns its bytes.
async function readTextInForm(tool, text, prepareText, asIs, doing, going) {
  if (!fs.existsSync(text) || !fs.statSync(text).isFile()) throw new ToolError(`no text file ${text}`);
  const data = new Uint8Array(fs.readFileSync(text));
  const done = childProcess.spawnSync(prepareText, ["--check", text], { timeout: 60 * 1000 });
  if (done.error) throw new ToolError(`prepare_text could not be started: ${done.error.message}`);
  const decoder = new TextDecoder("ibm866");
  if (done.status === 0) return data;
  if (done.status !== 1) {
    throw new ToolError(`prepare_text --check ended with exit status ${done.status}: ` +
      decoder.decode(done.stderr).trim());
  }
  // The fix as typed from here: the built prepare_text by its path.
  const found = decoder.decode(done.stdout).trimEnd().split("\n")
    .map((line) => line.replace(/^Исправить: prepare_text /, `Исправить: ${typedPath(prepareText)} `));
  const lines = [`${text} is not in the form the programs read (prepare_text --check):`,
    ...found.map((line) => "  " + line)];
  if (found.some((line) => line.startsWith("Исправить: "))) lines.push(`  then: ${tool} ${preparedName(text)}`);
  const report = lines.join("\n");
  if (!asIs) throw new ToolError(`${report}\n${tool}: stopped; --as-is ${doing}`);
  process.stderr.write(`${tool}: warning: ${report}\n${tool}: ${going} (--as-is)\n`);
  return data;
}

module.exports = {
  REPO, DEFAULT_BUILD, ToolError, webModule, kitPrograms, findPrograms, typedPath, preparedName,
  readTextInForm,
};
