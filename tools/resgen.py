#!/usr/bin/env python3
"""Writes the resource library's pictures and their resource statements.

Reads the bitmap, icon and cursor tables of platform/res and writes, into one output folder:
  res_pictures.rc   BITMAP, ICON and CURSOR statements, #included by tesres.rc
  res_pictures.h    IDB_* / IDI_* / IDCUR_* constants for the code
  pictures/         b<id>.bmp (24-bit), i<id>.ico (4-bit, one image per listed size) and
                    c<id>.cur (32 x 32 monochrome: an outlined arrow with its hot spot)
A bitmap whose symbol starts with IDDIB_ is also stored as a packed DIB (d<id>.dib, no
file header) of the custom resource type "DIB", for code that copies the bits itself.
  art_rows.tsv      each row with "art" or "placeholder", for the tests
With --art, a row whose drawing exists there (<id>.svg, icon-<id>-<size>.svg, cursor-<id>.svg)
is rendered by rsvg-convert at the row's exact size and stored at the row's bit depth (see
artpng.py). A row without a drawing gets a placeholder: each cell its own hue, a 1-pixel dark
border (or the key colour) and its index as a small digit, so a screenshot shows which cell
the program painted. Output depends on the tables and drawings only (no dates, no paths of
this machine), so the library built from it is reproducible.
"""
import argparse
import colorsys
import concurrent.futures
import hashlib
import os
import shutil
import struct
import subprocess
import sys

import artpng
import artsheet

BORDER = (48, 48, 48)
DIB_PREFIX = "IDDIB_"
INK = (0, 0, 0)

# 3x5 digits, one string of three pixels per row.
DIGITS = {
    "0": ("###", "#.#", "#.#", "#.#", "###"),
    "1": (".#.", "##.", ".#.", ".#.", "###"),
    "2": ("###", "..#", "###", "#..", "###"),
    "3": ("###", "..#", ".##", "..#", "###"),
    "4": ("#.#", "#.#", "###", "..#", "..#"),
    "5": ("###", "#..", "###", "..#", "###"),
    "6": ("###", "#..", "###", "#.#", "###"),
    "7": ("###", "..#", ".#.", ".#.", ".#."),
    "8": ("###", "#.#", "###", "#.#", "###"),
    "9": ("###", "#.#", "###", "..#", "###"),
}

# The 16 colours of a 4-bit icon; icons are drawn with indexes into it.
ICON_PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
ICON_FILLS = [11, 14, 10, 13, 9, 12, 3, 6]


class TableError(Exception):
    pass


def read_table(path, required):
    """Rows of a tab-separated table as dicts; '#' lines are comments, the first other line names the columns."""
    rows, header = [], None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            cells = [c.strip() for c in line.split("\t")]
            if header is None:
                header = cells
                missing = [c for c in required if c not in header]
                if missing:
                    raise TableError(f"{path}:{number}: missing columns {', '.join(missing)}")
                continue
            if len(cells) != len(header):
                raise TableError(f"{path}:{number}: {len(cells)} cells, the header names {len(header)}")
            row = dict(zip(header, cells))
            row["_where"] = f"{path}:{number}"
            rows.append(row)
    return rows


def to_int(row, column, low=1, high=65535):
    try:
        value = int(row[column], 0)
    except ValueError:
        raise TableError(f"{row['_where']}: {column} '{row[column]}' is not a number")
    if not low <= value <= high:
        raise TableError(f"{row['_where']}: {column} {value} is outside {low}..{high}")
    return value


def check_unique(rows, what):
    seen = {}
    for row in rows:
        for key, column in ((row["id"], "id"), (row["symbol"], "symbol")):
            if (column, key) in seen:
                raise TableError(f"{row['_where']}: {what} {column} {key} already listed at {seen[(column, key)]}")
            seen[(column, key)] = row["_where"]
        if not row["symbol"].isidentifier():
            raise TableError(f"{row['_where']}: symbol '{row['symbol']}' is not an identifier")


def cell_hue(picture_id, index):
    # Golden-ratio steps keep neighbouring cells far apart on the colour wheel.
    h = (picture_id * 0.137 + index * 0.618034) % 1.0
    r, g, b = colorsys.hsv_to_rgb(h, 0.55, 0.95)
    return (int(r * 255 + 0.5), int(g * 255 + 0.5), int(b * 255 + 0.5))


