#!/usr/bin/env python3
# Writes the arrow images of the main window as RGBA PNG files: the four 14 x 14 arrows of the
# scroll buttons (a solid black head and stem on a transparent background). Run it from this
# folder. The window icon kurvilo.png is kurvilo.svg at 64 pixels, as tools/svg_png renders it;
# kurvilo-16.png and kurvilo-24.png are kurvilo-16.svg and kurvilo-24.svg at their sizes.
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


up = up_arrow()
right = rotate_clockwise(up)
down = rotate_clockwise(right)
left = rotate_clockwise(down)
for name, pixels in (("up", up), ("down", down), ("left", left), ("right", right)):
    with open(f"arrow_{name}.png", "wb") as out:
        out.write(arrow_png(pixels))
