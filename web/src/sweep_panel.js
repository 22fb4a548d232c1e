// The "Исследование параметров" panel: the sweep of web/src/sweep.js on a
// text of the folder, run by the page's modules one run after another, with
// a progress bar and a Cancel button, plotted with uPlot from the plots
// that sweep.js describes for tools/sweep too (the static Huffman code
// dashed, the entropy bound dotted with the region below it shaded, the
// dictionary's longer words marked), and its figures offered as CSV.
import { runSweep, plotsOf, windowLengthsText, LANGUAGES, LANGUAGE_CAPTIONS, SweepError } from "./sweep.js";
import { captionRows } from "./caption_rows.js";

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
        // On a narrow plot the marks stand close: a caption that would run
        // into the one before goes a row lower.
        const placed = marks.map(([x, caption]) => {
          const at = plot.valToPos(x, "x", true);
          return { at, caption, left: at + 4 * devicePixelRatio, width: ctx.measureText(caption).width };
        });
        const rows = captionRows(placed, 6 * devicePixelRatio);
        for (const [index, { at, caption, left }] of placed.entries()) {
          ctx.beginPath();
          ctx.moveTo(at, bbox.top);
          ctx.lineTo(at, bbox.top + bbox.height);
          ctx.stroke();
          ctx.fillText(caption, left, bbox.top + (14 + 13 * rows[index]) * devicePixelRatio);
        }
        ctx.restore();
      }],
    },
  };
}

// uPlot formats its numbers for navigator.language as it loads, and throws
// when that is no language tag (a browser started in the C locale says "C"):
// the page then speaks for Russian.
function keepLanguageTag() {
  try {
    new Intl.NumberFormat(navigator.language);
  } catch {
    Object.defineProperty(navigator, "language", { value: "ru", configurable: true });
  }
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
    // As wide as the panel, down to a phone's (a 360 px screen leaves 344).
    width: Math.min(900, Math.max(280, target.clientWidth || 900)),
    height: 460,
    scales: { x: { time: false } },
    axes: [{ label: xLabel }, { label: shortYLabel, size: 60 }],
    series: lines,
    legend: { live: false },
    plugins: [referencePlugin(references ? references.bound : null, marks)],
  };
  return new uPlot(options, data, target);
}

// The sweep's outcome in a line: the best window among those whose code can
// be decoded (and which were left out, and why), and the best dictionary.
function summary({ window, undecodable, size }) {
  const windowText = window === null ? "ни одно окно не дало декодируемого кода"
    : `лучшее окно ${window[0]} (${window[1].toFixed(2)} %)`;
  const leftOut = undecodable.length === 0 ? ""
    : ` Окна ${windowLengthsText(undecodable)} не в счёт: их сжатие ниже энтропийной границы, ` +
      "такой код не декодируется (слово выхода не говорит, какой это символ).";
  return `Готово: ${windowText}, лучший словарь ${size[0]} (${size[1].toFixed(2)} %).${leftOut}`;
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
      "словаря от размера алфавита + 1 до 256 на тексте из папки." }),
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
      // The plots' library first: a sweep that could not be drawn is not run.
      let uPlot;
      keepLanguageTag();
      try {
        uPlot = (await import(uPlotUrl)).default;
      } catch {
        throw new SweepError("uPlot did not load", "Не загрузилась библиотека графиков uPlot: " +
          "проверьте связь с сайтом и обновите страницу.");
      }
      const result = await runSweep({
        text,
        language,
        run: (program, stdin) => runProgram(program, stdin, new Map([["text.txt", text]])),
        onProgress: (done, total, label, caption) => {
          progress.value = done / total;
          status.textContent = `${done} из ${total}: ${caption}`;
        },
        cancelled: () => cancelled,
      });
      const described = plotsOf(result, name);
      plots.push(plot(uPlot, windowChart, described.window));
      plots.push(plot(uPlot, dictionaryChart, described.dictionary));
      csvLink.href = URL.createObjectURL(new Blob([result.csv], { type: "text/csv" }));
      csvLink.hidden = false;
      csvLink.dataset.csv = result.csv;
      status.textContent = summary(result.best);
    } catch (error) {
      if (!(error instanceof SweepError)) status.textContent = "Ошибка: " + (error.message || error);
      else status.textContent = error.message === "cancelled" ? error.shown : "Остановлено: " + error.shown;
    } finally {
      start.disabled = false;
      cancel.disabled = true;
    }
  });
  cancel.addEventListener("click", () => { cancelled = true; });

  return { refresh };
}
