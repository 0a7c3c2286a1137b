// An entry's attached web page: the page mark of a card or a task row opens it, and its
// title is painted beside the mark.
//
// Stand-in: there is no browser engine to show the stored copy of a page in, so a page is
// opened by address with the system's http handler: the attached page's "UrlName", else the
// web address of the card itself.
#include "web.h"
#include "web_private.h"

#include <string>

#include "url_open.h"
#include "book/book_handlers.h"
#include "elements.h"
#include "render/stock.h"
#include "tsutil.h"

namespace {

constexpr DWORD kAttachedPage = 0x200000;  // link kind of an entry's attached web page

// A text field of a record by its name in the record's table; empty when the table has none.
std::string NamedText(BackRecord record, const char* name) {
    const int field = BackFieldFind(BackRecGetTable(record), name);
    const char* text = field > 0 ? BackFieldGetText(record, field, 0) : nullptr;
    return text ? text : "";
}

}  // namespace

BackRecord UrlOpenAttachedPage(BackRecord entry) {
    if (entry <= 0 || !BackRecHasLinks(entry, kAttachedPage)) return 0;
    BackLink link = BackLinkOpenFirst(entry, kAttachedPage);
    if (!link || link == (BackLink)-1) return 0;
    BackRecord page = BackLinkOpenDestRecEx(link, 1);
    BackLinkClose(link);
    return page > 0 ? page : 0;
}

std::string UrlEntryPageAddress(BackRecord entry) {
    std::string address;
    if (BackRecord page = UrlOpenAttachedPage(entry)) {
        address = NamedText(page, "UrlName");
        BackRecClose(page, 0);
    }
    if (address.empty() && entry > 0 && BackRecGetTableType(entry) == URL_TABLE_TYPE) {
        const char* text = BackFieldGetText(entry, URL_F_ADDRESS, 0);
        if (text) address = text;
    }
    return address;
}

BOOL WebShowEntryPage(HWND window, BackRecord entry) {
    const std::string address = UrlEntryPageAddress(entry);
    if (address.empty()) {
        UtilRaiseError(1, "The entry has no web page.");
        return FALSE;
    }
    return AppOpenUrl(window, address.c_str());
}

BOOL WebPaintPageField(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row || !attr) return FALSE;
    std::string title;
    if (BackRecord page = UrlOpenAttachedPage((BackRecord)attr->entry)) {
        title = NamedText(page, "Page Title");
        if (title.empty()) title = NamedText(page, "UrlName");
        BackRecClose(page, 0);
    }
    const int font = row->font ? row->font : 57;
    if (attr->flags & ELEM_ATTR_MEASURE) {
        const TEXTMETRICA* tm = BookGetFontMetrics(window, font);
        attr->rect.bottom = attr->rect.top + (title.empty() ? 0 : tm ? tm->tmHeight + tm->tmExternalLeading : 16);
        return TRUE;
    }
    if (title.empty()) return TRUE;
    HGDIOBJ old = SelectObject(dc, BookGetStockObject(window, font, 0));
    const int mode = SetBkMode(dc, TRANSPARENT);
    RECT r = attr->rect;
    DrawTextA(dc, title.c_str(), -1, &r, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetBkMode(dc, mode);
    if (old && old != HGDI_ERROR) SelectObject(dc, old);
    return TRUE;
}
