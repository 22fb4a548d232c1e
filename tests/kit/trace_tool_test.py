"""tools/trace against the built programs (KIT_BUILD_DIR): the file it writes
holds every step's sentence, ends with the figures the program prints when
run by hand, needs nothing from outside itself, and (where Chromium is
installed) shows its first step in a browser with no network."""

import html
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from by_hand import printed_by_hand

BUILD = os.path.abspath(os.environ["KIT_BUILD_DIR"])
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
TOOL = os.path.join(REPO, "tools", "trace")
SAMPLE = os.path.join(REPO, "samples", "russian.txt")

# The program, its answers and the printed line whose figure the last
# sentence of the method repeats (the n-th such line of its output).
FIGURES = {
    "huffman": ("huffman_coder", "text\ncoded\n\n", "Средняя длина кодового слова=", 0),
    "shannon": ("shannon_fano", "text\n\n", "Средняя длина кодового слова=", 0),
    "fano": ("shannon_fano", "text\n\n", "Средняя длина кодового слова=", 1),
    "entropy": ("entropy_meter", "text\n\n", "Энтропия файла=", 1),
    "dictionary": ("dictionary_coder", "none\ntext\n60\nnone\n\n", "Коэффициент сжатия данных=", 0),
    "window": ("window_coder", "text\ncoded\n20\n\n", "Коэффициент сжатия адаптивным кодом Хаффмана=", 0),
}
# The extra arguments of a method.
OPTIONS = {"dictionary": ["--language", "russian", "--size", "60"], "window": ["--length", "20", "--from", "100"]}


def run_tool(*arguments):
    return subprocess.run([TOOL, *arguments, "--build", BUILD], capture_output=True, text=True, timeout=300)


class Trace(unittest.TestCase):
    def test_each_method_writes_its_steps_in_one_file(self):
        with tempfile.TemporaryDirectory() as folder:
            for method, (program, typed, prefix, nth) in FIGURES.items():
                with self.subTest(method=method):
                    out = os.path.join(folder, method + ".html")
                    done = run_tool(method, SAMPLE, "--out", out, *OPTIONS.get(method, []))
                    self.assertEqual(done.returncode, 0, done.stderr)
                    with open(out, encoding="utf-8") as page:
                        text = page.read()
                    steps = [html.unescape(item) for item in re.findall(r"<li>(.*?)</li>", text)]
                    self.assertIn(f"{len(steps)} steps", done.stdout)
                    # Nothing is fetched: no source, link, stylesheet import or url().
                    self.assertIsNone(re.search(r"\b(src|href)\s*=|@import|url\(", text))
                    printed = re.findall(re.escape(prefix) + r" *([0-9.]+)",
                                         printed_by_hand(program, typed, {"text.txt": SAMPLE}))
                    self.assertIn(printed[nth].replace(".", ","), steps[-1])
                    self.browser_shows_first_step(out, steps)

    def browser_shows_first_step(self, page, steps):
        browser = shutil.which("chromium") or shutil.which("chromium-browser")
        if not browser:
            return
        with tempfile.TemporaryDirectory() as profile:
            done = subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu", f"--user-data-dir={profile}",
                                   "--host-resolver-rules=MAP * ~NOTFOUND", "--virtual-time-budget=3000",
                                   "--dump-dom", "file://" + page], capture_output=True, text=True, timeout=120)
        self.assertIn(f"Шаг 1 из {len(steps)}", done.stdout)
        sentence = re.search(r'<p id="sentence"[^>]*>(.*?)</p>', done.stdout)
        self.assertIsNotNone(sentence, done.stdout[-2000:])
        self.assertEqual(html.unescape(sentence.group(1)), steps[0])

    def test_refusals(self):
        with tempfile.TemporaryDirectory() as folder:
            utf8 = os.path.join(folder, "utf8.txt")
            with open(utf8, "w", encoding="utf-8", newline="\r\n") as text:
                text.write("Съешь же ещё этих мягких французских булок, да выпей чаю.\n")
            for arguments, message in ((["huffmann", SAMPLE], "no method huffmann"),
                                       (["fano"], "a method and one text file"),
                                       (["fano", utf8], "prepare_text")):
                with self.subTest(arguments=arguments):
                    done = run_tool(*arguments, "--out", os.path.join(folder, "out.html"))
                    self.assertEqual(done.returncode, 1, done.stderr)
                    self.assertIn(message, done.stderr)
            self.assertFalse(os.path.exists(os.path.join(folder, "out.html")))


if __name__ == "__main__":
    unittest.main()
