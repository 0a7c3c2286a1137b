"""Draws the test extension's button pictures: a square of the given size, magenta (the
icon bar's transparent key) around a solid block of the test's marker colour."""
import struct
import sys

MARKER = (200, 40, 40)  # red, green, blue
KEY = (255, 0, 255)


def write(path, size):
    stride = (size * 3 + 3) & ~3
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            inside = 3 <= x < size - 3 and 3 <= y < size - 3
            r, g, b = MARKER if inside else KEY
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(pixels), 0, 0, 14 + len(header))
    with open(path, "wb") as out:
        out.write(file_header + header + pixels)


if __name__ == "__main__":
    write(sys.argv[1], 16)
    write(sys.argv[2], 24)
