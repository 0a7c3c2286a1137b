// The buttons' pictures: the strip of square cells in a picture library beside the program
// (loaded on message 1031), one cell per button; a button whose cell is missing shows the
// first letter of its tip instead.
#include "glyph_private.h"

namespace {

// The strip's blank, painted as the button's face.
const COLORREF kStripKey = RGB(255, 0, 255);

// The strip's blank as a mask, and the blank turned black in the strip, so that a cell is
// drawn by two plain copies: the mask clears what the picture covers, the picture is added
// over it. A colour-keyed copy would make and free a work bitmap and two DCs per button.
HBITMAP MakeMask(HBITMAP strip, int width, int height) {
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    HDC stripDC = CreateCompatibleDC(nullptr);
    HDC maskDC = CreateCompatibleDC(nullptr);
    if (!mask || !stripDC || !maskDC) {
        if (mask) DeleteObject(mask);
        if (stripDC) DeleteDC(stripDC);
        if (maskDC) DeleteDC(maskDC);
        return nullptr;
    }
    HGDIOBJ oldStrip = SelectObject(stripDC, strip);
    HGDIOBJ oldMask = SelectObject(maskDC, mask);
    SetBkColor(stripDC, kStripKey);  // blank pixels become the mask's white
    BitBlt(maskDC, 0, 0, width, height, stripDC, 0, 0, SRCCOPY);
    // The mask's white (the blank) comes in as the DC's background and its black as the text
    // colour: inverted and ANDed, the blank turns black and the rest stays.
    SetBkColor(stripDC, RGB(255, 255, 255));
    SetTextColor(stripDC, RGB(0, 0, 0));
    BitBlt(stripDC, 0, 0, width, height, maskDC, 0, 0, 0x00220326);  // dest AND NOT source
    SelectObject(maskDC, oldMask);
    SelectObject(stripDC, oldStrip);
    DeleteDC(maskDC);
    DeleteDC(stripDC);
    return mask;
}

} // namespace

bool GlyphLoadImages(GlyphControl* c, const char* path) {
    if (!path || !*path) return false;
    HMODULE library = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!library) return false;
    auto strip = (HBITMAP)LoadImageA(library, MAKEINTRESOURCEA(GLYPH_STRIP_ID), IMAGE_BITMAP, 0, 0,
                                     LR_CREATEDIBSECTION);
    FreeLibrary(library);
    if (!strip) return false;
    BITMAP info = {};
    GetObjectA(strip, sizeof info, &info);
    // Only the two button sizes have cells the buttons can take whole.
    if ((info.bmHeight != 16 && info.bmHeight != 24) || info.bmWidth < info.bmHeight) {
        DeleteObject(strip);
        return false;
    }
    HBITMAP mask = MakeMask(strip, info.bmWidth, info.bmHeight);
    if (!mask) {
        DeleteObject(strip);
        return false;
    }
    GlyphFreeImages(c);
    c->strip = strip;
    c->stripMask = mask;
    c->stripCells = info.bmWidth / info.bmHeight;
    c->size = info.bmHeight == 24 ? 3 : 2;
    // Bars standing already take the new size at once.
    for (GlyphBar& b : c->bars)
        if (b.window) InvalidateRect(b.window, nullptr, TRUE);
    GlyphPlaceBars(c);
    return true;
}

void GlyphFreeImages(GlyphControl* c) {
    if (c->pictureDC) DeleteDC(c->pictureDC);
    c->pictureDC = nullptr;
    if (c->strip) DeleteObject(c->strip);
    if (c->stripMask) DeleteObject(c->stripMask);
    c->strip = nullptr;
    c->stripMask = nullptr;
    c->stripCells = 0;
}

// A memory DC to draw pictures from onto dc. Making one costs more than drawing a button, so
// the control keeps one for the screen; a printer's gets one of its own.
struct PictureSource {
    HDC dc;
    bool own;
    PictureSource(const GlyphControl* c, HDC target) {
        own = GetDeviceCaps(target, TECHNOLOGY) != DT_RASDISPLAY;
        if (!own && !c->pictureDC) c->pictureDC = CreateCompatibleDC(nullptr);
        dc = own ? CreateCompatibleDC(target) : c->pictureDC;
    }
    ~PictureSource() {
        if (own && dc) DeleteDC(dc);
    }
};

void GlyphDrawImage(const GlyphControl* c, HDC dc, const GlyphButton& button, RECT cell) {
    int px = GlyphButtonPixels(c);
    if (button.picture) {
        // An extension's own picture, fitted to the button whatever size it was drawn at.
        BITMAP info = {};
        GetObjectA(button.picture, sizeof info, &info);
        PictureSource from(c, dc);
        HDC source = from.dc;
        HGDIOBJ old = SelectObject(source, button.picture);
        // The graphics library's own keyed copy: the extra library that offers it under
        // another name would load with the icon bar at every start for a rare picture.
        GdiTransparentBlt(dc, cell.left, cell.top, px, px, source, 0, 0, info.bmWidth, info.bmHeight, kStripKey);
        SelectObject(source, old);
        return;
    }
    if (c->strip && button.image >= 0 && button.image < c->stripCells) {
        PictureSource from(c, dc);
        HDC source = from.dc;
        HGDIOBJ old = SelectObject(source, c->stripMask);
        COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
        COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
        BitBlt(dc, cell.left, cell.top, px, px, source, button.image * px, 0, SRCAND);
        SelectObject(source, c->strip);
        BitBlt(dc, cell.left, cell.top, px, px, source, button.image * px, 0, SRCPAINT);
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBk);
        SelectObject(source, old);
        return;
    }
    char letter[2] = {button.tip.empty() ? '?' : button.tip[0], 0};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextA(dc, letter, 1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
