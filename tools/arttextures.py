#!/usr/bin/env python3
"""Writes the drawings of the desk pictures (901..945) and the cover textures (230, 232).

Each texture is a plain background and a group of marks (threads, grain, fibres, veins,
speckles) that is drawn nine times, shifted by the tile's size in each direction, so that
whatever crosses an edge comes back in at the opposite one: the tile repeats without a seam.
The marks come from a seeded random stream, so running this again writes the same files.
Run it from the repository root after changing a texture here:
    python3 tools/arttextures.py platform/res/art
"""
import math
import os
import random
import sys


def hexc(rgb):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(c)))) for c in rgb)


def parse(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


def shade(colour, amount):
    """The colour lightened (amount > 0) or darkened (amount < 0), amount in -1..1."""
    rgb = parse(colour)
    if amount >= 0:
        return hexc(tuple(c + (255 - c) * amount for c in rgb))
    return hexc(tuple(c * (1 + amount) for c in rgb))


def f(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


class Tile:
    def __init__(self, size, base):
        self.size, self.base, self.marks = size, base, []

    def add(self, element):
        self.marks.append(element)

    def svg(self, comment):
        s = self.size
        out = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
               f'width="{s}" height="{s}" viewBox="0 0 {s} {s}">',
               f"<!-- {comment}; the marks are drawn nine times so the tile repeats without a seam -->",
               f'<rect width="{s}" height="{s}" fill="{self.base}"/>',
               '<defs><g id="m">']
        out += self.marks
        out.append("</g></defs>")
        for dy in (-s, 0, s):
            for dx in (-s, 0, s):
                out.append(f'<use xlink:href="#m" x="{dx}" y="{dy}"/>')
        out.append("</svg>")
        return "\n".join(out) + "\n"


def weave(t, rnd, colour, cell=4, thread=2, contrast=0.18):
    """Basket weave: cells of two threads, across and down in turn."""
    n = t.size // cell
    for j in range(n):
        for i in range(n):
            x, y = i * cell, j * cell
            for k in range(cell // thread):
                tone = shade(colour, rnd.uniform(-0.08, 0.08))
                if (i + j) % 2 == 0:
                    yy = y + k * thread
                    t.add(f'<rect x="{x}" y="{yy}" width="{cell}" height="{thread}" fill="{tone}"/>')
                    t.add(f'<rect x="{x}" y="{yy}" width="{cell}" height="0.6" fill="#ffffff" opacity="{contrast}"/>')
                    t.add(f'<rect x="{x}" y="{f(yy + thread - 0.6)}" width="{cell}" height="0.6" fill="#000000" opacity="{contrast}"/>')
                else:
                    xx = x + k * thread
                    t.add(f'<rect x="{xx}" y="{y}" width="{thread}" height="{cell}" fill="{tone}"/>')
                    t.add(f'<rect x="{xx}" y="{y}" width="0.6" height="{cell}" fill="#ffffff" opacity="{contrast}"/>')
                    t.add(f'<rect x="{f(xx + thread - 0.6)}" y="{y}" width="0.6" height="{cell}" fill="#000000" opacity="{contrast}"/>')


def speckles(t, rnd, count, colours, rmin, rmax, omin, omax):
    for _ in range(count):
        x, y = rnd.uniform(0, t.size), rnd.uniform(0, t.size)
        rx, ry = rnd.uniform(rmin, rmax), rnd.uniform(rmin, rmax)
        t.add(f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(rx)}" ry="{f(ry)}" fill="{rnd.choice(colours)}" '
              f'opacity="{f(rnd.uniform(omin, omax))}"/>')


def leather(t, rnd, colour):
    speckles(t, rnd, t.size * 5, [shade(colour, -0.35)], 0.4, 1.6, 0.15, 0.4)
    speckles(t, rnd, t.size * 3, [shade(colour, 0.25)], 0.3, 1.0, 0.1, 0.3)
    for _ in range(t.size // 6):  # creases
        x, y = rnd.uniform(0, t.size), rnd.uniform(0, t.size)
        a = rnd.uniform(0, math.pi)
        l = rnd.uniform(3, 8)
        x2, y2 = x + l * math.cos(a), y + l * math.sin(a)
        cx, cy = (x + x2) / 2 + rnd.uniform(-2, 2), (y + y2) / 2 + rnd.uniform(-2, 2)
        t.add(f'<path d="M{f(x)} {f(y)}Q{f(cx)} {f(cy)} {f(x2)} {f(y2)}" fill="none" stroke="{shade(colour, -0.5)}" '
              f'stroke-width="0.6" opacity="0.35"/>')
        t.add(f'<path d="M{f(x + 0.6)} {f(y + 0.6)}Q{f(cx + 0.6)} {f(cy + 0.6)} {f(x2 + 0.6)} {f(y2 + 0.6)}" fill="none" '
              f'stroke="{shade(colour, 0.35)}" stroke-width="0.5" opacity="0.25"/>')


def linen(t, rnd, colour):
    for y in range(t.size):
        t.add(f'<rect x="0" y="{y}" width="{t.size}" height="0.5" fill="{shade(colour, -0.3)}" '
              f'opacity="{f(rnd.uniform(0.05, 0.3))}"/>')
    for x in range(t.size):
        t.add(f'<rect x="{x}" y="0" width="0.5" height="{t.size}" fill="{shade(colour, -0.3)}" '
              f'opacity="{f(rnd.uniform(0.05, 0.25))}"/>')
    for _ in range(t.size // 3):  # slubs: thicker bits of thread
        x, y = rnd.uniform(0, t.size), rnd.randrange(t.size)
        if rnd.random() < 0.5:
            t.add(f'<rect x="{f(x)}" y="{y}" width="{f(rnd.uniform(3, 8))}" height="1" fill="{shade(colour, -0.15)}" opacity="0.5"/>')
        else:
            t.add(f'<rect x="{y}" y="{f(x)}" width="1" height="{f(rnd.uniform(3, 8))}" fill="{shade(colour, 0.3)}" opacity="0.5"/>')


def paper(t, rnd, colour, laid=False):
    speckles(t, rnd, t.size * 2, [shade(colour, -0.25), shade(colour, 0.5)], 0.2, 0.7, 0.1, 0.35)
    for _ in range(t.size):  # fibres
        x, y = rnd.uniform(0, t.size), rnd.uniform(0, t.size)
        a = rnd.uniform(0, 2 * math.pi)
        l = rnd.uniform(2, 6)
        x2, y2 = x + l * math.cos(a), y + l * math.sin(a)
        cx, cy = (x + x2) / 2 + rnd.uniform(-1.5, 1.5), (y + y2) / 2 + rnd.uniform(-1.5, 1.5)
        t.add(f'<path d="M{f(x)} {f(y)}Q{f(cx)} {f(cy)} {f(x2)} {f(y2)}" fill="none" stroke="{shade(colour, -0.3)}" '
              f'stroke-width="0.4" opacity="{f(rnd.uniform(0.1, 0.3))}"/>')
    if laid:
        for y in range(0, t.size, 2):
            t.add(f'<rect x="0" y="{y}" width="{t.size}" height="0.6" fill="{shade(colour, -0.2)}" opacity="0.35"/>')
        for x in (0, t.size // 2):
            t.add(f'<rect x="{x}" y="0" width="0.8" height="{t.size}" fill="{shade(colour, -0.2)}" opacity="0.4"/>')


def wood(t, rnd, colour, lines=16, knot=False):
    s = t.size
    for _ in range(4):  # broad bands of late wood under the grain
        t.add(f'<rect x="0" y="{f(rnd.uniform(0, s))}" width="{s}" height="{f(rnd.uniform(2, 6))}" '
              f'fill="{shade(colour, -0.25)}" opacity="0.25"/>')
    for _ in range(lines):
        y0 = rnd.uniform(0, s)
        k = 1  # one whole wave across the tile, so the grain meets itself
        amp, phase = rnd.uniform(0.2, 1.2), rnd.uniform(0, 2 * math.pi)
        pts = []
        for i in range(0, 33):
            x = s * i / 32
            y = y0 + amp * math.sin(2 * math.pi * k * x / s + phase)
            if knot:
                d = math.hypot(x - s * 0.6, y - s * 0.5)
                y += 3.0 * math.exp(-d * d / 20) * (1 if y > s * 0.5 else -1)
            pts.append(f"{f(x)} {f(y)}")
        dark = rnd.random() < 0.65
        t.add(f'<path d="M{" L".join(pts)}" fill="none" stroke="{shade(colour, -0.4 if dark else 0.25)}" '
              f'stroke-width="{f(rnd.uniform(0.4, 1.4))}" opacity="{f(rnd.uniform(0.3, 0.7))}"/>')
    if knot:
        t.add(f'<ellipse cx="{f(s * 0.6)}" cy="{f(s * 0.5)}" rx="2.2" ry="1.4" fill="{shade(colour, -0.5)}" opacity="0.8"/>')
        t.add(f'<ellipse cx="{f(s * 0.6)}" cy="{f(s * 0.5)}" rx="3.4" ry="2.2" fill="none" stroke="{shade(colour, -0.35)}" '
              f'stroke-width="0.7" opacity="0.6"/>')
    speckles(t, rnd, s, [shade(colour, -0.3)], 0.2, 0.5, 0.2, 0.4)  # pores


def marble(t, rnd, colour, vein):
    s = t.size
    speckles(t, rnd, 10, [shade(colour, -0.06), shade(colour, 0.06)], s / 8, s / 4, 0.15, 0.35)  # clouds
    for n in range(5):
        x, y = rnd.uniform(0, s), rnd.uniform(0, s)
        a = rnd.uniform(0, 2 * math.pi)
        pts = [f"{f(x)} {f(y)}"]
        for _ in range(rnd.randint(6, 12)):
            a += rnd.uniform(-0.8, 0.8)
            x, y = x + 2.5 * math.cos(a), y + 2.5 * math.sin(a)
            pts.append(f"{f(x)} {f(y)}")
        width = rnd.uniform(0.3, 1.1) if n else 1.4
        t.add(f'<path d="M{" L".join(pts)}" fill="none" stroke="{vein}" stroke-width="{f(width)}" '
              f'stroke-linejoin="round" opacity="{f(rnd.uniform(0.35, 0.75))}"/>')


def twill(t, rnd, colour):
    """Diagonal ribs, as in denim: lines of slope one meet themselves across the tile."""
    s = t.size
    for i in range(0, s, 3):
        for dx in (0, -s):
            t.add(f'<path d="M{i + dx} 0 L{i + dx + s} {s}" stroke="{shade(colour, 0.3)}" stroke-width="1" opacity="0.55"/>')
    speckles(t, rnd, s * 2, ["#ffffff"], 0.2, 0.6, 0.1, 0.35)


def burlap(t, rnd, colour):
    s = t.size
    for y in range(0, s, 4):
        t.add(f'<rect x="0" y="{y}" width="{s}" height="2.6" fill="{shade(colour, rnd.uniform(-0.1, 0.15))}"/>')
    for x in range(0, s, 4):
        t.add(f'<rect x="{x}" y="0" width="2.6" height="{s}" fill="{shade(colour, rnd.uniform(-0.05, 0.2))}" opacity="0.8"/>')
    speckles(t, rnd, s, [shade(colour, -0.4)], 0.2, 0.6, 0.2, 0.5)


# id -> (description, base colour, how to draw)
TEXTURES = {
    901: ("navy cloth", "#283593", lambda t, r: weave(t, r, "#283593")),
    902: ("burgundy cloth", "#7b1f2a", lambda t, r: weave(t, r, "#7b1f2a")),
    903: ("green cloth", "#2e7d32", lambda t, r: weave(t, r, "#2e7d32")),
    904: ("grey cloth", "#808080", lambda t, r: weave(t, r, "#808080")),
    905: ("sand cloth", "#c8b48a", lambda t, r: weave(t, r, "#c8b48a", contrast=0.25)),
    906: ("teal cloth", "#00796b", lambda t, r: weave(t, r, "#00796b")),
    907: ("brown leather", "#6d4c41", lambda t, r: leather(t, r, "#6d4c41")),
    908: ("black leather", "#2b2b2e", lambda t, r: leather(t, r, "#3a3a3e")),
    909: ("oxblood leather", "#6a1a1a", lambda t, r: leather(t, r, "#6a1a1a")),
    910: ("tan leather", "#a9744a", lambda t, r: leather(t, r, "#a9744a")),
    911: ("navy leather", "#1f2a5c", lambda t, r: leather(t, r, "#1f2a5c")),
    912: ("green leather", "#24513a", lambda t, r: leather(t, r, "#24513a")),
    913: ("natural linen", "#d9ceb4", lambda t, r: linen(t, r, "#d9ceb4")),
    914: ("white linen", "#f1efe8", lambda t, r: linen(t, r, "#f1efe8")),
    915: ("blue linen", "#9fb4cf", lambda t, r: linen(t, r, "#9fb4cf")),
    916: ("rose linen", "#d8aaa8", lambda t, r: linen(t, r, "#d8aaa8")),
    917: ("sage linen", "#a9b99a", lambda t, r: linen(t, r, "#a9b99a")),
    918: ("grey linen", "#b8b8b4", lambda t, r: linen(t, r, "#b8b8b4")),
    919: ("cream paper", "#f8f6ee", lambda t, r: paper(t, r, "#f3efe0")),
    920: ("recycled paper", "#d6d3ca", lambda t, r: paper(t, r, "#d6d3ca")),
    921: ("blue paper", "#dde6f0", lambda t, r: paper(t, r, "#dde6f0")),
    922: ("parchment", "#eadbb4", lambda t, r: paper(t, r, "#eadbb4")),
    923: ("kraft paper", "#b98d5e", lambda t, r: paper(t, r, "#b98d5e")),
    924: ("laid paper", "#f1ead6", lambda t, r: paper(t, r, "#f1ead6", laid=True)),
    925: ("oak", "#b88a55", lambda t, r: wood(t, r, "#b88a55")),
    926: ("walnut", "#5d4030", lambda t, r: wood(t, r, "#5d4030")),
    927: ("cherry", "#9a4f32", lambda t, r: wood(t, r, "#9a4f32")),
    928: ("pine with a knot", "#d9b27a", lambda t, r: wood(t, r, "#d9b27a", lines=10, knot=True)),
    929: ("maple", "#e0c394", lambda t, r: wood(t, r, "#e0c394", lines=10)),
    930: ("ebony", "#2e2622", lambda t, r: wood(t, r, "#3a302a", lines=18)),
    931: ("mahogany", "#6e2e1e", lambda t, r: wood(t, r, "#6e2e1e", lines=18)),
    932: ("ash", "#cfc2a8", lambda t, r: wood(t, r, "#cfc2a8", lines=12)),
    933: ("white marble", "#eeeeec", lambda t, r: marble(t, r, "#eeeeec", "#8a8f96")),
    934: ("grey marble", "#9a9c9e", lambda t, r: marble(t, r, "#9a9c9e", "#f0f0f0")),
    935: ("green marble", "#2f5e4b", lambda t, r: marble(t, r, "#2f5e4b", "#d7e8de")),
    936: ("black marble", "#26262a", lambda t, r: marble(t, r, "#26262a", "#d9d9d9")),
    937: ("rose marble", "#d9b3ad", lambda t, r: marble(t, r, "#d9b3ad", "#8c5a55")),
    938: ("travertine", "#d8c7a6", lambda t, r: marble(t, r, "#d8c7a6", "#a68c63")),
    939: ("cork", "#b5834f",
          lambda t, r: speckles(t, r, 220, ["#7a4f2a", "#d9a86c", "#8f6239", "#5e3b1e"], 0.4, 1.4, 0.5, 0.9)),
    940: ("green baize", "#1f6b3a",
          lambda t, r: speckles(t, r, 260, ["#2a7d47", "#175a30"], 0.3, 0.8, 0.3, 0.7)),
    941: ("suede", "#8a6a52",
          lambda t, r: speckles(t, r, 200, ["#9c7b62", "#765843"], 0.5, 2.0, 0.2, 0.45)),
    942: ("canvas", "#e4dcc8", lambda t, r: weave(t, r, "#e4dcc8", cell=2, thread=1, contrast=0.12)),
    943: ("granite", "#8d8a86",
          lambda t, r: speckles(t, r, 240, ["#2e2c2a", "#f2f0ec", "#b07a6a", "#5a5856"], 0.3, 1.0, 0.6, 1.0)),
    944: ("burlap", "#6e5a3c", lambda t, r: burlap(t, r, "#a88a5c")),
    945: ("denim", "#2f4f7a", lambda t, r: twill(t, r, "#2f4f7a")),
}

# The book's covers: 64 x 64 grained leather, the back a shade darker than the front.
COVERS = {
    230: ("front cover: dark red grained leather", "#7a1f24", lambda t, r: leather(t, r, "#7a1f24")),
    232: ("back cover: dark red grained leather", "#6a1a1f", lambda t, r: leather(t, r, "#6a1a1f")),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "platform/res/art"
    os.makedirs(out, exist_ok=True)
    for table, size in ((TEXTURES, 32), (COVERS, 64)):
        for pid, (name, base, draw) in table.items():
            tile = Tile(size, base)
            draw(tile, random.Random(pid))
            with open(os.path.join(out, f"{pid}.svg"), "w", encoding="utf-8") as f_:
                f_.write(tile.svg(name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
