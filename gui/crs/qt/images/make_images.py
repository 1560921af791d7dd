#!/usr/bin/env python3
"""Draws the EPSG forms' images (store symbols, deprecated mark, integrity status,
button marks) as PNG files beside this script. Run it again after changing a picture;
the PNGs are committed and compiled into the program as a Qt resource."""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 4


def write_png(path, size, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * size * 4:(y + 1) * size * 4]) for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def render(size, shapes):
    """shapes: list of (inside(x, y) -> bool in unit coordinates, (r, g, b)), later ones on top."""
    pixels = []
    for py in range(size):
        for px in range(size):
            colour = None
            counts = {}
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = (py + (sy + 0.5) / SAMPLES) / size
                    hit = None
                    for inside, rgb in shapes:
                        if inside(x, y):
                            hit = rgb
                    if hit is not None:
                        counts[hit] = counts.get(hit, 0) + 1
            total = sum(counts.values())
            if total == 0:
                pixels += [0, 0, 0, 0]
                continue
            colour = max(counts, key=counts.get)
            pixels += [colour[0], colour[1], colour[2], round(255 * total / (SAMPLES * SAMPLES))]
    return pixels


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def segment(ax, ay, bx, by, width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= width / 2
    return inside


def cross(rgb, width=0.16):
    return [(segment(0.22, 0.22, 0.78, 0.78, width), rgb), (segment(0.78, 0.22, 0.22, 0.78, width), rgb)]


def tick(rgb):
    return [(segment(0.18, 0.52, 0.42, 0.78, 0.16), rgb), (segment(0.42, 0.78, 0.84, 0.24, 0.16), rgb)]


def store(body, top):
    """A database cylinder."""
    return [(box(0.18, 0.2, 0.82, 0.8), body), (ellipse(0.5, 0.8, 0.32, 0.1), body),
            (ellipse(0.5, 0.2, 0.32, 0.1), top)]


REFERENCE = store((40, 90, 170), (110, 160, 230))
USER = store((40, 140, 60), (120, 200, 120))
WORKING = store((200, 110, 20), (245, 180, 90))
COPY_ARROW = [(box(0.12, 0.42, 0.62, 0.58), (60, 60, 60)),
              (lambda x, y: 0.58 <= x <= 0.9 and abs(y - 0.5) <= (0.9 - x) * 0.9, (60, 60, 60))]
SELECT = [(disc(0.42, 0.42, 0.26), (60, 60, 60)), (disc(0.42, 0.42, 0.17), (235, 245, 255)),
          (segment(0.6, 0.6, 0.86, 0.86, 0.13), (60, 60, 60))]
CLEAR = cross((180, 40, 40), 0.14)

IMAGES = {
    "select_24": (24, SELECT), "clear_24": (24, CLEAR),
    "reference_96": (96, REFERENCE), "user_96": (96, USER), "working_96": (96, WORKING), "copy_96": (96, COPY_ARROW),
    "reference_48": (48, REFERENCE), "user_48": (48, USER), "working_48": (48, WORKING),
    "reference_16": (16, REFERENCE), "user_16": (16, USER), "working_16": (16, WORKING),
    "deprecated_16": (16, cross((200, 30, 30))),
    "integrity_errors_16": (16, cross((200, 30, 30))),
    "integrity_matches_16": (16, tick((30, 150, 50))),
    "integrity_other_16": (16, [(disc(0.5, 0.5, 0.22), (150, 150, 150))]),
    "status_errors_24": (24, cross((200, 30, 30))),
    "status_matches_24": (24, tick((30, 150, 50))),
}

for name, (size, shapes) in IMAGES.items():
    write_png(os.path.join(HERE, name + ".png"), size, render(size, shapes))
