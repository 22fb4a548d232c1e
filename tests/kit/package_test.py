"""The Debian package of a build folder (KIT_BUILD_DIR, packed with KIT_CPACK):
it builds, holds the five programs and the samples, and names the libraries
the programs need."""

import glob
import os
import re
import subprocess
import tempfile
import unittest

BUILD = os.path.abspath(os.environ["KIT_BUILD_DIR"])
CPACK = os.environ.get("KIT_CPACK", "cpack")


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.TemporaryDirectory()
        packed = subprocess.run([CPACK, "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                                 "-B", cls.out.name], capture_output=True, text=True, timeout=300)
        assert packed.returncode == 0, packed.stdout + packed.stderr
        (cls.package,) = glob.glob(os.path.join(cls.out.name, "*.deb"))

    @classmethod
    def tearDownClass(cls):
        cls.out.cleanup()

    def dpkg_deb(self, *arguments):
        return subprocess.run(["dpkg-deb", *arguments, self.package], capture_output=True, text=True,
                              check=True).stdout

    def test_files(self):
        listing = self.dpkg_deb("-c")
        files = [
            "usr/bin/entropy_meter", "usr/bin/huffman_coder", "usr/bin/window_coder",
            "usr/bin/shannon_fano", "usr/bin/dictionary_coder",
            "usr/share/source-coding-kit/samples/english.txt",
            "usr/share/source-coding-kit/samples/russian.txt",
            "usr/share/source-coding-kit/samples/program.txt",
        ]
        for path in files:
            with self.subTest(path=path):
                mode = "-rwxr-xr-x" if "/bin/" in path else "-rw-r--r--"
                self.assertRegex(listing, re.compile(f"^{mode} .* \\./{re.escape(path)}$", re.M))

    def test_depends_on_the_c_and_cpp_runtimes(self):
        depends = self.dpkg_deb("-f")  # all control fields
        self.assertRegex(depends, r"(?m)^Package: source-coding-kit$")
        self.assertRegex(depends, r"(?m)^Depends: .*\blibc6\b.*\blibstdc\+\+6\b")


if __name__ == "__main__":
    unittest.main()
