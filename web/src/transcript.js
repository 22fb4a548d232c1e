// The dialogue as text under the terminal: every line the program prints and
// every answer typed, in a log that a screen reader announces politely as
// lines arrive and that wraps to the screen, so that a phone shows the
// report's figures without scrolling sideways. The terminal draws its rows
// for the eye only; this is their accessible form.
//
// A line is shown once it ends, or when the program waits for an answer, so
// that a prompt is announced before the student answers it.

// The lines kept: a dialogue is a few dozen lines, a long run's output is cut
// at its start.
const kLongest = 2000;

export function mountTranscript(log) {
  let open = null;  // the line being written, shown already when a prompt
  let rest = "";    // text of the line not yet shown

  const show = () => {
    if (!open) {
      open = document.createElement("div");
      log.appendChild(open);
      while (log.childElementCount > kLongest) log.firstElementChild.remove();
    }
    open.textContent += rest;
    rest = "";
    log.scrollTop = log.scrollHeight;
  };
  const endLine = () => {
    show();
    if (open.textContent === "") open.textContent = " ";  // an empty line keeps its height
    open = null;
  };

  return {
    clear() {
      log.replaceChildren();
      open = null;
      rest = "";
    },
    // Text as the terminal shows it, "\n" between lines.
    write(text) {
      const lines = text.split("\n");
      for (let i = 0; i < lines.length; ++i) {
        rest += lines[i].replace(/\r/g, "");
        if (i + 1 < lines.length) endLine();
      }
    },
    // The program waits: what it has printed of its line is the prompt.
    prompt() {
      if (rest !== "") show();
    },
  };
}
