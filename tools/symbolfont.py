#!/usr/bin/env python3
"""Writes the program's own symbol font, family "WingDings", for systems that have none.

Symbol-encoded as Windows symbol fonts are: a (3,0) cmap with the character codes at
U+F020..U+F0FF, and the symbol code page bit set, so SYMBOL_CHARSET requests find it.
It holds only the characters the program draws in that face: the twelve zodiac signs
at 0x5E..0x69 and the ticked box at 0xFE. Each is drawn here as strokes of one width.
  symbolfont.py OUT.ttf
"""
import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.misc.timeTools import timestampFromString
from fontTools.pens.ttGlyphPen import TTGlyphPen

UPM = 1000
ASCENT = 800
DESCENT = 200
WIDTH = 1000
STROKE = 70


def arc(cx, cy, r, start, end, steps=None):
    """Points along a circle from angle start to end (degrees, either way round)."""
    if steps is None:
        steps = max(4, int(abs(end - start) / 12))
    return [(cx + r * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + r * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]


def circle(cx, cy, r):
    return arc(cx, cy, r, 0, 360, 30)


def clockwise(points):
    area = sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]))
    return points if area < 0 else list(reversed(points))


def contours_of(polyline, width=STROKE):
    """A stroked polyline as filled contours: a quad for each segment and an octagon at
    each joint, all wound the same way so that their overlaps stay filled."""
    h = width / 2
    out = []
    for (x0, y0), (x1, y1) in zip(polyline, polyline[1:]):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy)
        if length == 0:
            continue
        nx, ny = -dy / length * h, dx / length * h
        out.append(clockwise([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]))
    for x, y in polyline:
        out.append(clockwise([(x + h * math.cos(math.radians(a)), y + h * math.sin(math.radians(a)))
                              for a in range(0, 360, 45)]))
    return out


# Each symbol: a list of polylines, in font units on a 1000-unit square.
SYMBOLS = {
    # Aries: two horns curling out from one stem.
    0x5E: [[(500, 0), (500, 520)] + arc(350, 520, 150, 0, 200),
           arc(650, 520, 150, 180, -20)],
    # Taurus: a circle under upturned horns.
    0x5F: [circle(500, 240, 190), arc(500, 680, 250, 200, 340)],
    # Gemini: two pillars between two beams.
    0x60: [[(380, 120), (380, 620)], [(620, 120), (620, 620)],
           arc(500, 900, 400, 240, 300), arc(500, -160, 400, 60, 120)],
    # Cancer: two curls, one above the other, facing each other.
    0x61: [circle(300, 460, 90), arc(530, 460, 230, 157, 15),
           circle(700, 240, 90), arc(470, 240, 230, -23, -165)],
    # Leo: a small circle, a loop over it and a tail curling down.
    0x62: [circle(300, 220, 110),
           [(395, 275)] + arc(520, 480, 200, 210, -30) + arc(760, 200, 120, 150, 300)],
    # Virgo: three stems joined by arches, the last crossed by a loop.
    0x63: [[(180, 620), (180, 80)], arc(280, 500, 100, 180, 0) + [(380, 80)],
           arc(480, 500, 100, 180, 0) + [(580, 150)] + arc(700, 150, 120, 180, 360) + [(820, 300), (600, 0)]],
    # Libra: a beam under a raised arch.
    0x64: [[(170, 140), (830, 140)],
           [(170, 320), (380, 320)] + arc(500, 440, 170, 225, -45) + [(620, 320), (830, 320)]],
    # Scorpio: three stems joined by arches, the last ending in an arrow.
    0x65: [[(160, 620), (160, 80)], arc(260, 500, 100, 180, 0) + [(360, 80)],
           arc(460, 500, 100, 180, 0) + [(560, 160)] + arc(660, 160, 100, 180, 270) + [(860, 60)],
           [(760, 150), (860, 60), (760, -30)]],
    # Sagittarius: an arrow up to the right, crossed on its shaft.
    0x66: [[(180, 40), (800, 660)], [(520, 660), (800, 660), (800, 380)], [(280, 420), (540, 160)]],
    # Capricorn: a V whose right arm ends in a loop and a tail.
    0x67: [[(150, 600), (330, 120), (470, 600), (470, 200)] + arc(610, 230, 140, 180, -180) + [(380, -40)]],
    # Aquarius: two waves.
    0x68: [[(130, 420), (270, 520), (410, 420), (550, 520), (690, 420), (830, 520)],
           [(130, 180), (270, 280), (410, 180), (550, 280), (690, 180), (830, 280)]],
    # Pisces: two arcs back to back, tied across the middle.
    0x69: [arc(-60, 330, 400, -50, 50), arc(1060, 330, 400, 130, 230), [(250, 330), (750, 330)]],
    # A box with a tick in it.
    0xFE: [[(140, -20), (140, 700), (860, 700), (860, -20), (140, -20)],
           [(280, 360), (440, 160), (760, 580)]],
}


def glyph_of(polylines):
    pen = TTGlyphPen(None)
    for line in polylines:
        for contour in contours_of(line):
            pen.moveTo((round(contour[0][0]), round(contour[0][1])))
            for x, y in contour[1:]:
                pen.lineTo((round(x), round(y)))
            pen.closePath()
    return pen.glyph()


def empty_glyph():
    return TTGlyphPen(None).glyph()


def build(path):
    names = [".notdef", "space"] + ["sym%02X" % code for code in sorted(SYMBOLS)]
    glyphs = {".notdef": glyph_of([[(150, 0), (150, 700), (850, 700), (850, 0), (150, 0)]]), "space": empty_glyph()}
    cmap = {0xF020: "space"}
    for code in sorted(SYMBOLS):
        glyphs["sym%02X" % code] = glyph_of(SYMBOLS[code])
        cmap[0xF000 + code] = "sym%02X" % code
    fb = FontBuilder(UPM, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: (WIDTH, glyphs[name].xMin if hasattr(glyphs[name], "xMin") else 0)
                               for name in names})
    fb.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT)
    fb.setupNameTable({"familyName": "WingDings", "styleName": "Regular",
                       "uniqueFontIdentifier": "Tessarine WingDings", "fullName": "WingDings",
                       "psName": "WingDings", "version": "Version 1.0"})
    fb.setupOS2(sTypoAscender=ASCENT, sTypoDescender=-DESCENT, sTypoLineGap=0, usWinAscent=ASCENT,
                usWinDescent=DESCENT, ulCodePageRange1=1 << 31, ulCodePageRange2=0,
                usFirstCharIndex=0xF020, usLastCharIndex=0xF0FE, fsType=0)
    fb.setupPost()
    # A fixed date: the same script gives the same file.
    stamp = timestampFromString("Mon Jan  1 00:00:00 2024")
    fb.setupHead(unitsPerEm=UPM, created=stamp, modified=stamp)
    # A symbol font's cmap is (3,0): the builder writes (3,1) and (0,3) for what it is given.
    for table in fb.font["cmap"].tables:
        if table.platformID == 3:
            table.platEncID = 0
    fb.font["cmap"].tables = [t for t in fb.font["cmap"].tables if t.platformID == 3]
    for record in fb.font["name"].names:
        if record.platformID == 3:
            record.platEncID = 0
    fb.save(path)


if __name__ == "__main__":
    build(sys.argv[1])
