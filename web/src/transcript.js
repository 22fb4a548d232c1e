// The dialogue as text under the terminal: every line the program prints and
// every answer typed, in a log that a screen reader announces politely as
// lines arrive and that wraps to the screen, so that a phone shows the
// report's figures without scrolling sideways. The terminal draws its rows
// for the eye only; this is their accessible form.
//
// A line is shown once it ends, or when the program waits for an answer, so
// that a prompt is announced before the student answers it.
//
// A program writes its report in one piece when it flushes its output, a few
// dozen lines; they go into the log together, in one change of the page, and
// the log scrolls to its end once, at the next frame. Scrolling after each
// line read the log's height each time, and every read made the browser lay
// out the page anew: a third of a millisecond a line, most of the time
// shannon_fano took on the page.

// The lines kept: a dialogue is a few dozen lines, a long run's output is cut
// at its start.
const kLongest = 2000;

export function mountTranscript(log) {
  let open = null;  // the line being written, shown already when a prompt
  let rest = "";    // text of the line not yet shown
  let scrollWanted = false;

  // The log's end in view once the frame is drawn; a hidden page draws no
  // frame and scrolls when it is shown again.
  const scrollToEnd = () => {
    if (scrollWanted) return;
    scrollWanted = true;
    requestAnimationFrame(() => {
      scrollWanted = false;
      log.scrollTop = log.scrollHeight;
    });
  };

  // Adds `ended` as whole lines after the open one (the first of them ends
  // the open line) and leaves `rest` as the open line's text so far.
  const show = (ended, leaveOpen) => {
    const added = document.createDocumentFragment();
    const lines = ended.slice();
    if (open && lines.length > 0) {
      open.textContent = keepHeight(open.textContent + lines.shift());
      open = null;
    }
    for (const text of lines) added.appendChild(lineOf(keepHeight(text)));
    if (leaveOpen && rest !== "") {
      if (open) {
        open.textContent += rest;
      } else {
        open = lineOf(rest);
        added.appendChild(open);
      }
      rest = "";
    }
    log.appendChild(added);
    for (let extra = log.childElementCount - kLongest; extra > 0; --extra) log.firstElementChild.remove();
    scrollToEnd();
  };

  return {
    clear() {
      log.replaceChildren();
      open = null;
      rest = "";
    },
    // Text as the terminal shows it, "\n" between lines.
    write(text) {
      const parts = text.replace(/\r/g, "").split("\n");
      if (parts.length === 1) {
        rest += parts[0];
        return;
      }
      const ended = parts.slice(0, -1);
      ended[0] = rest + ended[0];
      rest = parts[parts.length - 1];
      show(ended, false);
    },
    // The program waits: what it has printed of its line is the prompt.
    prompt() {
      if (rest !== "") show([], true);
    },
  };
}

function lineOf(text) {
  const line = document.createElement("div");
  line.textContent = text;
  return line;
}

// An empty line keeps its height.
function keepHeight(text) {
  return text === "" ? " " : text;
}
