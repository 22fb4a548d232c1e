"""tools/sweep against the built programs (KIT_BUILD_DIR): the figures in its
CSV are the ones the programs print when run by hand, its plots are PNG
images, and a run that fails stops it with a message that names the failure."""

import csv
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest

from by_hand import printed_by_hand

BUILD = os.path.abspath(os.environ["KIT_BUILD_DIR"])
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
SWEEP = os.path.join(REPO, "tools", "sweep")
SAMPLE = os.path.join(REPO, "samples", "program.txt")
with open(os.path.join(REPO, "programs.txt"), encoding="utf-8") as listed:
    PROGRAMS = [line.strip() for line in listed if line.strip() and not line.startswith("#")]


def run_sweep(text, out, build=BUILD, language="c", cwd=None):
    return subprocess.run([SWEEP, text, "--language", language, "--out", out, "--build", build],
                          capture_output=True, text=True, timeout=600, cwd=cwd)


def run_by_hand(program, answers, text):
    """What a program prints when a user types the answers in a folder that
    holds the text as text.txt."""
    return printed_by_hand(program, "\n".join(answers) + "\n\n", {"text.txt": text})


class SweepOfASample(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.mkdtemp()
        cls.done = run_sweep(SAMPLE, cls.out)
        with open(os.path.join(cls.out, "sweep.csv"), encoding="utf-8") as stream:
            cls.rows = {(row["program"], row["figure"], row["parameter"]): row["value"]
                        for row in csv.DictReader(stream)}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out)

    def test_exits_cleanly(self):
        self.assertEqual(self.done.returncode, 0, self.done.stderr)

    def test_figures_are_those_printed_by_hand(self):
        # (program, answers, the text printed before a value and after it,
        #  the CSV rows of the values in the order the program prints them)
        window = "Коэффициент сжатия адаптивным кодом Хаффмана=", "%"
        dictionary = "Коэффициент сжатия данных=", "%"
        cases = [
            ("entropy_meter", ["text"], ("Энтропия файла=", ""),
             [("entropy_meter", "source_entropy", ""), ("entropy_meter", "pair_entropy", "")]),
            ("huffman_coder", ["text", "coded"], ("Коэффициент сжатия данных оптимальным кодом Хаффмана=", "%"),
             [("huffman_coder", "compression_ratio", "")]),
            ("shannon_fano", ["text"], ("Средняя длина кодового слова=", ""),
             [("shannon_fano", "shannon_mean_length", ""), ("shannon_fano", "fano_mean_length", "")]),
            ("window_coder", ["text", "coded", "1"], window, [("window_coder", "compression_ratio", "1")]),
            ("window_coder", ["text", "coded", "37"], window, [("window_coder", "compression_ratio", "37")]),
            ("dictionary_coder", ["none", "none", "text", "66"], dictionary,
             [("dictionary_coder", "c_compression_ratio", "66")]),
            ("dictionary_coder", ["none", "none", "text", "256"], dictionary,
             [("dictionary_coder", "c_compression_ratio", "256")]),
        ]
        for program, answers, (before, after), rows in cases:
            with self.subTest(rows=rows):
                output = run_by_hand(program, answers, SAMPLE)
                # A prompt that leaves the cursor behind it may stand before the text.
                printed = [line[line.index(before):] for line in output.split("\n") if before in line]
                self.assertEqual(printed, [before + f"{self.rows[row]:>10}" + after for row in rows])

    def test_every_window_length_and_dictionary_size(self):
        def parameters(program):
            return sorted(int(p) for (name, _, p) in self.rows if name == program)
        self.assertEqual(parameters("window_coder"), list(range(1, 51)))
        self.assertEqual(parameters("dictionary_coder"), list(range(66, 257)))

    def test_plots_are_png_images(self):
        for name in ("window_sweep.png", "dictionary_sweep.png"):
            with self.subTest(name=name), open(os.path.join(self.out, name), "rb") as stream:
                data = stream.read()
                self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
                self.assertEqual(data[12:16], b"IHDR")
                width, height = struct.unpack(">II", data[16:24])
                self.assertGreaterEqual(min(width, height), 300)
                self.assertGreater(len(data), 10_000)
                self.assertEqual(data[-8:-4], b"IEND")


