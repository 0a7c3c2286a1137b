#!/usr/bin/env python3
"""Writes the drawings of the book's furniture and tools whose frames follow one pattern.

The desk frame (2200..2204) is one bevelled wooden rim seen along each side; the binder
frame, spine caps and edge pieces (2205..2208, 80, 81, 318, 2815..2818) share the cover's
leather and the rings' metal; the tool strips (46, 48, 49, 53, 2821) repeat one object per
frame, shifted when pressed, greyed when disabled, changing a little per animation step.
Writing them from here keeps the frames of a strip in step with each other. Run it from the
repository root after changing a drawing here:
    python3 tools/artfurniture.py platform/res/art
"""
import math
import os
import sys

HEAD = '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="{w}" height="{h}" viewBox="0 0 {w} {h}"{extra}>'
CRISP = ' shape-rendering="crispEdges"'

INK = "#1e1e1e"
OUTLINE = "#3a3a3a"
GREY = "#808080"
WHITE = "#ffffff"
METAL_DARK = "#5f6770"
METAL_LIGHT = "#e3e7ea"
LEATHER = "#7a1f24"
LEATHER_LIGHT = "#a8434a"
LEATHER_DARK = "#4a1014"


def svg(w, h, body, comment, crisp=False):
    return "\n".join([HEAD.format(w=w, h=h, extra=CRISP if crisp else ""), f"<!-- {comment} -->", body, "</svg>", ""])


