// Web page services the task rows call, until the Web addresses section is built: no page
// is shown and the address element stays empty.
#include "web.h"

#include "elements.h"
#include "tsutil.h"

BOOL WebShowEntryPage(HWND, BackRecord) {
    TES_NOT_YET_BUILT("WebShowEntryPage");
    UtilRaiseError(1, "Web pages are not available yet.");
    return FALSE;
}

BOOL WebPaintPageField(HWND, HDC, PumpObject*, struct PumpObjectAttributes* attr) {
    TES_NOT_YET_BUILT("WebPaintPageField");
    if (attr && (attr->flags & ELEM_ATTR_MEASURE)) {
        attr->rect.right = attr->rect.left;
        attr->rect.bottom = attr->rect.top;
    }
    return TRUE;
}
