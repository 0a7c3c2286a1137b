// The Calendar's texts by kind: its name and entry words for the book's menus, Copy Special's
// forms, the view format names, and the extra View items of the formats that show several columns.
#include "calendar.h"

#include "framework/section_instance.h"
#include "calendar_res.h"
#include "sections/sect_text.h"
#include "tsutil.h"

namespace {

const UINT kNoText = 0;
// By kind; kind 11 depends on the view format.
const UINT kTexts[] = {kNoText,
                       IDS_CAL_TEXT_NAME,        // 1
                       IDS_CAL_COPY_FORMS,       // 2: in the order of the copy layouts
                       IDS_CAL_FORMAT_NAMES,     // 3
                       70,                       // 4: the word for one appointment
                       IDS_CAL_TEXT_ENTRY_NAME,   // 5
                       IDS_CAL_TEXT_ENTRY_ITEM,  // 6
                       IDS_CAL_TEXT_ENTRIES_ITEM,// 7
                       IDS_CAL_TEXT_LIST};       // 8
const uintptr_t kViewItems = 11;

}  // namespace

UINT CalSectionTextId(const CalendarState* state, uintptr_t kind) {
    if (kind < sizeof kTexts / sizeof kTexts[0]) return kTexts[kind];
    if (kind != kViewItems || !state) return kNoText;
    if (state->options.displayMode == CAL_VIEW_DAY_MULTI) return IDS_CAL_MULTI_ITEMS;
    if (state->options.displayMode == CAL_VIEW_WEEK_GRID) return IDS_CAL_WEEK_GRID_ITEMS;
    return kNoText;
}

int CalQuerySectionText(PumpMsg* msg, uintptr_t* data) {
    auto* request = (ObjectTextRequest*)msg->lParam;
    auto* calendar = (SectionInstance*)data[0];
    if (!request || !calendar) return PUMP_CONTINUE;
    // The year view shown beside a calendar is answered for by that calendar.
    auto* asked = (SectionInstance*)request->object;
    if (asked != calendar && !(asked && asked->type == CAL_YEAR_VIEW_TYPE && asked->next == calendar))
        return PUMP_CONTINUE;
    try {
        const UINT id = CalSectionTextId(CalGetState(calendar), request->kind);
        if (id == kNoText) return PUMP_FAIL;
        return SectCopyStringText(id, request->buffer, &request->size) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
