// The "Пошагово" panel: a construction of the programs (Huffman, Shannon,
// Fano, the entropy, the dictionary coder's phrases, the window coder's
// steps) on a text of the folder, step by step. The steps are
// trace_steps' (the programs' own functions run in its module), made into
// sentences and pictures by trace_view.js; the sentence of the step shown
// is read out by a screen reader. Back, forward and play have buttons and
// keys (← →, Home, End, P); practice lets the student make Huffman's merges
// and Fano's divisions and says at once whether the program makes the same
// step, and why not. A trace can be saved as one HTML file (trace_file.js).
import { traceSteps, pictureHtml, METHOD_NAMES, PICTURE_CSS } from "./trace_view.js";
import { traceFileHtml } from "./trace_file.js";
import { listBeforeMerge, checkMerge, checkDivision } from "./practice.js";

const PRACTICE_METHODS = ["huffman", "fano"];
const SPEEDS = [["2000", "медленно"], ["1000", "обычно"], ["400", "быстро"]];

function element(tag, properties = {}, children = []) {
  const made = Object.assign(document.createElement(tag), properties);
  made.append(...children);
  return made;
}

function labelled(text, control) {
  return element("label", {}, [text + " ", control]);
}

// texts() lists the folder's names, readText(name) gives a file's bytes,
// runTrace(method, bytes, extra) resolves to trace_steps' JSON for that text
// (extra: the dictionary coder's language and size), and
// viewSourceUrl is where trace_view.js is (for the saved file).
export function mountStepsPanel(container, { texts, readText, runTrace, viewSourceUrl }) {
  container.replaceChildren();
  if (!document.getElementById("trace-picture-css")) {
    document.head.append(element("style", { id: "trace-picture-css", textContent: PICTURE_CSS }));
  }
  const method = element("select", { id: "steps-method" });
  for (const [value, name] of Object.entries(METHOD_NAMES)) method.append(element("option", { value, textContent: name }));
  const text = element("select", { id: "steps-text" });
  // The dictionary coder's run: its language and dictionary size.
  const language = element("select", { id: "steps-language" });
  for (const [value, name] of [["english", "английский"], ["russian", "русский"], ["c", "язык C"]]) {
    language.append(element("option", { value, textContent: name }));
  }
  const size = element("input", { id: "steps-size", type: "number", min: "39", max: "256", value: "256" });
  const dictionaryOptions = element("span", { className: "steps-dictionary", hidden: true },
    [labelled("Язык:", language), " ", labelled("Размер словаря:", size)]);
  // The window coder's run: the window's length and the character whose
  // step is shown first (300 steps from there).
  const windowLength = element("input", { id: "steps-window", type: "number", min: "1", max: "50", value: "50" });
  const windowFrom = element("input", { id: "steps-from", type: "number", min: "1", value: "1" });
  const windowOptions = element("span", { className: "steps-window", hidden: true },
    [labelled("Длина окна:", windowLength), " ", labelled("С символа:", windowFrom)]);
  const show = element("button", { id: "steps-show", type: "button", textContent: "Показать шаги" });
  const save = element("button", { id: "steps-save", type: "button", textContent: "Сохранить HTML", disabled: true });
  const practiceBox = element("input", { id: "steps-practice", type: "checkbox", disabled: true });
  const note = element("p", { className: "steps-note", role: "status" });

  const back = element("button", { type: "button", className: "steps-back", textContent: "Назад" });
  const forward = element("button", { type: "button", className: "steps-forward", textContent: "Вперёд" });
  const play = element("button", { type: "button", className: "steps-play", textContent: "Воспроизвести" });
  back.setAttribute("aria-keyshortcuts", "ArrowLeft");
  forward.setAttribute("aria-keyshortcuts", "ArrowRight");
  play.setAttribute("aria-keyshortcuts", "P");
  const speed = element("select", { className: "steps-speed" });
  for (const [value, name] of SPEEDS) speed.append(element("option", { value, textContent: name, selected: value === "1000" }));
  const number = element("span", { className: "steps-number" });
  const sentence = element("p", { className: "steps-sentence", id: "steps-sentence" });
  sentence.setAttribute("aria-live", "polite");
  const picture = element("div", { className: "steps-picture", tabIndex: 0 });
  picture.setAttribute("aria-label", "Рисунок шага");
  picture.setAttribute("aria-describedby", "steps-sentence");
  const practice = element("div", { className: "steps-practice", hidden: true });
  const viewer = element("div", { className: "steps-viewer", hidden: true }, [
    element("div", { className: "controls" }, [back, forward, play, labelled("Скорость", speed), number]),
    sentence, picture, practice,
    element("p", { className: "hint", textContent: "Клавиши в этой панели: ← и → — шаг назад и вперёд, " +
      "Home и End — первый и последний шаг, P — воспроизвести или остановить." }),
  ]);
  container.append(
    element("h2", { textContent: "Пошагово" }),
    element("p", { textContent: "Как программа строит код или считает энтропию, шаг за шагом: " +
      "шаги делает сама программа, страница их только показывает." }),
    element("div", { className: "controls" }, [labelled("Построение:", method), labelled("Текст:", text),
      dictionaryOptions, windowOptions, show, labelled("Практика", practiceBox), save]),
    note, viewer);

  let current = null;  // { json, trace, steps, caption }
  let at = 0;
  let timer = null;
  let score = { right: 0, tried: 0 };
  let chosen = [];

  function refresh() {
    const names = texts().filter((name) => name.toLowerCase().endsWith(".txt"));
    const was = text.value;
    text.replaceChildren(...names.map((name) => element("option", { value: name, textContent: name })));
    if (names.includes(was)) text.value = was;
    show.disabled = names.length === 0;
  }

  function stop() {
    if (timer) clearInterval(timer);
    timer = null;
    play.textContent = "Воспроизвести";
  }

  function showStep(step) {
    if (!current) return;
    at = Math.max(0, Math.min(current.steps.length - 1, step));
    const shown = current.steps[at];
    sentence.textContent = shown.sentence;
    picture.innerHTML = pictureHtml(shown.picture);
    number.textContent = `Шаг ${at + 1} из ${current.steps.length}`;
    back.disabled = at === 0;
    forward.disabled = at === current.steps.length - 1;
    container.dataset.step = String(at);
    showPractice();
  }

  function togglePlay() {
    if (!current) return;
    if (timer) {
      stop();
      return;
    }
    if (at === current.steps.length - 1) showStep(0);
    play.textContent = "Пауза";
    timer = setInterval(() => {
      if (at >= current.steps.length - 1) stop();
      else showStep(at + 1);
    }, Number(speed.value));
  }

  // The student's step, offered before the program's step at + 1: the two
  // nodes of Huffman's list to merge, or the row after which Fano divides.
  function showPractice() {
    practice.replaceChildren();
    const on = practiceBox.checked && current && PRACTICE_METHODS.includes(current.trace.method);
    practice.hidden = !on;
    if (!on) return;
    const { trace } = current;
    const index = at;  // step 0 is the sorted list; step k + 1 is the k-th merge or division
    const feedback = element("p", { className: "practice-feedback", role: "status" });
    const counted = element("p", { className: "practice-score",
      textContent: `Верных шагов: ${score.right} из ${score.tried}` });
    const answer = (result) => {
      score.tried++;
      if (result.right) score.right++;
      counted.textContent = `Верных шагов: ${score.right} из ${score.tried}`;
      if (result.right) {
        showStep(at + 1);
        practice.querySelector(".practice-feedback").textContent = "Верно: программа делает тот же шаг.";
      } else {
        feedback.textContent = "Не так: " + result.reason;
      }
    };
    if (trace.method === "huffman") {
      if (index >= trace.merges.length) {
        practice.append(element("p", { textContent: "Слияния кончились: дальше слова читаются от корня." }), counted);
        return;
      }
      chosen = [];
      const list = listBeforeMerge(trace, index);
      const buttons = list.map((id) => {
        const node = trace.nodes[id];
        const button = element("button", { type: "button", className: "practice-node",
          textContent: `${node.symbols.replace(/ /g, "␣")} ${node.p[0].replace(".", ",")}` });
        button.dataset.node = String(id);
        button.setAttribute("aria-pressed", "false");
        button.onclick = () => {
          if (chosen.includes(id)) {
            chosen = chosen.filter((other) => other !== id);
            button.setAttribute("aria-pressed", "false");
            return;
          }
          chosen.push(id);
          button.setAttribute("aria-pressed", "true");
          if (chosen.length === 2) answer(checkMerge(trace, index, chosen));
        };
        return button;
      });
      practice.append(element("p", { textContent: "Ваш шаг: выберите два узла, которые программа сложит." }),
        element("div", { className: "practice-choices" }, buttons), feedback, counted);
    } else {
      if (index >= trace.divisions.length) {
        practice.append(element("p", { textContent: "Делить больше нечего: в каждой группе по одной строке." }), counted);
        return;
      }
      const division = trace.divisions[index];
      const buttons = [];
      for (let row = division.first; row < division.last; row++) {
        const button = element("button", { type: "button", className: "practice-row",
          textContent: `после строки ${row} («${trace.sorted[row - 1].symbol.replace(/ /g, "␣")}»)` });
        button.dataset.row = String(row);
        button.onclick = () => answer(checkDivision(trace, index, row));
        buttons.push(button);
      }
      practice.append(element("p", { textContent: `Ваш шаг: где программа разделит строки ${division.first}–` +
        `${division.last}?` }), element("div", { className: "practice-choices" }, buttons), feedback, counted);
    }
  }

  async function load() {
    stop();
    const name = text.value;
    const bytes = readText(name);
    if (!bytes) return;
    note.textContent = "Строю шаги…";
    show.disabled = true;
    try {
      const number = (field) => (/^[0-9]+$/.test(field.value.trim()) ? field.value.trim() : "0");
      const extra = method.value === "dictionary" ? [language.value, number(size)] :
        method.value === "window" ? [number(windowLength), number(windowFrom), "300"] : [];
      const json = await runTrace(method.value, bytes, extra);
      const trace = JSON.parse(json);
      current = { json, trace, steps: traceSteps(trace), caption: name };
      score = { right: 0, tried: 0 };
      note.textContent = `${METHOD_NAMES[trace.method]}, ${name}: шагов ${current.steps.length}.`;
      viewer.hidden = false;
      save.disabled = false;
      practiceBox.disabled = !PRACTICE_METHODS.includes(trace.method);
      if (practiceBox.disabled) practiceBox.checked = false;
      showStep(0);
    } catch (error) {
      note.textContent = "Шаги построить не удалось: " + (error.message || error);
    } finally {
      show.disabled = false;
    }
  }

  async function saveFile() {
    if (!current) return;
    const response = await fetch(viewSourceUrl);
    const html = traceFileHtml(current.json, await response.text(), current.caption);
    const link = element("a", {
      href: URL.createObjectURL(new Blob([html], { type: "text/html" })),
      download: current.caption.replace(/\.txt$/i, "") + "_" + current.trace.method + ".html",
    });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  show.onclick = load;
  save.onclick = saveFile;
  back.onclick = () => { stop(); showStep(at - 1); };
  forward.onclick = () => { stop(); showStep(at + 1); };
  play.onclick = togglePlay;
  speed.onchange = () => { if (timer) { stop(); togglePlay(); } };
  practiceBox.onchange = () => { score = { right: 0, tried: 0 }; showPractice(); };
  method.onchange = () => {
    dictionaryOptions.hidden = method.value !== "dictionary";
    windowOptions.hidden = method.value !== "window";
    practiceBox.disabled = !PRACTICE_METHODS.includes(method.value);
    if (practiceBox.disabled) practiceBox.checked = false;
  };
  practiceBox.disabled = !PRACTICE_METHODS.includes(method.value);
  viewer.addEventListener("keydown", (event) => {
    if (["SELECT", "INPUT"].includes(event.target.tagName) || event.altKey || event.ctrlKey || event.metaKey) return;
    const keys = {
      ArrowLeft: () => { stop(); showStep(at - 1); },
      ArrowRight: () => { stop(); showStep(at + 1); },
      Home: () => { stop(); showStep(0); },
      End: () => { stop(); showStep(Infinity); },
      p: togglePlay, P: togglePlay, з: togglePlay, З: togglePlay,
    };
    if (!keys[event.key]) return;
    event.preventDefault();
    keys[event.key]();
  });
  refresh();
  return { refresh };
}
