"""tools/code-tree against the built programs (KIT_BUILD_DIR): every tree it
draws is checked, in the SVG that Graphviz wrote, against the table the
program prints when run by hand. The tables are read here on their own, not
with the tool's module, so a fault in its reading shows as a difference."""

import os
import random
import re
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from by_hand import printed_by_hand

BUILD = os.path.abspath(os.environ["KIT_BUILD_DIR"])
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
TOOL = os.path.join(REPO, "tools", "code-tree")
SAMPLES = os.path.join(REPO, "samples")
SVG = "{http://www.w3.org/2000/svg}"

# Which program prints which tables, and the titles before them.
RUNS = (("huffman_coder", ["text", "coded"], {"Кодовая таблица:": "huffman"}),
        ("shannon_fano", ["text"], {"Кодовая таблица по методу ШЕННОНА:": "shannon",
                                    "Кодовая таблица по методу ФАНО:": "fano"}))
ROW = re.compile(r'\|  "(.)"   \| +(\d\.\d{4}) \| +([01]*) \| +(\d+)  \|')
MEAN = "Средняя длина кодового слова="


def printed_tables(text):
    """{code: (rows, printed mean)} as the two programs print them when a
    user types the answers in a folder that holds the text as text.txt."""
    tables = {}
    for program, answers, titles in RUNS:
        code = None
        for line in printed_by_hand(program, "\n".join(answers) + "\n\n", {"text.txt": text}).split("\n"):
            if line in titles:
                code = titles[line]
                tables[code] = ([], None)
            elif code and ROW.fullmatch(line):
                symbol, frequency, word, length = ROW.fullmatch(line).groups()
                assert len(word) == int(length), line
                tables[code][0].append((symbol, frequency, word))
            elif code and line.startswith(MEAN):
                tables[code] = (tables[code][0], line[len(MEAN):].strip())
                code = None
    assert sorted(tables) == ["fano", "huffman", "shannon"], tables.keys()
    return tables


def undecodable(words):
    """The words that are the beginning of another word or another's copy."""
    return {word for i, word in enumerate(words)
            if any(j != i and other.startswith(word) for j, other in enumerate(words))}


def read_svg(path):
    """The drawn tree: {node id: (texts, drawn red)}, the edges as
    {(parent id, child id): label} and the texts of the graph's title."""
    root = ElementTree.parse(path).getroot()
    graph = root.find(SVG + "g")
    nodes, edges = {}, {}
    for group in graph.findall(SVG + "g"):
        title = group.find(SVG + "title").text
        texts = [text.text for text in group.findall(SVG + "text")]
        if group.get("class") == "node":
            red = any(shape.get("stroke") == "red" for shape in group if shape.tag != SVG + "title"
                      and shape.tag != SVG + "text")
            nodes[title] = (texts, red)
        elif group.get("class") == "edge":
            parent, child = title.split("->")
            edges[(parent, child)] = texts
    title = [text.text for text in graph.findall(SVG + "text")]
    return nodes, edges, title


def png_size(path):
    with open(path, "rb") as stream:
        head = stream.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])


def run_tool(text, out, *options, cwd=None):
    return subprocess.run([TOOL, text, "--out", out, "--build", BUILD, *options],
                          capture_output=True, text=True, timeout=300, cwd=cwd)


def write_text(path, counts):
    """A CP866 text with DOS line ends holding each character count times,
    shuffled so that no line is a run of one character."""
    characters = [character for character, count in counts for _ in range(count)]
    random.Random(len(characters)).shuffle(characters)
    lines = ["".join(characters[i:i + 60]) for i in range(0, len(characters), 60)]
    with open(path, "wb") as stream:
        stream.write("".join(line + "\r\n" for line in lines).encode("cp866"))


def fibonacci_counts(letters):
    counts, a, b = [], 1, 1
    for letter in letters:
        counts.append((letter, a))
        a, b = b, a + b
    return counts


def random_counts(seed):
    rng = random.Random(seed)
    alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ."
    chosen = rng.sample(alphabet, rng.randint(2, len(alphabet)))
    return [(character, rng.choice([1, 2, 3, rng.randint(1, 40), rng.randint(1, 400)]))
            for character in chosen]


