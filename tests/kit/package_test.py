"""The Debian package of a build folder (KIT_BUILD_DIR, packed with KIT_CPACK)
and `cmake --install` of it: they hold the six programs, their manual pages in
English and Russian (compressed, as Debian installs them), the README with
the documents and their pictures in the layout their links expect,
the copyright and changelog, the three samples by name and nothing else of
samples/, and the package names the libraries the programs need."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

from packing import PROGRAMS, SAMPLES, pack

BUILD = os.path.abspath(os.environ["KIT_BUILD_DIR"])
CPACK = os.environ.get("KIT_CPACK", "cpack")
CMAKE = os.path.join(os.path.dirname(CPACK), "cmake") if os.path.dirname(CPACK) else "cmake"
DOCUMENTS = ("README.md", "docs/usage.md", "docs/reports.md", "docs/architecture.md", "docs/guide.ru.md",
             "bench/README.md")
# What the package holds in docs/: the documents and their pictures.
DOCS_FILES = ("usage.md", "reports.md", "architecture.md", "guide.ru.md", "window_sweep.png", "dictionary_sweep.png",
              "trees/program_huffman_tree.png", "trees/program_shannon_tree.png", "trees/program_fano_tree.png",
              "trees/russian_shannon_tree.png")


def shipped_files():
    """Every file the kit installs, relative to the prefix, with its mode."""
    files = {f"bin/{program}": "-rwxr-xr-x" for program in PROGRAMS}
    for program in PROGRAMS:
        files[f"share/man/man1/{program}.1.gz"] = "-rw-r--r--"
        files[f"share/man/ru/man1/{program}.1.gz"] = "-rw-r--r--"
    for sample in SAMPLES:
        files[f"share/source-coding-kit/samples/{sample}"] = "-rw-r--r--"
    for document in ("README.md", "bench/README.md", "copyright", "changelog.gz"):
        files[f"share/doc/source-coding-kit/{document}"] = "-rw-r--r--"
    for document in DOCS_FILES:
        files[f"share/doc/source-coding-kit/docs/{document}"] = "-rw-r--r--"
    return files


# A Markdown link or picture, [text](target) or ![text](target), and an HTML
# picture, <img src="target">.
LINK = re.compile(r"\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)|<img\s[^>]*\bsrc=\"([^\"]+)\"")


def broken_links(root, document):
    """The relative links of an installed document that lead to no file of
    the installed tree under root (a link climbing out of it counts as
    broken: nothing outside belongs to the package)."""
    path = os.path.join(root, document)
    with open(path, encoding="utf-8") as stream:
        text = stream.read()
    broken = []
    for match in LINK.finditer(text):
        target = (match.group(1) or match.group(2)).split("#", 1)[0]
        if not target or re.match(r"[a-z][a-z0-9+.-]*:", target):
            continue  # an anchor in the document itself, or a web address
        resolved = os.path.normpath(os.path.join(os.path.dirname(path), target))
        if os.path.commonpath([resolved, root]) != root or not os.path.isfile(resolved):
            broken.append(target)
    return broken


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.TemporaryDirectory()
        cls.package = pack(CPACK, BUILD, "DEB", cls.out.name, ".deb")

    @classmethod
    def tearDownClass(cls):
        cls.out.cleanup()

    def dpkg_deb(self, *arguments):
        return subprocess.run(["dpkg-deb", *arguments, self.package], capture_output=True, text=True,
                              check=True).stdout

    def test_files(self):
        listing = self.dpkg_deb("-c")
        for path, mode in shipped_files().items():
            with self.subTest(path=path):
                self.assertRegex(listing, re.compile(f"^{mode} .* \\./usr/{re.escape(path)}$", re.M))
        # Only the samples themselves: trying the programs in samples/ leaves
        # coded files there, which a package must not carry.
        samples = re.findall(r"(?m)\./usr/share/source-coding-kit/samples/(\S+)$", listing)
        self.assertEqual(sorted(samples), list(SAMPLES))

    def test_manual_pages_name_their_program(self):
        if shutil.which("man") is None:
            self.skipTest("man is not installed")
        with tempfile.TemporaryDirectory() as root:
            subprocess.run(["dpkg-deb", "-x", self.package, root], check=True)
            for program in PROGRAMS:
                for folder, heading in (("man1", "NAME"), ("ru/man1", "ИМЯ")):
                    with self.subTest(page=f"{folder}/{program}"):
                        shown = subprocess.run(["man", "-l", "--warnings", os.path.join(root, "usr/share/man", folder,
                                                                                        program + ".1.gz")],
                                               capture_output=True, text=True, env={**os.environ, "LANG": "C.UTF-8",
                                                                                    "MANWIDTH": "80"})
                        self.assertEqual(shown.returncode, 0, shown.stderr)
                        self.assertEqual(shown.stderr, "")
                        self.assertRegex(shown.stdout, rf"{heading}\n\s+{program}\s+-\s")

    def test_links_of_the_documents_resolve(self):
        with tempfile.TemporaryDirectory() as root:
            subprocess.run(["dpkg-deb", "-x", self.package, root], check=True)
            root = os.path.realpath(root)
            for document in DOCUMENTS:
                with self.subTest(document=document):
                    self.assertEqual(broken_links(root, "usr/share/doc/source-coding-kit/" + document), [])

    def test_lintian_finds_no_error_or_warning(self):
        # Its informational tags stay: the samples are data the programs are
        # run on, not documentation, whatever their .txt says.
        if shutil.which("lintian") is None:
            self.skipTest("lintian is not installed")
        checked = subprocess.run(["lintian", "--fail-on", "error,warning", self.package], capture_output=True,
                                 text=True, timeout=300)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        self.assertNotRegex(checked.stdout, r"(?m)^[EW]: ")

    def test_depends_on_the_c_and_cpp_runtimes(self):
        depends = self.dpkg_deb("-f")  # all control fields
        self.assertRegex(depends, r"(?m)^Package: source-coding-kit$")
        self.assertRegex(depends, r"(?m)^Depends: .*\blibc6\b.*\blibstdc\+\+6\b")
        # prepare_text's detector is the kit's own: no library beyond the runtimes.
        self.assertNotRegex(depends, r"uchardet")


class CmakeInstall(unittest.TestCase):
    def test_installs_what_the_package_holds(self):
        with tempfile.TemporaryDirectory() as prefix:
            done = subprocess.run([CMAKE, "--install", BUILD, "--prefix", prefix], capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            installed = sorted(os.path.relpath(os.path.join(folder, name), prefix)
                               for folder, _, names in os.walk(prefix) for name in names)
        self.assertEqual(installed, sorted(shipped_files()))


if __name__ == "__main__":
    unittest.main()
