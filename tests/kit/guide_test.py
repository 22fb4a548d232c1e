"""The examples of docs/guide.ru.md against the built programs (KIT_BUILD_DIR):
every block that starts with "$ printf '...' | PROGRAM | iconv ..." must be
what that program prints on the samples, line for line; a line "..." in a
block stands for lines left out. The blocks "$ prepare_text ARGS | iconv ..."
run, in the guide's order and in one folder, on the Russian sample as an
editor saves it (rasskaz.txt: UTF-8, LF line ends) and as one paragraph
(abzac.txt), and what the first writes must be the sample; so must the iconv
recipe that does without prepare_text. The table of what prepare_text
puts for each character CP866 lacks, in the guide and in docs/usage.md, must
be the one prepare_text/stand_ins.cpp states. So the guide cannot drift from
the programs."""

import os
import re
import shlex
import subprocess
import tempfile
import unittest

from by_hand import printed_by_hand

BUILD = os.path.abspath(os.environ["KIT_BUILD_DIR"])
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
GUIDE = os.path.join(REPO, "docs", "guide.ru.md")
SAMPLES = os.path.join(REPO, "samples")
COMMAND = re.compile(r"\$ printf '([^']*)' \| (\w+) \| iconv -f CP866 -t UTF-8")
PREPARE = re.compile(r"\$ prepare_text (.*) \| iconv -f CP866 -t UTF-8")
ICONV = "iconv -f UTF-8 -t CP866//TRANSLIT rasskaz.txt | sed 's/$/\\r/' > rasskaz_866.txt"
USAGE = os.path.join(REPO, "docs", "usage.md")
USAGE_PREPARE = "build/release/prepare_text/prepare_text "
STAND_INS = os.path.join(REPO, "prepare_text", "stand_ins.cpp")
# How the documents' tables name a stand-in that is no visible character.
SPOKEN_STAND_INS = {"пробел": " ", "a blank": " ", "U+00A0": "\u00a0", "ничего": "", "nothing": ""}


