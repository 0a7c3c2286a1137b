// Owner-drawn lists of sections and section kinds in dialogs: filling a list box with the
// book's sections, and measuring and drawing each item as the kind's small bitmap and the
// section's name.
#include <stddef.h>
#include <string.h>

#include <string>

#include "app_data.h"
#include "framework/section_instance.h"
#include "render/settings.h"
#include "render/stock.h"
#include "section_class.h"
#include "tsutil.h"

namespace {

const UINT kFrontCoverName = 48;
const UINT kBackCoverName = 49;
const UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

// Both records keep their tag in the third word.
static_assert(offsetof(SectionInstance, tag) == offsetof(SectionClass, tag), "the tag is read from either");

// Works for both kinds of record because the tag has the same offset in each. The value must be a
// real pointer: SectDrawListItem turns away 0 and -1 before it calls this.
DWORD TagOf(uintptr_t data) { return ((const SectionInstance*)data)->tag; }

// The kind whose small bitmap an item shows.
const SectionClass* ClassOf(uintptr_t data) {
    if (TagOf(data) == SECTION_CLASS_TAG) return (const SectionClass*)data;
    auto* instance = (const SectionInstance*)data;
    // A head shows the class that AppStartSectionInstance stored in its leaf data; other instances
    // show their own. Either may be null, and the item is then drawn without a picture.
    if (instance->leafWord) {
        auto* leaf = (const SectionLeafData*)instance->ownerData;
        return leaf ? leaf->sectionClass : nullptr;
    }
    return instance->sectionClass;
}

std::string LoadText(UINT id) {
    // Starts out empty, so a missing string gives an empty name instead of random bytes.
    char text[256] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

// Kinds use the name in their record, covers a resource string, and other instances the name
// stored in their section record. A missing name gives empty text, as for kinds from
// AppRegisterPageKind, which sets no name.
std::string TextOf(uintptr_t data) {
    if (TagOf(data) == SECTION_CLASS_TAG) {
        const char* name = ((const SectionClass*)data)->name;
        return name ? name : "";
    }
    auto* instance = (const SectionInstance*)data;
    if (instance->type == SECTION_TYPE_FRONT_COVER) return LoadText(kFrontCoverName);
    if (instance->type == SECTION_TYPE_BACK_COVER) return LoadText(kBackCoverName);
    const void* name = instance->sectionRecord ? BackFieldGet(instance->sectionRecord, SECTIONS_FIELD_TABLE_NAME, nullptr)
                                               : nullptr;
    return name ? (const char*)name : "";
}

HFONT ControlFont(HWND control) {
    HFONT font = (HFONT)SendMessageA(control, WM_GETFONT, 0, 0);
    // A control that was never given a font answers null and uses the system font.
    return font ? font : (HFONT)GetStockObject(SYSTEM_FONT);
}

// What the item's DC had before the drawing, put back with the scope.
struct DcState {
    HDC dc;
    HGDIOBJ font;
    COLORREF text, back;
    int mode;
    // Must be built before any colour or mode is changed, since it saves what it finds. The font
    // is the exception: it is selected here and the old one kept.
    DcState(HDC dc, HFONT f)
        : dc(dc), font(SelectObject(dc, f)), text(GetTextColor(dc)), back(GetBkColor(dc)), mode(GetBkMode(dc)) {}
    ~DcState() {
        if (font && font != HGDI_ERROR) SelectObject(dc, font);
        SetTextColor(dc, text);
        SetBkColor(dc, back);
        SetBkMode(dc, mode);
    }
};

struct BitmapHandle {
    HBITMAP bitmap;
    // Deletes the bitmap on every way out of the drawing code, the early return after a failed
    // draw included.
    ~BitmapHandle() {
        if (bitmap) DeleteObject(bitmap);
    }
};

// The colour of the bitmap's top-left pixel, read through the book window's memory DC when
// there is one, else through a DC of our own.
COLORREF KeyColour(HWND control, HBITMAP bitmap) {
    HDC memory = nullptr;
    try {
        HWND book = BookGetWindow(control);
        memory = BookGetMemoryDC(book);
    } catch (CTesException*) {
        // Not finding a book window is no failure here; the error is cleared and a temporary DC
        // takes over.
        UtilClearError();
    }
    HDC own = memory ? nullptr : CreateCompatibleDC(nullptr);
    HDC dc = memory ? memory : own;
    if (!dc) return CLR_INVALID;
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF key = GetPixel(dc, 0, 0);
    // The bitmap must leave this DC before it is drawn, because a bitmap can be selected into only
    // one DC at a time. It also leaves the book window's DC as it was found.
    SelectObject(dc, old);
    if (own) DeleteDC(own);
    return key;
}

// Draws an item whose data is 0, which has only its text to show. The text is read with combo box
// messages, and a negative length, as for an item that does not exist, draws nothing.
BOOL DrawPlainItem(DRAWITEMSTRUCT* item) {
    LRESULT length = SendMessageA(item->hwndItem, CB_GETLBTEXTLEN, item->itemID, 0);
    if (length < 0) return TRUE;
    char* text = (char*)LocalAlloc(LPTR, (size_t)length + 1);
    if (!text) return UtilRaiseError(3, (unsigned)length + 1), FALSE;
    SendMessageA(item->hwndItem, CB_GETLBTEXT, item->itemID, (LPARAM)text);
    {
        DcState state(item->hDC, ControlFont(item->hwndItem));
        SetBkMode(item->hDC, TRANSPARENT);
        RECT box = item->rcItem;
        DrawTextA(item->hDC, text, -1, &box, kTextFormat);
    }
    LocalFree(text);
    return TRUE;
}

} // namespace

BOOL SectMeasureListItem(HWND window, MEASUREITEMSTRUCT* item) {
    if (!item) return FALSE;
    BookGetDialogFontMetrics(window, item);
    return TRUE;
}

BOOL SectDrawListItem(HWND, DRAWITEMSTRUCT* item) {
    if (!item) return FALSE;
    // DrawFocusRect inverts, so drawing the same rectangle again removes it. A change of focus
    // alone therefore needs no repaint of the item.
    if (item->itemAction == ODA_FOCUS) {
        DrawFocusRect(item->hDC, &item->rcItem);
        return TRUE;
    }
    uintptr_t data = (uintptr_t)item->itemData;
    // Neither -1 nor 0 can be followed as a pointer, so both are dealt with before the tag is
    // read.
    if (data == (uintptr_t)-1) return TRUE;
    if (data == 0) return DrawPlainItem(item);
    DWORD tag = TagOf(data);
    if (tag != SECTION_INSTANCE_TAG && tag != SECTION_CLASS_TAG) return TRUE;

    HDC dc = item->hDC;
    bool selected = (item->itemState & ODS_SELECTED) != 0;
    // An unselected item asks the dialog for its list box brush, so it matches the dialog's
    // colours. The dialog may set the DC's text colour too, which is why the DC state is saved
    // only after this.
    HBRUSH brush = selected ? GetSysColorBrush(COLOR_HIGHLIGHT)
                            : (HBRUSH)SendMessageA(GetParent(item->hwndItem), WM_CTLCOLORLISTBOX, (WPARAM)dc,
                                                   (LPARAM)item->hwndItem);
    if (!brush) brush = GetSysColorBrush(COLOR_WINDOW);
    FillRect(dc, &item->rcItem, brush);
    DcState state(dc, ControlFont(item->hwndItem));
    SetBkMode(dc, TRANSPARENT);
    if (selected) {
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    }
    RECT text = item->rcItem;
    text.left += 2;

    if (item->itemID != (UINT)-1) {
        const SectionClass* cls = ClassOf(data);
        BitmapHandle picture{cls ? UtilLoadBitmap(cls->resourceModule, cls->resourceId, 0) : nullptr};
        if (picture.bitmap) {
            BITMAP info = {};
            GetObjectA(picture.bitmap, sizeof info, &info);
            COLORREF key = KeyColour(item->hwndItem, picture.bitmap);
            // With the item's left edge at 0, the text edge is 2, so a bitmap 16 wide fills 2 to
            // 18 and the name starts at 21. Without a bitmap the name starts at 2.
            RECT place = {text.left, item->rcItem.top, text.left + info.bmWidth, item->rcItem.bottom};
            if (!UtilDrawTransparentBitmap(dc, &place, picture.bitmap, 0, key)) return FALSE;
            text.left += info.bmWidth + 3;
        }
    }
    std::string name = TextOf(data);
    DrawTextA(dc, name.c_str(), -1, &text, kTextFormat);
    return TRUE;
}

BOOL SectFillSectionList(HWND list, BOOL includeCovers, BOOL attached) {
    HWND book = BookGetWindow(list);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    // Zeroed fields mean no filter: type 0 takes all kinds, and no flags are required. The
    // handlers fill the list through this request while the event below is being raised.
    SectionListRequest request = {};
    request.control = list;
    request.selectCurrent = TRUE;
    request.includeCovers = includeCovers;
    request.includeDividers = TRUE;
    // Nonzero turns the list into the hidden sections attached to the one on the left page, in
    // place of the visible ones.
    request.hiddenOnly = attached;
    int answer = PUMP_FAIL;
    try {
        answer = PumpRaiseEventEvent(book, PUMP_MSG_LIST_SECTIONS, 0, (LPARAM)&request, nullptr, nullptr);
    } catch (CTesException*) {
        answer = PUMP_FAIL;
    }
    // Redrawing comes back on every path, a refused fill included.
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    if (answer == PUMP_FAIL) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "PUMP_MSG_LIST_SECTIONS");
        return FALSE;
    }
    // Selecting an item by message sends no LBN_SELCHANGE, so the dialog is notified by hand and
    // can update whatever depends on the selection.
    SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE), (LPARAM)list);
    return TRUE;
}
