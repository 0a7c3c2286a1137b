// A web page on a book page: its two bars (last update with the update button, address with the
// open button) over the browser host, the browser container placed on the host while its book
// page is on show, and the buttons' work: refetching the address into the stored page, and
// opening the address elsewhere.
#include "note_web.h"

#include <stdio.h>
#include <string.h>

#include <new>

#include "note_private.h"
#include "note_page_view.h"

#include "app_data.h"
#include "url_open.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "net/web_container.h"
#include "render/elements.h"
#include "render/gdi_guard.h"
#include "render/stock.h"
#include "book/book.h"
#include "tsutil.h"

namespace {

// Lays a stored web page out as two grey bars above a browser area, following the row table kWeb.
// NoteBuildWebForm makes the container and hangs it, with a reference to the page record, on a
// layout object whose destroy event lets go of both. Measuring a bar finds or makes its button,
// painting draws its text, and the host row's placing call fills, moves and shows or hides the
// container. A click either refetches the page into its record or opens its address. The record
// travels in entry and the container in kindData[2], so buttons and host reach the same container.
const UINT IDS_URL_LAST_UPDATE = 3829;
// The high byte 2 makes this a PALETTERGB colour; the bar painter masks it off before it makes a
// brush.
const COLORREF kBarColour = 0x02c0c0c0;
const int kBarFont = 57;
const int kUpdateBitmap = 231;
const int kOpenBitmap = 234;
// The frame's colour is the colour value 4 itself: a red so dark it reads as black.
const COLORREF kFrameColour = 4;
const UINT kBrowserHostType = 30;
const UINT kBrowserHostId = 0x80000191;

// Builds one template row in place. The height is 100 only when the size flags ask for the height
// of the line: kFill gives 100, kBarSize gives 0.
struct Row : ElementTemplate {
    Row(int field, UINT kind, UINT type, UINT id, DWORD flags, WORD size, int font, UINT format, PumpPaintProc paint,
        PumpPaint2Proc focus) {
        // Fields not set below stay zero. Row must add no fields of its own: kWeb is handed out as
        // an ElementTemplate array, and a larger Row would break the step from one row to the
        // next.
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
        // The browser host has no paint procedure; its NotePlaceBrowser goes in here instead.
        paintData = focus;
    }
};
const WORD kBarSize = ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_CONTENT;
const WORD kFill = ELEM_SIZE_WIDTH_OF_LINE | ELEM_SIZE_HEIGHT_OF_LINE;
const UINT kBarText = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
// The two bars differ only in field and id, and the field later picks the bitmap, the text and the
// click's work. The row with field -1 closes the table.
const Row kWeb[] = {
    Row(NOTE_F_URL_UPDATED, ELEM_KIND_PAINT, 0, 0x81000011, 0x2000000, kBarSize, kBarFont, kBarText, NotePaintUrlBar,
        nullptr),
    Row(NOTE_F_URL, ELEM_KIND_PAINT, 0, 0x81000012, 0x2000000, kBarSize, kBarFont, kBarText, NotePaintUrlBar, nullptr),
    Row(NOTE_F_NOTE, 20, kBrowserHostType, kBrowserHostId, 0, kFill, 48, 0, nullptr, NotePlaceBrowser),
    Row(-1, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr),
};

// Width and height are both 0 when the bitmap is missing or cannot be read, so a bar can still be
// measured and painted. The height pointer may be null.
int BitmapWidth(HWND window, int key, int* height) {
    HBITMAP bitmap = (HBITMAP)BookGetStockObject(window, key == NOTE_F_URL_UPDATED ? kUpdateBitmap : kOpenBitmap, 0);
    BITMAP info{};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) info.bmWidth = info.bmHeight = 0;
    if (height) *height = info.bmHeight;
    return info.bmWidth;
}

// The pixel at the bitmap's top-left corner: the colour its picture leaves out.
COLORREF CornerColour(HBITMAP bitmap) {
    // Black is the answer whenever the DC, the selection or the pixel cannot be had; CLR_INVALID
    // is turned into it too, so it never reaches the button as a colour.
    COLORREF key = 0;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return key;
    if (HGDIOBJ old = SelectObject(dc, bitmap)) {
        key = GetPixel(dc, 0, 0);
        // The old bitmap goes back in before the DC is deleted, which leaves the stock bitmap free
        // to be selected elsewhere.
        SelectObject(dc, old);
    }
    DeleteDC(dc);
    return key == CLR_INVALID ? 0 : key;
}

