// Rich-text field elements on screen: the editor's text is formatted into the object's
// rectangle on the page's device context, or measured when layout sizes the element from
// its content. Printing over several page areas comes with the print engine.
#include "rtf_private.h"

#include "book/book.h"
#include "mrv_richedit.h"
#include "render/element_template.h"
#include "render/elements.h"
#include "sections/notepad/notepad.h"
#include "tsutil.h"

namespace {

const DWORD kMeasurePass = 0x200;
const LONG kEndless = 0x0FFFFFFF;

LONG ToTwips(LONG pixels, int dpi) { return MulDiv(pixels, 20 * 72, dpi); }
LONG ToPixels(LONG twips, int dpi) { return MulDiv(twips / 20, dpi, 72); }

void PrintClientArea(HWND control, HDC dc, const RECT& area) {
    POINT origin;
    const int saved = SaveDC(dc);
    OffsetViewportOrgEx(dc, area.left, area.top, &origin);
    IntersectClipRect(dc, 0, 0, area.right - area.left, area.bottom - area.top);
    SendMessageA(control, WM_PRINTCLIENT, (WPARAM)dc, PRF_CLIENT);
    RestoreDC(dc, saved);
}

// The text's height as the control lays it out in its own window (at the element's width):
// from the first character's line to the bottom of the last line.
LONG ControlTextHeight(HWND control) {
    const LONG length = (LONG)SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
    POINTL first = {}, last = {};
    SendMessageA(control, EM_POSFROMCHAR, (WPARAM)&first, 0);
    SendMessageA(control, EM_POSFROMCHAR, (WPARAM)&last, length);
    const LONG lines = (LONG)SendMessageA(control, EM_GETLINECOUNT, 0, 0);
    LONG lineHeight = 0;
    if (lines > 1 && last.y > first.y) {
        lineHeight = (last.y - first.y) / (lines - 1);
    } else {
        CHARFORMATA format = {};
        format.cbSize = sizeof format;
        SendMessageA(control, EM_GETCHARFORMAT, SCF_DEFAULT, (LPARAM)&format);
        HDC screen = GetDC(control);
        const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen) ReleaseDC(control, screen);
        lineHeight = MulDiv(format.yHeight, dpi * 6, 1440 * 5);  // the height of the type and its spacing
    }
    return last.y - first.y + lineHeight;
}

// Formats the text into the area from its start (drawing it when render is on): whether
// the text runs on past the area.
bool FormatInto(HWND control, HDC dc, const RECT& area, FORMATRANGE range, bool render) {
    const LONG length = (LONG)SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
    const LONG pageBottom = range.rcPage.bottom;
    LONG next = (LONG)SendMessageA(control, EM_FORMATRANGE, render, (LPARAM)&range);
    // A control that formats nothing onto another device context (the test system's)
    // draws its own client area there instead, at the element's place.
    if (next == 0 && length > 0) {
        if (render) PrintClientArea(control, dc, area);
        POINTL end = {};
        SendMessageA(control, EM_POSFROMCHAR, (WPARAM)&end, length);
        RECT client = {};
        GetClientRect(control, &client);
        return end.y >= client.bottom;
    }
    while (next < length && range.rc.bottom < pageBottom) {
        const LONG from = range.chrg.cpMin;
        range.chrg.cpMin = next;
        range.rc.top = range.rc.bottom;
        range.rc.bottom = pageBottom;
        next = (LONG)SendMessageA(control, EM_FORMATRANGE, render, (LPARAM)&range);
        if (next <= range.chrg.cpMin || next <= from) break;
    }
    return next < length;
}

CMrvRichEdit* EditorOf(const struct PumpObjectAttributes* attr) {
    auto* control = (BookRichFieldControl*)attr->kindData[2];
    return control ? control->editor : nullptr;
}

} // namespace

