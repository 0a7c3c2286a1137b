#!/usr/bin/env python3
"""The button strip of an icon-bar picture library, drawn from platform/iconbar/art.

strips.tsv names, cell by cell, the command whose button the cell pictures and its drawing.
Each drawing is rendered at the strip's height (16 or 24 pixels) by rsvg-convert and placed
in its cell; what the drawing leaves blank becomes the key colour, which the control paints
as the button's face. The macro table's buttons are checked against the cells, so a button
of the default bars never points at a missing or another tool's picture.

  glyphstrip.py --table strips.tsv --macro macro.tbl --art DIR --rsvg PATH --size 16 --out DIR
writes DIR/strip<size>.bmp and DIR/strip<size>.rc (the library's one bitmap, id 1).
"""
import argparse
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artpng  # noqa: E402

KEY = (255, 0, 255)  # the strip's blank: never a drawn colour (artpng moves a drawn one off it)


def read_rows(path, columns):
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) < columns:
                sys.exit(f"{path}:{number}: {columns} tab-separated fields expected")
            rows.append((number, fields))
    return rows


def cells_of(table):
    cells = {}
    for number, (cell, command, drawing) in ((n, f[:3]) for n, f in read_rows(table, 3)):
        index = int(cell)
        if index in cells:
            sys.exit(f"{table}:{number}: cell {index} given twice")
        cells[index] = (int(command), drawing)
    if sorted(cells) != list(range(len(cells))):
        sys.exit(f"{table}: the cells must be numbered 0 to {len(cells) - 1} without gaps")
    return cells


def check_macro(macro, cells):
    for number, fields in read_rows(macro, 5):
        command, image = int(fields[2]), int(fields[3])
        if image not in cells:
            sys.exit(f"{macro}:{number}: image {image} has no cell in the strip")
        if cells[image][0] != command:
            sys.exit(f"{macro}:{number}: command {command} shows cell {image}, which pictures {cells[image][0]}")


def bmp_bytes(rows):
    """A 24-bit bottom-up BMP of rows of (r, g, b)."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    body = b"".join(
        b"".join(bytes((b, g, r)) for r, g, b in row) + b"\0" * (stride - width * 3) for row in reversed(rows))
    head = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(head) + len(body), 0, 0, 14 + len(head)) + head + body


def render(rsvg, path, size):
    try:
        png = subprocess.run([rsvg, "-w", str(size), "-h", str(size), "-f", "png", path],
                             check=True, capture_output=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        sys.exit(f"{path}: rsvg-convert failed: {e}")
    width, height, rgba = artpng.read_png(png, path)
    if (width, height) != (size, size):
        sys.exit(f"{path}: rendered {width} x {height}, expected {size} x {size}")
    return artpng.to_bitmap(rgba, KEY, ())


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser()
    for name in ("--table", "--macro", "--art", "--rsvg", "--out"):
        parser.add_argument(name, required=True)
    parser.add_argument("--size", type=int, choices=(16, 24), required=True)
    args = parser.parse_args()
    cells = cells_of(args.table)
    check_macro(args.macro, cells)
    size = args.size
    strip = [[KEY] * (size * len(cells)) for _ in range(size)]
    for index, (_, drawing) in sorted(cells.items()):
        path = os.path.join(args.art, drawing)
        if not os.path.isfile(path):
            sys.exit(f"{args.table}: cell {index}: no drawing {path}")
        for y, line in enumerate(render(args.rsvg, path, size)):
            strip[y][index * size:(index + 1) * size] = line
    os.makedirs(args.out, exist_ok=True)
    bmp = os.path.join(args.out, f"strip{size}.bmp")
    write_if_changed(bmp, bmp_bytes(strip))
    rc = f'// Drawn by tools/glyphstrip.py from strips.tsv.\n1 BITMAP "{bmp.replace(os.sep, "/")}"\n'
    write_if_changed(os.path.join(args.out, f"strip{size}.rc"), rc.encode())


if __name__ == "__main__":
    main()
