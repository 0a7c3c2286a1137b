#!/usr/bin/env python3
"""Writes platform/res/art/160.svg, the category symbol sheet: 8 columns by 11 rows of 12 x 12
pictograms, symbol n in column (n - 1) mod 8 and row (n - 1) div 8.

Each cell's top-left pixel is the colour the painters mask out, so every cell has a plain white
ground and the pictograms use near-white where they need white. The new book's default categories
use symbols 73 business, 16 personal, 12 holiday, 13 travel, 15 birthday, 11 phone calls,
65 meeting, 14 ideas, 2 goals, 3 gifts, 21 hot contacts, 30 key customer, 26 expenses and
28 waiting. Run from anywhere; `--check` reports whether the file differs from what it would write.
"""
import os
import sys

from svg_shapes import circle as C, ellipse as E, path, rect as R

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "platform", "res", "art", "160.svg")

INK = "#1e1e1e"
DARK = "#4a4a4a"
MID = "#808080"
LIGHT = "#c0c0c0"
PAPER = "#f8f6ee"
NW = "#fcfcfc"  # white inside a symbol: pure white is the masked ground
RED = "#c62828"
ORANGE = "#ef6c00"
YELLOW = "#f9c825"
GREEN = "#2e7d32"
TEAL = "#00897b"
BLUE = "#1565c0"
NAVY = "#283593"
PURPLE = "#6a1b9a"
BROWN = "#6d4c41"
MD = "#5f6770"
ML = "#e3e7ea"
OL = "#3a3a3a"
SKY = "#90caf9"
PINK = "#f48fb1"
LEAF = "#66bb6a"

RJ = 'stroke-linecap="round" stroke-linejoin="round"'







def P(d, fill="none", stroke=None, w=None, extra=""):
    return path(d, fill, stroke, w, extra)


def arrow(d):
    return [P(d, fill=BLUE, stroke=NAVY, extra='stroke-linejoin="round"')]


def digit(d):
    return [C(6, 6, 5.5, NAVY), P(d, fill=NW)]


