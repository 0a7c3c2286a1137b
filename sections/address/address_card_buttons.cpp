// The small buttons beside a card's telephone, e-mail and web-address lines (and a link
// row's open button): which picture each shows, and what a click on one does.
#include "address_cards.h"

#include <string.h>

#include "address.h"
#include "url_open.h"
#include "book/book_handlers.h"
#include "net/net.h"
#include "render/elements.h"
#include "render/gdi_guard.h"
#include "render/stock.h"
#include "sections/calls/calls_handlers.h"
#include "tsutil.h"
#include "util_draw.h"

namespace {

const UINT kDialPicture = 2803, kMailPicture = 2804, kWebPicture = 2805, kFilePicture = 2806,
           kAttachedPagePicture = 2826, kEntryPicture = 2772;
// The value word of the attached-page line's button.
const uintptr_t kAttachedPage = 0x200001;
const DWORD kWebLinkTable = 0xfeffffedu, kFileLinkTable = 0xfffffff9u;

BackRecord Entry(const struct PumpObjectAttributes* attr) { return attr ? (BackRecord)attr->entry : 0; }

// The button pictures, loaded once each: a spread measures and paints dozens of buttons, and
// loading a picture costs more than drawing it. They live as long as the program.
struct ButtonPicture {
    UINT id;
    GdiOwned bitmap;
    BITMAP info;
};
ButtonPicture g_pictures[] = {{kDialPicture, GdiOwned(), {}},  {kMailPicture, GdiOwned(), {}},
                              {kWebPicture, GdiOwned(), {}},   {kFilePicture, GdiOwned(), {}},
                              {kAttachedPagePicture, GdiOwned(), {}}, {kEntryPicture, GdiOwned(), {}}};

// The loaded picture of an id with its size; null when it cannot be loaded.
const ButtonPicture* Picture(UINT id) {
    for (ButtonPicture& picture : g_pictures) {
        if (picture.id != id) continue;
        if (!picture.bitmap.Get()) {
            HGDIOBJ loaded = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(id));
            BITMAP info{};
            if (!loaded || !GetObjectA(loaded, sizeof info, &info)) {
                if (loaded) DeleteObject(loaded);
                return nullptr;
            }
            picture.bitmap.Reset(loaded);
            picture.info = info;
        }
        return &picture;
    }
    return nullptr;
}

}  // namespace

UINT AddrActionButtonPicture(int field, uintptr_t value, DWORD recordTableType) {
    switch (field) {
    case ADDR_F_PHONE: return kDialPicture;
    case ADDR_F_EMAIL: return kMailPicture;
    case ADDR_F_URL: return kWebPicture;
    default: break;
    }
    if (value == kAttachedPage) return kAttachedPagePicture;
    if (recordTableType == kWebLinkTable) return kWebPicture;
    if (recordTableType == kFileLinkTable) return kFilePicture;
    return kEntryPicture;
}

BOOL AddrPaintActionButton(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!row) return FALSE;
    BackRecord record = Entry(attr);
    DWORD tableType = record && !row->fieldId ? BackRecGetTableType(record) : 0;
    UINT id = AddrActionButtonPicture(row->fieldId, row->format, tableType);
    const ButtonPicture* picture = Picture(id);
    if (!picture) {
        UtilRaiseError(6, "LoadBitmap");
        return FALSE;
    }
    const BITMAP& info = picture->info;
    if (attr->flags & ELEM_ATTR_MEASURE) {
        attr->rect.right = attr->rect.left + info.bmWidth;
        attr->rect.bottom = attr->rect.top + info.bmHeight;
        return TRUE;
    }
    HDC memory = BookGetMemoryDC(window);
    DcSelect selected(memory, picture->bitmap.Get());
    if (!memory || !selected.Ok()) {
        UtilRaiseError(6, "SelectObject");
        return FALSE;
    }
    // The picture's corner pixel is its background.
    COLORREF key = GetPixel(memory, 0, 0);
    return UtilTransparentBlt(dc, attr->rect.left, attr->rect.top, info.bmWidth, info.bmHeight, memory, 0, 0, key);
}

int AddrOnActionButton(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    BackRecord record = Entry(attr);
    const ElementTemplate* row = RenderGetObjectRow(attr);
    if (!record || !row) return PUMP_HANDLED;
    try {
        if (!BookSelectEntry(window, record)) {
            UtilClearError();
            return PUMP_HANDLED;
        }
        const char* fields = AddrPageVisibleFields(record, AddrElementPage(attr));
        int item = AddrSlotItem(fields, row->fieldId, (int)attr->id);
        switch (row->fieldId) {
        case ADDR_F_PHONE: {
            // The entry is the selection now: the command dials its number of this slot.
            uintptr_t words[PUMP_CALLER_WORDS] = {};
            words[3] = (uintptr_t)(item < 0 ? 0 : item);
            PumpMsg command = {};
            command.window = window;
            command.message = WM_COMMAND;
            command.wParam = 6002;
            PhoneDialFromEntry(&command, words);
            break;
        }
        case ADDR_F_EMAIL:
        case ADDR_F_URL: {
            const char* text = item >= 0 ? BackFieldGetText(record, row->fieldId, item) : nullptr;
            if (!text || !*text) break;
            if (row->fieldId == ADDR_F_EMAIL) MailComposeTo(window, text);
            else AppOpenUrl(window, text);
            break;
        }
        default: break;
        }
    } catch (CTesException*) {
    }
    if (UtilIsErrorPending()) {
        UtilReportError(window, UtilGetError(), -1);
        UtilClearError();
    }
    return PUMP_HANDLED;
}
