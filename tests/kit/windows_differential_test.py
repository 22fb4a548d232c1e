"""The Windows build against the native one: all five programs on generated
texts, the native programs of KIT_NATIVE_DIR beside the .exe files of
KIT_WINDOWS_DIR run under Wine (KIT_WINE_RUN, the build's emulator), must
print the same bytes, end with the same status and leave the same files."""

import os
import shlex
import unittest

from build_comparison import assert_builds_agree

NATIVE = os.path.abspath(os.environ["KIT_NATIVE_DIR"])
WINDOWS = os.path.abspath(os.environ["KIT_WINDOWS_DIR"])
WINE_RUN = shlex.split(os.environ["KIT_WINE_RUN"])


class NativeAndWindowsAgree(unittest.TestCase):
    def test_generated_texts(self):
        assert_builds_agree(self, lambda program: [os.path.join(NATIVE, program, program)],
                            lambda program: WINE_RUN + [os.path.join(WINDOWS, program, program + ".exe")])


if __name__ == "__main__":
    unittest.main()
