// The page dialog's page-kind list: each kind drawn as its picture and its name, the picture's
// corner colour left out so the item's face shows through.
#include <string>

#include "note_page_dialog_res.h"
#include "note_private.h"

#include "section_class.h"
#include "util_draw.h"

namespace {

// The index-th name of the kinds' string, or nothing when the string cannot be loaded or has
// no such name.
bool KindName(int index, std::string* name) {
    char text[256] = "";
    if (LoadStringA(UtilGetResourceModule(), IDS_NOTEPAGE_KINDS, text, sizeof text) <= 0) return false;
    const std::string kinds = text;
    size_t start = 0;
    // Each pass moves start just past one more separator. With "A;B;C" and index 1, start goes
    // from 0 to 2 and the name ends before the separator at 3, giving "B"; index 3 finds no third
    // separator and fails.
    for (int n = 0; n < index; ++n) {
        start = kinds.find(';', start);
        if (start == std::string::npos) return false;
        ++start;
    }
    const size_t end = kinds.find(';', start);
    *name = kinds.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
}

// The picture at the item's left, its top-left pixel's colour transparent; the picture's width.
bool DrawPicture(HDC dc, const RECT& item, int index, int* width) {
    HBITMAP picture = UtilLoadBitmap(UtilGetResourceModule(), IDB_NOTEPAGE_KIND_FIRST + (UINT)index, 0);
    if (!picture) return false;
    BITMAP info{};
    GetObjectA(picture, sizeof info, &info);
    if (HDC memory = CreateCompatibleDC(dc)) {
        HGDIOBJ old = SelectObject(memory, picture);
        // The picture is limited to the item's height and centred in what is left: 16 rows in an
        // item 20 high start 2 below its top, while an item 12 high takes 12 rows from its top.
        const int height = item.bottom - item.top < info.bmHeight ? item.bottom - item.top : info.bmHeight;
        const int top = item.top + (item.bottom - item.top - height) / 2;
        UtilTransparentBlt(dc, item.left + 2, top, info.bmWidth, height, memory, 0, 0, GetPixel(memory, 0, 0));
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back before DeleteObject below.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    DeleteObject(picture);
    *width = info.bmWidth;
    return true;
}

}  // namespace

BOOL NotePageKindMeasure(HWND dialog, MEASUREITEMSTRUCT* item) { return SectMeasureListItem(dialog, item); }

BOOL NotePageKindDraw(DRAWITEMSTRUCT* item) {
    if (!item) return FALSE;
    HDC dc = item->hDC;
    // DrawFocusRect inverts pixels, so a second call on the same rectangle removes the frame; a
    // pure focus change must therefore not repaint the item.
    if (item->itemAction == ODA_FOCUS) {
        DrawFocusRect(dc, &item->rcItem);
        return TRUE;
    }
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    HBRUSH brush = selected ? GetSysColorBrush(COLOR_HIGHLIGHT)
                            : (HBRUSH)SendMessageA(GetParent(item->hwndItem), WM_CTLCOLORLISTBOX, (WPARAM)dc,
                                                   (LPARAM)item->hwndItem);
    if (!brush) brush = GetSysColorBrush(COLOR_WINDOW);
    FillRect(dc, &item->rcItem, brush);
    // An empty list asks for item -1, which has a background but no picture or name.
    if (item->itemID == (UINT)-1) return TRUE;
    const int index = (int)item->itemID;
    int width = 0;
    std::string name;
    if (!DrawPicture(dc, item->rcItem, index, &width) || !KindName(index, &name)) {
        UtilRaiseError(3, IDB_NOTEPAGE_KIND_FIRST + index);
        return FALSE;
    }
    HFONT font = (HFONT)SendMessageA(item->hwndItem, WM_GETFONT, 0, 0);
    // WM_GETFONT answers null when the control uses the system font.
    HGDIOBJ oldFont = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(SYSTEM_FONT));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(dc, GetSysColor(selected                               ? COLOR_HIGHLIGHTTEXT
                                                          : (item->itemState & ODS_DISABLED) ? COLOR_GRAYTEXT
                                                                                               : COLOR_WINDOWTEXT));
    RECT text = item->rcItem;
    // The name starts 3 pixels after the picture, which itself sits 2 in: a picture 16 wide puts
    // the text 21 from the item's left edge.
    text.left += 2 + width + 3;
    DrawTextA(dc, name.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    return TRUE;
}
