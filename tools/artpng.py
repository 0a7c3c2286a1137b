"""The drawings of platform/res/art turned into the pixels resgen.py stores.

rsvg-convert renders a drawing at the row's exact size to an 8-bit RGBA PNG; this module reads
that PNG (zlib + struct, nothing else needed) and applies the rules of the resource library:
  - keyed rows: a pixel less than half covered becomes the key colour, a drawn pixel that
    happens to equal the key is moved one step off it, so the code masks exactly the blank;
  - rows without a key: partial cover is blended over a plain background, and no pixel keeps
    the colour of any key the tables use (code that masks another picture must not hit it);
  - 4-bit icons: each pixel the nearest of the 16 VGA colours, blank pixels in the AND mask;
  - cursors: black, white or blank, from the drawing's luminance and cover.
It also writes PNGs, for the contact sheet of every picture.
"""
import os
import re
import struct
import subprocess
import zlib


class ArtError(Exception):
    pass


# Partial cover of a picture without a key is blended over this (the paper colour).
BACKGROUND = (248, 246, 238)


def declared_size(path):
    """The width and height attributes of a drawing's root element, as whole pixels."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    root = re.search(r"<svg\b[^>]*>", text, re.S)
    if not root:
        raise ArtError(f"{path}: no <svg> element")
    size = []
    for name in ("width", "height"):
        m = re.search(rf'\s{name}\s*=\s*"([0-9.]+)(px)?"', root.group(0))
        if not m:
            raise ArtError(f"{path}: the <svg> element states no {name} in pixels")
        size.append(float(m.group(1)))
    return size


def render(rsvg, path, width, height):
    """The drawing as rows of (r, g, b, a), rendered at exactly width x height."""
    w, h = declared_size(path)
    if (w, h) != (width, height):
        raise ArtError(f"{path}: drawn {w:g} x {h:g}, its row needs {width} x {height}")
    try:
        png = subprocess.run([rsvg, "-w", str(width), "-h", str(height), "-f", "png", path],
                             check=True, capture_output=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        detail = e.stderr.decode(errors="replace").strip() if hasattr(e, "stderr") and e.stderr else str(e)
        raise ArtError(f"{path}: rsvg-convert failed: {detail}")
    got_w, got_h, pixels = read_png(png, path)
    if (got_w, got_h) != (width, height):
        raise ArtError(f"{path}: rendered {got_w} x {got_h}, expected {width} x {height}")
    return pixels


def read_png(data, where):
    """Width, height and rows of (r, g, b, a) of an 8-bit RGBA or RGB, non-interlaced PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ArtError(f"{where}: not a PNG")
    pos, idat, head = 8, bytearray(), None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if head is None:
        raise ArtError(f"{where}: PNG without a header")
    width, height, depth, colour, _, _, interlace = head
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ArtError(f"{where}: PNG of depth {depth}, colour type {colour}, interlace {interlace}; "
                       "expected 8-bit RGB(A), not interlaced")
    bpp = 4 if colour == 6 else 3
    raw = zlib.decompress(bytes(idat))
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        elif kind != 0:
            raise ArtError(f"{where}: PNG line {y} has filter {kind}")
        if bpp == 4:
            rows.append([tuple(line[i:i + 4]) for i in range(0, stride, 4)])
        else:
            rows.append([tuple(line[i:i + 3]) + (255,) for i in range(0, stride, 3)])
        prev = line
    return width, height, rows


def nudge(colour):
    """The colour one step off: the blue (or, at its end, the green) channel moved by one."""
    r, g, b = colour
    if b < 255:
        return (r, g, b + 1)
    return (r, g - 1 if g > 0 else 1, b)


def blend(r, g, b, a, under):
    return tuple((c * a + u * (255 - a) + 127) // 255 for c, u in zip((r, g, b), under))


def to_bitmap(rgba, key, avoid):
    """RGB rows for a bitmap row: keyed, or opaque with none of the colours in avoid."""
    out = []
    for line in rgba:
        row = []
        for r, g, b, a in line:
            if key is not None:
                if a < 128:
                    row.append(key)
                    continue
                colour = (r, g, b)  # rsvg-convert writes straight, not premultiplied, alpha
                if colour == key:
                    colour = nudge(colour)
            else:
                colour = (r, g, b) if a == 255 else blend(r, g, b, a, BACKGROUND)
                while colour in avoid:
                    colour = nudge(colour)
            row.append(colour)
        out.append(row)
    return out


def nearest(colour, palette):
    r, g, b = colour
    best, best_d = 0, None
    for i, (pr, pg, pb) in enumerate(palette):
        d = (r - pr) ** 2 * 3 + (g - pg) ** 2 * 4 + (b - pb) ** 2 * 2
        if best_d is None or d < best_d:
            best, best_d = i, d
    return best


def to_icon(rgba, palette):
    """Palette indexes and blank flags (True = show what lies under the icon)."""
    cache, indexes, blank = {}, [], []
    for line in rgba:
        irow, brow = [], []
        for r, g, b, a in line:
            if a < 128:
                irow.append(0)  # black under a set AND bit leaves the screen as it is
                brow.append(True)
                continue
            colour = (r, g, b)
            if colour not in cache:
                cache[colour] = nearest(colour, palette)
            irow.append(cache[colour])
            brow.append(False)
        indexes.append(irow)
        blank.append(brow)
    return indexes, blank


def to_cursor(rgba):
    """Rows of 'b' (black), 'w' (white) or None (blank) from a black-and-white drawing."""
    out = []
    for line in rgba:
        row = []
        for r, g, b, a in line:
            if a < 128:
                row.append(None)
            else:
                row.append("w" if r * 3 + g * 6 + b >= 1280 else "b")
        out.append(row)
    return out


def png_bytes(pixels):
    """An 8-bit RGB PNG of rows of (r, g, b); no time or text chunks, so the same pixels give the same file."""
    return png_from_lines(len(pixels[0]), [b"".join(bytes(c) for c in row) for row in pixels])


def png_from_lines(width, lines):
    """An 8-bit RGB PNG of lines of width * 3 bytes (r, g, b)."""
    raw = b"".join(b"\0" + bytes(line) for line in lines)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", width, len(lines), 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")


def find(art_dir, name):
    """The drawing's path when it exists, else None."""
    if not art_dir:
        return None
    path = os.path.join(art_dir, name)
    return path if os.path.isfile(path) else None
