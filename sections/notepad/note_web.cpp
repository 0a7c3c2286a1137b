// A web page's update and open buttons: refetching the address into the stored page, and
// opening the address elsewhere.
#include "note_web.h"

#include <stdio.h>
#include <string.h>

#include <new>

#include "note_private.h"

#include "app/app_handlers.h"
#include "net/web_container.h"
#include "render/elements.h"
#include "render/gdi_guard.h"
#include "render/stock.h"
#include "book/book.h"
#include "tsutil.h"

namespace {

const UINT IDS_URL_LAST_UPDATE = 3829;
const COLORREF kBarColour = 0x02c0c0c0;
const int kBarFont = 57;
const int kUpdateBitmap = 231;
const int kOpenBitmap = 234;
const int kFrameColour = 4;

struct Row : ElementTemplate {
    Row(int field, UINT kind, UINT type, UINT id, DWORD flags, WORD size, int font, UINT format, PumpPaintProc paint,
        PumpPaint2Proc focus) {
        memset(static_cast<ElementTemplate*>(this), 0, sizeof(ElementTemplate));
        fieldId = field;
        this->kind = kind;
        attributes.type = type;
        attributes.id = id;
        attributes.flags = flags;
        placeFlags = ELEM_PLACE_NEW_LINE;
        sizeFlags = size;
        width = 100;
        height = size & ELEM_SIZE_HEIGHT_OF_LINE ? 100 : 0;
        this->font = font;
        textFormat = format;
        this->format = kBarColour;
        this->paint = paint;
        paintData = focus;
    }
};
const WORD kBarSize = ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_CONTENT;
const WORD kFill = ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_OF_LINE;
const UINT kBarText = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
// TES_NOT_YET_BUILT("NotePlaceBrowser") the browser host's focus painter comes with the page
// view's web form; without an engine its container shows nothing in any case.
const Row kWeb[] = {
    Row(NOTE_F_URL_UPDATED, ELEM_KIND_PAINT, 0, 0x81000011, 0x2000000, kBarSize, kBarFont, kBarText, NotePaintUrlBar,
        nullptr),
    Row(NOTE_F_URL, ELEM_KIND_PAINT, 0, 0x81000012, 0x2000000, kBarSize, kBarFont, kBarText, NotePaintUrlBar, nullptr),
    Row(NOTE_F_NOTE, 20, 30, 0x80000191, 0, kFill, 48, 0, nullptr, nullptr),
    Row(-1, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr),
};

int BitmapWidth(HWND window, int key, int* height) {
    HBITMAP bitmap = (HBITMAP)BookGetStockObject(window, key == NOTE_F_URL_UPDATED ? kUpdateBitmap : kOpenBitmap, 0);
    BITMAP info{};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) info.bmWidth = info.bmHeight = 0;
    if (height) *height = info.bmHeight;
    return info.bmWidth;
}

} // namespace

const ElementTemplate* NoteWebTemplate = kWeb;

bool NoteUrlBarText(BackRecord page, int key, char* out, int size) {
    if (size <= 0) return false;
    out[0] = 0;
    if (!page) return false;
    if (key == NOTE_F_URL) {
        if (const char* address = BackFieldGetText(page, NOTE_F_URL, 0)) lstrcpynA(out, address, size);
        return true;
    }
    int isDefault = 0;
    const void* stamp = BackFieldGet(page, NOTE_F_URL_UPDATED, &isDefault);
    if (!stamp || isDefault) return false;
    TesDateTime when = {};
    memcpy(&when, stamp, sizeof when);
    char date[64] = "", time[64] = "", format[256] = "";
    UtilFormatDate(&when, nullptr, date, UTIL_DATE_SHORT, sizeof date);
    UtilFormatDate(&when, nullptr, time, UTIL_TIME_SHORT, sizeof time);
    if (!LoadStringA(UtilGetResourceModule(), IDS_URL_LAST_UPDATE, format, sizeof format)) return false;
    char text[51] = "";
    _snprintf(text, sizeof text - 1, format, date, time);
    lstrcpynA(out, text, size);
    return true;
}

BOOL NotePaintUrlBar(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    const int key = row ? row->fieldId : NOTE_F_URL;
    int bitmapHeight = 0;
    const int bitmapWidth = BitmapWidth(window, key, &bitmapHeight);
    HGDIOBJ font = BookGetStockObject(window, row ? row->font : kBarFont, 0);
    DcSelect selected(dc, font);
    if (attr->flags & ELEM_ATTR_MEASURE) {
        // TES_NOT_YET_BUILT("NoteOnUrlButton") the bar's button object (5372) comes with the
        // page view's web form; NoteUpdateWebPage and NoteOpenWebAddress do its work.
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        const int line = tm.tmHeight + tm.tmExternalLeading;
        attr->rect.bottom = attr->rect.top + (line > bitmapHeight + 2 ? line : bitmapHeight + 2);
        return TRUE;
    }
    char text[512] = "";
    if (!NoteUrlBarText((BackRecord)attr->entry, key, text, sizeof text)) return FALSE;
    RECT fill = attr->rect;
    InflateRect(&fill, -1, -1);
    HBRUSH brush = CreateSolidBrush(kBarColour & 0x00FFFFFF);
    if (brush) {
        FillRect(dc, &fill, brush);
        DeleteObject(brush);
    }
    if (text[0]) {
        RECT r = attr->rect;
        r.left += bitmapWidth + 1;
        const int mode = SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, text, -1, &r, row ? row->textFormat : kBarText);
        SetBkMode(dc, mode);
    }
    return PatBlt(dc, attr->rect.left, attr->rect.bottom + 1, attr->rect.right - attr->rect.left, 1, BLACKNESS);
}

BOOL NotePaintWebFrame(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    if (attr->flags & ELEM_ATTR_MEASURE) return TRUE;
    HBRUSH brush = CreateSolidBrush(BookGetSectionColour(window, kFrameColour));
    if (!brush) return TRUE;
    FrameRect(dc, &attr->rect, brush);
    DeleteObject(brush);
    return TRUE;
}

int NoteUpdateWebPage(HWND owner, BackRecord page) {
    if (!page) return 0;
    const char* address = BackFieldGetText(page, NOTE_F_URL, 0);
    const std::string url = address ? address : "";
    // A capturing container of its own, hidden, gone again once the page is read.
    auto* container = new (std::nothrow) CTesIEContainer(owner, UtilGetResourceModule(), WS_CHILD, 1, 0);
    if (!container) {
        UtilRaiseError(3, (int)sizeof(CTesIEContainer));
        return 0;
    }
    WebByteBuffer bytes;
    const int captured = container->CapturePage(&bytes, url.c_str());
    delete container;
    if (!captured) {
        WebByteBufferFree(&bytes);
        return 0;
    }
    TesDateTime now = {};
    UtilGetNow(&now);
    const bool stored = BackFieldSet(page, NOTE_F_NOTE, bytes.bytes, (int)bytes.length) &&
                        BackFieldSet(page, NOTE_F_URL_UPDATED, &now, 1) && BackRecWrite(page, 1);
    WebByteBufferFree(&bytes);
    return stored ? 2 : 0;
}

int NoteOpenWebAddress(HWND owner, BackRecord page) {
    const char* address = page ? BackFieldGetText(page, NOTE_F_URL, 0) : nullptr;
    if (address && *address) AppOpenUrl(owner, address);
    return 2;
}