SYMBOLS = [
    # 1 star
    [P("M6 0.6L7.6 4.1L11.4 4.4L8.5 6.9L9.4 10.7L6 8.7L2.6 10.7L3.5 6.9L0.6 4.4L4.4 4.1Z",
       fill=YELLOW, stroke="#a07800", extra='stroke-linejoin="round"')],
    # 2 flag (goals)
    [R(2, 0.5, 1.2, 11, MD), P("M3.2 1H10.5L8.5 3.5L10.5 6H3.2Z", fill=RED, stroke="#8e1c1c", w=0.8)],
    # 3 gift
    [R(1.5, 4.5, 9, 7, RED, "#8e1c1c"), R(0.5, 3.5, 11, 2.5, "#e53935", "#8e1c1c"), R(5, 3.5, 2, 8, YELLOW),
     P("M6 3.5C4 0 1.5 1.5 3.5 3.5M6 3.5C8 0 10.5 1.5 8.5 3.5", stroke=YELLOW, w=1.1)],
    # 4 heart
    [P("M6 10.8C2 8 0.6 6 0.6 4A2.7 2.7 0 0 1 6 3A2.7 2.7 0 0 1 11.4 4C11.4 6 10 8 6 10.8Z",
       fill=RED, stroke="#8e1c1c", extra='stroke-linejoin="round"')],
    # 5 house
    [R(8, 1, 1.5, 3, BROWN), R(2.5, 5.5, 7, 6, PAPER, OL),
     P("M0.6 6.2L6 1L11.4 6.2Z", fill=RED, stroke="#8e1c1c", extra='stroke-linejoin="round"'), R(5, 8, 2, 3.5, BROWN)],
    # 6 car
    [P("M1 8.5V6.5L2.5 6L4 3.5H8.5L10 6L11 6.5V8.5Z", fill=RED, stroke="#8e1c1c", extra='stroke-linejoin="round"'),
     P("M4.5 4.3H6V6H3.6ZM6.8 4.3H8L9 6H6.8Z", fill=SKY), C(3.2, 9, 1.5, INK), C(8.8, 9, 1.5, INK)],
    # 7 envelope
    [R(0.5, 2.5, 11, 7, PAPER, DARK), P("M0.5 2.5L6 7L11.5 2.5", stroke=DARK)],
    # 8 clock
    [C(6, 6, 5.2, NW, OL), P("M6 2.5V6H8.8", stroke=INK, w=1.1, extra=RJ)],
    # 9 bell
    [P("M6 1C3.6 1 2.6 3 2.6 5.2V7.8L1.2 9.2H10.8L9.4 7.8V5.2C9.4 3 8.4 1 6 1Z", fill=YELLOW, stroke=OL,
       extra='stroke-linejoin="round"'), C(6, 10.4, 1.1, YELLOW, OL)],
    # 10 book
    [R(1.5, 1.5, 9, 9.5, BLUE, NAVY), R(3, 1.5, 1, 9.5, NAVY), R(5, 3.5, 4, 1, ML), R(1.5, 10, 9, 1.5, PAPER, NAVY)],
    # 11 phone handset (phone calls)
    [P("M2.4 1.3C1.3 1.8 1.2 3.1 1.9 4.9C3 7.6 5 9.7 7.5 10.5C8.9 11 10 10.6 10.5 9.8L10.7 9.3L8.6 7.3L7.4 8"
       "C6.1 7.5 4.7 6 4.2 4.7L4.8 3.6L3.1 1.3Z", fill=NAVY, stroke=INK, extra='stroke-linejoin="round"')],
    # 12 sun (holiday)
    [C(6, 6, 2.8, YELLOW, ORANGE),
     P("M6 0.5V2M6 10V11.5M0.5 6H2M10 6H11.5M2.1 2.1L3.2 3.2M8.8 8.8L9.9 9.9M2.1 9.9L3.2 8.8M8.8 3.2L9.9 2.1",
       stroke=ORANGE, w=1.1, extra=RJ)],
    # 13 plane (travel)
    [P("M6 0.6C6.7 0.6 7 1.5 7 2.5V4.6L11.4 7.2V8.5L7 7.2V9.6L8.5 10.7V11.5L6 10.8L3.5 11.5V10.7L5 9.6V7.2"
       "L0.6 8.5V7.2L5 4.6V2.5C5 1.5 5.3 0.6 6 0.6Z", fill=BLUE, stroke=NAVY, w=0.7, extra='stroke-linejoin="round"')],
    # 14 light bulb (ideas)
    [P("M6 0.7A4 4 0 0 0 3.6 7.9V8.9H8.4V7.9A4 4 0 0 0 6 0.7Z", fill=YELLOW, stroke=OL),
     R(4, 9, 4, 1.2, MD), R(4.5, 10.4, 3, 1.2, MD), P("M4.6 3.6A1.8 1.8 0 0 1 6 2.4", stroke=NW)],
    # 15 cake (birthday)
    [R(1.5, 6.5, 9, 4.5, PINK, OL), R(2, 7, 8, 1, NW), R(0.5, 10.5, 11, 1, LIGHT),
     R(3.5, 3.5, 1, 3, BLUE), R(7.5, 3.5, 1, 3, GREEN), C(4, 2.3, 0.9, ORANGE), C(8, 2.3, 0.9, ORANGE)],
    # 16 person (personal)
    [C(6, 3.3, 2.6, "#90a4ae", OL), P("M1.3 11.5C1.3 6.2 10.7 6.2 10.7 11.5Z", fill=BLUE, stroke=OL)],
    # 17 pen
    [P("M1.5 10.5L2.3 7.6L8.3 1.6L10.4 3.7L4.4 9.7Z", fill=NAVY, stroke=INK, extra='stroke-linejoin="round"'),
     P("M1.5 10.5L2.3 7.6L4.4 9.7Z", fill=YELLOW), R(7, 3, 1, 1, ML)],
    # 18 lock
    [P("M3.5 5.5V3.8A2.5 2.5 0 0 1 8.5 3.8V5.5", stroke=MD, w=1.4), R(1.5, 5.5, 9, 6, YELLOW, BROWN),
     R(5.5, 7.5, 1, 2, BROWN)],
    # 19 globe
    [C(6, 6, 5.2, SKY, NAVY), E(6, 6, 2.3, 5.2, "none", NAVY, 0.8), P("M0.8 6H11.2M6 0.8V11.2", stroke=NAVY, w=0.8),
     P("M1.6 3.5H10.4M1.6 8.5H10.4", stroke=NAVY, w=0.6)],
    # 20 moon
    [P("M8 1A5.2 5.2 0 1 0 11 8.5A4 4 0 0 1 8 1Z", fill=YELLOW, stroke="#a07800", extra='stroke-linejoin="round"')],
    # 21 flame (hot contacts)
    [P("M6 0.6C6.8 3 9.8 4.4 9.8 7.6A3.8 3.8 0 0 1 2.2 7.6C2.2 5.8 3.2 4.8 4 4.2C4 5.5 4.6 6.2 5.2 6.4"
       "C4.8 4.2 5.2 2.2 6 0.6Z", fill=ORANGE, stroke=RED, extra='stroke-linejoin="round"'),
     P("M6 6.2C6.5 7.6 7.8 8 7.8 9.3A1.8 1.8 0 0 1 4.2 9.3C4.2 8.2 5.4 7.6 6 6.2Z", fill=YELLOW)],
    # 22 cloud
    [P("M3 9.5A2.5 2.5 0 0 1 2.8 4.6A3.3 3.3 0 0 1 9 4.2A2.7 2.7 0 0 1 9.2 9.5Z", fill=ML, stroke=MD,
       extra='stroke-linejoin="round"')],
    # 23 umbrella
    [P("M0.6 6A5.4 5.2 0 0 1 11.4 6Z", fill=PURPLE, stroke="#4a1070", extra='stroke-linejoin="round"'),
     P("M6 0.8V10A1.2 1.2 0 0 1 3.6 10", stroke=DARK, w=1.1, extra='stroke-linecap="round"')],
    # 24 cup
    [P("M1.5 3.5H8.5V8A2.5 2.5 0 0 1 6 10.5H4A2.5 2.5 0 0 1 1.5 8Z", fill=NW, stroke=OL),
     P("M8.5 4.5H9.5A1.6 1.6 0 0 1 9.5 7.7H8.5", stroke=OL, w=1.1), R(2, 4, 6, 1.5, BROWN),
     P("M4 2.5Q3.2 1.5 4 0.5M6.5 2.5Q5.7 1.5 6.5 0.5", stroke=MID, w=0.8)],
    # 25 fork and knife
    [P("M2 0.8V4A1.5 1.5 0 0 0 5 4V0.8M3.5 0.8V11", stroke=MD, w=1.1, extra='stroke-linecap="round"'),
     P("M8.5 11V0.8C10.3 1.8 10.5 4.5 10.2 6.5H8.5", fill=ML, stroke=MD, w=1.1, extra=RJ)],
    # 26 dollar (expenses)
    [C(6, 6, 5.5, GREEN, "#1b5e20"),
     P("M8.2 4.2C8 3.2 7 2.8 6 2.8C4.6 2.8 3.8 3.5 3.8 4.4C3.8 6.5 8.2 5.5 8.2 7.6C8.2 8.6 7.2 9.2 6 9.2"
       "C4.8 9.2 3.9 8.6 3.8 7.7M6 1.6V10.4", stroke=NW, w=1.1, extra=RJ)],
    # 27 music note
    [P("M4.5 9V1.5L10.5 0.6V7.5", stroke=INK, w=1.1), E(3.2, 9.4, 2, 1.5, INK), E(9.2, 8, 2, 1.5, INK)],
    # 28 hourglass (waiting)
    [R(1.5, 0.5, 9, 1.5, BROWN), R(1.5, 10, 9, 1.5, BROWN),
     P("M2.5 2H9.5C9.5 4.5 7 5 7 6C7 7 9.5 7.5 9.5 10H2.5C2.5 7.5 5 7 5 6C5 5 2.5 4.5 2.5 2Z", fill=NW, stroke=OL),
     P("M3.8 3H8.2C8 4 6.5 4.6 6 5.2C5.5 4.6 4 4 3.8 3ZM3.6 9.5C4 8.3 5.5 7.6 6 7.4C6.5 7.6 8 8.3 8.4 9.5Z",
       fill=YELLOW)],
    # 29 camera
    [R(0.5, 3.5, 11, 7, DARK, INK, 1), R(3.5, 2, 4, 2, DARK), C(6, 7, 2.5, SKY, INK), C(6, 7, 1, NAVY),
     R(9, 4.5, 1.5, 1, YELLOW)],
    # 30 key (key customer)
    [C(3.5, 6, 2.8, YELLOW, "#a07800", 1.1), C(3.5, 6, 0.9, NW), P("M6.2 6H11.2M9 6V8.5M10.8 6V8", stroke="#a07800",
                                                                      w=1.3)],
    # 31 trophy
    [P("M3 1H9V4.5A3 3 0 0 1 3 4.5Z", fill=YELLOW, stroke="#a07800"),
     P("M3 2H1.2C1.2 4.2 2.2 5 3.4 5.4M9 2H10.8C10.8 4.2 9.8 5 8.6 5.4", stroke="#a07800"),
     R(5.5, 7.3, 1, 2, "#a07800"), R(3.5, 9.5, 5, 2, BROWN)],
    # 32 tree
    [R(5.3, 8, 1.4, 3.5, BROWN), P("M6 0.5L10.5 6H8.5L11 9H1L3.5 6H1.5Z", fill=GREEN, stroke="#1b5e20",
                                    extra='stroke-linejoin="round"')],
    # 33 flower
    [P("M6 7V11.5M6 10C4.5 8.5 3 9 2.5 9.5M6 9.5C7.5 8 9 8.5 9.5 9", stroke=GREEN, w=1.1),
     C(6, 1.9, 1.6, PINK), C(3.6, 4.2, 1.6, PINK), C(8.4, 4.2, 1.6, PINK), C(4.5, 6.6, 1.5, PINK),
     C(7.5, 6.6, 1.5, PINK), C(6, 4.6, 1.3, YELLOW)],
    # 34 paw
    [E(6, 8, 2.8, 2.4, BROWN), C(2.2, 5, 1.2, BROWN), C(4.5, 2.5, 1.2, BROWN), C(7.5, 2.5, 1.2, BROWN),
     C(9.8, 5, 1.2, BROWN)],
    # 35 medical cross
    [R(4, 0.5, 4, 11, RED), R(0.5, 4, 11, 4, RED)],
    # 36 tooth
    [P("M3 1C1.3 1 0.8 2.6 1.2 4.5C1.6 6.5 2.3 7.4 2.6 9.5C2.8 11 3.6 11.5 4.2 10.6L5.3 7.6C5.6 7 6.4 7 6.7 7.6"
       "L7.8 10.6C8.4 11.5 9.2 11 9.4 9.5C9.7 7.4 10.4 6.5 10.8 4.5C11.2 2.6 10.7 1 9 1C7.6 1 7 1.8 6 1.8"
       "C5 1.8 4.4 1 3 1Z", fill=NW, stroke=OL, extra='stroke-linejoin="round"')],
    # 37 dumbbell
    [R(3, 5.3, 6, 1.4, MD), R(0.5, 3.5, 1.5, 5, DARK), R(2, 2.5, 1.5, 7, DARK), R(8.5, 2.5, 1.5, 7, DARK),
     R(10, 3.5, 1.5, 5, DARK)],
    # 38 ball
    [C(6, 6, 5.2, ORANGE, "#8a3c00"), P("M0.8 6H11.2M6 0.8V11.2M2.3 2.3Q5 6 2.3 9.7M9.7 2.3Q7 6 9.7 9.7",
                                         stroke="#8a3c00", w=0.8)],
    # 39 chart
    [P("M1.5 0.5V10.5H11.5", stroke=DARK), R(3, 5.5, 2, 5, BLUE), R(6, 2.5, 2, 8, GREEN), R(9, 7, 2, 3.5, ORANGE)],
    # 40 folder
    [P("M0.5 2.5H4.5L5.5 3.5H11.5V10.5H0.5Z", fill=YELLOW, stroke="#a07800", extra='stroke-linejoin="round"'),
     R(1, 5, 10, 1, "#fbe38a")],
    # 41 printer
    [R(2.5, 0.5, 7, 4, NW, OL), R(0.5, 4.5, 11, 5, MID, OL), R(2.5, 7.5, 7, 4, NW, OL), R(9, 5.5, 1.5, 1, GREEN),
     R(3.5, 9, 5, 1, LIGHT)],
    # 42 computer
    [R(0.5, 1.5, 11, 7, DARK, INK), R(1.5, 2.5, 9, 5, SKY), R(5, 8.5, 2, 1.5, DARK), R(2.5, 10, 7, 1.5, DARK)],
    # 43 scissors
    [C(2.8, 9, 1.8, "none", RED, 1.2), C(9.2, 9, 1.8, "none", RED, 1.2),
     P("M4 7.6L9.5 0.8M8 7.6L2.5 0.8", stroke=MD, w=1.2, extra='stroke-linecap="round"')],
    # 44 pin
    [P("M6 7V11.5", stroke=MD, w=1.2, extra='stroke-linecap="round"'), C(6, 4, 3.5, RED, "#8e1c1c"),
     C(5, 3, 1, "#ef9a9a")],
    # 45 paper clip
    [P("M8.5 3V8.5A2.5 2.5 0 0 1 3.5 8.5V2.5A1.6 1.6 0 0 1 6.7 2.5V8.2", stroke=MD, w=1.2,
       extra='stroke-linecap="round"')],
    # 46 tag
    [P("M1.5 1.5H6.2L11.2 6.5L6.5 11.2L1.5 6.2Z", fill=ORANGE, stroke="#8a3c00", extra='stroke-linejoin="round"'),
     C(4, 4, 1.1, NW)],
    # 47 cart
    [P("M0.8 2.5H2.2L3.8 8H9.8L11.2 3.2H2.9", fill="none", stroke=DARK, w=1.1, extra=RJ), R(3.5, 4, 7, 3, BLUE),
     C(4.5, 10, 1.2, DARK), C(9, 10, 1.2, DARK)],
    # 48 bus
    [R(1.5, 0.5, 9, 9.5, YELLOW, "#a07800", 1), R(2.5, 2, 7, 3.5, SKY), R(2.5, 7, 1.5, 1, RED), R(8, 7, 1.5, 1, RED),
     R(2.5, 10, 1.5, 1.5, INK), R(8, 10, 1.5, 1.5, INK)],
    # 49 bicycle
    [C(2.8, 8, 2.3, "none", INK, 1.1), C(9.2, 8, 2.3, "none", INK, 1.1),
     P("M2.8 8L4.8 4H8.5L9.2 8M4.8 4L6.3 8H2.8M6.3 8L8.5 4M4.2 2.8H5.8M8.5 4L8 2.5H9.5", stroke=RED, w=1,
       extra=RJ)],
    # 50 train
    [R(2, 0.5, 8, 9, RED, "#8e1c1c", 2), R(3, 2, 6, 3, SKY), C(4, 7, 0.9, YELLOW), C(8, 7, 0.9, YELLOW),
     P("M3.5 9.5L2 11.5M8.5 9.5L10 11.5", stroke=DARK, w=1.1)],
    # 51 ship
    [P("M0.8 7H11.2L9.5 10.5H2.5Z", fill=NAVY, stroke=INK, extra='stroke-linejoin="round"'),
     R(3.5, 3.5, 5, 3.5, NW, OL), R(5, 0.5, 2, 3, RED), R(4.5, 4.8, 1, 1, SKY), R(6.5, 4.8, 1, 1, SKY)],
    # 52 bed
    [R(0.5, 2, 1.5, 9.5, BROWN), R(2, 6, 9.5, 3, BLUE), R(2.5, 4, 3, 2, NW, MD), R(10, 9, 1.5, 2.5, BROWN),
     R(2, 9, 8, 1, BROWN)],
    # 53 shirt
    [P("M4 0.8L1 2.5L0.6 5.2L2.6 5.4V11.2H9.4V5.4L11.4 5.2L11 2.5L8 0.8C7.5 2 4.5 2 4 0.8Z", fill=TEAL,
       stroke="#00564c", extra='stroke-linejoin="round"')],
    # 54 graduation cap
    [P("M0.5 4.5L6 2L11.5 4.5L6 7Z", fill=INK, stroke=INK, extra='stroke-linejoin="round"'),
     P("M2.8 5.8V8.5C4.5 10 7.5 10 9.2 8.5V5.8L6 7.3Z", fill=DARK), P("M10.5 5V9", stroke=YELLOW, w=1.1)],
    # 55 hammer
    [R(5.4, 4, 1.4, 7.5, BROWN), P("M2 1.5H9.5L10.5 2.5V4.5H2L1 3.5V2.5Z", fill=MD, stroke=INK,
                                    extra='stroke-linejoin="round"')],
    # 56 wrench
    [P("M2.5 10.8L7.2 6.1A3.2 3.2 0 0 0 10.7 1.8L9 3.5L7.7 3.3L7.5 2L9.2 0.3A3.2 3.2 0 0 0 4.9 3.8"
       "L0.2 8.5Z", fill=MD, stroke=INK, w=0.8, extra='stroke-linejoin="round"')],
    # 57 battery
    [R(0.5, 3.5, 10, 5, NW, OL), R(10.5, 4.8, 1, 2.4, OL), R(1.5, 4.5, 6, 3, GREEN)],
    # 58 magnifier
    [C(4.8, 4.8, 3.6, SKY, OL, 1.2), P("M7.5 7.5L11 11", stroke=BROWN, w=2, extra='stroke-linecap="round"'),
     P("M3 3.8A2 2 0 0 1 4.6 2.4", stroke=NW)],
    # 59 warning
    [P("M6 0.8L11.4 10.8H0.6Z", fill=YELLOW, stroke=OL, extra='stroke-linejoin="round"'), R(5, 4, 2, 3.5, INK),
     R(5, 8.5, 2, 1.5, INK)],
    # 60 question
    [C(6, 6, 5.5, BLUE),
     P("M4 4.4C4 2.2 8 2.2 8 4.3C8 5.8 6 5.6 6 7.4", stroke=NW, w=1.4, extra=RJ), R(5.3, 8.4, 1.4, 1.4, NW)],
    # 61 exclamation
    [C(6, 6, 5.5, ORANGE), R(5.2, 2.3, 1.6, 4.8, NW), R(5.2, 8.2, 1.6, 1.6, NW)],
    # 62 check
    [P("M1.2 6.3L4.4 9.5L10.8 2.5", stroke=GREEN, w=2.2, extra=RJ)],
    # 63 cross
    [P("M2 2L10 10M10 2L2 10", stroke=RED, w=2.2, extra=RJ)],
    # 64 arrow right
    arrow("M0.8 4.2H6V1L11.2 6L6 11V7.8H0.8Z"),
    # 65 two people (meeting)
    [C(8.2, 3, 1.9, "#90a4ae", OL), P("M5 9.5C5 5 11.4 5 11.4 9.5Z", fill=PURPLE, stroke=OL),
     C(3.8, 4.4, 1.9, "#90a4ae", OL), P("M0.5 11.5C0.5 6.6 7.1 6.6 7.1 11.5Z", fill=BLUE, stroke=OL)],
    # 66 arrow up
    arrow("M4.2 11.2V6H1L6 0.8L11 6H7.8V11.2Z"),
    # 67 arrow down
    arrow("M4.2 0.8V6H1L6 11.2L11 6H7.8V0.8Z"),
    # 68 arrow left
    arrow("M11.2 4.2H6V1L0.8 6L6 11V7.8H11.2Z"),
    # 69 one
    digit("M5.4 2.6H7V9.4H5.4V4.6L4.2 5.3V3.6Z"),
    # 70 two
    digit("M3.8 4.3C3.9 2.9 4.9 2.5 6.1 2.5C7.4 2.5 8.3 3.2 8.3 4.4C8.3 5.7 7.2 6.4 5.8 7.9H8.4V9.4H3.6V8.2"
          "C5.6 6.3 6.7 5.5 6.7 4.5C6.7 4 6.4 3.8 6 3.8C5.5 3.8 5.3 4.1 5.3 4.6Z"),
    # 71 three
    digit("M3.8 3.2C4.3 2.6 5.1 2.5 6 2.5C7.4 2.5 8.2 3.2 8.2 4.2C8.2 5 7.7 5.5 7.1 5.8C7.8 6 8.4 6.6 8.4 7.5"
          "C8.4 8.8 7.3 9.5 5.9 9.5C5 9.5 4.1 9.2 3.6 8.6L4.4 7.6C4.8 7.9 5.3 8.1 5.8 8.1C6.4 8.1 6.8 7.8 6.8 7.3"
          "C6.8 6.8 6.3 6.5 5.6 6.5H5.1V5.2H5.6C6.2 5.2 6.6 4.9 6.6 4.4C6.6 4 6.3 3.8 5.9 3.8C5.4 3.8 5 4 4.7 4.2Z"),
    # 72 calendar
    [R(0.5, 1.5, 11, 10, NW, OL), R(1, 2, 10, 2.5, RED), R(3, 0.5, 1, 2.5, MD), R(8, 0.5, 1, 2.5, MD)]
    + [R(x, y, 1.2, 1, MID) for y in (6, 8) for x in (2.5, 4.5, 6.5, 8.5)],
    # 73 briefcase (business)
    [P("M4 3.5V1.8H8V3.5", stroke=OL, w=1.1), R(0.5, 3.5, 11, 7.5, BROWN, "#3e2a23", 1), R(1, 6.5, 10, 1, "#3e2a23"),
     R(5, 6, 2, 2, YELLOW)],
    # 74 smiley
    [C(6, 6, 5.3, YELLOW, "#a07800"), C(4.2, 4.5, 0.8, INK), C(7.8, 4.5, 0.8, INK),
     P("M3.4 7.2Q6 9.8 8.6 7.2", stroke=INK, w=1, extra='stroke-linecap="round"')],
    # 75 gear
    [P("M5 0.6H7L7.3 2.2L8.6 2.8L10 1.9L11.4 3.3L10.5 4.7L11 6L12 6.3V7.7L10.4 8L9.8 9.3L10.7 10.7L9.3 12"
       "L7.9 11.1L7 11.5V12H5V11.5L4.1 11.1L2.7 12L1.3 10.7L2.2 9.3L1.6 8L0 7.7V6.3L1 6L1.5 4.7L0.6 3.3"
       "L2 1.9L3.4 2.8L4.7 2.2Z", fill=MD, stroke=INK, w=0.6, extra='stroke-linejoin="round"'),
     C(6, 6.6, 1.8, NW, INK, 0.6)],
    # 76 lightning
    [P("M7.5 0.5L2 7H5.5L4 11.5L10 4.5H6.5Z", fill=YELLOW, stroke="#a07800", extra='stroke-linejoin="round"')],
    # 77 diamond
    [P("M3 1.5H9L11.2 4.3L6 10.8L0.8 4.3Z", fill=SKY, stroke=NAVY, extra='stroke-linejoin="round"'),
     P("M0.8 4.3H11.2M4.2 4.3L6 10.5L7.8 4.3L6 1.5L4.2 4.3", stroke=NAVY, w=0.6)],
    # 78 crown
    [P("M1 9L0.6 2.8L3.5 5.2L6 1.2L8.5 5.2L11.4 2.8L11 9Z", fill=YELLOW, stroke="#a07800",
       extra='stroke-linejoin="round"'), R(1, 9.5, 10, 1.8, "#a07800"), C(6, 6.5, 0.9, RED)],
    # 79 television
    [R(0.5, 2.5, 11, 7.5, DARK, INK, 1), R(1.5, 3.5, 7.5, 5.5, SKY), C(10.2, 4.5, 0.6, LIGHT),
     C(10.2, 6.5, 0.6, LIGHT), P("M3.5 0.5L6 2.5L8.5 0.5M3 10V11.5M9 10V11.5", stroke=DARK, w=0.9)],
    # 80 speech bubble
    [P("M2 1.5H10A1.5 1.5 0 0 1 11.5 3V7A1.5 1.5 0 0 1 10 8.5H5L2.5 11V8.5H2A1.5 1.5 0 0 1 0.5 7V3"
       "A1.5 1.5 0 0 1 2 1.5Z", fill=NW, stroke=OL, extra='stroke-linejoin="round"'),
     R(2.5, 3.5, 7, 1, MID), R(2.5, 5.5, 5, 1, MID)],
    # 81 credit card
    [R(0.5, 2.5, 11, 7.5, BLUE, NAVY, 1), R(0.5, 4, 11, 1.5, INK), R(2, 7, 2.5, 1.5, YELLOW), R(6, 7.5, 4, 1, ML)],
    # 82 paint brush
    [P("M11 1L6 6.5", stroke=BROWN, w=1.6, extra='stroke-linecap="round"'), R(5.2, 6, 1.6, 1.6, MD),
     P("M5 6.8C3.2 6.8 3 8 2.6 9.3C2.3 10.3 1.5 10.8 0.6 11C3 11.8 6.2 11 6 8.2Z", fill=RED, stroke="#8e1c1c",
       w=0.7, extra='stroke-linejoin="round"')],
    # 83 leaf
    [P("M1.2 10.8C1 5 4 1.2 11 1C11 7.5 7 11 1.2 10.8Z", fill=LEAF, stroke=GREEN, extra='stroke-linejoin="round"'),
     P("M1.2 10.8L8 4", stroke=GREEN, w=0.9)],
    # 84 snowflake
    [P("M6 0.5V11.5M1.2 3.2L10.8 8.8M1.2 8.8L10.8 3.2M4.5 1.2L6 2.6L7.5 1.2M4.5 10.8L6 9.4L7.5 10.8",
       stroke=BLUE, w=1.1, extra=RJ)],
    # 85 target
    [C(6, 6, 5.3, NW, RED, 1.4), C(6, 6, 2.9, NW, RED, 1.4), C(6, 6, 1, RED)],
    # 86 pill
    [R(0.6, 3.6, 10.8, 4.8, NW, OL, 2.4), P("M6 3.6H3A2.4 2.4 0 0 0 3 8.4H6Z", fill=RED)],
    # 87 document
    [P("M1.5 0.5H7.5L10.5 3.5V11.5H1.5Z", fill=NW, stroke=OL, extra='stroke-linejoin="round"'),
     P("M7.5 0.5V3.5H10.5", fill=LIGHT, stroke=OL), R(3, 5, 6, 1, MID), R(3, 7, 6, 1, MID), R(3, 9, 4, 1, MID)],
    # 88 anchor
    [C(6, 2, 1.3, "none", NAVY, 1.1), P("M6 3.3V11M3.5 5H8.5M1.2 7C1.5 9.8 3.8 11 6 11C8.2 11 10.5 9.8 10.8 7",
                                         stroke=NAVY, w=1.2, extra=RJ),
     P("M0.5 7.8L1.2 6.4L2.4 7.6ZM11.5 7.8L10.8 6.4L9.6 7.6Z", fill=NAVY)],
]


def sheet():
    assert len(SYMBOLS) == 88
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="96" height="132" viewBox="0 0 96 132">',
           '<rect width="96" height="132" fill="#ffffff"/>']
    for n, parts in enumerate(SYMBOLS, start=1):
        x, y = (n - 1) % 8 * 12, (n - 1) // 8 * 12
        # each symbol clipped to its own cell so a stroke never reaches a neighbour
        out.append(f'<clipPath id="c{n}"><rect x="{x}" y="{y}" width="12" height="12"/></clipPath>')
        out.append(f'<g clip-path="url(#c{n})"><g transform="translate({x},{y})">')
        out.extend(parts)
        out.append("</g></g>")
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    text = sheet()
    if "--check" in sys.argv[1:]:
        with open(OUT, encoding="utf-8") as f:
            same = f.read() == text
        print("160.svg is up to date" if same else "160.svg differs")
        return 0 if same else 1
    with open(OUT, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
