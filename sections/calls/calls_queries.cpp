// What a Calls section tells the rest of the program about itself: its texts by kind,
// whether a call's alarm may ring, the preview bitmaps of its print layouts and whether a
// layout frame takes its style.
#include "calls.h"

#include "framework/section_instance.h"
#include "calls_res.h"
#include "sections/sect_text.h"
#include "tsutil.h"

namespace {

// Resource strings of the text kinds 1 to 8.
static const UINT kSectionTexts[] = {0,
                                     IDS_CALL_SECTION_TEXT_1,
                                     IDS_CALL_SECTION_TEXT_2,
                                     IDS_CALL_SORT_NAMES,
                                     IDS_CALL_NOUN,
                                     IDS_CALL_SECTION_TEXT_5,
                                     IDS_CALL_SECTION_TEXT_6,
                                     IDS_CALL_SECTION_TEXT_7,
                                     IDS_CALL_SECTION_TEXT_8};

struct PreviewRow {
    int layoutKind;
    UINT styled;   // the plain picture is one id above
};
static const PreviewRow kPreviews[] = {
    {10, 2460}, {11, 2470}, {12, 2690}, {23, 2480}, {24, IDB_CALL_PREVIEW_LOG}, {25, IDB_CALL_PREVIEW_BOOKLET},
};
const UINT kOtherPreview = 2691;

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

}  // namespace

int CallOnSectionText(PumpMsg* msg, uintptr_t* data) {
    auto* request = (ObjectTextRequest*)msg->lParam;
    if (!request || (SectionInstance*)request->object != Own(data)) return PUMP_CONTINUE;
    if (request->kind < 1 || request->kind >= sizeof kSectionTexts / sizeof kSectionTexts[0]) return PUMP_FAIL;
    try {
        // Too small a buffer raises 80 with the size needed; the asking side tries again.
        return SectCopyStringText(kSectionTexts[request->kind], request->buffer, &request->size) ? PUMP_CONTINUE
                                                                                                  : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int CallOnAlarmVeto(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* instance = Own(data);
    auto call = (BackRecord)msg->lParam;
    if (!instance || call <= 0 || BackRecGetTable(call) != instance->sectionTable) return PUMP_CONTINUE;
    const void* completed = BackFieldGet(call, CALL_FIELD_COMPLETED, nullptr);
    if (!completed) return PUMP_FAIL;
    // A call already made needs no reminder.
    if (*(const int32_t*)completed != 0) msg->result = 1;
    return PUMP_HANDLED;
}

UINT CallLayoutPreviewBitmap(int layoutKind, BOOL variant) {
    for (const PreviewRow& row : kPreviews)
        if (row.layoutKind == layoutKind) return variant ? row.styled : row.styled + 1;
    return kOtherPreview;
}

int CallOnLayoutPreview(PumpMsg* msg, uintptr_t*) {
    auto* request = (CallLayoutPreviewRequest*)msg->lParam;
    if (!request || request->sectionType != CALL_SECTION_TYPE || !request->bitmap) return PUMP_CONTINUE;
    try {
        const UINT id = CallLayoutPreviewBitmap(request->layoutType, request->style);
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

int CallOnFrameStyle(PumpMsg* msg, uintptr_t*) {
    auto* request = (CallFrameStyleRequest*)msg->lParam;
    if (!request || request->sectionType != CALL_SECTION_TYPE) return PUMP_CONTINUE;
    if (!request->answered && !request->option && request->result) *request->result = 1;
    return PUMP_HANDLED;
}
