// The credits show (internal message 5391): hides the book's view behind a display object,
// then draws frame after frame into monochrome off-screen bitmaps, one copy to the screen
// per frame, until the list has scrolled out or Escape is pressed; then the book comes back.
#include "credits.h"

#include "app_data.h"
#include "book_handlers.h"
#include "render/stock.h"
#include "tsutil.h"

namespace {

// One Show on the stack of BookShowCredits holds the whole state: Start fills it, Run animates
// from it, and its destructor undoes whatever had been acquired, even after a raise. Each frame
// scrolls the text layer, shrinks it in strips into the output bitmap and merges the stars over
// it. ShowFrame then forces a paint, in which PaintDisplay copies the output to the window. Start
// must finish before Run, which relies on its bitmaps, fonts and metrics.
const UINT kViewObject = 0x80000200;
const UINT kDisplayObject = 0x80000209;
const int kFirstSize = 180;
const int kSmallestSize = 6;
// The sine of 330 degrees is -0.5, so the divisor in BookCreditsBuildStrips grows from 100 with
// distance and never nears zero.
const int kTilt = 330;
const int kStep = -6;
const char kFace[] = "Times New Roman";

// The low bit reports a press since the previous call, so each look uses the press up.
BOOL RealEscape() { return (GetAsyncKeyState(VK_ESCAPE) & 1) != 0; }
CreditsEscapeProc g_escape = RealEscape;
CreditsFrameProc g_frame = nullptr;

// Everything one show holds; each member is let go by the destructor, in reverse.
struct Show {
    HWND window = nullptr;
    AppData* app = nullptr;
    PumpObject* view = nullptr;
    PumpObject* display = nullptr;
    int width = 0, height = 0;
    HDC outputDC = nullptr, textDC = nullptr, starDC = nullptr;
    HFONT normalFont = nullptr, headingFont = nullptr, titleFont = nullptr;
    HBITMAP starBitmap = nullptr, textBitmap = nullptr, outputBitmap = nullptr;
    HGDIOBJ oldOutput = nullptr, oldText = nullptr, oldStar = nullptr, oldTextFont = nullptr;
    int oldOutputStretch = 0;
    TEXTMETRICA metrics = {};
    int fontSize = kFirstSize;
    bool trackerHidden = false;

