// The busy mark of a section: while one of its entry dialogs is open, a second open request
// stops before any section sees it, and the section's new-entry items stay grey until the
// dialog has closed.
#include "bookfile_handlers.h"

#include "app_data.h"
#include "framework/section_view.h"
#include "render/current_section.h"
#include "render/render.h"
#include "section_instance.h"
#include "tsutil.h"

namespace {

const UINT kNewEntryCommand = 4001;

// The section a request names: an instance of the book, or (as the objects on a page carry
// it) an instance's own data. A sub-view's requests count for the section it belongs to.
SectionInstance* OwningSection(HWND window, const void* named) {
    AppData* app = AppGetData(window);
    SectionInstance* found = nullptr;
    for (SectionInstance* walk = app && named ? app->SectionInstances : nullptr; walk && !found; walk = walk->next)
        if (walk == named || walk->sectionData == named) found = walk;
    while (found && found->parent) found = found->parent;
    return found;
}

// The divider's record of the section: its menu item and its busy mark; none for covers and
// rows without a divider.
SectionLeafData* BusyRecordOf(HWND window, SectionInstance* section) {
    if (!section) return nullptr;
    SectionInstance* head = PageGetEntryObject(window, section);
    return head && head->leafWord ? (SectionLeafData*)head->ownerData : nullptr;
}

bool IsCurrentSection(HWND window, SectionInstance* section) {
    return OwningSection(window, BookGetCurrentSection(window)) == section;
}

int AccessOf(HWND window, SectionInstance* section) {
    BackFile file = section->sectionTable ? BackTableGetFile(section->sectionTable) : 0;
    if (!file) {
        AppData* app = AppGetData(window);
        file = app ? app->BookFile : 0;
    }
    return file ? BackFileGetAccess(file) : 0;
}

void SetItems(HWND window, HMENU menu, SectionInstance* section, const SectionLeafData* record, UINT state) {
    EnableMenuItem(menu, record->newEntryCommand, MF_BYCOMMAND | state);
    if (IsCurrentSection(window, section)) EnableMenuItem(menu, kNewEntryCommand, MF_BYCOMMAND | state);
}

} // namespace

int SectDisableSectionMenu(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    try {
        auto* request = (const OpenEntryRequest*)msg->lParam;
        SectionInstance* section = request ? OwningSection(window, request->section) : nullptr;
        SectionLeafData* record = BusyRecordOf(window, section);
        // A request no divider stands for is the sections' own business.
        if (!record) return PUMP_CONTINUE;
        HMENU menu = GetMenu(window);
        if (!menu) {
            UtilRaiseError(5, "GetMenu");
            return PUMP_FAIL;
        }
        // The section's dialog is open already: no second one.
        if (record->busy) return PUMP_HANDLED;
        record->busy = TRUE;
        SetItems(window, menu, section, record, MF_GRAYED);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

BOOL SectSectionIsBusy(HWND window, const void* section) {
    SectionLeafData* record = BusyRecordOf(window, OwningSection(window, section));
    return record && record->busy;
}

BOOL SectSetSectionBusy(HWND window, const void* section, BOOL busy) {
    SectionInstance* owner = OwningSection(window, section);
    SectionLeafData* record = BusyRecordOf(window, owner);
    if (!record) return FALSE;
    record->busy = busy;
    // The items follow the mark; a read-only section's stay grey.
    HMENU menu = GetMenu(window);
    if (menu && (busy || AccessOf(window, owner) >= 3)) SetItems(window, menu, owner, record, busy ? MF_GRAYED : MF_ENABLED);
    return TRUE;
}

int SectEnableSectionMenu(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    try {
        SectionInstance* section = OwningSection(window, (const void*)msg->lParam);
        SectionLeafData* record = BusyRecordOf(window, section);
        if (!record) return PUMP_CONTINUE;
        record->busy = FALSE;
        // A read-only section's items were grey before the dialog and stay so.
        if (AccessOf(window, section) < 3) return PUMP_HANDLED;
        if (HMENU menu = GetMenu(window)) SetItems(window, menu, section, record, MF_ENABLED);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