// Gives back the reference MakeUrlButton took for the button. The entry is cleared before the
// close, so the button no longer names a record it does not hold.
int ReleaseButtonRecord(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    const BackRecord page = (BackRecord)attr->entry;
    attr->entry = 0;
    if (page > 0) BackRecClose(page, 0);
    return PUMP_CONTINUE;
}

// The bar's button among the bar's siblings: the one made for the same row. A bar laid out
// again finds it where it was and takes it along to its own top left.
PumpObject* FindUrlButton(HWND window, PumpObject* bar, const ElementTemplate* row, const RECT& at) {
    if (!bar || !bar->parent) return nullptr;
    for (PumpObject* c = bar->parent->firstChild; c; c = c->next) {
        // kindWord holds the address of the template row, which tells the date bar's button from
        // the address bar's. One already marked removed is passed over, so the caller makes a new
        // one.
        if (c->attributes->type != BOOK_CLASS_BUTTON || c->attributes->kindWord != (uintptr_t)row ||
            PumpIsObjectRemoved(c))
            continue;
        const RECT& r = c->attributes->rect;
        // Only the left and top of the wanted rectangle are used, and the move is relative: a
        // button at 11,51 wanted at 11,21 is moved by 0,-30.
        if (r.left != at.left || r.top != at.top) PumpMoveObject(window, c, at.left - r.left, at.top - r.top, 1);
        return c;
    }
    return nullptr;
}

// Makes the bar's button: the row's picture at the bar's top left, its corner colour left out,
// clicked through 5372.
PumpObject* MakeUrlButton(HWND window, PumpObject* bar, struct PumpObjectAttributes* attr, const ElementTemplate* row) {
    // A bar without a row counts as the address bar, the same choice NotePaintUrlBar makes.
    const int key = row ? row->fieldId : NOTE_F_URL;
    auto bitmap = (HBITMAP)BookGetStockObject(window, key == NOTE_F_URL_UPDATED ? kUpdateBitmap : kOpenBitmap, 0);
    BITMAP info{};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return nullptr;
    struct PumpObjectAttributes a = {};
    a.type = BOOK_CLASS_BUTTON;
    a.flags = BOOK_OBJ_SHARED;
    a.entry = attr->entry;
    a.keyData = attr->keyData;
    a.selectionValue = attr->selectionValue;
    a.kindWords[1] = attr->kindWords[1];
    // Lends the button the container pointer, so a refetch can show its result at once; the layout
    // remains the one that deletes it.
    a.kindData[2] = attr->kindData[2];
    a.kindWord = (uintptr_t)row;
    // The cursor field carries the bitmap and kindWords[0] the colour to leave out;
    // NotePaintUrlButton reads both back from there.
    a.cursor = (uintptr_t)bitmap;
    a.kindWords[0] = CornerColour(bitmap) | 0x02000000;
    // One pixel inside the bar: a 16 by 14 bitmap in a bar at 10,20 gives 11,21,27,35.
    a.rect = {attr->rect.left + 1, attr->rect.top + 1, attr->rect.left + 1 + info.bmWidth,
              attr->rect.top + 1 + info.bmHeight};
    // The button becomes a sibling of the bar, not its child, which is why FindUrlButton searches
    // the parent's children.
    PumpObject* button = PumpAppendChildObject(window, bar->parent, &a, NotePaintUrlButton, nullptr);
    if (!button) return nullptr;
    // The button holds its own reference to the record. Until the destroy handler is attached, a
    // failure must give it back by hand and clear the entry; after that the handler does it, so
    // the later failure path only removes the object.
    if (attr->entry) BackRecAddRef((BackRecord)attr->entry);
    if (!PumpAddObjectEvent(window, button, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED,
                            ReleaseButtonRecord)) {
        if (attr->entry) BackRecClose((BackRecord)attr->entry, 0);
        button->attributes->entry = 0;
        PumpRemoveObject(window, button);
        return nullptr;
    }
    if (!PumpAddObjectEvent(window, button, PUMP_CHAIN_BEFORE, PUMP_APPEND, WM_LBUTTONDBLCLK, BookObjectSetFlags) ||
        !PumpAddObjectEvent(window, button, PUMP_CHAIN_AFTER, PUMP_APPEND, PUMP_MSG_LBUTTON_FORWARD, NoteOnUrlButton) ||
        !PumpAddObjectEvent(window, button, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_PRESS_QUERY,
                            BookObjectClearFlags)) {
        PumpRemoveObject(window, button);
        return nullptr;
    }
    RECT& r = button->attributes->rect;
    // The rectangle is only ever enlarged here, so the whole picture fits whatever size the append
    // left it.
    if (r.right - r.left < info.bmWidth) r.right = r.left + info.bmWidth;
    if (r.bottom - r.top < info.bmHeight) r.bottom = r.top + info.bmHeight;
    return button;
}