class SweepFailures(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.folder)

    def build_with_failing_window_coder(self):
        """A build folder of the real programs but for a window coder that
        fails the way a program does on a write error."""
        build = os.path.join(self.folder, "build")
        os.mkdir(build)
        for program in PROGRAMS + ["prepare_text"]:
            os.symlink(os.path.join(BUILD, program, program), os.path.join(build, program))
        failing = os.path.join(build, "window_coder")
        os.remove(failing)
        with open(failing, "w") as stream:
            stream.write("#!/bin/sh\necho 'cannot write coded.txt' >&2\nexit 1\n")
        os.chmod(failing, 0o755)
        return build

    def test_failures_are_reported(self):
        empty = os.path.join(self.folder, "empty.txt")
        open(empty, "wb").close()
        nothing = os.path.join(self.folder, "nothing")
        os.mkdir(nothing)
        # (text, build folder, what the report says)
        cases = [
            (empty, BUILD, 'stopped early: "Символов в файле нет"'),
            (SAMPLE, self.build_with_failing_window_coder(), "ended with exit status 1: cannot write coded.txt"),
            (SAMPLE, nothing, "not found in " + nothing),
            (os.path.join(self.folder, "absent.txt"), BUILD, "no text file"),
        ]
        for text, build, report in cases:
            with self.subTest(report=report):
                out = os.path.join(self.folder, "out")
                done = run_sweep(text, out, build)
                self.assertEqual(done.returncode, 1)
                self.assertIn(report, done.stderr)
                self.assertFalse(os.path.exists(os.path.join(out, "sweep.csv")))

    def test_texts_not_in_the_programs_form_are_refused(self):
        # (the text's bytes, what prepare_text --check reports, whether it
        # names the prepare_text command that mends it)
        lyrics = "Мороз и солнце; день чудесный!\r\nЕщё ты дремлешь, друг прелестный\r\n"
        cases = [
            (b"abc\r\n\xd0\x9f\xd1\x80\xd0\xb8\r\n",
             "кодировка UTF-8, а нужна CP866; первый символ не из ASCII - в строке 2", True),
            (lyrics.encode("cp1251"), "кодировка CP1251 (по оценке детектора), а нужна CP866", True),
            (b"ab\r\ncd\nef\r\n", "концы строк: CR LF - 2, LF - 1, а нужны CR LF; первый другой - в конце строки 2", True),
            (b"a\r\n" + b"x" * 256 + b"\r\n", "строк длиннее 255 символов: 1, первая - строка 2", True),
            (b"ab\r\ncd\x1aef\r\n", "байт 26 (конец текста в DOS) в строке 2", False),
        ]
        for data, problem, mended in cases:
            with self.subTest(problem=problem):
                text = os.path.join(self.folder, "own.txt")
                with open(text, "wb") as stream:
                    stream.write(data)
                out = os.path.join(self.folder, "out")
                done = run_sweep(text, out)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn("not in the form the programs read (prepare_text --check)", done.stderr)
                self.assertIn("\n    " + problem, done.stderr)
                self.assertEqual(bool(re.search(r"\n  Исправить: \S*prepare_text " + re.escape(text) + "\n",
                                                done.stderr)), mended, done.stderr)
                self.assertIn("--as-is", done.stderr)
                self.assertFalse(os.path.exists(os.path.join(out, "sweep.csv")))

    def test_a_utf8_text_names_the_command_that_prepares_it(self):
        text = os.path.join(self.folder, "rasskaz.md")
        with open(text, "w", encoding="utf-8") as stream:
            stream.write("Жил-был кот 1\nи ещё один 2\n")
        # The program is named relative to the folder the sweep runs in while
        # it lies below it, absolutely when a relative name would climb out.
        built = os.path.join(BUILD, "prepare_text", "prepare_text")
        for folder, prepare in ((self.folder, built), (BUILD, "prepare_text/prepare_text"),
                                (os.path.join(BUILD, "prepare_text"), "prepare_text")):
            with self.subTest(folder=folder):
                done = run_sweep(text, os.path.join(self.folder, "out"), cwd=folder)
                self.assertEqual(done.returncode, 1)
                self.assertIn(f"Исправить: {prepare} {text}\n  then: sweep {self.folder}/rasskaz_866.txt",
                              done.stderr)
                # UTF-8 and the bare LFs, one command for both.
                self.assertIn("концы строк: LF - 2", done.stderr)
                self.assertEqual(done.stderr.count("Исправить:"), 1, done.stderr)

    def test_as_is_sweeps_anyway_and_still_warns(self):
        text = os.path.join(self.folder, "own.txt")
        with open(text, "wb") as stream:
            stream.write(b"AB AB\nCD 12\n")
        out = os.path.join(self.folder, "out")
        done = subprocess.run([SWEEP, text, "--out", out, "--build", BUILD, "--as-is"],
                              capture_output=True, text=True, timeout=600)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("warning: " + text + " is not in the form the programs read", done.stderr)
        self.assertIn("концы строк: LF - 2, а нужны CR LF; первый другой - в конце строки 1", done.stderr)
        self.assertTrue(os.path.exists(os.path.join(out, "sweep.csv")))


class ReferencesOverTheCodersAlphabet(unittest.TestCase):
    def test_russian_lines_are_the_sweeps_own_over_44_symbols(self):
        # "ААБ 1" in CP866: over the 44-symbol alphabet А 2, Б 1, blank 1,
        # "1" 1 of 5. H = 0.4 log2 2.5 + 0.6 log2 5 = 1.92193 bits, bound
        # H / 8 = 24.02 %; Huffman merges 1+1, 1+2, 2+3: 10 / 5 = 2 digits a
        # character, 25.00 %. The programs' 38 symbols would see ". . . 1".
        with tempfile.TemporaryDirectory() as folder:
            text = os.path.join(folder, "r.txt")
            with open(text, "wb") as stream:
                stream.write("ААБ 1\r\n".encode("cp866"))
            done = run_sweep(text, folder, language="russian")
            self.assertEqual(done.returncode, 0, done.stderr)
            with open(os.path.join(folder, "sweep.csv"), encoding="utf-8") as stream:
                rows = {(row["program"], row["figure"]): row["value"] for row in csv.DictReader(stream)}
        self.assertEqual(rows[("sweep", "russian_entropy_bound")], "24.02")
        self.assertEqual(rows[("sweep", "russian_huffman_ratio")], "25.00")
        self.assertIn("over its 44-symbol alphabet (computed by the sweep) the static Huffman code gives 25.00 %, "
                      "the entropy bound 24.02 %", done.stdout)


if __name__ == "__main__":
    unittest.main()
