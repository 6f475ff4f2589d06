#!/usr/bin/env python3
# Writes the images of the main window as RGBA PNG files: the four 14 x 14 arrows of the
# scroll buttons (a solid black head and stem on a transparent background) and the 32 x 32
# window icon (two curves over an axis cross). Run it from this folder.
import math
import struct
import zlib

SIZE = 14


def up_arrow():
    pixels = [[False] * SIZE for _ in range(SIZE)]
    for row in range(1, 7):  # the head widens by one pixel per side and row
        for col in range(7 - row, 7 + row):
            pixels[row][col] = True
    for row in range(7, 13):  # the stem
        for col in range(5, 9):
            pixels[row][col] = True
    return pixels


def rotate_clockwise(pixels):
    return [[pixels[SIZE - 1 - col][row] for col in range(SIZE)] for row in range(SIZE)]


def png(rgba_rows):
    """rgba_rows: rows of (r, g, b, a) tuples, all of the same length."""
    raw = b"".join(b"\x00" + b"".join(bytes(pixel) for pixel in row) for row in rgba_rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", len(rgba_rows[0]), len(rgba_rows), 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def arrow_png(pixels):
    return png([[(0, 0, 0, 255) if on else (0, 0, 0, 0) for on in row] for row in pixels])


def icon_png(size=32):
    white, grey, black = (255, 255, 255, 255), (128, 128, 128, 255), (0, 0, 0, 255)
    rows = [[white if 0 < x < size - 1 and 0 < y < size - 1 else grey for x in range(size)] for y in range(size)]
    for i in range(3, size - 3):
        rows[size - 5][i] = black  # time axis
        rows[i][4] = black         # value axis
    curves = (((224, 0, 0, 255), 11, 6, 0.0), ((0, 64, 224, 255), 19, 4, 1.8))
    for colour, middle, amplitude, phase in curves:
        previous = None
        for x in range(5, size - 3):
            y = round(middle + amplitude * math.sin(phase + (x - 5) * 2 * math.pi / 18))
            for yy in range(min(y, previous if previous is not None else y), max(y, previous if previous is not None else y) + 1):
                rows[yy][x] = colour
            previous = y
    return png(rows)


up = up_arrow()
right = rotate_clockwise(up)
down = rotate_clockwise(right)
left = rotate_clockwise(down)
for name, pixels in (("up", up), ("down", down), ("left", left), ("right", right)):
    with open(f"arrow_{name}.png", "wb") as out:
        out.write(arrow_png(pixels))
with open("kurvilo.png", "wb") as out:
    out.write(icon_png())
