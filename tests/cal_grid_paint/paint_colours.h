// The colours the painting tests look for on real pixels: the system greys the grid draws
// with, an appointment's border rows and marker bar fill, and the fills the tests lay down
// themselves to see what a paint touched.
#pragma once

#include <windows.h>

const COLORREF kBlack = RGB(0, 0, 0), kGrey = RGB(128, 128, 128), kSilver = RGB(192, 192, 192),
               kWhite = RGB(255, 255, 255);
// An appointment's border, top down, and the fill of its marker bar.
const COLORREF kTopOuter = RGB(0, 130, 80), kTopInner = RGB(0, 64, 35), kBottomInner = RGB(194, 0, 65),
               kBottomOuter = RGB(98, 0, 18), kBarFill = RGB(255, 255, 128);
// A screen colour no paint makes, and a grid layer's fill that tells it from the appointments.
const COLORREF kUntouched = RGB(1, 2, 3), kGridColour = RGB(20, 40, 200);
