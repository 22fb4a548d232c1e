"""The zip for Windows users that `cpack -G ZIP` makes in the windows build
folder (KIT_BUILD_DIR, packed with KIT_CPACK): one folder of the six programs,
the three samples and README.txt and nothing else; the programs need only the
DLLs every Windows has; README.txt is UTF-8 with a byte order mark and CR LF
lines, which Notepad shows correctly; and a program started in the unpacked
folder, as a double click starts it, finds a sample by its name. The zip
also holds the licence and the notices of what is linked into the programs,
and the Russian guide as one HTML file with its pictures inside; every .exe
has its version information, icon and manifest; and packing again gives the
same bytes."""

import os
import re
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
        wanted += [f"{FOLDER}/{sample}" for sample in SAMPLES]
        wanted += [f"{FOLDER}/{name}" for name in ("README.txt", "LICENSE.txt", "COPYRIGHT.txt", "guide.html")]
        self.assertEqual(self.names, sorted(wanted))
        for sample in SAMPLES:
            with open(os.path.join(self.folder, sample), "rb") as shipped, \
                    open(os.path.join(REPO, "samples", sample), "rb") as source:
                self.assertEqual(shipped.read(), source.read(), sample)

    def test_packing_again_gives_the_same_zip(self):
        with tempfile.TemporaryDirectory() as again:
            second = pack(CPACK, BUILD, "ZIP", again, ".zip")
            with open(self.package, "rb") as a, open(second, "rb") as b:
                self.assertTrue(a.read() == b.read(), "two packs of one build differ")

    def test_licence_and_notices(self):
        with open(os.path.join(self.folder, "LICENSE.txt"), "rb") as shipped, \
                open(os.path.join(REPO, "LICENSE"), "rb") as source:
            self.assertEqual(shipped.read(), source.read().replace(b"\n", b"\r\n"))
        with open(os.path.join(self.folder, "COPYRIGHT.txt"), "rb") as f:
            notices = f.read().decode("ascii")
        for words in ("License: MIT", "License: ZPL-2.1", "winpthreads", "License: expat", "Lucent Technologies",
                      "Redistributions in binary form must reproduce"):
            self.assertIn(words, notices)

    def test_the_guide_is_one_file(self):
        with open(os.path.join(self.folder, "guide.html"), encoding="utf-8") as f:
            page = f.read()
        self.assertIn('<h2 id="запуск-в-windows">', page)
        sources = re.findall(r'src="([^"]*)"', page)
        self.assertTrue(sources)
        self.assertEqual([s for s in sources if not s.startswith("data:image/png;base64,")], [])

    def test_programs_say_what_they_are(self):
        for program in PROGRAMS:
            with open(os.path.join(self.folder, program + ".exe"), "rb") as f:
                data = f.read()
            for words in ("Набор программ по кодированию источников", "Source coding kit", program + ".exe",
                          VERSION):
                self.assertIn(words.encode("utf-16-le"), data, program)
            self.assertIn(b"<longPathAware", data, program)
            self.assertIn(b"<supportedOS", data, program)
            # PE's time stamp (at e_lfanew + 8) is left out, so the same sources give the same file.
            header = int.from_bytes(data[0x3C:0x40], "little")
            self.assertEqual(data[header + 8:header + 12], bytes(4), program)
            dump = subprocess.run([OBJDUMP, "-p", os.path.join(self.folder, program + ".exe")],
                                  capture_output=True, text=True, check=True).stdout
            self.assertRegex(dump, r"Entry [0-9a-f]+ [0-9a-f]+ [0-9a-f]+ Resource Directory \[\.rsrc\]")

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
        for word in [program + ".exe" for program in PROGRAMS] + ["CP866", "CR LF", "english", "guide.html",
                                                                  "LICENSE.txt", "COPYRIGHT.txt"]:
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
