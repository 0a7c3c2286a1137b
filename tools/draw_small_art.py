#!/usr/bin/env python3
"""Writes the small pictures (12 x 12 and 16 x 16 rows of bitmaps.tsv) as SVG under platform/res/art.

The SVG files are what the build reads; this script only keeps the small set consistent (one
palette, one envelope, one button face). Run it from the repository root after changing a
drawing: `tools/draw_small_art.py` writes, `tools/draw_small_art.py --check` reports files
that differ from what it would write.
"""
import os
import sys

from svg_shapes import circle, path, rect

ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "platform", "res", "art")

INK = "#1e1e1e"
DARK = "#4a4a4a"
MID = "#808080"
LIGHT = "#c0c0c0"
PAPER = "#f8f6ee"
WHITE = "#ffffff"
NEAR_WHITE = "#fcfcfc"  # white inside a picture whose background white is masked out
RED = "#c62828"
ORANGE = "#ef6c00"
YELLOW = "#f9c825"
GREEN = "#2e7d32"
TEAL = "#00897b"
BLUE = "#1565c0"
NAVY = "#283593"
PURPLE = "#6a1b9a"
BROWN = "#6d4c41"
METAL_DARK = "#5f6770"
METAL_LIGHT = "#e3e7ea"
OUTLINE = "#3a3a3a"