def draw_number(pixels, x, y, w, h, number, ink):
    """Draws the number's digits from (x+2, y+2) where they fit inside the cell's border."""
    text = str(number)
    while text and 2 + 4 * len(text) - 1 > w - 2:
        text = text[1:]  # keep the low digits when the cell is narrow
    if not text or h < 8:
        return
    for n, ch in enumerate(text):
        for dy, line in enumerate(DIGITS[ch]):
            for dx, bit in enumerate(line):
                if bit == "#":
                    pixels[y + 2 + dy][x + 2 + 4 * n + dx] = ink


def draw_cells(width, height, cols, rows, fill_of, border, ink, label_of=lambda index: index):
    cw, ch = width // cols, height // rows
    pixels = [[None] * width for _ in range(height)]
    for r in range(rows):
        for c in range(cols):
            index = r * cols + c
            x0, y0 = c * cw, r * ch
            for y in range(y0, y0 + ch):
                for x in range(x0, x0 + cw):
                    edge = y in (y0, y0 + ch - 1) or x in (x0, x0 + cw - 1)
                    pixels[y][x] = border if edge else fill_of(index)
            draw_number(pixels, x0, y0, cw, ch, label_of(index), ink)
    return pixels


# Pictures the program cuts out by their key colour get a shape a screenshot recognises: a
# symbol naming a ring, a punched hole or a corner piece draws that shape on the key colour.
RING_GREY = (192, 192, 192)
RING_DARK = (64, 64, 64)
HOLE_DARK = (40, 40, 40)


def shape_of(symbol):
    for word in ("RING", "HOLE", "CORNER"):
        if f"_{word}_" in f"_{symbol}_" or f"_{word}S_" in f"_{symbol}_":
            return word
    return None