// The page's browser container, carried in the web form's third kind word.
CTesIEContainer* ContainerOf(const struct PumpObjectAttributes* attr) { return (CTesIEContainer*)attr->kindData[2]; }

// Lets go of what NoteBuildWebForm handed to the layout: the container and one reference to the
// record. The buttons only borrow the container but release their own record references.
int NoteOnWebBodyDestroyed(PumpMsg*, PumpObject*, struct PumpObjectAttributes* attr) {
    delete ContainerOf(attr);
    attr->kindData[2] = 0;
    const BackRecord page = (BackRecord)attr->entry;
    attr->entry = 0;
    if (page > 0) BackRecClose(page, 0);
    return PUMP_CONTINUE;
}

int OnUrlButtonBody(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    // Asks before anything is changed: PUMP_FAIL ends the click as a failure, PUMP_HANDLED ends it
    // quietly, and any other answer lets it go on.
    const int may = PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr);
    if (may == PUMP_FAIL) return PUMP_FAIL;
    if (may == PUMP_HANDLED) return PUMP_HANDLED;
    const BackRecord page = (BackRecord)attr->entry;
    if (page <= 0) return PUMP_HANDLED;
    // Raised before either button's work, so it comes ahead of the fields a refetch replaces.
    if (!PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr)) return PUMP_FAIL;
    const ElementTemplate* row = (const ElementTemplate*)attr->kindWord;
    if (row && row->fieldId == NOTE_F_URL_UPDATED) {
        if (NoteUpdateWebPage(window, page) != PUMP_HANDLED) return PUMP_FAIL;
        // The page's own container shows what was fetched; the bars show its date.
        if (CTesIEContainer* shown = ContainerOf(attr)) {
            // Size and bytes are read anew because the refetch has just replaced them; a negative
            // size is passed on as 0.
            const int size = BackFieldGetSize(page, NOTE_F_NOTE);
            if (const void* bytes = BackFieldGet(page, NOTE_F_NOTE, nullptr))
                shown->OpenWithProgress((const char*)bytes, size > 0 ? (size_t)size : 0, 0, 0);
        }
        // The button's parent is also the parent of the bars, so this repaints the new date along
        // with them.
        if (object->parent) PumpInvalidateObject(window, object->parent);
        msg->result = 1;
        return PUMP_HANDLED;
    }
    // Reached for the address row and for a button without a row. The result is not looked at: the
    // click counts as handled even when there was no address to open.
    NoteOpenWebAddress(window, page);
    msg->result = 1;
    return PUMP_HANDLED;
}

// Shows the container over the host while the host's book page is on show, else hides it.
void PlaceBrowser(HWND window, PumpObject* host) {
    struct PumpObjectAttributes* attr = host->attributes;
    CTesIEContainer* container = ContainerOf(attr);
    if (!container || !container->Window()) return;
    const BackRecord page = (BackRecord)attr->entry;
    // Climbs from the host to the left or right book page. If neither is found, side ends up null
    // and the host counts as not on show.
    PumpObject* side = host;
    while (side && side->attributes->id != NOTE_ID_LEFT_PAGE && side->attributes->id != NOTE_ID_RIGHT_PAGE)
        side = side->parent;
    const AppData* app = AppGetData(window);
    const int mode = app ? app->PageMode : 0;
    const bool left = side && side->attributes->id == NOTE_ID_LEFT_PAGE;
    // Mode 0 shows both sides, 1 only the left and 2 only the right. In mode 1 a host under the
    // right page gives left = false, so its browser is hidden.
    const bool visible = side && (mode == 0 || (mode == 1 && left) || (mode == 2 && !left));
    WORD kind = 0;
    const void* type = page > 0 ? BackFieldGet(page, NOTE_F_TYPE, nullptr) : nullptr;
    if (type) memcpy(&kind, type, sizeof kind);
    if (!visible || !type) {
        // The window is touched only while the record's type word is 1. When the type cannot be
        // read, kind stays 0 and the window is left as it was.
        if (kind == 1) ShowWindow(container->Window(), SW_HIDE);
        return;
    }
    if (kind != 1) return;
    // The stored bytes are handed to the container at every placing, so it shows what the record
    // holds now.
    const int size = BackFieldGetSize(page, NOTE_F_NOTE);
    const void* bytes = BackFieldGet(page, NOTE_F_NOTE, nullptr);
    const bool loaded = bytes && container->OpenWithProgress((const char*)bytes, size > 0 ? (size_t)size : 0, 0, 0);
    const RECT& r = attr->rect;
    // MoveWindow wants a size, not corners: a rectangle 10,40,210,340 gives a width of 200 and a
    // height of 300.
    container->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    // TES_NOT_YET_BUILT("CTesIEContainer engine") stand-in: a container without an engine has
    // nothing to show, so its window stays hidden and the page's framed body shows through.
    ShowWindow(container->Window(), container->Site() || loaded ? SW_SHOWNA : SW_HIDE);
}

} // namespace