def svg(w, h, body, bg=WHITE):
    """A whole picture; bg None leaves the background transparent (keyed rows). Keyed rows are
    drawn without anti-aliasing: a half-covered pixel would be neither picture nor key."""
    crisp = "" if bg else ' shape-rendering="crispEdges"'
    out = ['<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           f'width="{w}" height="{h}" viewBox="0 0 {w} {h}"{crisp}>']
    if bg:
        out.append(f'<rect width="{w}" height="{h}" fill="{bg}"/>')
    out.extend(body if isinstance(body, list) else [body])
    out.append("</svg>")
    return "\n".join(out) + "\n"


def g(body, dx=0, dy=0, scale=None):
    t = f"translate({dx},{dy})"
    if scale:
        t += f" scale({scale})"
    inner = body if isinstance(body, list) else [body]
    return "\n".join([f'<g transform="{t}">'] + inner + ["</g>"])





ROUND = 'stroke-linecap="round" stroke-linejoin="round"'

# ---------------------------------------------------------------- 16 x 16 pieces


def envelope16(dx=0, dy=0, fill=PAPER, line=DARK):
    return g([rect(0.5, 2.5, 13, 9, fill, line),
              path("M0.5 2.5L7 8L13.5 2.5", stroke=line),
              path("M1 11L5 7M13 11L9 7", stroke=MID)], dx, dy)


def badge(colour, glyph):
    """A round mark at the bottom right of a 16 x 16 picture with a light glyph in it."""
    return [circle(11.5, 11.5, 4.3, colour, WHITE), glyph]


def notice(colour, glyph):
    return [envelope16()] + badge(colour, glyph)


def _light(*parts):
    return "\n".join(parts)


GLYPH_CHECK = path("M9.3 11.6L10.9 13.2L13.8 10", stroke=WHITE, width=1.5, extra=ROUND)
GLYPH_CROSS = path("M9.8 9.8L13.2 13.2M13.2 9.8L9.8 13.2", stroke=WHITE, width=1.5, extra=ROUND)
GLYPH_PLUS = _light(rect(11, 9, 1.2, 5, WHITE), rect(9, 11, 5, 1.2, WHITE))
GLYPH_INFO = _light(rect(11, 9, 1.2, 1.2, WHITE), rect(11, 11, 1.2, 3, WHITE))
GLYPH_BANG = _light(rect(11, 8.8, 1.2, 3.2, WHITE), rect(11, 13, 1.2, 1.2, WHITE))
GLYPH_QUESTION = _light(path("M9.9 10.2C10.1 8.9 13.2 8.8 13.2 10.4C13.2 11.5 11.6 11.3 11.6 12.3", stroke=WHITE,
                             width=1.3, extra=ROUND), rect(11, 13.1, 1.2, 1.2, WHITE))
GLYPH_REFRESH = _light(path("M13.4 12.2A2.1 2.1 0 1 1 12.6 9.6", stroke=WHITE, width=1.3),
                       path("M11.7 8.2L14.2 8.9L12.8 11Z", fill=WHITE))
GLYPH_RIGHT = path("M9.3 11.6H13.5M11.6 9.6L13.6 11.6L11.6 13.6", stroke=WHITE, width=1.3, extra=ROUND)
GLYPH_LEFT = path("M13.7 11.6H9.5M11.4 9.6L9.4 11.6L11.4 13.6", stroke=WHITE, width=1.3, extra=ROUND)
GLYPH_CLOCK = path("M11.6 9.2V11.6H13.6", stroke=WHITE, width=1.3, extra=ROUND)
GLYPH_PERSON = _light(circle(11.6, 10.2, 1.3, WHITE), path("M9.4 14C9.6 11.8 13.6 11.8 13.8 14Z", fill=WHITE))
GLYPH_PEN = _light(path("M10.2 12.9L13.4 9.7", stroke=WHITE, width=1.8), rect(9.2, 13.2, 1.2, 1.2, WHITE))
GLYPH_DOTS = _light(*(rect(x, 11, 1.2, 1.2, WHITE) for x in (9.4, 11, 12.6)))


def warning_triangle(dx, dy, s=1.0):
    return g([path("M4 0.5L7.5 7H0.5Z", fill=YELLOW, stroke=OUTLINE, extra='stroke-linejoin="round"'),
              rect(3.5, 2.5, 1, 2.2, INK), rect(3.5, 5.3, 1, 1, INK)], dx, dy, s if s != 1.0 else None)


def calendar16(dx=0, dy=0, header=RED):
    """A wall-calendar leaf: coloured band with two rings, day grid below."""
    body = [rect(1.5, 2.5, 13, 12, NEAR_WHITE, OUTLINE),
            rect(2, 3, 12, 3, header),
            rect(4, 1, 1, 3, METAL_DARK), rect(11, 1, 1, 3, METAL_DARK)]
    for r, y in enumerate((8, 10, 12)):
        for x in (3, 5, 7, 9, 11):
            body.append(rect(x, y, 1.4, 1, MID if (r, x) != (1, 7) else RED))
    return g(body, dx, dy)


def person16(dx, dy, fill, scale=None):
    return g([circle(4, 3, 2.4, fill, OUTLINE),
              path("M0.5 10.5C0.5 6.5 7.5 6.5 7.5 10.5Z", fill=fill, stroke=OUTLINE)], dx, dy, scale)


def handset16():
    return path("M3 2.5C1.8 3 1.5 4.5 2.5 6.8C4 10 6.5 12.6 9.5 13.6C11.3 14.2 12.6 13.8 13.3 12.8"
                "L13.5 12.2L11 9.8L9.6 10.6C8 10 6.3 8.2 5.6 6.6L6.4 5.2L4.2 2.5Z",
                fill=NAVY, stroke=INK, extra='stroke-linejoin="round"')


def clock(cx, cy, r, face=NEAR_WHITE, rim=OUTLINE, hand=INK):
    return "\n".join([circle(cx, cy, r, face, rim),
                      path(f"M{cx} {cy - r + 1.5}V{cy}H{cx + r - 1.8}", stroke=hand, extra=ROUND)])


def bell(dx, dy, fill=YELLOW, scale=None):
    return g([path("M6 1.5C3.5 1.5 2.5 3.5 2.5 6V9L1 10.5H11L9.5 9V6C9.5 3.5 8.5 1.5 6 1.5Z",
                   fill=fill, stroke=OUTLINE, extra='stroke-linejoin="round"'),
              circle(6, 11.5, 1.2, fill, OUTLINE)], dx, dy, scale)


def page(x, y, w, h, lines, fill=NEAR_WHITE, line_colour=MID, fold=3):
    d = f"M{x}.5 {y}.5H{x + w - fold}.5L{x + w}.5 {y + fold}.5V{y + h}.5H{x}.5Z"
    out = [path(d, fill=fill, stroke=OUTLINE),
           path(f"M{x + w - fold}.5 {y}.5V{y + fold}.5H{x + w}.5", fill=LIGHT, stroke=OUTLINE)]
    for i in range(lines):
        ly = y + 3 + 2 * i
        out.append(rect(x + 2, ly, w - 3 - (fold if i == 0 else 0), 1, line_colour))
    return out


# ---------------------------------------------------------------- buttons (strips of three frames)

FACE = LIGHT


def button_frame(x, pressed):
    """A 16 x 16 raised (or pushed) button at x, lit from the top left."""
    hi, lo, outer = (MID, WHITE, INK) if pressed else (WHITE, MID, INK)
    if pressed:
        return "\n".join([rect(x, 0, 16, 16, FACE),
                          path(f"M{x}.5 15V0.5H{x + 15}", stroke=DARK),
                          path(f"M{x + 1}.5 14V1.5H{x + 14}", stroke=MID),
                          path(f"M{x + 15}.5 0V15.5H{x}", stroke=WHITE)])
    return "\n".join([rect(x, 0, 16, 16, FACE),
                      path(f"M{x}.5 15V0.5H{x + 15}", stroke=hi),
                      path(f"M{x + 15}.5 0V15.5H{x}", stroke=outer),
                      path(f"M{x + 14}.5 1V14.5H{x + 1}", stroke=lo)])


def strip(glyph_id, glyph, colour):
    """Normal, pressed (glyph 1 px right and down), disabled (grey with a white emboss)."""
    defs = f'<defs><g id="{glyph_id}">{glyph}</g></defs>'
    return [defs,
            button_frame(0, False), f'<use xlink:href="#{glyph_id}" fill="{colour}"/>',
            button_frame(16, True), f'<use xlink:href="#{glyph_id}" x="17" y="1" fill="{colour}"/>',
            button_frame(32, False), f'<use xlink:href="#{glyph_id}" x="33" y="1" fill="{WHITE}"/>',
            f'<use xlink:href="#{glyph_id}" x="32" fill="{MID}"/>']


# glyphs filled by the <use> colour: no fill of their own
G_UP = '<path d="M8 4L13 10H3Z"/>'
G_DOWN = '<path d="M3 6H13L8 12Z"/>'
G_LEFT = '<path d="M10 3V13L4 8Z"/>'
G_RIGHT = '<path d="M6 3V13L12 8Z"/>'
G_UP_MORE = '<path d="M8 2L13 7H3Z"/><rect x="3" y="9" width="10" height="2"/><rect x="3" y="12" width="10" height="2"/>'
G_DOWN_MORE = '<path d="M3 9H13L8 14Z"/><rect x="3" y="2" width="10" height="2"/><rect x="3" y="5" width="10" height="2"/>'
G_WIDEN = ('<rect x="7" y="3" width="2" height="10"/><path d="M1 8L5 4.5V11.5Z"/><path d="M15 8L11 4.5V11.5Z"/>')
G_NARROW = ('<rect x="1" y="3" width="2" height="10"/><rect x="13" y="3" width="2" height="10"/>'
            '<path d="M8 8L4 4.5V11.5Z"/><path d="M8 8L12 4.5V11.5Z"/>')


# ---------------------------------------------------------------- completion boxes


def completion_boxes(round_box):
    """Three states across (normal, pressed, disabled), unticked above, ticked below."""
    out = []
    for row in (0, 1):
        for col in (0, 1, 2):
            x, y = col * 16, row * 16
            off = 1 if col == 1 else 0
            fill = {0: NEAR_WHITE, 1: LIGHT, 2: "#e6e6e6"}[col]
            edge = MID if col == 2 else DARK
            if round_box:
                out.append(circle(x + 7.5 + off, y + 7.5 + off, 5.3, fill, edge))
            else:
                out.append(rect(x + 2.5 + off, y + 2.5 + off, 10, 10, fill, edge))
                out.append(path(f"M{x + 3.5 + off} {y + 11 + off}V{y + 3.5 + off}H{x + 12 + off}",
                                stroke=MID if col != 2 else LIGHT))
            if row == 1:
                tick = f"M{x + 4.5 + off} {y + 7.5 + off}L{x + 7 + off} {y + 10 + off}L{x + 12.5 + off} {y + 3 + off}"
                if col == 2:
                    out.append(g(path(tick, stroke=WHITE, width=2, extra=ROUND), 1, 1))
                    out.append(path(tick, stroke=MID, width=2, extra=ROUND))
                else:
                    out.append(path(tick, stroke=GREEN, width=2, extra=ROUND))
    return out


# ---------------------------------------------------------------- 12 x 12 pieces


def ring12(x, y, colour):
    """One link of a chain, 7 x 5 pixels, drawn pixel by pixel so the mask stays clean."""
    return [rect(x + 1, y, 5, 1, colour), rect(x + 1, y + 4, 5, 1, colour),
            rect(x, y + 1, 1, 3, colour), rect(x + 6, y + 1, 1, 3, colour)]


def chain12(x, y, colour, hi):
    # the right link passes over the left one at the top and under it at the bottom
    return ring12(x, y, colour) + ring12(x + 4, y, hi) + [rect(x + 6, y + 2, 1, 2, colour)]


def link12(colour, hi, multiple=False):
    """A chain of two links; a second chain behind it for several links."""
    if multiple:
        return chain12(1, 1, MID, LIGHT) + chain12(0, 6, colour, hi)
    return chain12(0, 4, colour, hi)


def link_picture(size):
    """The link picture: two chain links, scaled to 12, 16 or 24."""
    s = size / 16
    return [g(['<rect x="1" y="7" width="9" height="5" rx="2.5" transform="rotate(-45 5.5 9.5)" '
               f'fill="none" stroke="{METAL_DARK}" stroke-width="2"/>',
               '<rect x="6" y="4" width="9" height="5" rx="2.5" transform="rotate(-45 10.5 6.5)" '
               f'fill="none" stroke="{BLUE}" stroke-width="2"/>',
               '<rect x="1" y="7" width="9" height="5" rx="2.5" transform="rotate(-45 5.5 9.5)" '
               f'fill="none" stroke="{METAL_LIGHT}" stroke-width="0.6" stroke-dasharray="3 20"/>'],
              0, 0, s if size != 16 else None)]


# ---------------------------------------------------------------- the pictures


def notices():
    return {
        10: notice(BLUE, GLYPH_PLUS),        # a meeting request
        11: notice(RED, GLYPH_CROSS),        # cancelled or declined
        12: notice(GREEN, GLYPH_CHECK),      # accepted
        13: notice(PURPLE, GLYPH_BANG),      # a request to add the sender's entry
        14: notice(ORANGE, GLYPH_QUESTION),  # tentative answer
        15: notice(TEAL, GLYPH_REFRESH),     # an update of a known meeting
        16: notice(NAVY, GLYPH_RIGHT),       # a reply sent
        17: notice(BROWN, GLYPH_LEFT),       # a reply received
        18: [envelope16(), warning_triangle(7, 6.5, 1.15)],  # a reply that reports an error
        210: notice(GREEN, GLYPH_PLUS),      # a published entry to add
        211: notice(PURPLE, GLYPH_PERSON),   # delegated to someone else
        212: notice(NAVY, GLYPH_PEN),        # a changed entry
        213: notice(TEAL, GLYPH_CLOCK),      # a new time proposed
        214: notice(MID, GLYPH_INFO),        # for information only
        2822: notice(DARK, GLYPH_DOTS),      # a notice of no known kind
    }


def flame(cx, top):
    return path(f"M{cx} {top}C{cx - 1.6} {top + 1.8} {cx - 1.2} {top + 3.6} {cx} {top + 3.7}"
                f"C{cx + 1.2} {top + 3.6} {cx + 1.6} {top + 1.8} {cx} {top}Z", fill=ORANGE, stroke="#b84d00", width=0.5)


def section_icons():
    todo = [rect(2.5, 1.5, 11, 13, NEAR_WHITE, OUTLINE)]
    for i, y in enumerate((3, 7, 11)):
        todo.append(rect(4.5, y + 0.5, 2, 2, NEAR_WHITE, DARK))
        todo.append(rect(8, y + 1, 4, 1, MID))
        if i < 2:
            todo.append(path(f"M4 {y + 1}L5.5 {y + 2.6}L8 {y - 0.5}", stroke=GREEN, width=1.3, extra=ROUND))
    address = [rect(0.5, 3.5, 15, 10, PAPER, OUTLINE, 1), rect(1, 4, 14, 2, BLUE),
               circle(4.5, 8.2, 1.7, "#90a4ae", OUTLINE),
               path("M1.5 13C1.5 10 7.5 10 7.5 13Z", fill="#90a4ae", stroke=OUTLINE),
               rect(9, 8, 5, 1, MID), rect(9, 10, 5, 1, MID), rect(9, 12, 3, 1, MID)]
    notepad = [rect(2.5, 2.5, 11, 12, "#fff59d", OUTLINE)]
    notepad += [rect(4, y, 8, 1, "#c9b458") for y in (6, 8, 10, 12)]
    notepad += [circle(x, 2.5, 1.1, METAL_LIGHT, METAL_DARK) for x in (4.5, 7.5, 10.5)]
    cake = [rect(2.5, 8.5, 11, 5, "#f48fb1", OUTLINE), rect(3, 9, 10, 1, NEAR_WHITE),
            path("M3 11.5Q4.5 12.5 6 11.5T9 11.5T12 11.5", stroke=NEAR_WHITE),
            rect(1.5, 13.5, 13, 1.5, LIGHT, DARK),
            rect(5, 4, 1, 4, BLUE), rect(10, 4, 1, 4, GREEN),
            flame(5.5, 0.3), flame(10.5, 0.3)]
    planner = [rect(0.5, 1.5, 15, 13, NEAR_WHITE, OUTLINE), rect(1, 2, 14, 2, "#a1887f"),
               path("M5.5 4V14M10.5 4V14", stroke=LIGHT),
               rect(2, 5.5, 6, 2, BLUE), rect(6, 8.5, 7, 2, ORANGE), rect(9, 11.5, 5, 2, GREEN)]
    meeting = [person16(7.5, 3, "#7986cb"), person16(0.5, 4.5, ORANGE)]
    list_line = page(3, 1, 10, 14, 5)
    return {
        110: [calendar16()],
        111: todo,
        112: address,
        113: notepad,
        114: cake,
        115: planner,
        116: [handset16()],
        117: meeting,
        118: list_line,
    }


def small_section_icons():
    """12 x 12 twins of the section icons for entries drawn in small text."""
    cal = [rect(0.5, 1.5, 11, 10, NEAR_WHITE, OUTLINE), rect(1, 2, 10, 2.5, RED),
           rect(3, 0.5, 1, 2.5, METAL_DARK), rect(8, 0.5, 1, 2.5, METAL_DARK)]
    cal += [rect(x, y, 1.2, 1, MID) for y in (6, 8) for x in (2.5, 4.5, 6.5, 8.5)]
    todo = [rect(1.5, 0.5, 9, 11, NEAR_WHITE, OUTLINE),
            path("M3 3.5L4.5 5L7.5 2", stroke=GREEN, width=1.3, extra=ROUND),
            path("M3 7.5L4.5 9L7.5 6", stroke=GREEN, width=1.3, extra=ROUND),
            rect(8, 4, 1.5, 1, MID), rect(8, 8, 1.5, 1, MID)]
    phone = [path("M2.4 1.5C1.4 2 1.3 3.2 2 4.9C3.1 7.4 5 9.4 7.3 10.2C8.6 10.6 9.6 10.3 10.1 9.6L10.3 9.1"
                  "L8.4 7.3L7.3 7.9C6.1 7.4 4.8 6 4.3 4.8L4.9 3.8L3.2 1.6Z",
                  fill=NAVY, stroke=INK, extra='stroke-linejoin="round"')]
    meeting = [circle(8, 3, 1.8, "#7986cb", OUTLINE), path("M5 9.5C5 5.2 11 5.2 11 9.5Z", fill="#7986cb", stroke=OUTLINE),
               circle(4, 4.5, 1.8, ORANGE, OUTLINE), path("M0.5 11.5C0.5 7 7.5 7 7.5 11.5Z", fill=ORANGE, stroke=OUTLINE)]
    planner = [rect(0.5, 1.5, 11, 9, NEAR_WHITE, OUTLINE), rect(1.5, 3, 5, 1.6, BLUE),
               rect(4, 5.5, 5, 1.6, ORANGE), rect(6.5, 8, 4, 1.6, GREEN)]
    ann = [rect(1.5, 6.5, 9, 4, "#f48fb1", OUTLINE), rect(2, 7, 8, 1, NEAR_WHITE),
           rect(3.5, 3, 1, 3.5, BLUE), rect(7.5, 3, 1, 3.5, GREEN),
           flame(4, -0.5), flame(8, -0.5)]
    return {
        2760: cal,
        2761: meeting,
        2762: phone,
        2763: todo,
        2765: planner,
        2766: ann,
        2769: [clock(6, 6, 4.5)],
        2770: [path("M6 3L10 8.5H2Z", fill=DARK)],   # sorted from the first to the last
        2771: [path("M2 3.5H10L6 9Z", fill=DARK)],   # sorted from the last to the first
    }


def entry_marks():
    """12 x 12 marks beside entries; what is not drawn is masked out."""
    lock = [path("M3.5 5.5V4A2.5 2.5 0 0 1 8.5 4V5.5", stroke=METAL_DARK, width=1.4),
            rect(1.5, 5.5, 9, 6, YELLOW, BROWN), rect(5.5, 7.5, 1, 2, BROWN)]
    repeat = [path("M2 6A4 4 0 0 1 8.8 3.2", stroke=BLUE, width=1.6),
              path("M10 6A4 4 0 0 1 3.2 8.8", stroke=BLUE, width=1.6),
              path("M7 1H11V5Z", fill=BLUE), path("M5 11H1V7Z", fill=BLUE)]
    pencil = [path("M2 10L3 7L8.5 1.5L10.5 3.5L5 9Z", fill=ORANGE, stroke=OUTLINE, extra='stroke-linejoin="round"'),
              path("M2 10L3 7L5 9Z", fill=PAPER), rect(1.5, 9.5, 1, 1, INK)]
    note = page(1, 0, 9, 11, 4)
    bang = [rect(4.5, 0.5, 3, 6.5, RED, "#8e1c1c"), rect(4.5, 8.5, 3, 2.5, RED, "#8e1c1c")]
    check = [path("M1.5 6.5L4.5 9.5L10.5 2.5", stroke=GREEN, width=2.2, extra=ROUND)]
    star = [path("M6 0.8L7.5 4.2L11.2 4.5L8.4 7L9.2 10.7L6 8.8L2.8 10.7L3.6 7L0.8 4.5L4.5 4.2Z",
                 fill=YELLOW, stroke="#a07800", extra='stroke-linejoin="round"')]
    mail = [rect(0.5, 2.5, 11, 7, PAPER, DARK), path("M0.5 2.5L6 7L11.5 2.5", stroke=DARK)]
    person = [circle(6, 3.2, 2.5, "#90a4ae", OUTLINE), path("M1.5 11.5C1.5 6.3 10.5 6.3 10.5 11.5Z", fill="#90a4ae", stroke=OUTLINE)]
    clip = [path("M8.5 3V8.5A2.5 2.5 0 0 1 3.5 8.5V2.5A1.5 1.5 0 0 1 6.5 2.5V8", stroke=METAL_DARK, width=1.3),
            path("M4.2 3V8.5", stroke=METAL_LIGHT, width=0.6)]
    meeting = small_section_icons()[2761]
    return {
        180: note,
        181: bang,
        182: check,
        183: star,
        184: mail,
        185: person,
        190: lock,
        191: [bell(0, 0)],
        192: repeat,
        193: pencil,
        194: clip,
        195: meeting,
    }


def link_marks():
    return {
        2723: link12(INK, METAL_DARK, True),
        2724: link12(NAVY, BLUE, True),
        2725: link12(GREEN, TEAL, True),
        2726: link12(INK, METAL_DARK),
        2727: link12(NAVY, BLUE),
        2728: link12(GREEN, TEAL),
    }


def todo_states():
    hi_arrow = [path("M8 1.5L13.5 8H10.5V14.5H5.5V8H2.5Z", fill=RED, stroke="#8e1c1c", extra='stroke-linejoin="round"')]
    lo_arrow = [path("M8 14.5L13.5 8H10.5V1.5H5.5V8H2.5Z", fill=BLUE, stroke=NAVY, extra='stroke-linejoin="round"')]
    return {
        150: [circle(8, 8, 6.3, "none", RED, 1.6), clock(8, 8, 6.3, NEAR_WHITE, RED, RED)],                        # overdue
        151: [circle(8, 8, 6.5, BLUE, NAVY), path("M6.5 4.5L11 8L6.5 11.5Z", fill=NEAR_WHITE)],  # in hand now
        152: [calendar16(0, 0, BLUE)],                                             # planned for later
        153: [path("M2 8.5L6 12.5L14 3.5", stroke=GREEN, width=2.6, extra=ROUND)],  # completed
        154: hi_arrow,                                                             # high priority
        155: lo_arrow,                                                             # low priority
    }


def navigation():
    today = [calendar16(), circle(8, 10.5, 2.5, "none", RED, 1.2)]
    goto = [calendar16(), rect(7, 7, 9, 9, WHITE), path("M8 11.5H14M11.5 8.5L14.5 11.5L11.5 14.5", stroke=BLUE, width=1.6, extra=ROUND)]
    return {
        40: today,
        41: [path("M10.5 2.5L4.5 8L10.5 13.5", stroke=NAVY, width=2.4, extra=ROUND)],
        42: [path("M5.5 2.5L11.5 8L5.5 13.5", stroke=NAVY, width=2.4, extra=ROUND)],
        43: goto,
    }


def views_and_alarms():
    day = [rect(2.5, 1.5, 11, 13, NEAR_WHITE, OUTLINE), rect(3, 2, 10, 3, RED),
           path("M7 7.5L8.5 6.5V12.5", stroke=INK, width=1.3)]
    week = [rect(0.5, 2.5, 15, 11, NEAR_WHITE, OUTLINE), rect(1, 3, 14, 2, BLUE)]
    week += [rect(x, 6, 1, 7, LIGHT) for x in (3, 5, 7, 9, 11, 13)]
    month = [rect(0.5, 1.5, 15, 13, NEAR_WHITE, OUTLINE), rect(1, 2, 14, 2, GREEN)]
    month += [rect(x, y, 1.6, 1.4, MID) for y in (5.5, 8, 10.5) for x in (2, 4.5, 7, 9.5, 12)]
    year = [rect(4.5, 0.5, 10, 9, LIGHT, DARK), rect(2.5, 2.5, 10, 9, "#e6e6e6", DARK),
            rect(0.5, 4.5, 11, 10, NEAR_WHITE, OUTLINE), rect(1, 5, 10, 2, PURPLE)]
    year += [rect(x, y, 1.4, 1, MID) for y in (9, 11) for x in (2, 4, 6, 8)]
    ringing = [bell(2, 2), path("M1 3.5Q0 6 1 8.5M15 3.5Q16 6 15 8.5", stroke=ORANGE, width=1.2),
               path("M3 1.5Q2 2.5 2.5 3.5M13 1.5Q14 2.5 13.5 3.5", stroke=ORANGE)]
    off = [bell(2, 2, LIGHT), path("M2 2L14 14", stroke=RED, width=1.8, extra=ROUND)]
    return {
        1100: day,
        1101: week,
        1202: month,
        1203: year,
        1300: [bell(2, 2)],
        1301: ringing,
        1302: off,
        1400: [circle(8, 8, 6.5, RED, "#8e1c1c"), rect(7, 3.5, 2, 6, NEAR_WHITE), rect(7, 10.5, 2, 2, NEAR_WHITE)],
        1401: [circle(8, 8, 6.5, BLUE, NAVY), path("M5 7L8 10.5L11 7", stroke=NEAR_WHITE, width=2, extra=ROUND)],
    }


def desk_pieces():
    pin = [path("M3 13L8 8", stroke=METAL_DARK, width=1.4, extra=ROUND), circle(10, 6, 4, RED, "#8e1c1c"),
           circle(8.8, 4.8, 1.2, "#ef9a9a")]
    day_notes = [rect(1.5, 2.5, 12, 12, "#fff59d", "#a08c2a"), rect(2, 3, 11, 3, RED),
                 rect(4, 1, 1, 3, METAL_DARK), rect(10, 1, 1, 3, METAL_DARK),
                 rect(3.5, 8, 8, 1, "#c9b458"), rect(3.5, 10, 8, 1, "#c9b458"), rect(3.5, 12, 5, 1, "#c9b458")]
    sticky = [path("M1.5 1.5H14.5V10.5L10.5 14.5H1.5Z", fill="#fff176", stroke="#a08c2a"),
              path("M10.5 14.5V10.5H14.5Z", fill="#e0c84a", stroke="#a08c2a"),
              rect(3.5, 4, 9, 1, "#c9b458"), rect(3.5, 6.5, 9, 1, "#c9b458"), rect(3.5, 9, 5, 1, "#c9b458")]
    mail_overlay = [rect(0.5, 3.5, 15, 10, PAPER, DARK), path("M0.5 3.5L8 9.5L15.5 3.5", stroke=DARK),
                    path("M1 13L6 8M15 13L10 8", stroke=MID), rect(11, 5, 3, 3.5, RED)]
    ribbon = [path("M4.5 0.5H11.5V15L8 11.5L4.5 15Z", fill=RED, stroke="#8e1c1c"), rect(5, 1, 1, 10, "#e57373")]
    # a dog-eared page corner: the page, its folded flap, the cut-off corner left to the desk
    corner = [path("M0 0H4L16 12V16H0Z", fill=PAPER),
              path("M4.5 0.5L15.5 11.5H4.5Z", fill="#e6e2d4", stroke=MID, extra='stroke-linejoin="round"'),
              path("M5 12.5H16M3.5 1V12", stroke=LIGHT),
              path("M4.5 0.5L15.5 11.5", stroke=DARK)]
    corner_right = corner
    corner_left = [g(corner, 16, 0, "-1,1")]
    return {
        56: pin,
        72: [path("M6 4L10 8L6 12Z", fill=INK)],
        158: [path("M2 8.5L6 12.5L14 3.5", stroke=GREEN, width=2.2, extra=ROUND)],
        2733: day_notes,
        2735: sticky,
        2785: mail_overlay,
        2810: ribbon,
        2819: corner_left,
        2820: corner_right,
    }


def globe(cx, cy, r):
    return "\n".join([circle(cx, cy, r, "#90caf9", NAVY),
                      path(f"M{cx - r} {cy}H{cx + r}M{cx} {cy - r}V{cy + r}", stroke=NAVY, width=0.8),
                      f'<ellipse cx="{cx}" cy="{cy}" rx="{r / 2.2:.2f}" ry="{r}" fill="none" stroke="{NAVY}" stroke-width="0.8"/>',
                      path(f"M{cx - r + 1} {cy - r / 2}H{cx + r - 1}M{cx - r + 1} {cy + r / 2}H{cx + r - 1}",
                           stroke=NAVY, width=0.6)])


def web():
    browser = [rect(0.5, 1.5, 15, 13, NEAR_WHITE, OUTLINE), rect(1, 2, 14, 2.5, NAVY),
               rect(2, 2.8, 1, 1, WHITE), rect(4, 2.8, 1, 1, WHITE), globe(8, 9.5, 4)]
    card = [rect(0.5, 2.5, 15, 11, PAPER, OUTLINE, 1), globe(5, 8, 3.6), rect(10, 6, 4, 1, MID),
            rect(10, 8, 4, 1, MID), rect(10, 10, 3, 1, MID)]
    account = [rect(0.5, 2.5, 15, 11, PAPER, OUTLINE, 1), person16(1.5, 4, "#90a4ae", "0.75"),
               circle(11, 7, 2, "none", BROWN, 1.4), path("M11 9V12.5M11 11H12.5", stroke=BROWN, width=1.4)]
    updated = [globe(7, 7, 6), circle(11.5, 11.5, 4, NEAR_WHITE, OUTLINE),
               path("M11.5 9.5V11.5H13", stroke=INK, extra=ROUND)]
    return {
        2827: browser,
        2829: card,
        2830: account,
        2850: [globe(8, 8, 6.5)],
        2851: updated,
    }


def clipboard_overlays():
    stack = [rect(4.5, 0.5, 10, 11, "#e6e6e6", DARK), rect(2.5, 2.5, 10, 11, "#eeeeee", DARK),
             rect(0.5, 4.5, 10, 11, NEAR_WHITE, OUTLINE), rect(11, 2, 3, 2, RED), rect(13, 5, 1.5, 2, BLUE)]
    stack += [rect(2, y, 7, 1, MID) for y in (7, 9, 11, 13)]
    picture = [rect(0.5, 2.5, 15, 12, "#bbdefb", OUTLINE), circle(11.5, 6, 1.8, YELLOW),
               path("M1 14L6 7.5L9 11L11 9L15 14Z", fill=GREEN, stroke="#1b5e20", extra='stroke-linejoin="round"')]
    drawing = [rect(0.5, 1.5, 15, 13, NEAR_WHITE, OUTLINE), circle(5, 5.5, 3, "none", BLUE, 1.4),
               path("M8.5 13.5L11.5 7.5L14.5 13.5Z", fill="none", stroke=RED, width=1.4, extra='stroke-linejoin="round"'),
               rect(2.5, 10.5, 4, 2, "none", GREEN), rect(9, 3, 2, 2, INK), rect(13, 3, 2, 2, INK)]
    text = [page(2, 0, 12, 15, 0)[0], page(2, 0, 12, 15, 0)[1],
            path("M4 10V5H5V4H7V5H8V10H7V8H5V10ZM5 7H7V5H5Z", fill=INK, extra='fill-rule="evenodd"')]
    text += [rect(9, 6, 3, 1, MID), rect(9, 8, 3, 1, MID), rect(4, 12, 8, 1, MID)]
    return {507: stack, 515: picture, 516: drawing, 517: text}


def strips():
    return {
        170: strip("up", G_UP, INK),
        171: strip("down", G_DOWN, INK),
        172: strip("left", G_LEFT, INK),
        173: strip("right", G_RIGHT, INK),
        174: strip("upmore", G_UP_MORE, RED),
        175: strip("downmore", G_DOWN_MORE, RED),
        2729: strip("widen", G_WIDEN, NAVY),
        2730: strip("narrow", G_NARROW, NAVY),
    }


def misc12():
    no_priority = [circle(6, 6, 4.5, NEAR_WHITE, MID), rect(3.5, 5.5, 5, 1, MID)]
    categories = [path("M1.5 1.5H6.5L10.5 5.5L5.5 10.5L1.5 6.5Z", fill=ORANGE, stroke=OUTLINE, extra='stroke-linejoin="round"'),
                  circle(4, 4, 1, NEAR_WHITE), rect(7, 8, 4, 3, BLUE), rect(1, 9, 3, 2.5, GREEN)]
    return {2334: no_priority, 2350: categories}


# ---------------------------------------------------------------- the table


def rows():
    """id -> (width, height, keyed, body)."""
    out = {}

    def add(table, w, h, keyed=False):
        for k, v in table.items():
            out[k] = (w, h, keyed, v)

    add(notices(), 16, 16)
    # The section pictures stand on coloured tabs and list lines: their ground is masked.
    add(section_icons(), 16, 16, True)
    out[118] = (16, 16, False, out[118][3])
    add(small_section_icons(), 12, 12)
    add(entry_marks(), 12, 12, True)
    add(link_marks(), 12, 12, True)
    add(todo_states(), 16, 16)
    add(navigation(), 16, 16)
    add(views_and_alarms(), 16, 16)
    add(desk_pieces(), 16, 16)
    add(web(), 16, 16)
    add(clipboard_overlays(), 16, 16, True)
    add(strips(), 48, 16)
    add(misc12(), 12, 12)
    out[2334] = (12, 12, True, out[2334][3])
    out[156] = (48, 32, True, completion_boxes(False))
    out[159] = (48, 32, True, completion_boxes(True))
    for size, rid in ((12, 1000), (16, 1001), (24, 1002)):
        out[rid] = (size, size, False, link_picture(size))
    return out


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for rid, (w, h, keyed, body) in sorted(rows().items()):
        text = svg(w, h, body, None if keyed else WHITE)
        name = os.path.join(ART, f"{rid}.svg")
        if check:
            try:
                with open(name, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(name)
            except FileNotFoundError:
                stale.append(name)
        else:
            os.makedirs(ART, exist_ok=True)
            with open(name, "w", encoding="utf-8", newline="\n") as f:
                f.write(text)
    for name in stale:
        print(f"differs: {name}")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
