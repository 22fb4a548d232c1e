"""What the package tests of both builds share: the kit's programs and samples
by name, and cpack run on a build folder's configuration."""

import glob
import os
import subprocess

PROGRAMS = ("entropy_meter", "huffman_coder", "window_coder", "shannon_fano", "dictionary_coder", "prepare_text")
SAMPLES = ("english.txt", "program.txt", "russian.txt")


def pack(cpack, build, generator, folder, suffix):
    """Packs the build folder with the cpack generator into `folder` and
    returns the path of the one package made, whose name ends in `suffix`."""
    packed = subprocess.run([cpack, "-G", generator, "--config", os.path.join(build, "CPackConfig.cmake"),
                             "-B", folder], capture_output=True, text=True, timeout=300)
    assert packed.returncode == 0, packed.stdout + packed.stderr
    (package,) = glob.glob(os.path.join(folder, "*" + suffix))
    return package
