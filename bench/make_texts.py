#!/usr/bin/env python3
"""Writes the benchmark's texts of about MEGABYTES each into the current folder.

    make_texts.py SAMPLES MEGABYTES

english.txt, russian.txt and program.txt repeat prose that no one here
wrote, where the system has it: the GNU GPL, the Russian manual pages
(turned into CP866) and the C library's headers; otherwise the shipped
samples. A repeated text favours a coder that learns long repeats, so
shuffled.txt is made of the English text's words drawn by a seeded
generator, a text that never repeats itself. Every line ends in CR LF.
"""
import glob
import gzip
import random
import sys

samples, megabytes = sys.argv[1], int(sys.argv[2])
size = megabytes * 1000 * 1000


def crlf(data):
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def first_present(*makers):
    for make in makers:
        data = make()
        if data:
            return crlf(data)
    raise SystemExit("no source text")


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b""


def russian_manual_pages():
    pages = sorted(glob.glob("/usr/share/man/ru/man*/*.gz"))
    text = b"".join(gzip.open(page).read() for page in pages)
    return text.decode("utf-8", "ignore").encode("cp866", "ignore")


def c_headers():
    return b"".join(read(path) for path in sorted(glob.glob("/usr/include/*.h")))


sources = {
    "english": first_present(lambda: read("/usr/share/common-licenses/GPL-3"),
                             lambda: read(samples + "/english.txt")),
    "russian": first_present(russian_manual_pages, lambda: read(samples + "/russian.txt")),
    "program": first_present(c_headers, lambda: read(samples + "/program.txt")),
}
for name, source in sources.items():
    with open(name + ".txt", "wb") as out:
        out.write((source * (size // len(source) + 1))[:size])

words = sources["english"].split()
draw = random.Random(16)
lines, length, line = [], 0, []
while length < size:
    line.append(words[draw.randrange(len(words))])
    if sum(len(w) + 1 for w in line) > 72:
        lines.append(b" ".join(line))
        length += len(lines[-1]) + 2
        line = []
with open("shuffled.txt", "wb") as out:
    out.write(b"\r\n".join(lines) + b"\r\n")
