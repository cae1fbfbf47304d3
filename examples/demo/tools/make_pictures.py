#!/usr/bin/env python3
"""Draws the demo story's pictures as BMP files of every depth the player reads.

The BMP files are committed; this script only shows how they were made:
    python3 examples/demo/tools/make_pictures.py examples/demo
"""
import math
import struct
import sys
from pathlib import Path


def write_bmp(path, width, height, bits, pixels, palette=None):
    """pixels[y][x], top row first: palette indices, or (r, g, b) for 24 bits."""
    row_bytes = ((bits * width + 31) // 32) * 4
    palette = palette or []
    header_size = 14 + 40 + 4 * len(palette)
    size = header_size + row_bytes * height
    out = bytearray()
    out += struct.pack("<2sIHHI", b"BM", size, 0, 0, header_size)
    out += struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, row_bytes * height,
                       2835, 2835, len(palette), 0)
    for r, g, b in palette:
        out += bytes((b, g, r, 0))
    for y in range(height - 1, -1, -1):  # bottom-up rows
        row = bytearray(row_bytes)
        for x in range(width):
            v = pixels[y][x]
            if bits == 24:
                r, g, b = v
                row[3 * x:3 * x + 3] = bytes((b, g, r))
            else:
                per_byte = 8 // bits
                shift = 8 - bits * (x % per_byte + 1)
                row[x // per_byte] |= v << shift
        out += row
    Path(path).write_bytes(out)


def sky(width=240, height=320):
    rows = []
    for y in range(height):
        t = y / (height - 1)
        rows.append([(int(70 + 120 * t), int(130 + 90 * t), int(230 - 30 * t))] * width)
    return rows


def hills(width=240, height=160):
    # Index 0 is transparent; 1..6 are greens from dark to light.
    palette = [(255, 0, 255)] + [(20 + 25 * i, 90 + 25 * i, 30 + 10 * i) for i in range(6)]
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            ridge = 60 + 25 * math.sin(x / 23.0) + 15 * math.sin(x / 7.0 + 1)
            if y < ridge:
                row.append(0)
            else:
                row.append(1 + min(5, int((y - ridge) / 18 + (x // 40) % 2)))
        rows.append(row)
    return palette, rows


def sun(size=64):
    # 4 bits: index 0 transparent, then a ramp from pale yellow to deep orange, so that
    # on a four-grey display the sun still stands out from the sky around it.
    palette = [(0, 0, 0)] + [(255 - i, 255 - 10 * i, max(0, 120 - 9 * i)) for i in range(15)]
    c = (size - 1) / 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x - c, y - c)
            row.append(0 if d > c else 1 + min(14, int(d / c * 14)))
        rows.append(row)
    return palette, rows


def cloud(width=96, height=40):
    # 2 bits: index 3 transparent, 0..2 greys from light to white.
    palette = [(200, 200, 210), (225, 225, 235), (250, 250, 255), (0, 0, 0)]
    blobs = [(20, 24, 16), (44, 18, 20), (70, 24, 16), (50, 28, 14)]
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            inside = [math.hypot(x - bx, y - by) / r for bx, by, r in blobs]
            m = min(inside)
            row.append(3 if m > 1 else (2 if m < 0.6 else (1 if m < 0.85 else 0)))
        rows.append(row)
    return palette, rows


def house(width=64, height=56):
    # 1 bit: index 0 ink (dark brown), index 1 transparent.
    palette = [(60, 35, 20), (255, 255, 255)]
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            roof = y < 24 and abs(x - 32) <= y + 8
            wall = 24 <= y and 8 <= x < 56
            window = 30 <= y < 40 and (14 <= x < 24 or 40 <= x < 50)
            door = 38 <= y and 28 <= x < 36
            row.append(0 if (roof or wall) and not window and not door else 1)
        rows.append(row)
    return palette, rows


def sea(width=240, height=120):
    # 8 bits, no transparency: blues with wave lines.
    palette = [(10, 40 + 8 * i, 90 + 10 * i) for i in range(16)] + [(240, 250, 255)]
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            wave = (y + int(4 * math.sin(x / 9.0 + y / 5.0))) % 16 == 0
            row.append(16 if wave else min(15, y // 8))
        rows.append(row)
    return palette, rows


def main(folder):
    folder = Path(folder)
    write_bmp(folder / "sky24.bmp", 240, 320, 24, sky())
    pal, px = hills()
    write_bmp(folder / "hills8.bmp", 240, 160, 8, px, pal)
    pal, px = sun()
    write_bmp(folder / "sun4.bmp", 64, 64, 4, px, pal)
    pal, px = cloud()
    write_bmp(folder / "cloud2.bmp", 96, 40, 2, px, pal)
    pal, px = house()
    write_bmp(folder / "house1.bmp", 64, 56, 1, px, pal)
    pal, px = sea()
    write_bmp(folder / "sea8.bmp", 240, 120, 8, px, pal)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