    // The old objects go back into the DCs first, because GDI does not properly delete a font or
    // bitmap that is still selected. Every handle is tested, so a Show that Start left half filled
    // is handled too. outputDC comes from BookGetMemoryDC and is not deleted here, only given back
    // its old bitmap and stretch mode.
    ~Show() {
        if (textDC && oldTextFont) SelectObject(textDC, oldTextFont);
        if (starDC && oldStar) SelectObject(starDC, oldStar);
        if (textDC && oldText) SelectObject(textDC, oldText);
        if (outputDC && oldOutput) SelectObject(outputDC, oldOutput);
        if (outputDC && oldOutputStretch) SetStretchBltMode(outputDC, oldOutputStretch);
        for (HGDIOBJ o : {(HGDIOBJ)outputBitmap, (HGDIOBJ)textBitmap, (HGDIOBJ)starBitmap, (HGDIOBJ)titleFont,
                          (HGDIOBJ)headingFont, (HGDIOBJ)normalFont})
            if (o) DeleteObject(o);
        if (starDC) DeleteDC(starDC);
        if (textDC) DeleteDC(textDC);
        if (display) PumpRemoveObject(window, display);
        // Reverses the PumpMarkObjectClean in Start, so the book's view is drawn again once the
        // display object is gone.
        if (view) {
            PumpMarkObjectDirty(window, view);
            PumpInvalidateObject(window, view);
        }
        // The window is checked again since it may have been destroyed during the show; SW_SHOWNA
        // brings it back without activating it.
        if (trackerHidden && app->DateTrackerWindow && IsWindow(app->DateTrackerWindow))
            ShowWindow(app->DateTrackerWindow, SW_SHOWNA);
    }
};

HGDIOBJ SelectOrRaise(HDC dc, HGDIOBJ object) {
    HGDIOBJ old = SelectObject(dc, object);
    if (!old || old == HGDI_ERROR) UtilRaiseError(6, "SelectObject");
    return old;
}

HBITMAP MonoBitmap(int width, int height) {
    // No initial bits are given, so the contents are undefined until the bitmap is cleared.
    HBITMAP bitmap = CreateBitmap(width, height, 1, 1, nullptr);
    if (!bitmap) UtilRaiseError(6, "CreateBitmap");
    return bitmap;
}

BOOL PaintDisplay(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    // The pointer leads to the Show on the stack of BookShowCredits, so the display object must
    // not outlive it; the destructor removes it. Before Start stores the pointer, a paint draws
    // nothing.
    auto* show = (Show*)attr->kindData[0];
    if (!show || !show->outputDC) return TRUE;
    // A monochrome source takes the destination's text colour for 0 and background for 1.
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    BitBlt(dc, attr->rect.left, attr->rect.top, show->width, show->height, show->outputDC, 0, 0, SRCCOPY);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    return TRUE;
}

int Measure(HDC dc, const char* text) {
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    return size.cx;
}

// The largest size from 180 points down by 10 at which the widest row fits the view.
void MakeFonts(Show& s, const CreditsRow* rows, int count) {
    const char* widest = nullptr;
    for (;;) {
        // Sizes run 180, 170 and so on down to 10; the next would be 0, below kSmallestSize, and
        // raises.
        s.normalFont = DrawCreateFontByFace(s.textDC, kFace, s.fontSize, 0, FALSE);
        if (!s.normalFont) UtilRaiseError(6, "CreateFontA");
        HGDIOBJ old = SelectOrRaise(s.textDC, s.normalFont);
        // Only the first selection displaces the DC's original font, and that is the one the
        // destructor must put back.
        if (!s.oldTextFont) s.oldTextFont = old;
        int width = 0;
        // The first pass measures every row and remembers the widest; later passes measure that
        // row alone.
        if (!widest) {
            for (int i = 0; i < count; ++i) {
                int w = Measure(s.textDC, rows[i].text);
                if (w > width || !widest) width = w, widest = rows[i].text;
            }
        } else {
            width = Measure(s.textDC, widest);
        }
        // Leaves the fitting font selected, which Start needs when it reads the text metrics.
        if (width <= s.width) break;
        SelectObject(s.textDC, s.oldTextFont);
        DeleteObject(s.normalFont);
        s.normalFont = nullptr;
        s.fontSize -= 10;
        if (s.fontSize < kSmallestSize) UtilRaiseError(6, "CreateFontA");
    }
    s.headingFont = DrawCreateFontByFace(s.textDC, kFace, s.fontSize, DRAW_FONT_UNDERLINE, FALSE);
    s.titleFont = DrawCreateFontByFace(s.textDC, kFace, s.fontSize, 0, FALSE);
    if (!s.headingFont || !s.titleFont) UtilRaiseError(6, "CreateFontA");
}

void Clear(HDC dc, int width, int height) { PatBlt(dc, 0, 0, width, height, BLACKNESS); }

void ShowFrame(Show& s) {
    // UpdateWindow paints at once instead of waiting for the message loop, which Run does not
    // return to between frames.
    PumpInvalidateObject(s.window, s.display);
    UpdateWindow(s.window);
}

void Start(Show& s) {
    HWND window = s.window;
    // Hidden only if visible, so the destructor does not bring up a window that was not showing
    // before.
    if (s.app->DateTrackerWindow && IsWindowVisible(s.app->DateTrackerWindow)) {
        ShowWindow(s.app->DateTrackerWindow, SW_HIDE);
        s.trackerHidden = true;
    }
    PumpObject* view = PumpGetObjectFromID(window, kViewObject);
    if (!view) UtilRaiseError(1, "PumpGetObjectFromID");
    RECT rect = PumpObjectAttributes(view)->rect;
    s.width = rect.right - rect.left;
    s.height = rect.bottom - rect.top;
    PumpMarkObjectClean(window, view);
    s.view = view;
    struct PumpObjectAttributes tpl = {};
    tpl.type = 0;
    tpl.id = kDisplayObject;
    tpl.rect = rect;
    // The display object becomes a sibling of the view with the same rectangle, and so covers it
    // exactly.
    s.display = PumpAppendChildObject(window, PumpGetObjectParent(window, view), &tpl, PaintDisplay, nullptr);
    if (!s.display) UtilRaiseError(5, "PumpAppendChildObject");

    s.outputDC = BookGetMemoryDC(window);
    if (!s.outputDC) UtilRaiseError(6, "CreateCompatibleDC");
    s.textDC = UtilCreateMemoryDC(s.outputDC);
    s.starDC = UtilCreateMemoryDC(s.outputDC);

    int count = 0;
    const CreditsRow* rows = BookCreditsRows(&count);
    MakeFonts(s, rows, count);

    SetTextColor(s.textDC, RGB(255, 255, 255));
    SetBkColor(s.textDC, RGB(0, 0, 0));
    GetTextMetricsA(s.textDC, &s.metrics);
    s.starBitmap = MonoBitmap(s.width, s.height);
    s.oldStar = SelectOrRaise(s.starDC, s.starBitmap);
    s.textBitmap = MonoBitmap(s.width, s.height);
    s.oldText = SelectOrRaise(s.textDC, s.textBitmap);
    // The early frames stretch the whole layer before text has filled it, so it must start black.
    Clear(s.textDC, s.width, s.height);
    s.outputBitmap = MonoBitmap(s.width, s.height);
    s.oldOutput = SelectOrRaise(s.outputDC, s.outputBitmap);
    // Set last, when the output bitmap is in place, so PaintDisplay never copies from a half-built
    // Show.
    PumpObjectAttributes(s.display)->kindData[0] = (uintptr_t)&s;
}

// Runs the frames until the list has left the layer or Escape is pressed.
void Run(Show& s) {
    int count = 0;
    const CreditsRow* rows = BookCreditsRows(&count);
    g_escape(); // forget a press from before the show
    int line = 0;
    const char* text = rows[0].text;
    int offset = 0;

    RECT client;
    GetClientRect(s.window, &client);
    Clear(s.starDC, s.width, s.height);
    BookCreditsDrawSky(s.starDC, s.width, s.height, client.bottom - client.top, TRUE);
    Clear(s.outputDC, s.width, s.height);
    BitBlt(s.outputDC, 0, 0, s.width, s.height, s.starDC, 0, 0, SRCPAINT);
    ShowFrame(s);

    std::vector<CreditsStrip> strips = BookCreditsBuildStrips(s.width, s.height, kTilt);
    // WHITEONBLACK combines dropped rows and columns with OR, so thin white strokes survive the
    // shrinking.
    s.oldOutputStretch = SetStretchBltMode(s.outputDC, WHITEONBLACK);
    SetStretchBltMode(s.textDC, WHITEONBLACK);
    SetTextAlign(s.textDC, TA_CENTER);
    const int lineHeight = s.metrics.tmHeight + s.metrics.tmExternalLeading;
    RECT layer = {0, 0, s.width, s.height};
    bool running = true;
    for (int frame = 1; running; ++frame) {
        RECT uncovered = {};
        // Moves the layer up 6 rows and returns the strip laid bare at the bottom, the only part
        // that needs new text.
        ScrollDC(s.textDC, 0, kStep, &layer, &layer, nullptr, &uncovered);
        offset += kStep;
        if (!(rows[line].flags & CREDITS_END)) {
            if (lineHeight < -offset) {
                ++line;
                offset += lineHeight;
                text = rows[line].text;
            }
            if (!(rows[line].flags & CREDITS_END)) {
                HFONT font = s.normalFont;
                if (rows[line].flags & CREDITS_HEADING) font = s.headingFont;
                else if (rows[line].flags & CREDITS_TITLE) font = s.titleFont;
                SelectObject(s.textDC, font);
                // TA_CENTER makes x the middle of the line. Clipping keeps the text inside the
                // strip, and ETO_OPAQUE blackens the rest of it.
                ExtTextOutA(s.textDC, (uncovered.left + uncovered.right) / 2, uncovered.top + offset,
                            ETO_CLIPPED | ETO_OPAQUE, &uncovered, text, lstrlenA(text), nullptr);
                SelectObject(s.textDC, s.normalFont);
            }
        }
        // On the end row offset is no longer wound back, so it counts how far the last text has
        // risen; passing the layer's height means everything has scrolled out.
        if ((rows[line].flags & CREDITS_END) && s.height < -offset) running = false;
        // The strips do not cover the whole output, so the previous frame has to be wiped first.
        Clear(s.outputDC, s.width, s.height);
        for (const CreditsStrip& strip : strips)
            StretchBlt(s.outputDC, strip.left, strip.top, strip.width, strip.height, s.textDC, strip.sourceLeft,
                       strip.sourceTop, strip.sourceWidth, strip.sourceHeight, SRCCOPY);
        // SRCPAINT merges with OR, so stars are added without erasing text.
        BitBlt(s.outputDC, 0, 0, s.width, s.height, s.starDC, 0, 0, SRCPAINT);
        if (g_frame) g_frame(s.outputDC, s.width, s.height, frame);
        // Looked at before ShowFrame, so the frame composed when Escape is seen is not shown.
        if (g_escape()) break;
        ShowFrame(s);
    }
}

} // namespace

void BookCreditsSetSeams(CreditsEscapeProc escape, CreditsFrameProc frame) {
    // Null restores the real key test, so Run can call g_escape unchecked; a null frame proc just
    // switches that look off.
    g_escape = escape ? escape : RealEscape;
    g_frame = frame;
}

int BookShowCredits(PumpMsg* msg, uintptr_t*) {
    Show show;
    show.window = msg->window;
    show.app = AppGetData(msg->window);
    // Leaves msg->result untouched. The destructor still runs, but with nothing acquired it does
    // nothing.
    if (!show.app) return PUMP_CONTINUE;
    try {
        Start(show);
    } catch (CTesException*) {
        // The result is set before the raise travels on; the Show is unwound on the way out.
        msg->result = 0;
        throw;
    }
    Run(show);
    // Ending by Escape counts as success just as running to the end does.
    msg->result = 1;
    return PUMP_HANDLED;
}
