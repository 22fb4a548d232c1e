// The dialogue as text under the terminal: every line the program prints and
// every answer typed, in a log that a screen reader announces politely as
// lines arrive and that wraps to the screen, so that a phone shows the
// report's figures without scrolling sideways. The terminal draws its rows
// for the eye only; this is their accessible form.
//
// A line is shown once it ends, or when the program waits for an answer, so
// that a prompt is announced before the student answers it.
//
// What a program writes goes into the log in a task of its own after the
// write, or at once when the program waits (prompt()), never line by line; a
// report, a few dozen lines written in one piece, changes the page once, and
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

  // What was written since the log last changed: the text, and whether the
  // program waits at its end.
  let pending = "";
  let prompted = false;
  let timer = null;
  const apply = () => {
    timer = null;
    const parts = pending.replace(/\r/g, "").split("\n");
    pending = "";
    const ended = parts.slice(0, -1);
    if (ended.length > 0) ended[0] = rest + ended[0];
    rest = ended.length > 0 ? parts[parts.length - 1] : rest + parts[0];
    const leaveOpen = prompted && rest !== "";
    prompted = false;
    if (ended.length > 0 || leaveOpen) show(ended, leaveOpen);
  };
  const later = () => {
    if (timer === null) timer = setTimeout(apply, 0);
  };

  return {
    clear() {
      clearTimeout(timer);
      timer = null;
      pending = "";
      prompted = false;
      log.replaceChildren();
      open = null;
      rest = "";
    },
    // Text as the terminal shows it, "\n" between lines.
    write(text) {
      pending += text;
      later();
    },
    // The program waits: what it has printed of its line is the prompt. The
    // log takes it at once, so that the frame after the wait shows it with
    // the terminal (it only adds elements: the browser lays them out at that
    // frame).
    prompt() {
      prompted = true;
      clearTimeout(timer);
      apply();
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
