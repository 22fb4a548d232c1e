"""What the package tests of both builds share: the kit's programs and samples
by name, and cpack run on a build folder's configuration."""

import glob
import os
import subprocess

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
# The five programs of programs.txt and prepare_text.
with open(os.path.join(REPO, "programs.txt"), encoding="utf-8") as listed:
    PROGRAMS = tuple(line.strip() for line in listed if line.strip() and not line.startswith("#")) + ("prepare_text",)
SAMPLES = ("english.txt", "program.txt", "russian.txt")


def pack(cpack, build, generator, folder, suffix):
    """Packs the build folder with the cpack generator into `folder` and
    returns the path of the one package made, whose name ends in `suffix`."""
    packed = subprocess.run([cpack, "-G", generator, "--config", os.path.join(build, "CPackConfig.cmake"),
                             "-B", folder], capture_output=True, text=True, timeout=300)
    assert packed.returncode == 0, packed.stdout + packed.stderr
    (package,) = glob.glob(os.path.join(folder, "*" + suffix))
    return package
