"""The browser build against the native one on texts built to put printed
figures on decimal ties: counts whose quotient ends in a 5 just past the
printed decimals, where a value a hair above or below the tie prints another
last digit. Every run of the native programs (KIT_NATIVE_DIR) and of the
site's modules (run many at a time in one node process, as the page runs
them) must print the same bytes, end with the same status and leave the same
files.

Each kind of text aims at one figure; afterwards every run's exact figures
are worked out again from its text and its coded files, and the table of how
many of them sat exactly on a tie is printed. KIT_TIE_TEXTS sets the number
of texts (10 000 by default)."""

import base64
import concurrent.futures
import json
import os
import random
import shutil
import subprocess
import tempfile
import unittest
from fractions import Fraction

NATIVE = os.path.abspath(os.environ.get("KIT_NATIVE_DIR", "build/release"))
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
SITE = os.path.abspath(os.environ.get("CODING_WASM_SITE", os.path.join(REPO, "build", "wasm", "site")))
RUN_MANY = os.path.join(REPO, "tests", "kit", "run_many.js")
TEXTS = int(os.environ.get("KIT_TIE_TEXTS", "10000"))

# Characters of each of the 38 symbols: a letter in either case, a digit, the
# blank, and for the last symbol punctuation and CP866 Cyrillic.
LETTERS = [chr(c) for c in range(ord("A"), ord("Z") + 1)]
SYMBOLS = LETTERS + [str(d) for d in range(10)] + [" ", "."]
OTHER_BYTES = b".,;!?-()" + bytes(range(0x80, 0xB0))


def symbol_bytes(symbol, rng):
    if symbol in LETTERS:
        return (symbol if rng.random() < 0.5 else symbol.lower()).encode()
    if symbol == ".":
        return bytes([rng.choice(OTHER_BYTES)])
    return symbol.encode()


def text_of_counts(counts, rng):
    """A CR LF text whose 38-symbol census is `counts` (symbol -> count),
    in lines of 1..80 characters, shuffled."""
    chars = [symbol_bytes(s, rng) for s, c in counts.items() for _ in range(c)]
    rng.shuffle(chars)
    out = bytearray()
    i = 0
    while i < len(chars):
        n = rng.randint(1, 80)
        out += b"".join(chars[i:i + n]) + b"\r\n"
        i += n
    return bytes(out)


def split_counts(total, symbols, rng):
    """`total` spread over the given symbols, each at least 1."""
    cuts = sorted(rng.sample(range(1, total), len(symbols) - 1))
    parts = [b - a for a, b in zip([0] + cuts, cuts + [total])]
    return dict(zip(symbols, parts))


def on_tie(value, decimals):
    """True when the exact `value` lies halfway between two printed neighbours."""
    scaled = value * 10 ** decimals * 2
    return scaled.denominator == 1 and scaled.numerator % 2 == 1