# (name, counts of the generated text, what its Shannon table must show)
GENERATED = [
    # probabilities 0.8, 0.2: Shannon gives the first row the empty word
    ("empty Shannon word", [("A", 4), ("B", 1)], {"": "empty"}),
    # 0.45, 0.3, 0.25: Shannon words 0, 01, 11
    ("Shannon prefix", [("A", 9), ("B", 6), ("C", 5)], {"0": "prefix"}),
    # five equal counts: Shannon words 00, 00, 01, 10, 11
    ("one word twice", [(c, 3) for c in "ABCDE"], {"00": "same"}),
    # Fibonacci counts make Huffman words longer than the 15 characters of
    # the word column, which then widen their rows
    ("words wider than the column", fibonacci_counts("ABCDEFGHIJKLMNOPQRST"), None),
] + [(f"random text {seed}", random_counts(seed), None) for seed in range(6)]


class TreesMatchTheTables(unittest.TestCase):
    """Every word of every printed table is the path to its own node, which
    shows its symbol, frequency and word; the nodes are exactly the words'
    prefixes; red marks exactly the words that cannot be decoded."""

    def check_text(self, text, expect_shannon=None):
        tables = printed_tables(text)
        with tempfile.TemporaryDirectory() as out:
            done = run_tool(text, out)
            self.assertEqual(done.returncode, 0, done.stderr)
            for code, (rows, mean) in tables.items():
                with self.subTest(code=code):
                    self.check_tree(os.path.join(out, code + "_tree"), rows, mean)
        if expect_shannon is not None:
            words = [word for _, _, word in tables["shannon"][0]]
            self.assertEqual(undecodable(words), set(expect_shannon))
        return tables

    def check_tree(self, stem, rows, mean):
        nodes, edges, title = read_svg(stem + ".svg")
        width, height = png_size(stem + ".png")
        self.assertGreater(width * height, 0)
        words = [word for _, _, word in rows]
        prefixes = {word[:k] for word in words for k in range(len(word) + 1)}
        self.assertEqual(set(nodes) - {"legend"}, {"n" + prefix for prefix in prefixes})
        bad = undecodable(words)
        for symbol, frequency, word in rows:
            texts, red = nodes["n" + word]
            for shown in (f'"{symbol}"', frequency, word or "(пустое)"):
                self.assertIn(shown, texts, f"row {symbol} {word}")
            self.assertEqual(red, word in bad, f"row {symbol} {word}")
        for prefix in prefixes - set(words):
            self.assertFalse(nodes["n" + prefix][1], f"inner node {prefix} is red")
        self.assertEqual(set(edges), {("n" + p[:-1], "n" + p) for p in prefixes if p})
        for (_, child), label in edges.items():
            self.assertEqual(label, [child[-1]])
        leaves = {node for node in nodes if node != "legend"} - {parent for parent, _ in edges}
        self.assertEqual(leaves, {"n" + word for word in words
                                  if not any(other != word and other.startswith(word) for other in words)})
        self.assertEqual("legend" in nodes, bool(bad))
        weighted = sum(float(frequency) * len(word) for _, frequency, word in rows)
        caption = " ".join(title)
        self.assertIn(mean, caption)
        self.assertIn(f"{weighted:.4f}", caption)

    def test_samples(self):
        # (sample, the Shannon words that cannot be decoded)
        cases = [("english", {}), ("russian", {"": "empty"}),
                 ("program", {"1010": "prefix", "11010": "same"})]
        for sample, shannon in cases:
            with self.subTest(sample=sample):
                tables = self.check_text(os.path.join(SAMPLES, sample + ".txt"), shannon)
                for code in ("huffman", "fano"):
                    self.assertEqual(undecodable([w for _, _, w in tables[code][0]]), set())

    def test_generated_texts(self):
        with tempfile.TemporaryDirectory() as folder:
            for name, counts, shannon in GENERATED:
                with self.subTest(name):
                    text = os.path.join(folder, name.replace(" ", "_") + ".txt")
                    write_text(text, counts)
                    tables = self.check_text(text, shannon)
                    if name == "words wider than the column":
                        self.assertGreater(max(len(w) for _, _, w in tables["huffman"][0]), 15)

    def test_legend_says_why(self):
        with tempfile.TemporaryDirectory() as out:
            self.assertEqual(run_tool(os.path.join(SAMPLES, "program.txt"), out).returncode, 0)
            legend = " ".join(read_svg(os.path.join(out, "shannon_tree.svg"))[0]["legend"][0])
            self.assertIn("префиксом", legend)
            self.assertIn("у двух символов", legend)
            self.assertNotIn("Пустое слово", legend)