def f(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


# --- the desk frame: a wooden rim 16 px deep, lit from the top left -----------------------

# Colours across the rim from its outer edge (0) to the desk (15), for a side facing the light
# (top, left) and for one turned away from it (bottom, right).
RIM_LIT = ["#24170f", "#c49a72", "#b8895f", "#a67a52", "#9a6f4a", "#936a46", "#8e6643", "#8a6241",
           "#855e3e", "#7f593a", "#775336", "#6c4a30", "#5c3f28", "#4a3120", "#382417", "#1e130c"]
RIM_SHADED = ["#1e130c", "#4a3120", "#5f4129", "#6b4a2f", "#744f33", "#7a5536", "#7f593a", "#845d3d",
              "#8a6241", "#906745", "#976d49", "#a0744f", "#ab7e57", "#b88b61", "#c9a07a", "#2a1b12"]


def rim_rows(profile, x, y, length, across):
    """1-px lines of the rim: along x when across is 'y' (rows), else along y (columns)."""
    out = []
    for d, colour in enumerate(profile):
        if across == "y":
            out.append(f'<rect x="{x}" y="{y + d}" width="{length}" height="1" fill="{colour}"/>')
        else:
            out.append(f'<rect x="{x + d}" y="{y}" width="1" height="{length}" fill="{colour}"/>')
    return out


def grain(x, y, length, across, seed):
    """A few faint lines of grain along the rim's middle."""
    out = []
    for n, d in enumerate((4, 7, 9, 12)):
        k = (seed * 7 + n * 3) % 5
        if across == "y":
            out.append(f'<rect x="{x + k * 3}" y="{y + d}" width="{length - k * 5 - 4}" height="1" fill="#000000" opacity="0.12"/>')
        else:
            out.append(f'<rect x="{x + d}" y="{y + k * 3}" width="1" height="{length - k * 5 - 4}" fill="#000000" opacity="0.12"/>')
    return out


def desk_edges():
    files = {}
    # Each edge tile is 32 x 32, filled from the strip's own top-left corner: the rim lies in
    # the first 16 rows (top, bottom) or columns (left, right) and repeats in the other 16.
    sides = {
        2201: ("top edge of the desk frame", RIM_LIT, "y", False),
        2202: ("left edge of the desk frame", RIM_LIT, "x", False),
        2203: ("bottom edge of the desk frame: the desk side first", RIM_SHADED, "y", True),
        2204: ("right edge of the desk frame: the desk side first", RIM_SHADED, "x", True),
    }
    for pid, (comment, profile, across, inner_first) in sides.items():
        body = []
        for half in (0, 16):
            prof = list(reversed(profile)) if inner_first else profile
            if across == "y":
                body += rim_rows(prof, 0, half, 32, "y") + grain(0, half, 32, "y", pid)
            else:
                body += rim_rows(prof, half, 0, 32, "x") + grain(half, 0, 32, "x", pid)
        files[pid] = svg(32, 32, "\n".join(body), comment, crisp=True)
    # The corners: four 16 x 16 pieces, taken at (0, 0), (17, 0), (0, 17) and (17, 17); the
    # rims meet at a mitre. A piece taken at 17 loses its last line past the picture's edge.
    body = [f'<rect width="32" height="32" fill="{RIM_LIT[8]}"/>']
    for ox, oy, right, bottom in ((0, 0, False, False), (17, 0, True, False), (0, 17, False, True), (17, 17, True, True)):
        for py in range(16):
            for px in range(16):
                x, y = ox + px, oy + py
                if x > 31 or y > 31:
                    continue
                dx = 15 - px if right else px  # depth from the outer edge across x
                dy = 15 - py if bottom else py
                if dx <= dy:  # nearer the side edge: that side's rim
                    colour = RIM_SHADED[dx] if right else RIM_LIT[dx]
                else:
                    colour = RIM_SHADED[dy] if bottom else RIM_LIT[dy]
                body.append(f'<rect x="{x}" y="{y}" width="1" height="1" fill="{colour}"/>')
    files[2200] = svg(32, 32, "\n".join(body), "corners of the desk frame: top left, top right, bottom left, bottom right", crisp=True)
    return files


# --- the binder: leather boards, a metal spine -------------------------------------------

def binder():
    files = {}
    leather = (f'<linearGradient id="board" x1="0" y1="0" x2="1" y2="0">'
               f'<stop offset="0" stop-color="{LEATHER_LIGHT}"/><stop offset="0.25" stop-color="{LEATHER}"/>'
               f'<stop offset="1" stop-color="{LEATHER_DARK}"/></linearGradient>')
    # Frame columns beside the spine: the top and bottom ends of the binder boards.
    files[2205] = svg(32, 32, "\n".join([
        f"<defs>{leather}</defs>",
        f'<rect width="32" height="32" fill="{LEATHER_DARK}"/>',
        '<rect x="1" y="1" width="30" height="31" fill="url(#board)"/>',
        f'<rect x="1" y="1" width="30" height="1" fill="{LEATHER_LIGHT}"/>',
        f'<rect x="1" y="1" width="1" height="31" fill="{LEATHER_LIGHT}"/>',
        '<path d="M4 5.5H28M4.5 5.5V32M27.5 5.5V32" fill="none" stroke="#e8c9a0" stroke-width="1" stroke-dasharray="2 2" opacity="0.7"/>',
        f'<rect x="0" y="0" width="32" height="1" fill="{INK}"/>',
    ]), "top end of a binder board beside the spine", crisp=True)
    files[2207] = svg(32, 32, "\n".join([
        f"<defs>{leather}</defs>",
        f'<rect width="32" height="32" fill="{LEATHER_DARK}"/>',
        '<rect x="1" y="0" width="30" height="30" fill="url(#board)"/>',
        f'<rect x="1" y="0" width="1" height="30" fill="{LEATHER_LIGHT}"/>',
        '<path d="M4 26.5H28M4.5 0V26.5M27.5 0V26.5" fill="none" stroke="#e8c9a0" stroke-width="1" stroke-dasharray="2 2" opacity="0.7"/>',
        f'<rect x="0" y="30" width="32" height="1" fill="{LEATHER_DARK}"/>',
        f'<rect x="0" y="31" width="32" height="1" fill="{INK}"/>',
    ]), "bottom end of a binder board beside the spine", crisp=True)
    # The board's edge between the ends: only the outer line of this pattern is drawn.
    stripes = [f'<rect width="32" height="32" fill="{LEATHER}"/>',
               f'<rect x="0" y="0" width="1" height="32" fill="{INK}"/>',
               f'<rect x="31" y="0" width="1" height="32" fill="{INK}"/>',
               f'<rect x="1" y="0" width="1" height="32" fill="{LEATHER_LIGHT}"/>',
               f'<rect x="30" y="0" width="1" height="32" fill="{LEATHER_DARK}"/>']
    files[2206] = svg(32, 32, "\n".join(stripes), "edge of the binder board along a page: dark outer lines", crisp=True)
    # Spine caps: the rounded metal ends of the spine, top half and bottom half; the middle
    # of the spine (black line, white band, ribbed light grey) runs between them.
    metal = (f'<linearGradient id="metal" x1="0" y1="0" x2="1" y2="0">'
             f'<stop offset="0" stop-color="{METAL_LIGHT}"/><stop offset="0.45" stop-color="#c0c4c8"/>'
             f'<stop offset="1" stop-color="{METAL_DARK}"/></linearGradient>')
    files[2208] = svg(32, 32, "\n".join([
        f"<defs>{metal}</defs>",
        f'<path d="M0 16V7A7 7 0 0 1 7 0H25A7 7 0 0 1 32 7V16Z" fill="{INK}"/>',
        '<path d="M1 16V7.5A6.5 6.5 0 0 1 7.5 1H24.5A6.5 6.5 0 0 1 31 7.5V16Z" fill="url(#metal)"/>',
        f'<path d="M3 16V8A5 5 0 0 1 8 3H24" fill="none" stroke="{WHITE}" stroke-width="1.2"/>',
        f'<rect x="6" y="9" width="20" height="2" rx="1" fill="{METAL_DARK}"/>',
        f'<rect x="6" y="11" width="20" height="1" fill="{WHITE}" opacity="0.8"/>',
        f'<path d="M0 16V25A7 7 0 0 0 7 32H25A7 7 0 0 0 32 25V16Z" fill="{INK}"/>',
        '<path d="M1 16V24.5A6.5 6.5 0 0 0 7.5 31H24.5A6.5 6.5 0 0 0 31 24.5V16Z" fill="url(#metal)"/>',
        f'<path d="M3 16V24A5 5 0 0 0 8 29" fill="none" stroke="{WHITE}" stroke-width="1.2"/>',
        f'<rect x="6" y="20" width="20" height="2" rx="1" fill="{METAL_DARK}"/>',
        f'<rect x="6" y="22" width="20" height="1" fill="{WHITE}" opacity="0.8"/>',
    ]), "spine caps: the top end in the upper half, the bottom end in the lower half")
    # Ribs of the spine's middle: black becomes light grey when painted.
    files[318] = svg(8, 8, "\n".join([
        f'<rect width="8" height="8" fill="#000000"/>',
        f'<rect x="0" y="0" width="8" height="1" fill="{METAL_LIGHT}"/>',
        f'<rect x="0" y="3" width="8" height="1" fill="{METAL_DARK}"/>',
        f'<rect x="0" y="4" width="8" height="1" fill="{METAL_LIGHT}"/>',
        f'<rect x="0" y="7" width="8" height="1" fill="{METAL_DARK}"/>',
    ]), "ribs of the spine's middle; black is painted light grey", crisp=True)
    return files


def edges():
    files = {}
    # Tab ends: white, light grey and grey take the section's colour and its shades; the
    # corners outside the rounded end are left out.
    grid = ["..gggg..",
            ".gLLLLg.",
            "gLWWWWWg",
            "gLWWWWWg",
            "gLWWWWgk",
            "gWWWWWgk",
            ".gggggk.",
            "..kkkk.."]
    colours = {"g": GREY, "L": "#c0c0c0", "W": WHITE, "k": "#000000"}
    body = []
    for y, line in enumerate(grid):
        for x, c in enumerate(line):
            if c in colours:
                body.append(f'<rect x="{x}" y="{y}" width="1" height="1" fill="{colours[c]}"/>')
    files[80] = svg(8, 8, "\n".join(body), "ends of a section tab: top half and bottom half, in the section's shades", crisp=True)
    body = [f'<rect width="8" height="8" fill="{WHITE}"/>']
    for y, line in enumerate(["gggggggg", "LLLLLLLL", "WWWWWWWW", "WWWWWWWW",
                              "WWWWWWWW", "WWWWWWWW", "gggggggg", "kkkkkkkk"]):
        for x, c in enumerate(line):
            body.append(f'<rect x="{x}" y="{y}" width="1" height="1" fill="{colours[c]}"/>')
    files[81] = svg(8, 8, "\n".join(body), "square ends of a section tab, in the section's shades", crisp=True)
    # The binder strips beside the edge tabs: cloth over board, lit from the left, stitched.
    for pid, left in ((2815, True), (2816, False)):
        stops = ([("0", "#3b3f46"), ("0.2", "#6b717a"), ("0.7", "#4a4f57"), ("1", "#2a2d33")] if left else
                 [("0", "#2a2d33"), ("0.3", "#4a4f57"), ("0.8", "#6b717a"), ("1", "#3b3f46")])
        grad = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
        sx = 3.5 if left else 12.5
        files[pid] = svg(16, 64, "\n".join([
            f'<defs><linearGradient id="s" x1="0" y1="0" x2="1" y2="0">{grad}</linearGradient></defs>',
            '<rect width="16" height="64" fill="url(#s)"/>',
            f'<path d="M{sx} 1V64" stroke="#c9ced6" stroke-width="1" stroke-dasharray="3 1" opacity="0.6"/>',
            f'<rect x="{0 if left else 15}" y="0" width="1" height="64" fill="{INK}"/>',
            f'<circle cx="8" cy="32" r="2.5" fill="{METAL_DARK}"/><circle cx="7.5" cy="31.5" r="1.5" fill="{METAL_LIGHT}"/>',
        ]), f"{'left' if left else 'right'} binder strip beside the edge tabs, repeated down the edge")
    # Rounded ends of those strips: top half above, bottom half below.
    files[2817] = svg(16, 16, "\n".join([
        f'<rect x="0" y="0" width="16" height="16" rx="5" fill="{INK}"/>',
        '<rect x="1" y="1" width="14" height="14" rx="4" fill="#4a4f57"/>',
        '<path d="M2 8V5.5A3.5 3.5 0 0 1 5.5 2H10.5" fill="none" stroke="#6b717a" stroke-width="1.5"/>',
    ]), "rounded ends of the binder strips: top half, bottom half; the corners outside are left out")
    # The line framing a page box: the frame takes this pattern's outer pixels wherever the
    # box ends, so every pixel is the same dark grey.
    files[2818] = svg(16, 16, f'<rect width="16" height="16" fill="{OUTLINE}"/>',
                      "frame of a page box: a dark grey line", crisp=True)
    return files


def ring():
    """The binder ring, 24 x 12, pixel by pixel: a band between two ellipses, bright above and
    shaded below, outlined outside and in; mostly light grey so a dark page can recolour it."""
    body = []
    for y in range(12):
        for x in range(24):
            # One key-coloured pixel is kept free at the left, right and bottom: the ring's
            # region is cut from this picture and must lie inside the ring's rectangle.
            cx, cy = x + 0.5 - 12, y + 0.5 - 5.5
            outer = (cx / 11) ** 2 + (cy / 5.5) ** 2
            inner = (cx / 7) ** 2 + (cy / 2.2) ** 2
            if outer > 1 or inner < 1:
                continue
            # Lit from the top left: the band's upper side bright, its lower side in shade.
            v = cy / 5.5 + 0.3 * cx / 11
            if outer > 0.84 or inner < 1.25:
                colour = "#3a3a3a"
            elif v < -0.5:
                colour = "#ffffff"
            elif v < -0.2:
                colour = METAL_LIGHT
            elif v < 0.3:
                colour = "#c0c0c0"
            elif v < 0.6:
                colour = GREY
            else:
                colour = METAL_DARK
            body.append(f'<rect x="{x}" y="{y}" width="1" height="1" fill="{colour}"/>')
    return {57: svg(24, 12, "\n".join(body),
                    "a binder ring seen from above where it crosses the spine: polished metal lit from the "
                    "top left, mostly light grey so that a dark page can take its place", crisp=True)}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "platform/res/art"
    os.makedirs(out, exist_ok=True)
    files = {}
    for make in (desk_edges, binder, edges, ring):
        files.update(make())
    for pid, text in files.items():
        with open(os.path.join(out, f"{pid}.svg"), "w", encoding="utf-8") as fh:
            fh.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
