"""The zip for Windows users that `cpack -G ZIP` makes in the windows build
folder (KIT_BUILD_DIR, packed with KIT_CPACK): one folder of the six programs,
the three samples and README.txt and nothing else; the programs need only the
DLLs every Windows has; README.txt is UTF-8 with a byte order mark and CR LF
lines, which Notepad shows correctly; and a program started in the unpacked
folder, as a double click starts it, finds a sample by its name."""

import os
import shlex
import subprocess
import tempfile
import unittest

from packing import PROGRAMS, SAMPLES, pack
import zipfile

BUILD = os.path.abspath(os.environ["KIT_BUILD_DIR"])
CPACK = os.environ.get("KIT_CPACK", "cpack")
WINE_RUN = shlex.split(os.environ["KIT_WINE_RUN"])
OBJDUMP = os.environ.get("KIT_OBJDUMP", "x86_64-w64-mingw32-objdump")
VERSION = os.environ["KIT_VERSION"]
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
FOLDER = f"source-coding-kit-{VERSION}-win64"
# The C runtime, kernel32 and shell32 (prepare_text's CommandLineToArgvW)
# come with every Windows; nothing else may be needed.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "shell32.dll"}


class WindowsZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.TemporaryDirectory()
        cls.package = pack(CPACK, BUILD, "ZIP", cls.out.name, ".zip")
        with zipfile.ZipFile(cls.package) as archive:
            archive.extractall(cls.out.name)
            cls.names = sorted(info.filename for info in archive.infolist() if not info.is_dir())
        cls.folder = os.path.join(cls.out.name, FOLDER)

    @classmethod
    def tearDownClass(cls):
        cls.out.cleanup()

    def test_name_and_contents(self):
        self.assertEqual(os.path.basename(self.package), FOLDER + ".zip")
        wanted = [f"{FOLDER}/{program}.exe" for program in PROGRAMS]
        wanted += [f"{FOLDER}/{sample}" for sample in SAMPLES] + [f"{FOLDER}/README.txt"]
        self.assertEqual(self.names, sorted(wanted))
        for sample in SAMPLES:
            with open(os.path.join(self.folder, sample), "rb") as shipped, \
                    open(os.path.join(REPO, "samples", sample), "rb") as source:
                self.assertEqual(shipped.read(), source.read(), sample)

    def test_programs_need_only_system_dlls(self):
        for program in PROGRAMS:
            dump = subprocess.run([OBJDUMP, "-p", os.path.join(self.folder, program + ".exe")],
                                  capture_output=True, text=True, check=True).stdout
            dlls = {line.split()[-1].lower() for line in dump.splitlines() if "DLL Name:" in line}
            self.assertTrue(dlls, program)
            self.assertLessEqual(dlls, SYSTEM_DLLS, program)

    def test_readme_is_what_notepad_shows(self):
        with open(os.path.join(self.folder, "README.txt"), "rb") as f:
            data = f.read()
        self.assertTrue(data.startswith(b"\xef\xbb\xbf"), "a byte order mark")
        text = data[3:].decode("utf-8")
        self.assertNotIn("\n", text.replace("\r\n", ""), "every line ends in CR LF")
        self.assertNotIn("\r", text.replace("\r\n", ""))
        for word in [program + ".exe" for program in PROGRAMS] + ["CP866", "CR LF", "english"]:
            self.assertIn(word, text)

    def test_a_program_in_the_unpacked_folder_finds_a_sample(self):
        done = subprocess.run(WINE_RUN + [os.path.join(self.folder, "entropy_meter.exe")], cwd=self.folder,
                              input=b"english\n\n", capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        report = done.stdout.decode("cp866")
        self.assertTrue(report.startswith("Введите название файла\nЗначения энтропии для одного символа:\n"), report)
        self.assertIn("Для выхода нажмите ENTER", report)
        self.assertEqual(done.stderr, b"")


if __name__ == "__main__":
    unittest.main()
