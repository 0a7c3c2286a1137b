// The bubble over a page of the book: the name of the section shown on it.
#include "app_data.h"
#include "book/book.h"
#include "book/window_helpers_res.h"
#include "framework/section_instance.h"
#include "tsutil.h"

namespace {

const UINT kLeftPageId = 0x80000210;
const int kSectionNameText = 7;

}  // namespace

int AppPageBubbleText(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    if (msg->result) return PUMP_CONTINUE;
    char* out = (char*)msg->lParam;
    const int size = (int)msg->wParam;
    if (!out || size <= 0) return PUMP_CONTINUE;
    const bool left = attr && attr->id == kLeftPageId;
    SectionInstance* section = left ? BookGetLeftSection(msg->window) : BookGetRightSection(msg->window);
    // A divider leaf stands for the section it introduces.
    if (section && section->leafWord && section->ownerData) section = ((SectionLeafData*)section->ownerData)->section;
    if (!section) return PUMP_CONTINUE;
    char* name = BookQueryObjectText(msg->window, (PumpObject*)section, kSectionNameText);
    char format[512];
    if (LoadStringA(UtilGetResourceModule(), IDS_PAGE_BUBBLE, format, sizeof format) <= 0) {
        if (name) HeapFree(GetProcessHeap(), 0, name);
        UtilRaiseError(41, IDS_PAGE_BUBBLE);
        return PUMP_FAIL;
    }
    UtilFormatText(out, size, format, name ? name : "");
    if (name) HeapFree(GetProcessHeap(), 0, name);
    return PUMP_HANDLED;
}
