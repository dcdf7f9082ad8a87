#!/usr/bin/env python3
"""Writes the seed files of the system_data and read_record fuzz targets."""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
SYSTEM_DATA_SIZE = 26972
KEY = b"rook"


def system_data_seeds():
    defaults = bytearray(SYSTEM_DATA_SIZE)
    struct.pack_into("<9i", defaults, 0, 0, 446, 324, 24, 18, 50, 300, 600, 200)
    defaults[37:50] = "ＭＳ ゴシック".encode("cp932")
    struct.pack_into("<4i", defaults, 72, 1, 0, 1, 0)
    defaults[88:91] = b"\xff\xff\xff"
    struct.pack_into("<5i", defaults, 92, 3, 0, 7, 7, 0)
    defaults[112:115] = b"\x00\xff\xff"
    struct.pack_into("<i", defaults, 116, 0x0000FF)
    defaults[276:279] = b"Mio"
    struct.pack_into("<i3ii", defaults, 10676, 1, 0, 0, 0, 160)
    struct.pack_into("<4i", defaults, 10732, 1, 0, 1, 0)
    struct.pack_into("<2i", defaults, 26964, 1, 1)
    played = bytearray(defaults)
    struct.pack_into("<3i", played, 10696, 100, -1, 2**31 - 1)
    struct.pack_into("<i", played, 10772, 1)
    struct.pack_into("<i", played, 18964, -7)
    return {"defaults.dat": defaults, "played.dat": played, "short.dat": defaults[:100]}


def read_record(names, counts, spare):
    table = bytearray()
    for name in names:
        table += name.ljust(32, b"\0")
    table = bytes((b + KEY[i % 4]) & 0xFF for i, b in enumerate(table))
    offsets, total = [], 0
    for count in counts:
        offsets.append(total)
        total += count
    flags = bytes((i % 3 == 0) for i in range(total)) + bytes(spare)
    return struct.pack("<I", len(names)) + table + struct.pack(f"<{len(names)}I", *offsets) + flags


def read_record_seeds():
    return {
        "three.dat": read_record([b"main.txt", b"num.csv", b"Sub.txt"], [3, 0, 5], 16),
        "empty.dat": read_record([], [], 0),
        "bad_offset.dat": struct.pack("<II", 1, 0) + bytes(28) + struct.pack("<I", 99),
    }


for target, seeds in (("system_data", system_data_seeds()), ("read_record", read_record_seeds())):
    directory = HERE / "corpus" / target
    directory.mkdir(parents=True, exist_ok=True)
    for name, data in seeds.items():
        (directory / name).write_bytes(bytes(data))
