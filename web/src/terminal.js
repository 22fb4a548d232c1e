// The terminal in which one program at a time holds its dialogue.
//
// It is xterm.js with the line discipline a console gives: what is typed is
// echoed (the programs never echo) and handed to the program a line at a
// time, on Enter, as UTF-8, as a Linux terminal does, so a Cyrillic name
// opens the file of that name; Backspace takes back a character, and Ctrl-D
// ends the input (at the start of a line) or hands over the line so far.
// The programs write CP866, which the terminal decodes itself.
//
// Tab is left to the browser, so that it moves the focus on (the programs
// never read a Tab), and everything shown goes to the transcript too, the
// dialogue's accessible form (transcript.js).
import "../xterm/xterm.js";  // a script of its own: it puts Terminal on globalThis
import { ConsoleInput, joined } from "./program_host.js";
import { mountTranscript } from "./transcript.js";

// The programs print lines of up to 80 columns, so the terminal keeps 80
// columns on every screen (a reflowed table would be unreadable). On a phone
// the font gets smaller, and what still does not fit scrolls sideways inside
// the terminal's box (kit.css) rather than widening the page.
// 80 columns of 13 px fit a tablet held upright (768 px) and a phone on its
// side; a phone upright scrolls even at 11 px.
const kPhoneScreen = window.matchMedia("(max-width: 480px)");
const kTabletScreen = window.matchMedia("(max-width: 800px)");
const fontSizeForScreen = () => (kPhoneScreen.matches ? 11 : kTabletScreen.matches ? 13 : 15);

// xterm parses what is written in a task of its own after the write, and the
// transcript applies it in another; the frame that the echo of Enter asked
// for often came first, drawing the terminal without the program's answer,
// which then waited for the frame after. So when the program waits (or
// ends), what it wrote is parsed and put into the transcript at once, in the
// program's own task, and the first frame after the wait shows it: with
// huffman_coder on a 1 MB text, the frames from a wait to the one showing the
// report were 1.5 on average, now always 1, and a step's report reaches the
// screen 4 to 7 ms sooner (medians of 33 runs in Chromium). xterm's write
// buffer has no public way to be parsed at once; without it (another xterm),
// the parse stays in its own task. Beyond kParsedAtWait characters the
// output is left to xterm, which parses a long one in slices between frames
// so that the page stays responsive.
const kParsedAtWait = 65536;

function parseWritten(xterm) {
  const writes = xterm._core?._writeBuffer;
  // (its loop parses until a time from its start passes: from Infinity, never)
  if (writes && typeof writes._innerWrite === "function" && writes._pendingData <= kParsedAtWait) {
    writes._innerWrite(Infinity);
  }
}

// container holds the terminal, log the transcript.
export function mountTerminal(container, log) {
  globalThis.Terminal.strings.promptLabel = "Ответ программе";
  const xterm = new globalThis.Terminal({ convertEol: true, cursorBlink: true, cols: 80, rows: 24, scrollback: 5000,
                                          fontSize: fontSizeForScreen() });
  xterm.open(container);
  // (WebKitGTK names Shift+Tab's key "Unidentified", but its code is Tab's)
  xterm.attachCustomKeyEventHandler((event) => event.key !== "Tab" && event.code !== "Tab");
  const transcript = mountTranscript(log);
  for (const screen of [kPhoneScreen, kTabletScreen]) {
    screen.addEventListener("change", () => (xterm.options.fontSize = fontSizeForScreen()));
  }

  // The run in progress: its input, what it wrote, what was typed.
  let run = null;
  let line = "";  // typed, not yet handed over

  const handOver = (bytes) => run.input.give(bytes);

  xterm.onData((data) => {
    if (!run) return;
    for (const c of data) {
      if (c === "\r" || c === "\n") {
        xterm.write("\r\n");
        transcript.write(line + "\n");
        run.typed.push(line);
        handOver(new TextEncoder().encode(line + "\n"));
        line = "";
      } else if (c === "\x7f" || c === "\b") {
        if (line.length > 0) {
          line = Array.from(line).slice(0, -1).join("");
          xterm.write("\b \b");
        }
      } else if (c === "\x04") {
        transcript.write(line);
        handOver(new TextEncoder().encode(line));  // empty: the end of input
        line = "";
      } else if (c >= " " && c !== "\x7f") {
        line += c;
        xterm.write(c);
      }
    }
  });

  return {
    xterm,

    // Clears the screen and shows the command line; gives the console of the
    // new run: { input, write, writeUnicode, finish }, finish() ending the
    // run and giving what it wrote and what was typed.
    start(commandLine) {
      xterm.reset();
      xterm.write("\x1b[2m$ " + commandLine + "\x1b[0m\r\n");
      transcript.clear();
      transcript.write("$ " + commandLine + "\n");
      line = "";
      const decoders = [null, new TextDecoder("ibm866"), new TextDecoder("ibm866")];
      const output = { 1: [], 2: [] };  // every byte written, for the record
      const current = { input: new ConsoleInput(), typed: [] };
      const settle = () => {
        parseWritten(xterm);
        transcript.prompt();
      };
      current.input.onWait = settle;
      run = current;
      return {
        input: current.input,
        write(fd, bytes) {
          output[fd].push(bytes.slice());
          const text = decoders[fd].decode(bytes, { stream: true });
          xterm.write(text);
          transcript.write(text);
          return true;
        },
        // A character CP866 lacks, shown as itself (prepare_text's report);
        // the record keeps the CP866 bytes alone, as a pipe gets them.
        writeUnicode(fd, text) {
          xterm.write(text);
          transcript.write(text);
          return true;
        },
        finish() {
          if (run === current) run = null;
          settle();  // the last line too, if the program left it open
          return { stdout: joined(output[1]), stderr: joined(output[2]), typed: current.typed.slice() };
        },
      };
    },

    focus() {
      xterm.focus();
    },
  };
}

