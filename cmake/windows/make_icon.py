"""Writes the kit's program icon, kit.ico: the digits 0 and 1 of a coded
file, white on blue, at 16, 32 and 48 pixels, as 32-bit images with alpha.
The same bytes on every run, so that the programs built with it are too.
    python3 make_icon.py OUTPUT.ico"""

import struct
import sys

# The digits on a grid of 5 by 7 cells, "#" drawn.
ZERO = [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."]
ONE = ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."]
BLUE = (0xB0, 0x4A, 0x1F, 0xFF)  # blue, green, red, alpha
WHITE = (0xFF, 0xFF, 0xFF, 0xFF)
CLEAR = (0, 0, 0, 0)


def pixel(x, y, size):
    """The colour at (x, y), y from the top: a square with cut corners, the
    two digits side by side on it."""
    corner = max(1, size // 8)
    if min(x, size - 1 - x) + min(y, size - 1 - y) < corner:
        return CLEAR
    cell = size / 14  # the 11 cells of the two digits and a margin around them
    column = int((x - 1.5 * cell) // cell)
    row = int((y - 3.5 * cell) // cell)
    if 0 <= row < 7:
        if 0 <= column < 5 and ZERO[row][column] == "#":
            return WHITE
        if 6 <= column < 11 and ONE[row][column - 6] == "#":
            return WHITE
    return BLUE


def image(size):
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = [bytes(c for x in range(size) for c in pixel(x, y, size)) for y in reversed(range(size))]
    mask_row = bytes(((size + 31) // 32) * 4)  # the alpha decides; the mask shows everything
    return header + b"".join(rows) + mask_row * size


def icon(sizes):
    images = [image(size) for size in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as f:
        f.write(icon([16, 32, 48]))
