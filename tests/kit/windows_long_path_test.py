"""Paths beyond Windows' old limit of 260 characters, under Wine: a program
of the five reads a text and writes its coded file by a typed relative name
whose full path is over 300 characters, and prepare_text reads and writes
by a full path of over 300 characters given on its command line.
KIT_WINDOWS_DIR is the windows build, KIT_WINE_RUN its emulator."""

import os
import shlex
import shutil
import subprocess
import tempfile
import unittest

WINDOWS = os.path.abspath(os.environ["KIT_WINDOWS_DIR"])
WINE_RUN = shlex.split(os.environ["KIT_WINE_RUN"])
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))


def exe(program):
    return os.path.join(WINDOWS, program, program + ".exe")


def windows_path(host_path):
    # Wine shows the host's / as drive Z:.
    return "Z:" + host_path.replace("/", "\\")


class LongPaths(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        # Folders of 60 characters, each well within a name's 255; a typed
        # name below the first is kept within the 255 characters of a line.
        self.start = os.path.join(self.folder, "0" * 60)
        self.parts = [f"{i}" * 60 for i in range(1, 5)]
        self.deep = os.path.join(self.start, *self.parts)
        os.makedirs(self.deep)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_a_typed_name_past_260_characters_is_read_and_written(self):
        shutil.copy(os.path.join(REPO, "samples", "english.txt"), self.deep)
        typed = "\\".join(self.parts)  # relative to the folder it is started in
        self.assertGreater(len(windows_path(os.path.join(self.deep, "english.txt"))), 300)
        answers = f"{typed}\\english\n{typed}\\coded\n\n"
        done = subprocess.run(WINE_RUN + [exe("huffman_coder")], cwd=self.start, input=answers.encode("cp866"),
                              capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr.decode("cp866"))
        report = done.stdout.decode("cp866")
        self.assertIn("Коэффициент сжатия", report)
        with open(os.path.join(self.deep, "coded.txt"), "rb") as f:
            self.assertTrue(set(f.read()) <= set(b"01 \r\n"))

    def test_prepare_text_takes_a_full_path_past_260_characters(self):
        source = os.path.join(self.deep, "лекция.txt")
        with open(source, "w", encoding="utf-8") as f:
            f.write("Мороз и солнце\n")
        self.assertGreater(len(windows_path(source)), 300)
        done = subprocess.run(WINE_RUN + [exe("prepare_text"), windows_path(source)], capture_output=True,
                              timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr.decode("cp866"))
        with open(os.path.join(self.deep, "лекция_866.txt"), "rb") as f:
            self.assertEqual(f.read(), "Мороз и солнце\r\n".encode("cp866"))


if __name__ == "__main__":
    unittest.main()
