#!/usr/bin/env python3
"""Writes the drawings of the tools beside the book and of the book window's buttons.

A strip holds one object per frame: normal, pressed (shifted one pixel right and down, its
drop shadow gone), disabled (the object's shape in grey with a white emboss below right) and,
for the notices and mail tools, twelve animation steps; the trash fills up over its twelve
frames. Every object is drawn once here as a function of its colours and position, so all
frames of a strip stay the same object. Run it from the repository root after a change:
    python3 tools/arttools.py platform/res/art
"""
import math
import os
import sys

HEAD = '<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}"{extra}>'
GREYED = {"disabled": True}


def svg(w, h, body, comment, crisp=False):
    extra = ' shape-rendering="crispEdges"' if crisp else ""
    return "\n".join([HEAD.format(w=w, h=h, extra=extra), f"<!-- {comment} -->", body, "</svg>", ""])


def f(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


class Paint:
    """Colours of one frame: the object's own, or all grey when disabled."""

    def __init__(self, disabled=False, emboss=False):
        self.disabled, self.emboss = disabled, emboss

    def __call__(self, colour, detail=False):
        if self.emboss:
            return "#ffffff"
        if self.disabled:
            return "#c0c0c0" if detail else "#808080"
        return colour


def frame(x, state, draw, shadow=True):
    """One frame at x: the object drawn for its state (normal, pressed, disabled)."""
    out = []
    if state == "disabled":
        out.append(f'<g transform="translate({x + 1} 1)">{draw(Paint(True, True), False)}</g>')
        out.append(f'<g transform="translate({x} 0)">{draw(Paint(True), False)}</g>')
    elif state == "pressed":
        out.append(f'<g transform="translate({x + 1} 1)">{draw(Paint(), False)}</g>')
    else:
        out.append(f'<g transform="translate({x} 0)">{draw(Paint(), shadow)}</g>')
    return "\n".join(out)


# --- the clipboard ------------------------------------------------------------------------

def clipboard(stacked):
    def draw(p, shadow):
        parts = []
        if shadow:
            parts.append('<rect x="7" y="5" width="22" height="26" rx="2" fill="#000000" opacity="0.35"/>')
        parts.append(f'<rect x="5.5" y="3.5" width="21" height="26" rx="2" fill="{p("#8d6e63")}" stroke="{p("#4e342e")}"/>')
        parts.append(f'<path d="M7 28V5.5A1.5 1.5 0 0 1 8.5 4H24" fill="none" stroke="{p("#bcaaa4", True)}"/>')
        if stacked:  # a second sheet under the first: entries cut, not copied
            parts.append(f'<rect x="10.5" y="8.5" width="14" height="19" fill="{p("#e8e4d8", True)}" stroke="{p("#808080")}"/>')
        parts.append(f'<rect x="8.5" y="6.5" width="14" height="19" fill="{p("#ffffff", True)}" stroke="{p("#9e9e9e")}"/>')
        for y in (11, 14, 17, 20, 23):
            parts.append(f'<path d="M10.5 {y}.5H{20 if y != 23 else 16}.5" stroke="{p("#90a4ae")}"/>')
        if stacked:
            parts.append(f'<path d="M19 22L23 26M23 22L19 26" stroke="{p("#c62828")}" stroke-width="1.5"/>')
        parts.append(f'<rect x="11.5" y="1.5" width="9" height="5" rx="1.5" fill="{p("#c7ccd1", True)}" stroke="{p("#5f6770")}"/>')
        parts.append(f'<circle cx="16" cy="3.5" r="1" fill="{p("#5f6770")}"/>')
        parts.append(f'<path d="M12.5 5.5H19.5" stroke="{p("#8a9299")}"/>')
        return "".join(parts)
    return draw


def clipboard_strip(stacked):
    body = [frame(32 * i, s, clipboard(stacked)) for i, s in enumerate(("normal", "pressed", "disabled"))]
    what = "clipboard holding cut entries" if stacked else "clipboard"
    return svg(96, 32, "\n".join(body), f"{what}: normal, pressed, disabled; what it holds is drawn over the sheet")


# --- notices and mail trays ---------------------------------------------------------------

def tray(front, top, rim, letters):
    def draw(p, shadow):
        parts = []
        if shadow:
            parts.append('<ellipse cx="17" cy="29.5" rx="14" ry="2" fill="#000000" opacity="0.3"/>')
        # back wall and opening, then what lies in the tray, then the front wall
        parts.append(f'<path d="M5.5 14.5H26.5L29.5 19.5H2.5Z" fill="{p(top, True)}" stroke="{p(rim)}" stroke-linejoin="round"/>')
        for n, colour in enumerate(letters):
            parts.append(f'<path d="M{7 + n * 2}.5 {17 - n}.5H{24 - n}.5" stroke="{p(colour, True)}" stroke-width="1.4"/>')
        parts.append(f'<path d="M2.5 19.5H29.5L27.5 28.5H4.5Z" fill="{p(front)}" stroke="{p(rim)}" stroke-linejoin="round"/>')
        parts.append(f'<path d="M4 20.5H28" stroke="{p("#ffffff", True)}" opacity="0.6"/>')
        parts.append(f'<path d="M12.5 23.5H19.5" stroke="{p(rim)}" stroke-width="1.5" stroke-linecap="round"/>')
        return "".join(parts)
    return draw


def sparkle(x, y, colour, size):
    s = size
    return (f'<path d="M{f(x)} {f(y - s)}L{f(x + s * 0.3)} {f(y - s * 0.3)}L{f(x + s)} {f(y)}L{f(x + s * 0.3)} {f(y + s * 0.3)}'
            f'L{f(x)} {f(y + s)}L{f(x - s * 0.3)} {f(y + s * 0.3)}L{f(x - s)} {f(y)}L{f(x - s * 0.3)} {f(y - s * 0.3)}Z" '
            f'fill="{colour}" stroke="#5d4037" stroke-width="0.4"/>')


def tray_strip(front, top, rim, letters, spark, name):
    draw = tray(front, top, rim, letters)
    body = [frame(0, "normal", draw), frame(32, "pressed", draw), frame(64, "disabled", draw)]
    for step in range(12):
        # Something new has come: a spark circles the tray, one twelfth of a turn per step.
        x = 32 * (3 + step)
        a = 2 * math.pi * step / 12
        sx, sy = 16 + 12 * math.cos(a), 10 + 6 * math.sin(a)
        size = 2.5 + (step % 3) * 0.5
        body.append(frame(x, "normal", draw) + sparkle(x + sx, sy, spark, size))
    return svg(480, 32, "\n".join(body),
               f"{name} tray: frame 0 normal, 1 pressed, 2 inactive, 3 to 14 a spark circling the tray")


# --- the trash ----------------------------------------------------------------------------

def trash_strip():
    body = []
    for n in range(12):
        x = 32 * n
        parts = [f'<g transform="translate({x} 0)">',
                 '<ellipse cx="16.5" cy="29.5" rx="10" ry="1.8" fill="#000000" opacity="0.35"/>',
                 '<path d="M6.5 8.5H25.5L23.5 29.5H8.5Z" fill="#9aa3ab" stroke="#3a3a3a" stroke-linejoin="round"/>']
        # Crumpled papers up to this frame's level, drawn before the front mesh.
        level = n  # 0 empty .. 11 heaped over the rim
        for k in range(level):
            px = 9 + (k * 7) % 13
            py = 27 - k * 1.9
            parts.append(f'<circle cx="{f(px + 1.5)}" cy="{f(py)}" r="{f(2.6 + (k % 3) * 0.4)}" fill="#f8f6ee" stroke="#808080" stroke-width="0.6"/>')
            parts.append(f'<path d="M{f(px)} {f(py - 1)}L{f(px + 2)} {f(py + 0.5)}L{f(px + 3)} {f(py - 1.2)}" fill="none" stroke="#a0a0a0" stroke-width="0.5"/>')
        parts.append('<path d="M7 10V9H25V10" fill="none" stroke="#e3e7ea" stroke-width="1"/>')
        for k in range(5):  # the basket's slats, narrowing towards the foot
            top, foot = 9.5 + k * 3.25, 10.3 + k * 2.85
            parts.append(f'<path d="M{f(top)} 10.5L{f(foot)} 28.5" stroke="#5f6770" stroke-width="0.8" opacity="0.8"/>')
        parts.append('<path d="M5.5 7.5H26.5V9.5H5.5Z" fill="#c7ccd1" stroke="#3a3a3a"/>')
        parts.append('<path d="M6 8H26" stroke="#ffffff" stroke-width="0.8"/>')
        parts.append("</g>")
        body.append("".join(parts))
    return svg(384, 32, "\n".join(body), "the trash basket, empty in frame 0, filling with crumpled paper frame by frame")


# --- tools on the desk and plates ---------------------------------------------------------

def plate(inner, comment, pressed=False):
    """A raised square plate (the tool buttons without a key): 32 x 32, opaque."""
    hi, lo = ("#808080", "#ffffff") if pressed else ("#ffffff", "#808080")
    body = (f'<rect width="32" height="32" fill="#c0c0c0"/>'
            f'<path d="M0.5 31V0.5H31" fill="none" stroke="{hi}"/><path d="M1 31.5H31.5V1" fill="none" stroke="#1e1e1e"/>'
            f'<path d="M1.5 30V1.5H30" fill="none" stroke="#dfdfdf"/><path d="M2 30.5H30.5V2" fill="none" stroke="{lo}"/>'
            + inner)
    return svg(32, 32, body, comment)


def tools():
    files = {}
    files[47] = plate(
        '<path d="M10.5 13.5H21.5L20.5 27.5H11.5Z" fill="#1565c0" stroke="#0d3c73"/>'
        '<path d="M12 15V26" stroke="#5e92d6"/>'
        '<path d="M13 13L11 4L13.5 4.5Z" fill="#f9c825" stroke="#6d4c41" stroke-width="0.6"/>'
        '<path d="M17 13L18.5 5L20 5.5L18.5 13Z" fill="#c62828" stroke="#5a1010" stroke-width="0.6"/>'
        '<path d="M15 13V6" stroke="#2e7d32" stroke-width="1.6"/>',
        "a pen pot: pencils and pens in a blue cup")
    files[50] = plate(
        '<circle cx="13.5" cy="13.5" r="7" fill="#dbeefc" stroke="#3a3a3a" stroke-width="2"/>'
        '<path d="M10 11A4 4 0 0 1 13 9" fill="none" stroke="#ffffff" stroke-width="1.5"/>'
        '<path d="M19 19L26 26" stroke="#6d4c41" stroke-width="3.5" stroke-linecap="round"/>',
        "a magnifying glass")
    files[51] = plate(
        '<rect x="8.5" y="20.5" width="16" height="6" rx="1" fill="#6d4c41" stroke="#3e2723"/>'
        '<rect x="7.5" y="26.5" width="18" height="2" fill="#c62828" stroke="#5a1010"/>'
        '<path d="M14 20.5V13H19V20.5" fill="#8d6e63" stroke="#3e2723"/>'
        '<circle cx="16.5" cy="9" r="4.5" fill="#a1887f" stroke="#3e2723"/>'
        '<path d="M14 8A3 3 0 0 1 16 6" fill="none" stroke="#d7ccc8"/>',
        "a rubber stamp")
    files[52] = plate(
        '<rect x="6.5" y="7.5" width="19" height="20" fill="#ffffff" stroke="#3a3a3a"/>'
        '<rect x="7" y="8" width="18" height="5" fill="#c62828"/>'
        '<path d="M10.5 5.5V10M21.5 5.5V10" stroke="#5f6770" stroke-width="1.5" stroke-linecap="round"/>'
        '<path d="M13 17H19L15 25" fill="none" stroke="#1e1e1e" stroke-width="2" stroke-linejoin="round"/>',
        "a desk calendar showing the seventh")
    # Greys that the loader maps to the system's 3-D colours: white (highlight), 223 (light),
    # 192 (face) and 128 (shadow).
    def mapped(sunken):
        hi, lo = ("#808080", "#ffffff") if sunken else ("#ffffff", "#808080")
        d = 1 if sunken else 0
        return svg(32, 32, (
            f'<rect width="32" height="32" fill="#c0c0c0"/>'
            f'<path d="M0 0H32V1H1V32H0Z" fill="{hi}"/><path d="M32 32H0V31H31V0H32Z" fill="{lo}"/>'
            f'<path d="M1 1H31V2H2V31H1Z" fill="{"#808080" if sunken else "#dfdfdf"}"/>'
            f'<rect x="{9 + d}" y="{7 + d}" width="14" height="18" fill="#808080"/>'
            f'<rect x="{10 + d}" y="{8 + d}" width="12" height="16" fill="#ffffff"/>'
            f'<rect x="{10 + d}" y="{8 + d}" width="3" height="16" fill="#dfdfdf"/>'
            f'<rect x="{15 + d}" y="{11 + d}" width="5" height="1" fill="#808080"/>'
            f'<rect x="{15 + d}" y="{14 + d}" width="5" height="1" fill="#808080"/>'), 
            f"a book on a {'pressed' if sunken else 'raised'} button face, in the 3-D greys the loader maps", crisp=True)
    files[54] = mapped(False)
    files[55] = mapped(True)
    # The shadow under a tool: every other pixel, so the desk shows through.
    dots = []
    for y in range(0, 6):
        for x in range(32):
            dx, dy = (x - 15.5) / 14, (y - 2.5) / 3.2
            if dx * dx + dy * dy <= 1 and (x + y) % 2 == 0:
                dots.append(f'<rect x="{x}" y="{y}" width="1" height="1"/>')
    files[2740] = svg(32, 32, f'<g fill="#2a2a2a">{"".join(dots)}</g>',
                      "the shadow under a tool: a dithered oval at the top, the rest left out", crisp=True)
    return files


# --- buttons ------------------------------------------------------------------------------

def button_face(x, y, w, h, state):
    if state == "pressed":
        return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="#b0b0b0"/>'
                f'<path d="M{x} {y}h{w}v1h{-w + 1}v{h - 1}h-1z" fill="#4a4a4a"/>'
                f'<path d="M{x + w} {y + h}h{-w + 1}v-1h{w - 2}v{-h + 2}h1z" fill="#ffffff"/>')
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="#c0c0c0"/>'
            f'<path d="M{x} {y}h{w}v1h{-w + 1}v{h - 1}h-1z" fill="#ffffff"/>'
            f'<path d="M{x + w} {y + h}h{-w}v-1h{w - 1}v{-h + 1}h1z" fill="#3a3a3a"/>'
            f'<path d="M{x + w - 1} {y + h - 1}h{-w + 2}v-1h{w - 3}v{-h + 3}h1z" fill="#808080"/>')


