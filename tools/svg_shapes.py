"""Shapes of the program's SVG drawings, written the same way by every drawing script."""


def rect(x, y, w, h, fill, stroke=None, rx=None):
    s = f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}"'
    if rx:
        s += f' rx="{rx}"'
    return s + "/>"


def path(d, fill="none", stroke=None, width=None, extra=""):
    s = f'<path d="{d}" fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}"'
    if width:
        s += f' stroke-width="{width}"'
    if extra:
        s += " " + extra
    return s + "/>"


def circle(cx, cy, r, fill, stroke=None, width=None):
    s = f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}"'
    if width:
        s += f' stroke-width="{width}"'
    return s + "/>"


def ellipse(cx, cy, rx, ry, fill, stroke=None, width=None):
    s = f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}"'
    if width:
        s += f' stroke-width="{width}"'
    return s + "/>"
