"""The browser build against the native one: all five programs on generated
texts, the native programs of KIT_NATIVE_DIR beside the site's modules run
through scripts/run-wasm, must print the same bytes, end with the same status
and leave the same files."""

import os
import unittest

from build_comparison import assert_builds_agree

NATIVE = os.path.abspath(os.environ["KIT_NATIVE_DIR"])
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
RUN_WASM = os.path.join(REPO, "scripts", "run-wasm")


class NativeAndWasmAgree(unittest.TestCase):
    def test_generated_texts(self):
        assert_builds_agree(self, lambda program: [os.path.join(NATIVE, program, program)],
                            lambda program: [RUN_WASM, program])


if __name__ == "__main__":
    unittest.main()