const ElementTemplate* NoteWebTemplate = kWeb;

// Hangs the web form under the page's text object. On success the layout's destroy handler owns
// the container and the record reference; on failure both are let go here, and the caller gets
// FALSE with nothing left to free.
BOOL NoteBuildWebForm(HWND window, PumpObject* text, struct PumpObjectAttributes* inner) {
    const BackRecord page = (BackRecord)inner->entry;
    if (!text || page <= 0) return FALSE;
    // Hidden until its book page is on show; every row inherits it.
    auto* container = new (std::nothrow) CTesIEContainer(window, UtilGetResourceModule(), WS_CHILD, 1, 0);
    if (!container) {
        UtilRaiseError(3, (int)sizeof(CTesIEContainer));
        return FALSE;
    }
    inner->kindWord = (uintptr_t)NoteWebTemplate;
    inner->kindData[2] = (uintptr_t)container;
    // Taken before the append, so the layout never names a record it has no reference for.
    BackRecAddRef(page);
    PumpObject* layout = PumpAppendChildObject(window, text, inner, NotePaintWebFrame, nullptr);
    if (!layout) {
        delete container;
        BackRecClose(page, 0);
        // An error already pending is kept, since it tells more than this general one.
        if (!UtilIsErrorPending()) UtilRaiseError(1, "Pump failure in PumpAppendChildObject");
        return FALSE;
    }
    if (!PumpAddObjectEvent(window, layout, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED,
                            NoteOnWebBodyDestroyed)) {
        // Cleared before the delete, so the layout holds no pointer to a dead container while it
        // is being removed.
        layout->attributes->kindData[2] = 0;
        delete container;
        BackRecClose(page, 0);
        PumpRemoveObject(window, layout);
        return FALSE;
    }
    return TRUE;
}

// The host row's callback from the template. It draws nothing itself and returns 1 whatever the
// placing did.
INT_PTR NotePlaceBrowser(HWND window, HDC, PumpObject* object, struct PumpObjectAttributes*, DWORD) {
    if (object) PlaceBrowser(window, object);
    return 1;
}

// Places the browser without a layout pass, going by id from the text object through the inner
// layout to the host. A page without a web form has no such host and is left alone.
void NotePlaceWebBrowser(HWND window, PumpObject* text) {
    PumpObject* inner = text ? PumpGetChildObjectFromID(window, text, NOTE_ID_INNER_LAYOUT) : nullptr;
    PumpObject* host = inner ? PumpGetChildObjectFromID(window, inner, kBrowserHostId) : nullptr;
    if (host) PlaceBrowser(window, host);
}