def frequency_text(rng):
    """A count c of a total T with c / T on a tie at 4 decimals (0.29375 of
    1600, say), the rest of T spread over a few other symbols."""
    while True:
        total = rng.randint(16, 4000)
        ties = [c for c in range(1, total) if (c * 20000) % total == 0 and (c * 20000 // total) % 2 == 1]
        if ties:
            break
    count = rng.choice(ties)
    symbols = rng.sample(SYMBOLS, rng.randint(2, 7))
    counts = {symbols[0]: count}
    rest = total - count
    if rest >= len(symbols) - 1:
        counts.update(split_counts(rest, symbols[1:], rng) if len(symbols) > 2 else {symbols[1]: rest})
    else:
        counts[symbols[1]] = rest
    return text_of_counts({s: c for s, c in counts.items() if c > 0}, rng)


def mean_text(rng):
    """32 symbols in use, so that the plain mean of the word lengths is a
    sum over 32: a tie at 4 decimals whenever the sum is odd."""
    symbols = rng.sample(SYMBOLS, 32)
    return text_of_counts(split_counts(rng.randint(40, 3000), symbols, rng), rng)


def dyadic_text(rng):
    """Counts that are powers of two of a total that is one, so that the
    entropy is a binary fraction; kept when it lies on a tie at 4 decimals."""
    while True:
        total = 2 ** rng.randint(3, 11)
        parts = [total]
        while len(parts) < 38 and rng.random() < 0.85:
            i = rng.randrange(len(parts))
            if parts[i] == 1:
                continue
            half = parts.pop(i) // 2
            parts += [half, half]
        if len(parts) < 2:
            continue
        if on_tie(sum(Fraction(c, total) * (total // c).bit_length() - Fraction(c, total) for c in parts), 4):
            break
    symbols = rng.sample(SYMBOLS, len(parts))
    return text_of_counts(dict(zip(symbols, parts)), rng)


def ratio_text(rng):
    """A text whose character count is 2^a 5^b (16, 40, 800, 1600, ...), so
    that bits / count * 12.5 can end in a 5 at the second decimal."""
    total = rng.choice([2 ** a * 5 ** b for a in range(4, 11) for b in range(0, 4) if 16 <= 2 ** a * 5 ** b <= 5000])
    symbols = rng.sample(SYMBOLS, rng.randint(2, 12))
    return text_of_counts(split_counts(total, symbols, rng), rng)


def characters(text):
    return len(text.replace(b"\r\n", b""))


def census(text):
    counts = {}
    for line in text.split(b"\r\n"):
        for byte in line[:255]:
            c = chr(byte).upper() if byte < 128 else "."
            symbol = c if c in SYMBOLS else "."
            counts[symbol] = counts.get(symbol, 0) + 1
    return counts


def digits(data):
    return data.count(b"0") + data.count(b"1")


def table_lengths(stdout):
    """The word lengths of each code table printed, table by table."""
    tables, current = [], None
    for line in stdout.split(b"\r\n" if b"\r\n" in stdout else b"\n"):
        if line.startswith(b'|  "'):
            if current is None:
                current = []
            current.append(int(line.split(b"|")[4]))
        elif current is not None:
            tables.append(current)
            current = None
    return tables


def ties_of_run(kind, program, text, result):
    """The figures of one native run that sat exactly on a tie."""
    found = []
    total = characters(text)
    if program in ("huffman_coder", "shannon_fano"):
        if any(on_tie(Fraction(c, total), 4) for c in census(text).values()):
            found.append("frequency")
        if any(on_tie(Fraction(sum(t), len(t)), 4) for t in table_lengths(result["stdout"])):
            found.append("mean word length")
    if program in ("huffman_coder", "shannon_fano", "entropy_meter") and kind == "dyadic entropy":
        found.append("entropy")
    if program == "huffman_coder" and "out.txt" in result["files"]:
        if on_tie(Fraction(digits(result["files"]["out.txt"]) * 100, 8 * total), 2):
            found.append("ratio")
    if program == "window_coder" and "out.txt" in result["files"] and total:
        if on_tie(Fraction(digits(result["files"]["out.txt"]) * 100, 8 * total), 2):
            found.append("ratio")
    if program == "dictionary_coder":
        for name in ("angl.txt", "russ.txt", "yazikC.txt"):
            if name in result["files"] and on_tie(Fraction(digits(result["files"][name]) * 100, 8 * total), 2):
                found.append("ratio")
                break
    return found


def cases():
    """(kind, program, answers, text) of every run."""
    rng = random.Random(20261221)
    kinds = [  # (kind, share of the texts, text maker, programs with their answers)
        ("frequency", 3, frequency_text, ["huffman_coder", "shannon_fano"]),
        ("mean word length", 2, mean_text, ["huffman_coder", "shannon_fano"]),
        ("dyadic entropy", 2, dyadic_text, ["huffman_coder", "shannon_fano", "entropy_meter"]),
        ("window ratio", 2, ratio_text, ["window_coder"]),
        ("dictionary ratio", 1, ratio_text, ["dictionary_coder"]),
    ]
    shares = sum(k[1] for k in kinds)
    for kind, share, make, programs in kinds:
        for _ in range(TEXTS * share // shares):
            text = make(rng)
            for program in programs:
                if program == "window_coder":
                    answers = f"text\nout\n{rng.randint(1, 50)}\n\n"
                elif program == "dictionary_coder":
                    size = rng.choice([66, 100, 129, 256])
                    answers = f"text\n{size}\ntext\n{size}\ntext\n{size}\n\n"
                elif program == "huffman_coder":
                    answers = "text\nout\n\n"
                else:
                    answers = "text\n\n"
                yield kind, program, answers, text


def run_native(program, answers, text):
    folder = tempfile.mkdtemp()
    try:
        with open(os.path.join(folder, "text.txt"), "wb") as f:
            f.write(text)
        done = subprocess.run([os.path.join(NATIVE, program, program)], cwd=folder, input=answers.encode(),
                              capture_output=True, timeout=120)
        files = {}
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as f:
                files[name] = f.read()
        return {"status": done.returncode, "stdout": done.stdout, "stderr": done.stderr, "files": files}
    finally:
        shutil.rmtree(folder)


def run_wasm(program, runs):
    """Results of the module of `program` on runs [(answers, text)], in order."""
    lines = "".join(json.dumps({"input": base64.b64encode(a.encode()).decode(),
                                "files": {"text.txt": base64.b64encode(t).decode()}}) + "\n" for a, t in runs)
    done = subprocess.run(["node", RUN_MANY, os.path.join(SITE, program + ".js")], input=lines.encode(),
                          capture_output=True, timeout=1800, check=True)
    results = []
    for line in done.stdout.decode().splitlines():
        r = json.loads(line)
        results.append({"status": r["status"], "stdout": base64.b64decode(r["stdout"]),
                        "stderr": base64.b64decode(r["stderr"]),
                        "files": {n: base64.b64decode(b) for n, b in sorted(r["files"].items())}})
    return results


class TiesAgree(unittest.TestCase):
    def test_texts_on_decimal_ties(self):
        all_cases = list(cases())
        workers = os.cpu_count() or 2
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            native = list(pool.map(lambda c: run_native(c[1], c[2], c[3]), all_cases))
            # The browser build: each program's runs in shards, one node process a shard.
            shards = []
            for program in sorted({c[1] for c in all_cases}):
                indexes = [i for i, c in enumerate(all_cases) if c[1] == program]
                step = max(1, len(indexes) // max(1, workers // 2))
                shards += [(program, indexes[i:i + step]) for i in range(0, len(indexes), step)]
            wasm = [None] * len(all_cases)
            futures = {pool.submit(run_wasm, p, [(all_cases[i][2], all_cases[i][3]) for i in s]): s for p, s in shards}
            for future in concurrent.futures.as_completed(futures):
                for i, result in zip(futures[future], future.result()):
                    wasm[i] = result
        table = {}
        for (kind, program, answers, text), n, w in zip(all_cases, native, wasm):
            where = f"{kind}: {program} {answers!r} on {text[:60]!r}... ({len(text)} bytes)"
            self.assertEqual(n, w, where)
            self.assertGreater(len(n["stdout"]), 0, where)
            for figure in ties_of_run(kind, program, text, n):
                table[(kind, program, figure)] = table.get((kind, program, figure), 0) + 1
        texts = {}
        for kind, program, _, _ in all_cases:
            texts[(kind, program)] = texts.get((kind, program), 0) + 1
        print(f"\n{len(all_cases)} runs on {TEXTS} texts, native and wasm alike; figures exactly on a tie:")
        print(f"  {'texts of':18} {'program':17} {'runs':>6}  ties (figure: runs)")
        for (kind, program), runs in sorted(texts.items()):
            reached = ", ".join(f"{f}: {c}" for (k, p, f), c in sorted(table.items()) if (k, p) == (kind, program))
            print(f"  {kind:18} {program:17} {runs:6}  {reached}")
            self.assertTrue(reached, f"no {kind} text put a figure of {program} on a tie")


if __name__ == "__main__":
    unittest.main()
