#!/usr/bin/env python3
# Writes the four 14 x 14 arrow images of the scroll buttons: a solid black arrow (head and
# stem) on a transparent background, as RGBA PNG files. Run it from this folder.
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


def png(pixels):
    raw = b"".join(
        b"\x00" + b"".join(b"\x00\x00\x00\xff" if on else b"\x00\x00\x00\x00" for on in row) for row in pixels
    )

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


up = up_arrow()
right = rotate_clockwise(up)
down = rotate_clockwise(right)
left = rotate_clockwise(down)
for name, pixels in (("up", up), ("down", down), ("left", left), ("right", right)):
    with open(f"arrow_{name}.png", "wb") as out:
        out.write(png(pixels))
