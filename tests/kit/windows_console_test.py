"""The Windows programs on a console: under Wine, a program whose standard
streams are a terminal gets a Windows console (Wine's conhost shows it on the
terminal, in the terminal's UTF-8), so what the programs write with
WriteConsoleW and read with ReadConsoleW is seen here. The Russian text must
arrive as UTF-8 (never as CP866 bytes), and a Cyrillic name typed in UTF-8
must open the file of that name; prepare_text shows the characters it
replaced themselves there, and the name its report says to type opens the
file it wrote. A program alone on its console, as a double click or a file
dropped on it starts it, waits for Enter before its window closes at every
ending that does not already wait; started from cmd it never does, and
prepare_text started alone without a name asks for it. (Ctrl-Z cannot be tried: Wine's console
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
# The line of the wait that keeps a window of the program's own open.
CLOSE = "Нажмите Enter, чтобы закрыть окно"


def exe(program):
    return os.path.join(WINDOWS, program, program + ".exe")


def on_console(program, folder, dialogue, arguments=(), from_cmd=False):
    """Runs the program (with its arguments) on a terminal in `folder`, typing each answer of the
    dialogue, a list of (prompt, answer), once its prompt (UTF-8) has been
    shown, and returns what the terminal showed, without the cursor's escapes
    and with plain line ends, and the exit status. Started alone, the program
    is the one process on its console, as a double click starts it; from_cmd
    starts it through `cmd /c`, which shares the console with it."""
    shell = ["cmd", "/c"] if from_cmd else []
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(folder)
        os.environ.update(LANG="C.UTF-8", LC_ALL="C.UTF-8", TERM="xterm")
        os.execvp(WINE_RUN[0], WINE_RUN + shell + [exe(program), *arguments])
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
        self.assertNotIn(CLOSE, text, "the run's own wait for Enter is the only one")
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
        shown, status = on_console("prepare_text", self.folder, [(CLOSE, "")], ["q.txt"])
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

    def test_a_window_of_its_own_waits_at_every_ending_cmd_s_never(self):
        with open(os.path.join(self.folder, "q.txt"), "w", encoding="utf-8") as f:
            f.write("Мороз и солнце\n")
        window_size_not_whole = [("Имя исходного файла=", "english"), ("Имя выходного файла=", "out"),
                                 ("длина окна=", "50.0")]
        cases = [
            # (program, arguments, dialogue, status, the last line, whether the window's wait follows it)
            ("window_coder", [], window_size_not_whole, 1, "Ошибка: введено не целое число", True),
            # An early stop waits for Enter already; alone on its console it says so.
            ("huffman_coder", [], [("Введите название файла", "нет-такого")], 0, "Файл не найден", True),
            ("prepare_text", ["q.txt"], [], 0, "В программах вводите имя q_866", True),  # a file dropped on it
            ("prepare_text", ["missing.txt"], [], 1, "Ошибка: не удаётся прочитать файл missing.txt", True),
        ]
        for program, arguments, dialogue, status, last, holds in cases:
            for from_cmd in (False, True):
                for name in ("q_866.txt", "out.txt"):
                    if os.path.exists(os.path.join(self.folder, name)):
                        os.remove(os.path.join(self.folder, name))
                with self.subTest(program=program, arguments=arguments, from_cmd=from_cmd):
                    # A wait nobody answers ends in the program killed at the deadline;
                    # the early stop's own wait is answered after its message.
                    answers = dialogue + ([(CLOSE, "")] if holds and not from_cmd else [])
                    if program == "huffman_coder" and from_cmd:
                        answers = dialogue + [(last, "")]
                    shown, got = on_console(program, self.folder, answers, arguments, from_cmd)
                    self.assertEqual(got, status)
                    text = shown.decode("utf-8")
                    self.assertIn(last, text)
                    self.assertEqual(CLOSE in text.split(last, 1)[1], holds and not from_cmd, text)

    def test_prepare_text_alone_without_a_name_asks_for_it(self):
        # The path as Explorer's "Копировать как путь" gives it: full, in
        # quotes, with a blank in it. Wine shows the host's / as drive Z:.
        folder = os.path.join(self.folder, "Рабочий стол")
        os.mkdir(folder)
        with open(os.path.join(folder, "лекция.txt"), "w", encoding="utf-8") as f:
            f.write("Мороз и солнце\n")
        path = '"Z:' + os.path.join(folder, "лекция.txt").replace("/", "\\") + '"'
        shown, status = on_console("prepare_text", self.folder, [("нажмите Enter", path), (CLOSE, "")])
        self.assertEqual(status, 0)
        self.assertIn("Записан файл", shown.decode("utf-8"))
        with open(os.path.join(folder, "лекция_866.txt"), "rb") as f:
            self.assertEqual(f.read(), "Мороз и солнце\r\n".encode("cp866"))
        # From cmd a missing name stays the usage error it always was.
        shown, status = on_console("prepare_text", self.folder, [], from_cmd=True)
        self.assertEqual(status, 2)
        self.assertIn("не указан исходный файл", shown.decode("utf-8"))
        self.assertNotIn("нажмите Enter", shown.decode("utf-8"))


if __name__ == "__main__":
    unittest.main()
