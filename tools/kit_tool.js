// What tools/sweep and tools/code-tree share: where the programs of a build
// are, how one is named to the user, and the refusal of a text that is not
// in the programs' form (web/src/text_form.js decides that, for the page too).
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

// The command that turns the text into the programs' form, as the user
// would type it from here.
function prepareCommand(build, text) {
  const built = locate(build, "prepare_text");
  if (built) return `${typedPath(built)} ${text}`;
  const onPath = (process.env.PATH || "").split(path.delimiter)
    .map((folder) => path.join(folder || ".", "prepare_text"))
    .find((candidate) => locate(path.dirname(candidate), "prepare_text") === candidate);
  return `${onPath || "prepare_text"} ${text}`;
}

function preparedName(text) {
  const extension = path.extname(text);
  return (extension ? text.slice(0, -extension.length) : text) + "_866.txt";
}

// Reads the text and stops with the report of its problems unless it is in
// the programs' form, or asIs is set (then the report is a warning); `doing`
// says what --as-is does, e.g. "sweeps the text as it is". Returns its bytes.
async function readTextInForm(tool, text, build, asIs, doing, going) {
  if (!fs.existsSync(text) || !fs.statSync(text).isFile()) throw new ToolError(`no text file ${text}`);
  const data = new Uint8Array(fs.readFileSync(text));
  const { textProblems, problemInEnglish } = await webModule("text_form");
  const problems = textProblems(data).map((problem) => ({ line: problem.line, ...problemInEnglish(problem) }));
  if (problems.length === 0) return data;
  const prepare = `${prepareCommand(build, text)}, then ${tool} ${preparedName(text)}`;
  const lines = [`${text} is not in the form the programs read:`];
  problems.forEach((problem, at) => {
    lines.push(`  line ${problem.line}: ${problem.what}`);
    // A UTF-8 text with LF ends has one fix for both: named once.
    if (at + 1 === problems.length || problems[at + 1].fix !== problem.fix) {
      lines.push(`    fix: ${problem.fix === "prepare" ? prepare : problem.fix}`);
    }
  });
  const report = lines.join("\n");
  if (!asIs) throw new ToolError(`${report}\n${tool}: stopped; --as-is ${doing}`);
  process.stderr.write(`${tool}: warning: ${report}\n${tool}: ${going} (--as-is)\n`);
  return data;
}

module.exports = {
  REPO, DEFAULT_BUILD, ToolError, webModule, kitPrograms, findPrograms, typedPath, prepareCommand,
  preparedName, readTextInForm,
};
