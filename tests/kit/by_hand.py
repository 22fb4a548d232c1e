"""A built program (KIT_BUILD_DIR) run as a user runs it: in a fresh folder
that holds the files it is to read, the answers typed in CP866."""

import os
import shutil
import subprocess
import tempfile

BUILD = os.path.abspath(os.environ["KIT_BUILD_DIR"])


def printed_by_hand(program, typed, files):
    """What `program` prints (decoded from CP866) when `typed` is typed in a
    folder holding `files` (name there -> the file to copy); a run that does
    not end with status 0 fails the test with what it wrote on stderr."""
    with tempfile.TemporaryDirectory() as folder:
        for name, source in files.items():
            shutil.copyfile(source, os.path.join(folder, name))
        done = subprocess.run([os.path.join(BUILD, program, program)], cwd=folder,
                              input=typed.encode("cp866"), capture_output=True, timeout=120)
    assert done.returncode == 0, done.stderr
    return done.stdout.decode("cp866")