def source_stand_ins():
    """{character: stand-in} from the rows {"BECOMES", "CHARACTERS"} of the source."""
    with open(STAND_INS, encoding="utf-8") as stream:
        rows = re.findall(r'^\s*\{"((?:[^"\\]|\\.)*)", "((?:[^"\\]|\\.)*)"\},', stream.read(), re.M)
    def unescaped(text):
        return re.sub(r"\\u([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), text).replace('\\"', '"')
    return {character: unescaped(becomes) for becomes, characters in rows for character in unescaped(characters)}


def documented_stand_ins(path, header):
    """{character: stand-in} from the table under `header` in a document: the
    stand-in in backquotes or in words, the characters themselves or as U+XXXX."""
    with open(path, encoding="utf-8") as stream:
        lines = stream.read().split("\n")
    start = lines.index(header) + 2
    table = {}
    for line in lines[start:]:
        if not line.startswith("|"):
            break
        becomes, characters = [cell.strip() for cell in line.strip("|").split(" | ")]
        if becomes.startswith("`"):
            becomes = becomes[1:-1]
        else:
            becomes = next(value for words, value in SPOKEN_STAND_INS.items() if becomes.startswith(words))
        for token in characters.split(" "):
            for character in ([chr(int(token[2:], 16))] if token.startswith("U+") else token):
                table[character] = becomes
    return table


def programs():
    """The five programs, as programs.txt lists them."""
    with open(os.path.join(REPO, "programs.txt"), encoding="utf-8") as listed:
        return [line.strip() for line in listed if line.strip() and not line.startswith("#")]


def code_blocks(path=GUIDE):
    blocks, block = [], None
    with open(path, encoding="utf-8") as stream:
        for line in stream.read().split("\n"):
            if line.startswith("```"):
                if block is None:
                    block = []
                else:
                    blocks.append(block)
                    block = None
            elif block is not None:
                block.append(line)
    return blocks


def examples():
    """(program, answers, the lines shown) of every dialogue in the guide."""
    found = []
    for lines in code_blocks():
        command = COMMAND.fullmatch(lines[0]) if lines else None
        if command:
            answers = command.group(1).encode().decode("unicode_escape")
            found.append((command.group(2), answers, lines[1:]))
    return found


def printed(program, answers):
    samples = {sample + ".txt": os.path.join(SAMPLES, sample + ".txt") for sample in ("english", "russian", "program")}
    return printed_by_hand(program, answers, samples).rstrip("\n").split("\n")


def matches(shown, output):
    """Whether the shown lines are the output with "..." standing for any
    run of lines (at least one)."""
    if not shown:
        return not output
    if shown[0] == "...":
        return any(matches(shown[1:], output[skip:]) for skip in range(1, len(output) + 1))
    return bool(output) and shown[0] == output[0] and matches(shown[1:], output[1:])


class GuideExamples(unittest.TestCase):
    def expect_prepare_text_shows(self, folder, runs):
        """Runs prepare_text in `folder` with each (arguments, lines) and
        compares its report with the lines, in order."""
        for arguments, lines in runs:
            with self.subTest(arguments=arguments):
                done = subprocess.run([os.path.join(BUILD, "prepare_text", "prepare_text")] + shlex.split(arguments),
                                      cwd=folder, capture_output=True, timeout=60)
                self.assertIn(done.returncode, (0, 1), done.stderr)
                self.assertEqual(done.stdout.decode("cp866").rstrip("\n").split("\n"), lines)

    def test_every_picture_is_there(self):
        # The package installs the guide with its pictures beside it, as in docs/.
        with open(GUIDE, encoding="utf-8") as stream:
            pictures = re.findall(r"!\[[^\]]*\]\(([^)]+)\)", stream.read())
        self.assertTrue(pictures)
        for picture in pictures:
            with self.subTest(picture=picture):
                self.assertTrue(os.path.isfile(os.path.join(os.path.dirname(GUIDE), picture)))

    def test_every_program_has_an_example(self):
        self.assertEqual({program for program, _, _ in examples()}, set(programs()))

    def test_prepare_text_examples(self):
        shown = [(PREPARE.fullmatch(lines[0]).group(1), lines[1:]) for lines in code_blocks()
                 if lines and PREPARE.fullmatch(lines[0])]
        self.assertEqual(shown[0][0], "rasskaz.txt")
        with open(os.path.join(SAMPLES, "russian.txt"), "rb") as stream:
            sample = stream.read()
        text = sample.decode("cp866").replace("\r\n", "\n")
        paragraph = " ".join(line for line in text.split("\n") if line) + "\n"
        with tempfile.TemporaryDirectory() as folder:
            for name, content in (("rasskaz.txt", text), ("abzac.txt", paragraph)):
                with open(os.path.join(folder, name), "wb") as stream:
                    stream.write(content.encode("utf-8"))
            self.expect_prepare_text_shows(folder, shown)
            with open(os.path.join(folder, "rasskaz_866.txt"), "rb") as stream:
                self.assertEqual(stream.read(), sample)

    def test_usage_prepare_text_examples(self):
        # docs/usage.md's "$ build/release/prepare_text/prepare_text ARGS"
        # lines, each with the lines up to the next "$", on the Russian sample
        # as an editor saves it, in one folder and in the document's order.
        runs = []
        for lines in code_blocks(USAGE):
            shown = None
            for line in lines:
                if line.startswith("$ "):
                    shown = []
                    runs.append((line[2:], shown))
                elif shown is not None:
                    shown.append(line)
        runs = [(command[len(USAGE_PREPARE):], shown) for command, shown in runs if command.startswith(USAGE_PREPARE)]
        self.assertGreaterEqual(len(runs), 2)
        with open(os.path.join(SAMPLES, "russian.txt"), "rb") as stream:
            sample = stream.read()
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "rasskaz.txt"), "wb") as stream:
                stream.write(sample.decode("cp866").replace("\r\n", "\n").encode("utf-8"))
            self.expect_prepare_text_shows(folder, runs)

    def test_the_iconv_recipe_gives_the_sample(self):
        with open(GUIDE, encoding="utf-8") as stream:
            self.assertIn("\n" + ICONV + "\n", stream.read())
        with open(os.path.join(SAMPLES, "russian.txt"), "rb") as stream:
            sample = stream.read()
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "rasskaz.txt"), "wb") as stream:
                stream.write(("«" + sample.decode("cp866").replace("\r\n", "\n")).encode("utf-8"))
            subprocess.run(ICONV, shell=True, cwd=folder, check=True, timeout=60)
            with open(os.path.join(folder, "rasskaz_866.txt"), "rb") as stream:
                self.assertEqual(stream.read(), b"<<" + sample)

    def test_the_stand_in_tables_are_the_sources(self):
        source = source_stand_ins()
        self.assertIn("«", source)
        for path, header in ((GUIDE, "| Становится | Символы |"), (USAGE, "| Becomes | Characters |")):
            with self.subTest(document=os.path.basename(path)):
                self.assertEqual(documented_stand_ins(path, header), source)

    def test_examples_are_what_the_programs_print(self):
        for program, answers, shown in examples():
            with self.subTest(program=program, answers=answers):
                output = printed(program, answers)
                self.assertTrue(matches(shown, output),
                                "the guide shows\n" + "\n".join(shown) + "\nthe program prints\n"
                                + "\n".join(output))


if __name__ == "__main__":
    unittest.main()