def draw_shape(width, height, shape, key, corner_index=0):
    """A ring (light grey band with dark rims), a filled hole or an L-shaped corner on the key colour."""
    pixels = [[key] * width for _ in range(height)]
    cx, cy = (width - 1) / 2, (height - 1) / 2
    rx, ry = max(width / 2 - 0.5, 0.5), max(height / 2 - 0.5, 0.5)
    for y in range(height):
        for x in range(width):
            d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
            if shape == "RING":
                if 0.36 <= d <= 1.0:
                    pixels[y][x] = RING_DARK if d > 0.8 or d < 0.46 else RING_GREY
            elif shape == "HOLE":
                if d <= 1.0:
                    pixels[y][x] = HOLE_DARK
    if shape == "CORNER":
        # The corner piece of picture n sits in corner n: top left, top right, bottom left, bottom right.
        thick = max(1, min(width, height) // 4)
        right, bottom = corner_index % 2 == 1, corner_index // 2 == 1
        for y in range(1, height - 1):  # the key colour frames the piece, as it frames every cell
            for x in range(1, width - 1):
                near_x = x >= width - 1 - thick if right else x <= thick
                near_y = y >= height - 1 - thick if bottom else y <= thick
                if near_x or near_y:
                    pixels[y][x] = RING_DARK
    return pixels


def bmp_bytes(pixels):
    height, width = len(pixels), len(pixels[0])
    stride = (width * 3 + 3) & ~3
    body = bytearray()
    for row in reversed(pixels):  # bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        body += line + bytes(stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(body), 0, 0, 14 + len(info))
    return head + info + bytes(body)


def placeholder_icon(picture_id, size):
    """Palette indexes of a placeholder icon (dark grey border, black digits: its own id) and
    its blank flags (none: opaque everywhere)."""
    fill = ICON_FILLS[picture_id % len(ICON_FILLS)]
    indexes = draw_cells(size, size, 1, 1, lambda i: fill, 8, 0, lambda i: picture_id)
    return indexes, [[False] * size for _ in range(size)]


def ico_bytes(images_in):
    """A 4-bit icon file of (size, indexes, blank) images."""
    images = []
    for size, indexes, blank in images_in:
        xor = bytearray()
        for row in reversed(indexes):
            line = bytearray()
            for x in range(0, size, 2):
                line.append((row[x] << 4) | row[x + 1])
            xor += line + bytes((-len(line)) % 4)
        mask = bytearray()
        for row in reversed(blank):
            line = bytearray((size + 7) // 8)
            for x, is_blank in enumerate(row):
                if is_blank:
                    line[x // 8] |= 0x80 >> (x % 8)
            mask += line + bytes((-len(line)) % 4)
        palette = b"".join(bytes((b, g, r, 0)) for r, g, b in ICON_PALETTE)
        info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
        images.append((size, info + palette + bytes(xor) + bytes(mask)))
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    return bytes(out)


def placeholder_cursor(hot_x, hot_y):
    """A black-outlined white arrow whose tip is the hot spot, as rows of 'b', 'w' or None."""
    size = 32
    shape = [[None] * size for _ in range(size)]
    # The arrow widens by one pixel per row below its tip for 16 rows.
    for dy in range(16):
        for dx in range(dy + 1):
            x, y = hot_x + dx, hot_y + dy
            if 0 <= x < size and 0 <= y < size:
                shape[y][x] = "b" if dx in (0, dy) or dy == 15 else "w"
    return shape


def cur_bytes(shape, hot_x, hot_y):
    """A 32 x 32 monochrome cursor of rows of 'b' (black), 'w' (white) or None (blank)."""
    size = 32
    xor, mask = bytearray(), bytearray()
    for y in reversed(range(size)):  # bottom-up
        xbits = mbits = 0
        for x in range(size):
            xbits = (xbits << 1) | (1 if shape[y][x] == "w" else 0)
            mbits = (mbits << 1) | (1 if shape[y][x] is None else 0)
        xor += struct.pack(">I", xbits)
        mask += struct.pack(">I", mbits)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    image = info + palette + bytes(xor) + bytes(mask)
    head = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 2, 0, hot_x, hot_y, len(image), 6 + 16)
    return head + entry + image


def write(path, data):
    """Writes the file unless it already holds these bytes: an unchanged picture or header keeps
    its time, so what depends on it is not rebuilt."""
    if isinstance(data, str):
        data = data.encode("ascii")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    with open(path, "wb") as f:
        f.write(data)


def bitmap_plan(rows):
    plans = []
    for row in rows:
        pid = to_int(row, "id")
        cols, nrows = to_int(row, "cols", 1, 64), to_int(row, "rows", 1, 64)
        cw, ch = to_int(row, "cell_w", 1, 1024), to_int(row, "cell_h", 1, 1024)
        key = None
        if row["key"] != "-":
            try:
                value = int(row["key"], 16)
            except ValueError:
                raise TableError(f"{row['_where']}: key '{row['key']}' is not RRGGBB")
            key = ((value >> 16) & 255, (value >> 8) & 255, value & 255)
        plans.append((pid, row["symbol"], cols, nrows, cw, ch, key))
    return plans


def icon_plan(rows):
    plans = []
    for row in rows:
        pid = to_int(row, "id")
        try:
            sizes = sorted({int(s) for s in row["sizes"].split(",")})
        except ValueError:
            raise TableError(f"{row['_where']}: sizes '{row['sizes']}' is not a list like 16,32")
        if not sizes or any(s not in (16, 24, 32, 48) for s in sizes):
            raise TableError(f"{row['_where']}: icon sizes must be among 16, 24, 32, 48")
        plans.append((pid, row["symbol"], sizes))
    return plans


def cursor_plan(rows):
    plans = []
    for row in rows:
        pid = to_int(row, "id")
        hot_x, hot_y = to_int(row, "hot_x", 0, 31), to_int(row, "hot_y", 0, 31)
        plans.append((pid, row["symbol"], hot_x, hot_y))
    return plans


def draw_bitmap(plan, art, rsvg, keys):
    pid, symbol, cols, nrows, cw, ch, key = plan
    drawing = artpng.find(art, f"{pid}.svg")
    if drawing:
        rgba = artpng.render(rsvg, drawing, cols * cw, nrows * ch)
        pixels = artpng.to_bitmap(rgba, key, set() if key else keys)
    else:
        border = key if key else BORDER
        shape = shape_of(symbol) if key else None
        if shape and cols == 1 and nrows == 1:
            pixels = draw_shape(cw, ch, shape, key, pid % 4)
            if cw >= 3 and ch >= 3:
                pixels[ch - 2][cw - 2] = cell_hue(pid, 0)  # the picture's own mark inside its frame
        else:
            pixels = draw_cells(cols * cw, nrows * ch, cols, nrows, lambda i, p=pid: cell_hue(p, i), border, INK)
    files = [(f"b{pid}.bmp", bmp_bytes(pixels), "BITMAP")]
    if symbol.startswith(DIB_PREFIX):
        files.append((f"d{pid}.dib", bmp_bytes(pixels)[14:], "DIB"))
    return ("bitmap", pid, symbol, bool(drawing), files, [(str(pid), pixels)])


def draw_icon(plan, art, rsvg):
    pid, symbol, sizes = plan
    images, labelled, drawn = [], [], 0
    for size in sizes:
        drawing = artpng.find(art, f"icon-{pid}-{size}.svg")
        if drawing:
            indexes, blank = artpng.to_icon(artpng.render(rsvg, drawing, size, size), ICON_PALETTE)
            drawn += 1
        else:
            indexes, blank = placeholder_icon(pid, size)
        images.append((size, indexes, blank))
        labelled.append((f"i{pid}-{size}", [[None if b else ICON_PALETTE[i] for i, b in zip(irow, brow)]
                                             for irow, brow in zip(indexes, blank)]))
    return ("icon", pid, symbol, drawn == len(sizes), [(f"i{pid}.ico", ico_bytes(images), "ICON")], labelled)


def draw_cursor(plan, art, rsvg):
    pid, symbol, hot_x, hot_y = plan
    drawing = artpng.find(art, f"cursor-{pid}.svg")
    shape = artpng.to_cursor(artpng.render(rsvg, drawing, 32, 32)) if drawing else placeholder_cursor(hot_x, hot_y)
    colours = {"b": (0, 0, 0), "w": (255, 255, 255), None: None}
    labelled = [(f"c{pid}", [[colours[p] for p in row] for row in shape])]
    return ("cursor", pid, symbol, bool(drawing), [(f"c{pid}.cur", cur_bytes(shape, hot_x, hot_y), "CURSOR")], labelled)


def run_job(job):
    function, job_args = job
    return function(*job_args)


def run_jobs(jobs):
    """Each picture's drawing and conversion in its own worker: they are independent, and the
    conversions are pure Python that one core would take a minute over."""
    workers = min(len(jobs), os.cpu_count() or 1)
    if workers <= 1:
        return [run_job(job) for job in jobs]
    with concurrent.futures.ProcessPoolExecutor(max_workers=workers) as pool:
        return list(pool.map(run_job, jobs, chunksize=4))


def inputs_digest(args):
    """A digest of everything the pictures are made from: the tables, the drawings, these tools
    and the renderer's version. Equal digests give byte-equal outputs."""
    digest = hashlib.sha256()
    here = os.path.dirname(os.path.abspath(__file__))
    paths = [args.bitmaps, args.icons] + ([args.cursors] if args.cursors else [])
    paths += [os.path.join(here, name) for name in ("resgen.py", "artpng.py", "artsheet.py")]
    if args.art and os.path.isdir(args.art):
        paths += [os.path.join(args.art, name) for name in sorted(os.listdir(args.art)) if name.endswith(".svg")]
    for path in paths:
        digest.update(os.path.basename(path).encode() + b"\0")
        with open(path, "rb") as f:
            digest.update(f.read())
    try:
        version = subprocess.run([args.rsvg, "--version"], check=True, capture_output=True).stdout
    except (OSError, subprocess.CalledProcessError):
        version = b"?"
    digest.update(version)
    return digest.hexdigest()[:32]


def output_files(out, sheet):
    """(name in the cache, path in the tree) of every file a run writes."""
    files = [(name, os.path.join(out, name)) for name in ("res_pictures.rc", "res_pictures.h", "art_rows.tsv")]
    pictures = os.path.join(out, "pictures")
    files += [(f"pictures/{name}", os.path.join(pictures, name)) for name in sorted(os.listdir(pictures))]
    if sheet and os.path.exists(sheet):
        files.append(("art-sheet.png", sheet))
    return files


def take_from_cache(entry, out, sheet):
    """Copies a finished cache entry into the tree; False when there is none."""
    if not os.path.exists(os.path.join(entry, "complete")):
        return False
    os.makedirs(os.path.join(out, "pictures"), exist_ok=True)
    wanted = set()
    for root, _, names in os.walk(entry):
        for name in names:
            rel = os.path.relpath(os.path.join(root, name), entry)
            if rel == "complete":
                continue
            target = sheet if rel == "art-sheet.png" else os.path.join(out, rel)
            if not target:
                continue
            with open(os.path.join(root, name), "rb") as f:
                write(target, f.read())
            wanted.add(rel)
    for name in os.listdir(os.path.join(out, "pictures")):
        if f"pictures/{name}" not in wanted:
            os.remove(os.path.join(out, "pictures", name))
    return True


def put_in_cache(entry, out, sheet):
    """Stores this run's outputs for other trees of this machine; a cache that cannot be
    written only costs the next tree a drawing run."""
    temp = f"{entry}.tmp{os.getpid()}"
    try:
        for rel, path in output_files(out, sheet):
            os.makedirs(os.path.dirname(os.path.join(temp, rel)), exist_ok=True)
            shutil.copyfile(path, os.path.join(temp, rel))
        open(os.path.join(temp, "complete"), "w").close()
        os.replace(temp, entry)
    except OSError:
        shutil.rmtree(temp, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bitmaps", required=True)
    parser.add_argument("--icons", required=True)
    parser.add_argument("--cursors")
    parser.add_argument("--out", required=True)
    parser.add_argument("--art", help="folder of the drawings (<id>.svg, icon-<id>-<size>.svg, cursor-<id>.svg)")
    parser.add_argument("--rsvg", default="rsvg-convert", help="the rsvg-convert program")
    parser.add_argument("--sheet", help="where to write the contact sheet of every picture (PNG)")
    parser.add_argument("--cache", help="folder of earlier runs' outputs, by a digest of their inputs")
    args = parser.parse_args()
    entry = None
    if args.cache:
        entry = os.path.join(args.cache, inputs_digest(args))
        if take_from_cache(entry, args.out, args.sheet):
            print(f"resgen: the pictures are unchanged; taken from {entry}")
            return 0
    try:
        brows = read_table(args.bitmaps, ("id", "symbol", "cols", "rows", "cell_w", "cell_h", "key"))
        irows = read_table(args.icons, ("id", "symbol", "sizes"))
        check_unique(brows, "bitmap")
        check_unique(irows, "icon")
        crows = read_table(args.cursors, ("id", "symbol", "hot_x", "hot_y")) if args.cursors else []
        check_unique(crows, "cursor")
        bitmaps, icons, cursors = bitmap_plan(brows), icon_plan(irows), cursor_plan(crows)
    except (TableError, OSError) as e:
        print(f"resgen: {e}", file=sys.stderr)
        return 1

    rc = ["// Generated by tools/resgen.py from bitmaps.tsv, icons.tsv and cursors.tsv; edit the tables, not this file.", ""]
    h = ["// Generated by tools/resgen.py from bitmaps.tsv, icons.tsv and cursors.tsv; edit the tables, not this file.",
         "#pragma once", ""]
    manifest = ["# Generated by tools/resgen.py: which rows are drawn (art) and which keep their placeholder.",
                "kind\tid\tsource"]
    sheet = []  # (label, rgb rows) of every picture, for the contact sheet
    # A picture without a key must not hold any colour that code masks out of another picture.
    keys = {plan[6] for plan in bitmaps if plan[6]}
    jobs = [(draw_bitmap, (plan, args.art, args.rsvg, keys)) for plan in sorted(bitmaps)]
    jobs += [(draw_icon, (plan, args.art, args.rsvg)) for plan in sorted(icons)]
    jobs += [(draw_cursor, (plan, args.art, args.rsvg)) for plan in sorted(cursors)]
    try:
        drawn = run_jobs(jobs)
    except artpng.ArtError as e:
        print(f"resgen: {e}", file=sys.stderr)
        return 1
    # Written in the tables' order, whatever order the drawings finished in.
    for kind, pid, symbol, art, files, labelled in drawn:
        manifest.append(f"{kind}\t{pid}\t{'art' if art else 'placeholder'}")
        sheet.extend(labelled)
        for name, data, resource_type in files:
            write(os.path.join(args.out, "pictures", name), data)
            rc.append(f'{pid} {resource_type} "pictures/{name}"')
        h.append(f"#define {symbol} {pid}")
    # The pictures folder holds exactly the current rows' pictures.
    written = {f"b{p[0]}.bmp" for p in bitmaps} | {f"i{p[0]}.ico" for p in icons}
    written |= {f"c{p[0]}.cur" for p in cursors}
    written |= {f"d{p[0]}.dib" for p in bitmaps if p[1].startswith(DIB_PREFIX)}
    for name in sorted(os.listdir(os.path.join(args.out, "pictures"))):
        if name not in written:
            os.remove(os.path.join(args.out, "pictures", name))
    write(os.path.join(args.out, "art_rows.tsv"), "\n".join(manifest) + "\n")
    if args.sheet:
        # A review aid only: the library is built even when the sheet cannot be written.
        try:
            write(args.sheet, artsheet.sheet_png(sheet))
        except Exception as e:  # noqa: BLE001
            print(f"resgen: warning: no contact sheet ({e})", file=sys.stderr)
    write(os.path.join(args.out, "res_pictures.rc"), "\n".join(rc) + "\n")
    write(os.path.join(args.out, "res_pictures.h"), "\n".join(h) + "\n")
    if entry:
        os.makedirs(args.cache, exist_ok=True)
        put_in_cache(entry, args.out, args.sheet)
    return 0


if __name__ == "__main__":
    sys.exit(main())
