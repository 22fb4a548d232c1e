"""The Windows programs on a console: under Wine, a program whose standard
streams are a terminal gets a Windows console (Wine's conhost shows it on the
terminal, in the terminal's UTF-8), so what the programs write with
WriteConsoleW and read with ReadConsoleW is seen here. The Russian text must
arrive as UTF-8 (never as CP866 bytes), and a Cyrillic name typed in UTF-8
must open the file of that name; prepare_text shows the characters it
replaced themselves there, and the name its report says to type opens the
file it wrote. (Ctrl-Z cannot be tried: Wine's console
drops it, and the line typed with it.) KIT_WINDOWS_DIR is the windows build,
KIT_WINE_RUN its emulator."""

import os
import pty
import re
import select
import signal
import shlex
import shutil
import subprocess
import tempfile
import time
import unittest

WINDOWS = os.path.abspath(os.environ["KIT_WINDOWS_DIR"])
WINE_RUN = shlex.split(os.environ["KIT_WINE_RUN"])
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))


def exe(program):
    return os.path.join(WINDOWS, program, program + ".exe")


def on_console(program, folder, dialogue, arguments=()):
    """Runs the program (with its arguments) on a terminal in `folder`, typing each answer of the
    dialogue, a list of (prompt, answer), once its prompt (UTF-8) has been
    shown, and returns what the terminal showed, without the cursor's escapes
    and with plain line ends, and the exit status."""
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(folder)
        os.environ.update(LANG="C.UTF-8", LC_ALL="C.UTF-8", TERM="xterm")
        os.execvp(WINE_RUN[0], WINE_RUN + [exe(program), *arguments])
    shown = b""
    seen = 0  # how much of `shown` the prompts answered so far lie in
    waiting = list(dialogue)
    deadline = time.time() + 60
    while time.time() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.3)
        # An answer is typed once the prompt is shown and the screen has been
        # still for a moment, as a user types: the console may still be
        # setting up the terminal, which drops what was typed before.
        if not ready and waiting and waiting[0][0].encode() in shown[seen:]:
            prompt, answer = waiting.pop(0)
            seen = shown.index(prompt.encode(), seen) + len(prompt.encode())
            os.write(fd, answer.encode() + b"\r")
        if ready:
            try:
                chunk = os.read(fd, 4096)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
    else:
        os.kill(pid, signal.SIGKILL)
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    text = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", shown).replace(b"\r", b"")
    return text, os.waitstatus_to_exitcode(status)


def through_pipe(program, folder, answers):
    done = subprocess.run(WINE_RUN + [exe(program)], cwd=folder, input=answers.encode("cp866"),
                          capture_output=True, timeout=60)
    return done.stdout.decode("cp866"), done.returncode


class WindowsConsole(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        shutil.copy(os.path.join(REPO, "samples", "english.txt"), self.folder)
        # Wine keeps a Windows name on the host's disk in UTF-8.
        with open(os.path.join(os.fsencode(self.folder), "текст.txt".encode("utf-8")), "wb") as f:
            f.write(b"AB\r\n")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def expect_report_shown(self, program, dialogue):
        shown, status = on_console(program, self.folder, dialogue)
        self.assertEqual(status, 0)
        text = shown.decode("utf-8")  # fails on a CP866 byte
        piped, _ = through_pipe(program, self.folder, "".join(answer + "\n" for _, answer in dialogue))
        # The console shows the report's lines in order, the typed answers
        # echoed among them.
        lines = iter(text.split("\n"))
        for line in piped.rstrip("\n").split("\n"):
            self.assertIn(line, lines, f"{line!r} not shown in order:\n{text}")
        return text

    def test_russian_text_is_shown_in_the_terminal_s_encoding(self):
        self.expect_report_shown("entropy_meter", [("Введите название файла", "english"), ("ENTER", "")])

    def test_a_cyrillic_name_typed_opens_the_file_of_that_name(self):
        shown = self.expect_report_shown("entropy_meter", [("Введите название файла", "текст"), ("ENTER", "")])
        self.assertIn("Энтропия файла=    1.0000", shown)

    def test_prepare_text_shows_the_characters_cp866_lacks_themselves(self):
        # A pipe gets the code points alone (the end-to-end cases); the console
        # shows each character too.
        with open(os.path.join(self.folder, "q.txt"), "w", encoding="utf-8") as f:
            f.write("«Да» — да\n")
        shown, status = on_console("prepare_text", self.folder, [], ["q.txt"])
        self.assertEqual(status, 0)
        text = shown.decode("utf-8")
        self.assertIn('U+00AB « заменён на """: 1 раз, в строке 1', text)
        self.assertIn('U+2014 — заменён на "-": 1 раз, в строке 1', text)
    def test_the_name_prepare_text_says_to_type_opens_the_file(self):
        # "–" has no place in CP866, so no typed name could open a target that
        # kept it: the default target takes the stand-in, and that name opens.
        source = "Конспект – тема 1.txt"
        with open(os.path.join(self.folder, source), "w", encoding="utf-8") as f:
            f.write("Мороз и солнце\n")
        done = subprocess.run(WINE_RUN + [exe("prepare_text"), source], cwd=self.folder, capture_output=True,
                              timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr.decode("cp866"))
        report = done.stdout.decode("cp866")
        self.assertIn("Записан файл Конспект - тема 1_866.txt", report)
        self.assertIn("Имя изменено: символы, которых нет в CP866, заменены, как в тексте\n", report)
        self.assertIn("В программах вводите имя Конспект - тема 1_866\n", report)
        measured, status = through_pipe("entropy_meter", self.folder, "Конспект - тема 1_866\n\n")
        self.assertEqual(status, 0)
        self.assertNotIn("Файл не найден", measured)
        self.assertIn("Энтропия файла=", measured)


if __name__ == "__main__":
    unittest.main()
