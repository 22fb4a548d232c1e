// The "Исследование параметров" panel: the sweep of web/src/sweep.js on a
// text of the folder, run by the page's modules one run after another, with
// a progress bar and a Cancel button, plotted with uPlot from the plots
// that sweep.js describes for tools/sweep too (the static Huffman code
// dashed, the entropy bound dotted with the region below it shaded, the
// dictionary's longer words marked), and its figures offered as CSV.
import { runSweep, plotsOf, LANGUAGES, LANGUAGE_CAPTIONS, SweepError } from "./sweep.js";

function element(tag, properties = {}, ...children) {
  const made = Object.assign(document.createElement(tag), properties);
  made.append(...children);
  return made;
}

// The bound's shading and the vertical marks, drawn under the series.
function referencePlugin(bound, marks) {
  return {
    hooks: {
      drawClear: [(plot) => {
        const { ctx, bbox } = plot;
        ctx.save();
        if (bound !== null) {
          const top = Math.max(plot.valToPos(bound, "y", true), bbox.top);
          ctx.fillStyle = "rgba(44, 160, 44, 0.12)";
          ctx.fillRect(bbox.left, top, bbox.width, bbox.top + bbox.height - top);
        }
        ctx.strokeStyle = "#bfbfbf";
        ctx.fillStyle = "#666";
        ctx.font = `${Math.round(11 * devicePixelRatio)}px sans-serif`;
        for (const [x, caption] of marks) {
          const at = plot.valToPos(x, "x", true);
          ctx.beginPath();
          ctx.moveTo(at, bbox.top);
          ctx.lineTo(at, bbox.top + bbox.height);
          ctx.stroke();
          ctx.fillText(caption, at + 4, bbox.top + 14 * devicePixelRatio);
        }
        ctx.restore();
      }],
    },
  };
}

// One plot of sweep.js's plotsOf.
function plot(uPlot, target, { title, xLabel, shortYLabel, series, points, references, below, belowLabel, marks }) {
  const xs = points.map(([x]) => x);
  const ys = points.map(([, y]) => y);
  const data = [xs, ys];
  const lines = [
    { label: xLabel },
    { label: series, stroke: "#1f77b4", width: 1.5, points: { show: true, size: 5 } },
  ];
  if (references) {
    const { huffmanRatio, bound, huffmanLabel, boundLabel } = references;
    data.push(xs.map(() => huffmanRatio), xs.map(() => bound));
    lines.push(
      { label: huffmanLabel, stroke: "#ff7f0e", width: 1.5, dash: [8, 5], points: { show: false } },
      { label: boundLabel, stroke: "#2ca02c", width: 2, dash: [2, 4], points: { show: false } });
    if (below.length && belowLabel) {
      data.push(ys.map((y) => (y < bound ? y : null)));
      lines.push({ label: belowLabel, stroke: "#d62728", fill: "#d62728", width: 0,
        paths: () => null, points: { show: true, size: 8, stroke: "#d62728", fill: "#d62728" } });
    }
  }
  const options = {
    title,
    width: Math.min(900, Math.max(360, target.clientWidth || 900)),
    height: 460,
    scales: { x: { time: false } },
    axes: [{ label: xLabel }, { label: shortYLabel, size: 60 }],
    series: lines,
    legend: { live: false },
    plugins: [referencePlugin(references ? references.bound : null, marks)],
  };
  return new uPlot(options, data, target);
}

