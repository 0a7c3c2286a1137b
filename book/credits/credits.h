// The hidden credits: the list of the program's parts and the tools it is made with
// crawls up and away in perspective over stars and planets, until it has scrolled out or
// Escape is pressed. The geometry and the sky are kept apart from the show so they are
// checked on their own.
#pragma once

#include <windows.h>

#include <vector>

enum : DWORD {
    CREDITS_END = 0x1,
    CREDITS_EMPTY = 0x2,
    CREDITS_HEADING = 0x1000,
    CREDITS_TITLE = 0x2000,
};

struct CreditsRow {
    const char* text;
    DWORD flags;
};

// The 66 rows, the end row last.
const CreditsRow* BookCreditsRows(int* count);

// One band of the text layer stretched onto the screen.
struct CreditsStrip {
    int sourceLeft, sourceWidth, layerWidth;
    int sourceBottom, sourceTop, sourceHeight; // rows f and n, f - n
    int left, right, width;                    // destination o, 2 * (W / 2) - o
    int bottom, top, height;                   // destination rows h and m, h - m
};

// The strips of a W x H view for the tilt, nearest the viewer first.
std::vector<CreditsStrip> BookCreditsBuildStrips(int width, int height, int tiltDegrees);

// A disc drawn on the sky: centre and radius.
struct CreditsPlanet {
    int x, y, radius;
};

// Stars over a W x H monochrome DC already cleared to black, then 1 or 2 planets placed
// outside the crawl's rectangle; clientHeight sizes the planets. The planets drawn.
std::vector<CreditsPlanet> BookCreditsDrawSky(HDC dc, int width, int height, int clientHeight, BOOL planets);
// Integer square root by ten halving steps, truncated.
int BookCreditsRoot(int v);

// Test seams: whether Escape was pressed since the last look (GetAsyncKeyState by
// default), and a look at each composed frame (the output DC) before it is shown.
typedef BOOL (*CreditsEscapeProc)(void);
typedef void (*CreditsFrameProc)(HDC output, int width, int height, int frame);
void BookCreditsSetSeams(CreditsEscapeProc escape, CreditsFrameProc frame);
