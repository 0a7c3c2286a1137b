// What a To Do section tells the rest of the program about itself: its texts by kind, the
// preview bitmaps of its print layouts, whether a layout frame is editable, and that it
// can show through into Calendar sections.
#include "todo.h"

#include <string.h>

#include "cached_strings_res.h"
#include "framework/section_instance.h"
#include "bookfile/show_thru.h"
#include "sections/sect_text.h"
#include "todo_res.h"
#include "sections/sect_showthru_list.h"
#include "tsutil.h"

namespace {

// Resource strings of the text kinds 1 to 8.
static const UINT kSectionTexts[] = {0,
                                     IDS_TODO_SECTION_TEXT_1,
                                     IDS_TODO_SECTION_TEXT_2,
                                     IDS_TODO_VIEW_BY_NAMES,
                                     IDS_TODO_NOUN,
                                     IDS_TODO_SECTION_TEXT_5,
                                     IDS_TODO_SECTION_TEXT_6,
                                     IDS_TODO_SECTION_TEXT_7,
                                     IDS_TODO_SECTION_TEXT_8};

// Each base id stands for a pair of pictures: the base itself for a request with style set, and
// the next id for one without. A new row needs both bitmaps in the resource library.
struct PreviewRow {
    int layoutType;
    UINT base;
};

static const PreviewRow kPreviews[] = {
    {4, IDB_TODO_PREVIEW_LIST}, {5, 2450}, {10, 2460}, {11, 2470}, {12, 2690}, {13, 2680}, {14, 2480}, {15, 2500}, {16, 2560},
};
// Used for layout types without a row, whatever the style, so it has no partner at the next id.
const UINT kOtherPreview = IDB_TODO_PREVIEW_OTHER;

// The section is the first caller word of each registration that uses it.
SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

}  // namespace

// Answers only for the section it was registered with; requests about other objects pass on
// untouched.
int TodoOnSectionText(PumpMsg* msg, uintptr_t* data) {
    auto* request = (ObjectTextRequest*)msg->lParam;
    if (!request || (SectionInstance*)request->object != Own(data)) return PUMP_CONTINUE;
    // Slot 0 is a filler that lets the kind index the table directly. The table has nine slots, so
    // kinds 1 to 8 pass, while 0 and 9 fail.
    if (request->kind < 1 || request->kind >= sizeof kSectionTexts / sizeof kSectionTexts[0]) return PUMP_FAIL;
    try {
        // The size goes in by address together with the buffer, so the copy can report back
        // through it.
        return SectCopyStringText(kSectionTexts[request->kind], request->buffer, &request->size) ? PUMP_CONTINUE
                                                                                                  : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Type 5 gives 2450 with style and 2451 without; type 6 has no row and gives kOtherPreview.
UINT TodoLayoutPreviewBitmap(int layoutType, BOOL style) {
    for (const PreviewRow& row : kPreviews)
        if (row.layoutType == layoutType) return style ? row.base : row.base + 1;
    return kOtherPreview;
}

// Loads a new bitmap for each request and keeps no handle to it, so deleting it falls to whoever
// takes it from the request.
int TodoOnLayoutPreview(PumpMsg* msg, uintptr_t*) {
    auto* request = (TodoLayoutPreviewRequest*)msg->lParam;
    if (!request || request->sectionType != TODO_SECTION_TYPE || !request->bitmap) return PUMP_CONTINUE;
    try {
        const UINT id = TodoLayoutPreviewBitmap(request->layoutType, request->style);
        HBITMAP bitmap = LoadBitmapA(UtilGetResourceModule(), MAKEINTRESOURCEA(id));
        if (!bitmap) {
            UtilRaiseError(5, "LoadBitmapA");
            return PUMP_FAIL;
        }
        *request->bitmap = bitmap;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int TodoOnFrameStyleQuery(PumpMsg* msg, uintptr_t*) {
    auto* request = (TodoFrameStyleRequest*)msg->lParam;
    if (!request || request->kindFlag != 0 || request->kindOrType != TODO_SECTION_TYPE) return PUMP_CONTINUE;
    // Only content 0 is marked editable. For other content the caller's value stays as it was, yet
    // the query still counts as handled.
    if (request->editable && request->content == 0) *request->editable = 1;
    return PUMP_HANDLED;
}

// Adds this section and returns PUMP_CONTINUE, so that other sections can add themselves to the
// same list.
int TodoOnListShowThru(PumpMsg* msg, uintptr_t* data) {
    auto* request = (ShowThruListRequest*)msg->lParam;
    SectionInstance* instance = Own(data);
    if (!request || !instance || request->targetKind != 256) return PUMP_CONTINUE;
    if (!SectAddToShowThruList(request->list, instance)) return PUMP_FAIL;
    return PUMP_CONTINUE;
}
