// Where Ctrl+Page Up and Ctrl+Page Down turn: to the first page the previous or next
// section asks for (through its divider leaf), or to a cover when there is no such section.
#include "refresh.h"
#include "refresh_handlers.h"

#include "app_data.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "render/render.h"
#include "tsutil.h"

namespace {

bool IsCover(const SectionInstance* instance) {
    return instance->type == SECTION_TYPE_FRONT_COVER || instance->type == SECTION_TYPE_BACK_COVER;
}

// The instance the walk starts at: a cover starts at itself; a section at the instance
// beyond the divider leaf that introduces it (before that leaf going back, after it going on).
SectionInstance* WalkStart(HWND window, SectionInstance* current, bool forward) {
    if (IsCover(current)) return current;
    SectionInstance* leaf = PageGetEntryObject(window, current);
    if (!leaf) return current;
    return forward ? leaf->next : leaf->prev;
}

}  // namespace

BOOL AppFindSectionTurn(HWND window, BOOL forward, AppSectionTurn* turn) {
    SectionInstance* current = BookGetCurrentSection(window);
    if (!current) return FALSE;
    SectionInstance* leaf = WalkStart(window, current, forward != FALSE);
    while (leaf && !leaf->leafWord) leaf = forward ? leaf->next : leaf->prev;
    const SectionLeafData* leafData = leaf ? (const SectionLeafData*)leaf->ownerData : nullptr;
    if (!leafData || !leafData->section) {
        *turn = forward ? AppSectionTurn{7, nullptr, 0, 0} : AppSectionTurn{6, nullptr, 0, 1};
        return TRUE;
    }
    // The section may choose the page to open at (and even another instance).
    AppTurnTarget target = {leafData->section, 0};
    if (!PumpRaiseEventEvent(window, PUMP_MSG_TURN_TARGET, 0, (LPARAM)&target, nullptr, nullptr)) return FALSE;
    *turn = AppSectionTurn{8, target.section, target.page, target.page % 2 == 0 ? 1 : 0};
    return TRUE;
}