// texts() lists the folder's text names; readText(name) gives its bytes;
// checkText(name, bytes) gives { inForm, report }, prepare_text --check's;
// runProgram(program, stdin, files) runs a module over a folder (a Map of
// name to bytes) and gives back { status, stdout } with stdout decoded.
export function mountSweepPanel(container, { texts, readText, checkText, runProgram, uPlotUrl }) {
  const textChoice = element("select", { className: "sweep-text" });
  const languageChoice = element("select", { className: "sweep-language" },
    ...Object.keys(LANGUAGES).map((language) => element("option",
      { value: language, textContent: LANGUAGE_CAPTIONS[language] })));
  const start = element("button", { type: "button", className: "sweep-start", textContent: "Исследовать" });
  const cancel = element("button", { type: "button", className: "sweep-cancel", textContent: "Отмена",
    disabled: true });
  const progress = element("progress", { className: "sweep-progress", max: 1, value: 0 });
  const status = element("p", { className: "sweep-status" });
  status.setAttribute("role", "status");
  const csvLink = element("a", { className: "sweep-csv", textContent: "Скачать sweep.csv", hidden: true,
    download: "sweep.csv" });
  const windowChart = element("div", { className: "sweep-chart sweep-window" });
  const dictionaryChart = element("div", { className: "sweep-chart sweep-dictionary" });
  container.replaceChildren(
    element("h2", { textContent: "Исследование параметров" }),
    element("p", { textContent: "window_coder для длин окна 1..50 и dictionary_coder для размеров " +
      "словаря от размера алфавита + 1 до 256 на тексте из папки, как tools/sweep." }),
    element("label", {}, "Текст: ", textChoice), " ",
    element("label", {}, "Алфавит словаря: ", languageChoice), " ",
    start, " ", cancel, element("div", {}, element("label", {}, "Ход исследования: ", progress)), status, csvLink, windowChart, dictionaryChart);

  let cancelled = false;
  let plots = [];

  const refresh = () => {
    const chosen = textChoice.value;
    textChoice.replaceChildren(...texts().map((name) => element("option", { value: name, textContent: name })));
    if (texts().includes(chosen)) textChoice.value = chosen;
  };
  refresh();
  textChoice.addEventListener("focus", refresh);

  start.addEventListener("click", async () => {
    const name = textChoice.value;
    if (!name) return;
    const language = languageChoice.value;
    const text = readText(name);
    // The sweep counts as started from here, so that Cancel works during the
    // check too.
    cancelled = false;
    start.disabled = true;
    cancel.disabled = false;
    // As tools/sweep, no sweep of a text the programs would misread: the
    // kit's one check, prepare_text --check, decides.
    let check;
    try {
      check = await checkText(name, text);
    } catch (error) {
      check = { inForm: false, report: `Текст ${name} не проверен: ${error.message}` };
    }
    if (!check.inForm) {
      status.textContent = check.report.replace(/\n\s*/g, "; ") +
        ". Переведите его программой prepare_text (страница предлагает это при загрузке).";
      start.disabled = false;
      cancel.disabled = true;
      return;
    }
    csvLink.hidden = true;
    if (csvLink.href) URL.revokeObjectURL(csvLink.href);
    for (const old of plots) old.destroy();
    plots = [];
    progress.value = 0;
    status.textContent = "Запуск программ…";
    try {
      const [uPlotModule, result] = await Promise.all([import(uPlotUrl), runSweep({
        text,
        language,
        run: (program, stdin) => runProgram(program, stdin, new Map([["text.txt", text]])),
        onProgress: (done, total, label) => {
          progress.value = done / total;
          status.textContent = `${done} из ${total}: ${label}`;
        },
        cancelled: () => cancelled,
      })]);
      const uPlot = uPlotModule.default;
      const described = plotsOf(result, name);
      plots.push(plot(uPlot, windowChart, described.window));
      plots.push(plot(uPlot, dictionaryChart, described.dictionary));
      csvLink.href = URL.createObjectURL(new Blob([result.csv], { type: "text/csv" }));
      csvLink.hidden = false;
      csvLink.dataset.csv = result.csv;
      const best = (points) => points.reduce((low, point) => (point[1] < low[1] ? point : low));
      const [window, windowRatio] = best(result.windows);
      const [size, sizeRatio] = best(result.sizes);
      status.textContent = `Готово: лучшее окно ${window} (${windowRatio.toFixed(2)} %), ` +
        `лучший словарь ${size} (${sizeRatio.toFixed(2)} %).`;
    } catch (error) {
      if (!(error instanceof SweepError)) status.textContent = "Ошибка: " + (error.message || error);
      else status.textContent = error.message === "cancelled" ? "Отменено." : "Остановлено: " + error.message;
    } finally {
      start.disabled = false;
      cancel.disabled = true;
    }
  });
  cancel.addEventListener("click", () => { cancelled = true; });

  return { refresh };
}
