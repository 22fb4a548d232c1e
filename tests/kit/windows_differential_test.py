"""The Windows build against the native one: all five programs on generated
texts and on the three samples, the native programs of KIT_NATIVE_DIR beside the .exe files of
KIT_WINDOWS_DIR run under Wine (KIT_WINE_RUN, the build's emulator), must
print the same bytes, end with the same status and leave the same files."""

import os
import shlex
import unittest

from build_comparison import assert_builds_agree

NATIVE = os.path.abspath(os.environ["KIT_NATIVE_DIR"])
WINDOWS = os.path.abspath(os.environ["KIT_WINDOWS_DIR"])
WINE_RUN = shlex.split(os.environ["KIT_WINE_RUN"])


REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))


def native(program):
    return [os.path.join(NATIVE, program, program)]


def windows(program):
    return WINE_RUN + [os.path.join(WINDOWS, program, program + ".exe")]


def samples():
    for name in ("english.txt", "russian.txt", "program.txt"):
        with open(os.path.join(REPO, "samples", name), "rb") as f:
            yield name, f.read()


class NativeAndWindowsAgree(unittest.TestCase):
    def test_generated_texts(self):
        assert_builds_agree(self, native, windows)

    def test_samples(self):
        assert_builds_agree(self, native, windows, list(samples()))


if __name__ == "__main__":
    unittest.main()
