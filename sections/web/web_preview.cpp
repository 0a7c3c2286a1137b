// The pictures the print dialog shows for the Web addresses section's layouts: one pair per
// layout type, the selected picture and the plain one.
#include "web_private.h"

#include "tsutil.h"
#include "web.h"

namespace {

struct PreviewRow {
    int layoutType;
    UINT selected;  // the plain picture is the next number
};
static const PreviewRow kPreviews[] = {
    {17, 2650}, {18, 2600}, {19, 2610}, {20, 2660}, {21, 2570}, {22, 2670},
};
const UINT kNoPreview = 1;

}  // namespace

UINT UrlLayoutPreviewBitmap(int layoutType, BOOL selected) {
    for (const PreviewRow& row : kPreviews)
        if (row.layoutType == layoutType) return selected ? row.selected : row.selected + 1;
    return kNoPreview;
}

int UrlLayoutPreview(PumpMsg* msg, uintptr_t*) {
    auto* request = (UrlLayoutPreviewRequest*)msg->lParam;
    if (!request || request->sectionType != URL_TABLE_TYPE || !request->bitmap) return PUMP_CONTINUE;
    const UINT id = UrlLayoutPreviewBitmap(request->layoutType, request->selected);
    HBITMAP bitmap = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(id));
    if (!bitmap) {
        UtilRaiseError(5, "LoadBitmapA");
        return PUMP_FAIL;
    }
    *request->bitmap = bitmap;
    return PUMP_CONTINUE;
}
