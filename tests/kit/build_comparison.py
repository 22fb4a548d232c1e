"""Two builds of the programs compared on generated texts: every program, run
by each build's command in a fresh folder holding the same text.txt with the
same typed answers, must print the same bytes, end with the same status and
leave the same files. The browser and the Windows builds are each checked
against the native one this way."""

import os
import random
import shutil
import subprocess
import tempfile

ENGLISH = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,;:!?()-'\""
RUSSIAN = bytes(range(0x80, 0xB0)) + bytes(range(0xE0, 0xF2))  # А..п, р..ё in CP866
C_TEXT = "int main(void) { return x[i] * 2 + y; } /* #include <stdio.h> */ if else while for"


def generated_text(seed, size):
    """A text of about `size` bytes in CR LF lines, its letters drawn with
    skewed weights from English, CP866 Russian and C, so that codes of many
    lengths, ties and long repeats all occur."""
    rng = random.Random(seed)
    kind = seed % 3
    if kind == 0:
        alphabet = ENGLISH.encode("ascii")
    elif kind == 1:
        alphabet = RUSSIAN + b" .,"
    else:
        alphabet = C_TEXT.encode("ascii")
    weights = [1.0 / (rank + 1) ** rng.uniform(0.5, 1.5) for rank in range(len(alphabet))]
    out = bytearray()
    while len(out) < size:
        if rng.random() < 0.1 and len(out) > 40:  # a repeat of something earlier
            start = rng.randrange(len(out) - 20)
            out += out[start:start + rng.randrange(3, 20)]
        line = bytes(rng.choices(alphabet, weights, k=rng.randrange(0, 70)))
        out += line + b"\r\n"
    return bytes(out[:size])


def dialogues():
    """(program, answers) of every run on text.txt."""
    yield "entropy_meter", "text\n\n"
    yield "huffman_coder", "text\nout\n\n"
    yield "shannon_fano", "text\n\n"
    for window in (1, 7, 50):
        yield "window_coder", f"text\nout\n{window}\n\n"
    for size in (64, 129, 256):
        yield "dictionary_coder", f"text\n{size}\ntext\n{size}\ntext\n{size}\n\n"


def run(command, folder, answers):
    done = subprocess.run(command, cwd=folder, input=answers.encode("cp866"), capture_output=True, timeout=600)
    files = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            files[name] = f.read()
    return done.returncode, done.stdout, done.stderr, files


def never_started(result, text):
    """True for a run that showed nothing and changed nothing. Every program
    writes its first prompt before anything can end it, and a prompt it cannot
    write ends it with a report on standard error, so such a run is a start
    that never reached the program: Wine's start now and then, on a machine
    running several Wine test runs at once, ends with status 1 or even 0 and
    nothing shown. It is tried again; a program that showed anything is
    never run twice, and one that always shows nothing still fails."""
    _, stdout, stderr, files = result
    return not stdout and not stderr and files == {"text.txt": text}


def generated_texts():
    """(name, bytes) of the generated texts: many sizes, each kind twice."""
    sizes = [0, 1, 2, 17, 300, 4000, 60000, 400000]
    for seed, size in enumerate(sizes * 2):
        yield f"seed {seed}, {size} bytes", generated_text(seed, size)


def assert_builds_agree(test, native_command, other_command, texts=None):
    """Runs every dialogue on each text (generated ones unless `texts`, a
    list of (name, bytes), is given) under both commands (functions of the
    program's name giving the words that start it)."""
    for text_name, text in texts if texts is not None else generated_texts():
        for program, answers in dialogues():
            with test.subTest(text=text_name, program=program, answers=answers):
                native_folder = tempfile.mkdtemp()
                other_folder = tempfile.mkdtemp()
                try:
                    for folder in (native_folder, other_folder):
                        with open(os.path.join(folder, "text.txt"), "wb") as f:
                            f.write(text)
                    native = run(native_command(program), native_folder, answers)
                    other = run(other_command(program), other_folder, answers)
                    for _ in range(2):
                        if not never_started(other, text):
                            break
                        other = run(other_command(program), other_folder, answers)
                    # The other build's output tells why it ended otherwise.
                    test.assertEqual(native[0], other[0],
                                     f"exit status; {len(other[1])} bytes of output, standard error {other[2]!r}")
                    test.assertEqual(native[1], other[1], "standard output")
                    test.assertEqual(native[2], other[2], "standard error")
                    test.assertEqual(sorted(native[3]), sorted(other[3]), "files left")
                    for name in native[3]:
                        test.assertTrue(native[3][name] == other[3][name], f"file {name} differs")
                    test.assertGreater(len(native[1]), 0)
                finally:
                    shutil.rmtree(native_folder)
                    shutil.rmtree(other_folder)