def glyph_cells(w, h, glyph, rows_checked):
    """A 3-column strip (normal, pressed, disabled), 1 or 2 rows (second: checked)."""
    body = []
    for row in range(2 if rows_checked else 1):
        for col, state in enumerate(("normal", "pressed", "disabled")):
            x, y = col * w, row * h
            face_state = "pressed" if state == "pressed" or row == 1 else "normal"
            body.append(button_face(x, y, w, h, face_state))
            d = 1 if face_state == "pressed" else 0
            if row == 1 and state == "pressed":
                d = 2  # pressed while checked: one step further in
            if state == "disabled":
                body.append(glyph(x + d + 1, y + d + 1, "#ffffff"))
                body.append(glyph(x + d, y + d, "#808080"))
            else:
                body.append(glyph(x + d, y + d, "#1e1e1e" if row == 0 else "#1565c0"))
    return "\n".join(body)


def buttons():
    files = {}
    bar = lambda x, y, c: f'<rect x="{x + 4}" y="{y + 10}" width="7" height="2" fill="{c}"/>'
    files[202] = svg(48, 32, glyph_cells(16, 16, bar, True),
                     "minimise button: normal, pressed, disabled; the lower row while checked", crisp=True)
    arrow_bar = lambda x, y, c: (f'<path d="M{x + 5} {y + 3}h5v3h2l-4.5 4.5l-4.5-4.5h2z" fill="{c}"/>'
                                 f'<rect x="{x + 3}" y="{y + 11}" width="9" height="2" fill="{c}"/>')
    files[2781] = svg(48, 32, glyph_cells(16, 16, arrow_bar, True),
                      "minimise button with an arrow down to the bar: normal, pressed, disabled; lower row checked",
                      crisp=True)

    def inward(x, y, c):
        # Four arrows pointing in from the corners: back from full screen.
        return (f'<g fill="{c}">'
                f'<path d="M{x + 4} {y + 4}h2l4 4v-2h1v5h-5v-1h2l-4-4z"/>'
                f'<path d="M{x + 20} {y + 4}h-2l-4 4v-2h-1v5h5v-1h-2l4-4z"/>'
                f'<path d="M{x + 4} {y + 20}h2l4-4v2h1v-5h-5v1h2l-4 4z"/>'
                f'<path d="M{x + 20} {y + 20}h-2l-4-4v2h-1v-5h5v1h-2l4 4z"/></g>')
    files[2360] = svg(72, 24, glyph_cells(24, 24, inward, False),
                      "full-screen button (leave full screen): normal, pressed, disabled", crisp=True)

    # Page buttons: the turned-up corner of a page, with the way it turns.
    def page_button(kind):
        parts = ['<rect width="48" height="32" fill="#f8f6ee"/>',
                 '<path d="M0 0.5H47.5V31.5H0.5V0" fill="none" stroke="#c0c0c0"/>']
        if kind == "back":
            parts += ['<path d="M0 32V6L6 0H12L0 12" fill="#ffffff"/>',
                      '<path d="M0.5 31V8L8 0.5H47.5" fill="none" stroke="#808080"/>',
                      '<path d="M1 1L11 1L1 11Z" fill="#e0dccf" stroke="#808080" stroke-width="0.8"/>',
                      '<path d="M30 9L20 16L30 23Z" fill="#283593"/><rect x="30" y="13" width="8" height="6" fill="#283593"/>']
        elif kind == "forward":
            parts += ['<path d="M47 1L37 1L47 11Z" fill="#e0dccf" stroke="#808080" stroke-width="0.8"/>',
                      '<path d="M18 9L28 16L18 23Z" fill="#283593"/><rect x="10" y="13" width="8" height="6" fill="#283593"/>']
        else:
            parts += ['<path d="M47 31L37 31L47 21Z" fill="#e0dccf" stroke="#808080" stroke-width="0.8"/>',
                      '<path d="M1 31L11 31L1 21Z" fill="#e0dccf" stroke="#808080" stroke-width="0.8"/>',
                      '<rect x="16.5" y="7.5" width="15" height="17" fill="#ffffff" stroke="#3a3a3a"/>',
                      '<rect x="17" y="8" width="14" height="4" fill="#c62828"/>',
                      '<circle cx="24" cy="18" r="3" fill="#283593"/>']
        return svg(48, 32, "".join(parts), {"back": "page button: turn back (corner at the top left)",
                                            "forward": "page button: turn on (corner at the top right)",
                                            "today": "page button: go to today"}[kind])
    files[200] = page_button("back")
    files[201] = page_button("forward")
    files[203] = page_button("today")
    return files


