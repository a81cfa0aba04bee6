#!/usr/bin/env python3
"""Draws the default popup picture, Kovinard.bmp: an envelope with a heart on
a magenta background (the see-through colour), as a 24-bit Windows bitmap."""
import struct
import sys

WIDTH, HEIGHT = 160, 120
MAGENTA = (255, 0, 255)
PAPER = (255, 250, 235)
EDGE = (120, 70, 40)
HEART = (220, 30, 60)
FLAP = (245, 225, 190)


def inside_heart(x, y, cx, cy, size):
    # The classic implicit heart curve, scaled to `size`.
    u = (x - cx) / size
    v = (cy - y) / size
    return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0


def pixel(x, y):
    left, top, right, bottom = 14, 22, 146, 110
    if inside_heart(x, y, 80, 44, 22):
        return HEART
    if left <= x <= right and top <= y <= bottom:
        if x in (left, right) or y in (top, bottom):
            return EDGE
        # The flap: two lines from the top corners down to the middle.
        middle = (left + right) / 2
        flap_y = top + (bottom - top) * 0.55 * (1 - abs(x - middle) / (middle - left))
        if abs(y - flap_y) < 1.2:
            return EDGE
        return FLAP if y < flap_y else PAPER
    return MAGENTA


def write_bitmap(path):
    row_size = (WIDTH * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up rows
        row = bytearray()
        for x in range(WIDTH):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        pixels += row
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + pixels)


if __name__ == "__main__":
    write_bitmap(sys.argv[1] if len(sys.argv) > 1 else "assets/Kovinard.bmp")
