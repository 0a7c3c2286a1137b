"""The contact sheet of the resource library: every picture at 1x and 4x under its id.

A review aid written at build time beside the library (art-sheet.png). Pictures are packed in
shelves, left to right; blank pixels of icons and cursors show as a grey checker.
"""
import artpng

# 3x5 glyphs for the labels: the ids and the i(con)/c(ursor) prefixes.
GLYPHS = {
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
    "i": (".#.", "...", "##.", ".#.", "###"),
    "c": ("...", "###", "#..", "#..", "###"),
    "-": ("...", "...", "###", "...", "..."),
}
SHEET_WIDTH = 2000
GAP = 12
LABEL_SCALE = 2
LABEL_HEIGHT = 5 * LABEL_SCALE + 4
PAPER = (224, 224, 224)
INK = (20, 20, 20)
CHECKER = ((200, 200, 200), (168, 168, 168))


def tile_size(pixels):
    h, w = len(pixels), len(pixels[0])
    return w + GAP // 2 + 4 * w, LABEL_HEIGHT + 4 * h


def draw_label(canvas, x, y, text):
    for n, ch in enumerate(text):
        for dy, line in enumerate(GLYPHS.get(ch, GLYPHS["-"])):
            for dx, bit in enumerate(line):
                if bit != "#":
                    continue
                at = (x + (4 * n + dx) * LABEL_SCALE) * 3
                for sy in range(LABEL_SCALE):
                    canvas[y + dy * LABEL_SCALE + sy][at:at + 3 * LABEL_SCALE] = bytes(INK) * LABEL_SCALE


def draw_picture(canvas, x, y, pixels, scale):
    for py, row in enumerate(pixels):
        for sy in range(scale):
            line = canvas[y + py * scale + sy]
            for px, colour in enumerate(row):
                at = x + px * scale
                if colour is None:  # blank: a checker of 4-pixel squares
                    colour = CHECKER[(((at) >> 2) + ((y + py * scale + sy) >> 2)) & 1]
                line[at * 3:(at + scale) * 3] = bytes(colour) * scale


def sheet_png(pictures):
    """PNG bytes of the sheet of (label, rows of (r, g, b) or None) pictures."""
    places, x, y, shelf = [], GAP, GAP, 0
    for label, pixels in pictures:
        w, h = tile_size(pixels)
        if x + w + GAP > SHEET_WIDTH and x > GAP:
            x, y, shelf = GAP, y + shelf + GAP, 0
        places.append((x, y))
        x += w + GAP
        shelf = max(shelf, h)
    width = max(SHEET_WIDTH, max(px + tile_size(p)[0] + GAP for (px, _), (_, p) in zip(places, pictures)))
    height = y + shelf + GAP
    canvas = [bytearray(bytes(PAPER) * width) for _ in range(height)]
    for (x, y), (label, pixels) in zip(places, pictures):
        draw_label(canvas, x, y, label)
        draw_picture(canvas, x, y + LABEL_HEIGHT, pixels, 1)
        draw_picture(canvas, x + len(pixels[0]) + GAP // 2, y + LABEL_HEIGHT, pixels, 4)
    return artpng.png_from_lines(width, canvas)
