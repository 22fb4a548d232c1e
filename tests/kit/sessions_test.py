"""The sessions of docs/reports.md against the built programs (KIT_BUILD_DIR):
every ```console block is typed as shown, its "$ " lines one after another in
one folder for the whole document (a copy of samples/ in it, the built
programs on PATH), and what each command prints on standard output must be
the lines below it, trailing blanks aside; a line "..." stands for lines left
out. A command that starts with tools/ runs the kit's tool with the built
programs (--build). What a program prints through a pipe is CP866, what
iconv gives is UTF-8; both are compared as text. So the document's figures
cannot drift from the programs'."""

import os
import shutil
import subprocess
import tempfile
import unittest

from guide_test import matches, programs

BUILD = os.path.abspath(os.environ["KIT_BUILD_DIR"])
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
DOCUMENTS = [os.path.join(REPO, "docs", "reports.md")]


def sessions(path):
    """[(command, lines shown)] of the document's console blocks, in order."""
    found, block = [], None
    with open(path, encoding="utf-8") as stream:
        for line in stream.read().split("\n"):
            if block is None:
                block = [] if line == "```console" else None
            elif line.startswith("```"):
                block = None
            elif line.startswith("$ "):
                found.append((line[2:], []))
            else:
                found[-1][1].append(line)
    return found


def as_typed(command):
    """The command as the test runs it: the kit's tools by their full path and
    with the build under test."""
    if command.startswith("tools/"):
        return os.path.join(REPO, command) + " --build " + BUILD
    return command


def as_text(output):
    try:
        return output.decode("utf-8")
    except UnicodeDecodeError:
        return output.decode("cp866")


class DocumentSessions(unittest.TestCase):
    def test_sessions_print_what_they_show(self):
        path_with_programs = os.pathsep.join([os.path.join(BUILD, program) for program in programs()]
                                             + [os.path.join(BUILD, "prepare_text"), os.environ["PATH"]])
        for document in DOCUMENTS:
            shown = sessions(document)
            self.assertTrue(shown, document)
            with tempfile.TemporaryDirectory() as folder:
                shutil.copytree(os.path.join(REPO, "samples"), os.path.join(folder, "samples"))
                for command, lines in shown:
                    with self.subTest(document=os.path.basename(document), command=command):
                        done = subprocess.run(as_typed(command), shell=True, cwd=folder, capture_output=True,
                                              timeout=300, env={**os.environ, "PATH": path_with_programs})
                        self.assertEqual(done.returncode, 0, done.stderr)
                        output = [line.rstrip() for line in as_text(done.stdout).rstrip("\n").split("\n")]
                        lines = [line.rstrip() for line in lines]
                        self.assertTrue(matches(lines, output) if lines else output == [""],
                                        "the document shows\n" + "\n".join(lines) + "\nthe command prints\n"
                                        + "\n".join(output))


if __name__ == "__main__":
    unittest.main()