def notes():
    """Corners of the note box on the front cover: brass corner plates, 0 top left .. 3 bottom
    right, each with an engraved bracket along its outer sides; the rounded corners left out."""
    files = {}
    for n in range(4):
        right, bottom = n % 2 == 1, n // 2 == 1
        # the bracket hugs the piece's outer sides
        x0, x1 = (10.5, 3.5) if right else (1.5, 8.5)
        y0, y1 = (10.5, 3.5) if bottom else (1.5, 8.5)
        x = 2.5 if not right else 9.5
        y = 2.5 if not bottom else 9.5
        files[1900 + n] = svg(12, 12, (
            '<rect x="0.5" y="0.5" width="11" height="11" rx="3" fill="#c9a227" stroke="#6d5410"/>'
            '<path d="M2 9V4A2 2 0 0 1 4 2H9" fill="none" stroke="#fff1b8"/>'
            f'<path d="M{x} {y1}V{y}H{x1}" fill="none" stroke="#6d5410" stroke-width="1.2"/>'
            '<circle cx="6" cy="6" r="1.3" fill="#8a6d14"/>'),
            f"note box corner {n} of the front cover: a brass plate, its bracket towards its own corner")
    return files


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "platform/res/art"
    os.makedirs(out, exist_ok=True)
    files = {46: clipboard_strip(False), 2821: clipboard_strip(True),
             48: tray_strip("#1565c0", "#90caf9", "#0d3c73", ["#ffffff", "#f9c825"], "#f9c825", "notices"),
             49: tray_strip("#a1887f", "#d7ccc8", "#4e342e", ["#ffffff", "#e3f2fd", "#ffffff"], "#ef6c00", "mail"),
             53: trash_strip()}
    files.update(tools())
    files.update(buttons())
    files.update(notes())
    for pid, text in files.items():
        with open(os.path.join(out, f"{pid}.svg"), "w", encoding="utf-8") as fh:
            fh.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