int NoteOnUrlButton(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    // A CTesException from the click's work ends here as PUMP_FAIL instead of travelling on
    // through the caller.
    try {
        return OnUrlButtonBody(msg, object, attr);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

BOOL NotePaintUrlButton(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    // Works on a copy, so the one-pixel shift of a pressed button does not build up in the
    // object's own rectangle.
    RECT at = attr->rect;
    if (attr->flags & BOOK_OBJ_PRESSED) OffsetRect(&at, 1, 1);
    return UtilDrawTransparentBitmap(dc, &at, (HBITMAP)attr->cursor, 0, (COLORREF)attr->kindWords[0]);
}

// Writes the text of one bar into out, which is empty whenever the result is false. The address
// bar succeeds for any record, even with an empty address; the date bar fails without a stamp,
// with a default one or without its format string.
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
    // _snprintf writes no final zero when it fills its limit. The limit of 50 in a zeroed buffer
    // of 51 keeps the last byte zero, so longer text is cut at 50 characters.
    _snprintf(text, sizeof text - 1, format, date, time);
    lstrcpynA(out, text, size);
    return true;
}

// Serves two passes: with ELEM_ATTR_MEASURE it sets the bar's height and sees to its button,
// otherwise it draws the bar. The button therefore exists only once the bar has been measured in
// the page's tree.
BOOL NotePaintUrlBar(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    const int key = row ? row->fieldId : NOTE_F_URL;
    int bitmapHeight = 0;
    const int bitmapWidth = BitmapWidth(window, key, &bitmapHeight);
    HGDIOBJ font = BookGetStockObject(window, row ? row->font : kBarFont, 0);
    DcSelect selected(dc, font);
    if (attr->flags & ELEM_ATTR_MEASURE) {
        // The bar in the page's tree has its button beside it; one measured alone has none.
        int buttonHeight = bitmapHeight;
        if (object && object->parent && object->attributes == attr) {
            const RECT at = {attr->rect.left + 1, attr->rect.top + 1, 0, 0};
            PumpObject* button = FindUrlButton(window, object, row, at);
            if (!button) button = MakeUrlButton(window, object, attr, row);
            if (!button) return FALSE;
            buttonHeight = button->attributes->rect.bottom - button->attributes->rect.top;
        }
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        const int line = tm.tmHeight + tm.tmExternalLeading;
        // The taller of the text line and the button with a pixel above and below: a line of 16
        // and a button of 20 give 22, while a line of 30 gives 30.
        attr->rect.bottom = attr->rect.top + (line > buttonHeight + 2 ? line : buttonHeight + 2);
        return TRUE;
    }
    // The bar is grey even when its date is missing, which ends the drawing there.
    RECT fill = attr->rect;
    InflateRect(&fill, -1, -1);
    HBRUSH brush = CreateSolidBrush(kBarColour & 0x00FFFFFF);
    if (brush) {
        FillRect(dc, &fill, brush);
        DeleteObject(brush);
    }
    char text[512] = "";
    if (!NoteUrlBarText((BackRecord)attr->entry, key, text, sizeof text)) return FALSE;
    if (text[0]) {
        RECT r = attr->rect;
        // The button starts one pixel in, so the text begins right where it ends: a bitmap 16 wide
        // puts it at left + 17.
        r.left += bitmapWidth + 1;
        const int mode = SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, text, -1, &r, row ? row->textFormat : kBarText);
        SetBkMode(dc, mode);
    }
    // A black line one pixel high, drawn just below the bar's own rectangle; BLACKNESS needs no
    // brush.
    return PatBlt(dc, attr->rect.left, attr->rect.bottom + 1, attr->rect.right - attr->rect.left, 1, BLACKNESS);
}

BOOL NotePaintWebFrame(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    // The frame adds nothing to the measured size, and a brush that cannot be made costs only the
    // frame, not the painting.
    if (attr->flags & ELEM_ATTR_MEASURE) return TRUE;
    HBRUSH brush = CreateSolidBrush(kFrameColour);
    if (!brush) return TRUE;
    FrameRect(dc, &attr->rect, brush);
    DeleteObject(brush);
    return TRUE;
}

// Returns 2 once the page is fetched and written, else 0. The fields are set only after a
// successful capture, so a failed fetch leaves the stored page and its date as they were.
int NoteUpdateWebPage(HWND owner, BackRecord page) {
    if (!page) return 0;
    const char* address = BackFieldGetText(page, NOTE_F_URL, 0);
    // A copy of its own, so the address does not depend on the record's text pointer while the
    // capture runs.
    const std::string url = address ? address : "";
    // A capturing container of its own, hidden, gone again once the page is read.
    auto* container = new (std::nothrow) CTesIEContainer(owner, UtilGetResourceModule(), WS_CHILD, 1, 0);
    if (!container) {
        UtilRaiseError(3, (int)sizeof(CTesIEContainer));
        return 0;
    }
    WebByteBuffer bytes;
    const int captured = container->CapturePage(&bytes, url.c_str());
    // Deleted before the result is checked, so it goes on both paths; the byte buffer is likewise
    // freed on both.
    delete container;
    if (!captured) {
        WebByteBufferFree(&bytes);
        return 0;
    }
    TesDateTime now = {};
    UtilGetNow(&now);
    // The order matters: the date is set only if the content was, and the record is written only
    // if both were.
    const bool stored = BackFieldSet(page, NOTE_F_NOTE, bytes.bytes, (int)bytes.length) &&
                        BackFieldSet(page, NOTE_F_URL_UPDATED, &now, 1) && BackRecWrite(page, 1);
    WebByteBufferFree(&bytes);
    return stored ? 2 : 0;
}

// Returns 2 on every path; a missing record or an empty address simply opens nothing.
int NoteOpenWebAddress(HWND owner, BackRecord page) {
    const char* address = page ? BackFieldGetText(page, NOTE_F_URL, 0) : nullptr;
    if (address && *address) AppOpenUrl(owner, address);
    return 2;
}
