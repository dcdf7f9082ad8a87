#!/usr/bin/env python3
"""Writes the seed files of the BMP fuzz target into fuzz/corpus/bmp/."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "bmp")
os.makedirs(here, exist_ok=True)


def bmp(width, height, bits=24, alpha=False, reserved1=None, trailing=b""):
    row = (width * 3 + 3) // 4 * 4
    pixels = bytes((x * 7 + y * 13) & 0xFF for y in range(height) for x in range(row))
    planes = bytes((x + y * 31) & 0xFF for y in range(height) for x in range(width)) if alpha else b""
    flag = reserved1 if reserved1 is not None else (1 if alpha else 0)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels) + len(planes), flag, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels + planes + trailing


seeds = {
    "one_pixel.bmp": bmp(1, 1),
    "padded_rows.bmp": bmp(3, 2),
    "with_alpha.bmp": bmp(5, 3, alpha=True),
    "trailing_bytes.bmp": bmp(2, 2, trailing=b"\x01\x02\x03\x04"),
    "depth_32.bmp": bmp(2, 2, bits=32),
    "alpha_flag_without_plane.bmp": bmp(4, 2, reserved1=1),
    "cut_short.bmp": bmp(4, 4)[:60],
}
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