BOOL RtfPaintField(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    CMrvRichEdit* editor = attr && attr->type == RTF_OBJECT_TYPE ? EditorOf(attr) : nullptr;
    if (!editor || !editor->GetSafeHwnd()) return TRUE;
    HWND control = editor->GetSafeHwnd();
    const ElementTemplate* row = RenderGetObjectRow(attr);
    RenderSavedColours saved = {};
    if (row) RenderApplyObjectColours(dc, row, &saved, object, attr);
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    RECT area = attr->rect;
    InflateRect(&area, -1, -1);
    FORMATRANGE range = {};
    range.hdc = dc;
    range.hdcTarget = dc;
    range.rc = { ToTwips(area.left, dpiX), ToTwips(area.top, dpiY), ToTwips(area.right, dpiX),
                 ToTwips(area.bottom, dpiY) };
    range.rcPage = range.rc;
    range.chrg = { 0, -1 };
    const bool measuring = (attr->flags & kMeasurePass) != 0;
    // Sized from its content, the element needs the whole text's size.
    if (measuring && (!row || (row->sizeFlags & (ELEM_SIZE_WIDTH_CONTENT | ELEM_SIZE_HEIGHT_CONTENT))))
        RtfEnsureFullText(editor);
    // A control holding its text's beginning paints from it when the beginning runs past
    // the area; when it does not, the whole text is read and painted.
    bool prefix = RtfHoldsPrefix(control);
    bool filled = true;
    RtfPaintQuestions(prefix);
    if (measuring) {
        range.rc.bottom = range.rcPage.bottom = kEndless;
        const LONG length = (LONG)SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
        const LONG formatted = (LONG)SendMessageA(control, EM_FORMATRANGE, FALSE, (LPARAM)&range);
        RECT measured = { ToPixels(range.rc.left, dpiX), ToPixels(range.rc.top, dpiY), ToPixels(range.rc.right, dpiX),
                          ToPixels(range.rc.bottom, dpiY) };
        // A control that formats nothing onto another device context (the test system's)
        // leaves the endless bottom: its own layout of the text gives the height instead.
        if (range.rc.bottom >= kEndless || (formatted == 0 && length > 0))
            measured.bottom = area.top + ControlTextHeight(control);
        InflateRect(&measured, 1, 1);
        PumpObject* parent = PumpGetObjectParent(window, object);
        const RECT* outer = parent ? &parent->attributes->rect : nullptr;
        // An element sized from its content never ends before its parent's edge.
        if (row && (row->sizeFlags & ELEM_SIZE_WIDTH_CONTENT))
            attr->rect.right = outer && outer->right > measured.right ? outer->right : measured.right;
        if (row && (row->sizeFlags & ELEM_SIZE_HEIGHT_CONTENT))
            attr->rect.bottom = outer && outer->bottom > measured.bottom ? outer->bottom : measured.bottom;
        editor->SetBounds(&attr->rect);
    } else {
        // A beginning too short for the area is read longer (or whole) before anything is
        // drawn, until it fills the area or the whole text is in.
        while (prefix && !(filled = FormatInto(control, dc, area, range, false))) {
            RtfPaintQuestions(false);
            RtfAfterPrefixPaint(control, false);
            prefix = RtfHoldsPrefix(control);
            RtfPaintQuestions(prefix);
        }
        FormatInto(control, dc, area, range, true);
    }
    SendMessageA(control, EM_FORMATRANGE, FALSE, 0);
    RtfPaintQuestions(false);
    if (prefix && filled && !measuring) RtfAfterPrefixPaint(control, true);
    if (row) RenderRestoreObjectColours(dc, row, &saved, object, attr);
    return TRUE;
}

BOOL RtfPrintField(HWND, const char*, int, const RECT*, DWORD, RenderContext*, int*, struct PumpObjectAttributes*) {
    TES_NOT_YET_BUILT("RtfPrintField");
    UtilRaiseError(1, "Printing rich text is not available yet.");
    return FALSE;
}
