// One trace as a self-contained HTML file, in Russian, for a lab report:
// every step's sentence, and a viewer that steps through them with their
// pictures (keys: ← and → a step, Home and End, the space bar plays and
// pauses). The file carries the trace and trace_view.js itself, so it opens
// offline and works out nothing of its own. tools/trace writes it from the
// command line, the page's "Пошагово" panel saves it.
import { traceSteps, METHOD_NAMES, PICTURE_CSS } from "./trace_view.js";

function escape(text) {
  return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
}

// A script's text that cannot end the <script> element it stands in.
function scriptText(source) {
  return source.replace(/<\/(script)/gi, "<\\/$1");
}

const PAGE_CSS = `
body { font-family: 'DejaVu Sans', sans-serif; margin: 1.5em; line-height: 1.4; color: #222; }
h1 { font-size: 1.4em; }
.controls { display: flex; flex-wrap: wrap; gap: 0.5em; align-items: center; margin: 0.5em 0; }
.controls button { font-size: 1em; padding: 0.3em 0.8em; }
#sentence { font-size: 1.1em; min-height: 3em; }
#picture { overflow-x: auto; border: 1px solid #ddd; padding: 0.5em; max-width: 100%; }
#picture svg { max-width: none; }
ol.steps li { margin: 0.2em 0; cursor: pointer; }
ol.steps li.current { background: #fff3c4; }
@media print { #viewer { display: none; } ol.steps li { cursor: auto; } }
`;

// The viewer: the steps of the embedded trace through the embedded module.
const VIEWER = `
const steps = traceSteps(TRACE);
let at = 0;
let timer = null;
const sentence = document.getElementById("sentence");
const picture = document.getElementById("picture");
const number = document.getElementById("number");
const items = document.querySelectorAll("ol.steps li");
const play = document.getElementById("play");
const speed = document.getElementById("speed");
function show(step) {
  at = Math.max(0, Math.min(steps.length - 1, step));
  sentence.textContent = steps[at].sentence;
  picture.innerHTML = pictureHtml(steps[at].picture);
  number.textContent = "Шаг " + (at + 1) + " из " + steps.length;
  items.forEach((item, index) => item.classList.toggle("current", index === at));
}
function stop() {
  if (timer) clearInterval(timer);
  timer = null;
  play.textContent = "Воспроизвести";
}
function toggle() {
  if (timer) return stop();
  if (at === steps.length - 1) show(0);
  play.textContent = "Пауза";
  timer = setInterval(() => { if (at === steps.length - 1) stop(); else show(at + 1); }, Number(speed.value));
}
document.getElementById("back").onclick = () => { stop(); show(at - 1); };
document.getElementById("forward").onclick = () => { stop(); show(at + 1); };
play.onclick = toggle;
speed.onchange = () => { if (timer) { stop(); toggle(); } };
items.forEach((item, index) => { item.onclick = () => { stop(); show(index); }; });
document.addEventListener("keydown", (event) => {
  if (event.target.tagName === "SELECT") return;
  const keys = { ArrowLeft: () => show(at - 1), ArrowRight: () => show(at + 1), Home: () => show(0),
    End: () => show(steps.length - 1), " ": toggle };
  if (!keys[event.key]) return;
  event.preventDefault();
  if (event.key !== " ") stop();
  keys[event.key]();
});
document.getElementById("viewer").hidden = false;
show(0);
`;

// The file of a trace: `json` is trace_steps' output, `viewSource` the text
// of trace_view.js, `caption` names the text.
export function traceFileHtml(json, viewSource, caption) {
  const trace = JSON.parse(json);
  const steps = traceSteps(trace);
  const title = `${METHOD_NAMES[trace.method]}: ${caption}`;
  // The module as a plain script: its exports become the script's own names.
  const module = viewSource.replace(/^export /gm, "");
  return `<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${escape(title)} — по шагам</title>
<style>${PAGE_CSS}${PICTURE_CSS}</style>
</head>
<body>
<h1>${escape(title)} — по шагам</h1>
<p>Шаги построения, как их делает программа (trace_steps); шагов: ${steps.length}.</p>
<section id="viewer" hidden aria-label="Пошагово">
<div class="controls">
<button id="back" type="button" aria-keyshortcuts="ArrowLeft">Назад</button>
<button id="forward" type="button" aria-keyshortcuts="ArrowRight">Вперёд</button>
<button id="play" type="button" aria-keyshortcuts="Space">Воспроизвести</button>
<label>Скорость <select id="speed"><option value="2000">медленно</option><option value="1000" selected>обычно</option>` +
`<option value="400">быстро</option></select></label>
<span id="number"></span>
</div>
<p id="sentence" aria-live="polite"></p>
<div id="picture"></div>
<p>Клавиши: ← и → — шаг назад и вперёд, Home и End — первый и последний шаг, пробел — воспроизвести или остановить.</p>
</section>
<h2>Все шаги</h2>
<ol class="steps">
${steps.map((step) => `<li>${escape(step.sentence)}</li>`).join("\n")}
</ol>
<script>
"use strict";
(() => {
${scriptText(module)}
const TRACE = ${scriptText(json.trim())};
${VIEWER}
})();
</script>
</body>
</html>
`;
}