class ProgressLine(unittest.TestCase):
    def test_shown_for_long_texts_only(self):
        with tempfile.TemporaryDirectory() as folder:
            long_text = os.path.join(folder, "long.txt")
            with open(os.path.join(SAMPLES, "english.txt"), "rb") as stream:
                sample = stream.read()
            with open(long_text, "wb") as stream:
                stream.write(sample * (256 * 1024 // len(sample) + 1))
            # (text, the lines expected on standard error)
            cases = [(os.path.join(SAMPLES, "english.txt"), 0), (long_text, 8)]
            for text, lines in cases:
                with self.subTest(text=os.path.basename(text)):
                    done = run_tool(text, os.path.join(folder, "out"))
                    self.assertEqual(done.returncode, 0, done.stderr)
                    steps = done.stderr.splitlines()
                    self.assertEqual(len(steps), lines, done.stderr)
                    if lines:
                        self.assertEqual(steps[0], "code-tree: 1/8 running huffman_coder")
                        self.assertTrue(steps[-1].startswith("code-tree: 8/8 drawing "))


class TextsWithoutACode(unittest.TestCase):
    def test_stops_with_the_programs_message(self):
        # (text bytes or None for a missing file, what the message must hold)
        cases = [(b"", "Символов в файле нет"),
                 (b"AAAA\r\n", "В файле встречается только один символ"),
                 (None, "no text file")]
        for content, message in cases:
            with self.subTest(message=message), tempfile.TemporaryDirectory() as folder:
                text = os.path.join(folder, "t.txt")
                if content is not None:
                    with open(text, "wb") as stream:
                        stream.write(content)
                out = os.path.join(folder, "out")
                done = run_tool(text, out)
                self.assertEqual(done.returncode, 1)
                self.assertIn(message, done.stderr)
                self.assertFalse(os.path.exists(out) and os.listdir(out))

    def test_texts_the_programs_misread_are_refused(self):
        # (text bytes, what prepare_text --check finds); CP866 with CR LF, the
        # programs' own form, is drawn by the cases above.
        lyrics = "Мороз и солнце; день чудесный!\r\nЕщё ты дремлешь, друг прелестный\r\n"
        cases = [("Жил кот.\nЁж.\n".encode("utf-8"), ["кодировка UTF-8", "концы строк: LF - 2"]),
                 ("Жил кот.\r\nЁж.\n".encode("cp866"), ["концы строк: CR LF - 1, LF - 1"]),
                 ("Жил кот.\r\nЁж.\r\n".encode("utf-8"), ["кодировка UTF-8"]),
                 (lyrics.encode("cp1251"), ["кодировка CP1251"]),
                 (("слово " * 50 + "\r\n").encode("cp866"), ["строк длиннее 255 символов: 1"])]
        for content, found in cases:
            with self.subTest(found=found), tempfile.TemporaryDirectory() as folder:
                text = os.path.join(folder, "rasskaz.txt")
                with open(text, "wb") as stream:
                    stream.write(content)
                out = os.path.join(folder, "out")
                # Run from a folder outside the build, which names prepare_text
                # by its whole path rather than by a climb of "..".
                done = run_tool(text, out, cwd=folder)
                self.assertEqual(done.returncode, 1)
                self.assertIn("not in the form the programs read (prepare_text --check)", done.stderr)
                for line in found:
                    self.assertIn("\n    " + line, done.stderr)
                self.assertRegex(done.stderr, r"\n  Исправить: " + re.escape(os.path.join(BUILD, "prepare_text", "prepare_text")) +
                                 " (--from CP866 )?" + re.escape(text) + "\n  then: code-tree " +
                                 re.escape(os.path.join(folder, "rasskaz_866.txt")) + "\n")
                self.assertFalse(os.path.exists(out))
                drawn = run_tool(text, out, "--as-is")
                self.assertEqual(drawn.returncode, 0, drawn.stderr)
                self.assertIn("drawing it as it is (--as-is)", drawn.stderr)
                self.assertTrue(os.path.exists(os.path.join(out, "fano_tree.svg")))

    def test_missing_programs_are_named(self):
        with tempfile.TemporaryDirectory() as empty:
            done = subprocess.run([TOOL, os.path.join(SAMPLES, "english.txt"), "--out", empty,
                                   "--build", empty], capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 1)
        self.assertIn("huffman_coder, shannon_fano, prepare_text not found", done.stderr)


if __name__ == "__main__":
    unittest.main()
