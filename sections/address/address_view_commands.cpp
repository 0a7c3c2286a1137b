// Changing how an Address section shows its contacts from the menus of its bar or the book's
// menu: the view mode (3050 to 3055) and the sort order (3060 to 3065). Both are kept in the
// section's options record, and the section's pages are shown again.
#include "address_handlers.h"
#include "address_cards.h"

#include "app_data.h"
#include "book/book_handlers.h"
#include "section_instance.h"

using namespace addr;

namespace {

const int kViewModes = 6, kSortOrders = 6;

// The command is this section's when its own button sent it, or when the View menu lists
// this section's items: another section on show binds the same ids.
bool ActsFor(HWND window, UINT id, SectionInstance* instance) { return BookCommandIsFor(window, id, instance) != FALSE; }

// The selected entry when it is a stored contact of this section.
BackRecord SelectedEntry(HWND window, SectionInstance* instance) {
    SelectionNode* node = nullptr;
    SelGetFirstEntry(window, nullptr, &node);
    while (node && node->removalPending) SelGetNextEntry(window, nullptr, &node);
    if (!node || !node->entry) return 0;
    auto record = (BackRecord)node->entry;
    if (BackRecGetTable(record) != instance->sectionTable || !BackRecIsStored(record)) return 0;
    return record;
}

// The first contact shown on a page of the section (none for a tab record or an empty page).
BackRecord FirstEntryOfPage(AddrViewState* view, int page) {
    if (page < 0 || !AddrBuildTabLists(view)) return 0;
    AddrPaging paging{};
    paging.pageSize = AddrEffectivePageSize(view);
    paging.viewMode = view->options.viewMode;
    paging.tabPageMode = view->options.tabPageMode;
    paging.spreadPosition = view->spreadPosition;
    paging.spreadPage = view->spreadPage;
    paging.pageCount = view->owner->pageCount;
    long position = AddrPageToPosition(view->tabLists[AddrTabSlot(view->sortIndex)], &paging, page + 1, nullptr);
    if (position <= 0) return 0;
    BackRecord record = BackRecOpenAt(view->owner->sectionTable, view->sortIndex, position);
    if (record <= 0) return 0;
    if (AddrIsTabRecord(record)) {
        BackRecClose(record, 0);
        return 0;
    }
    return record;
}

// The pages of the section again, with the bar's buttons showing the new choice.
BOOL ShowAgain(HWND window, SectionInstance* instance, AddrViewState* view, int slot, UINT command) {
    instance->pageCount = -1;
    view->pageSize = 0;
    if (!BookRefreshSectionPage(window, instance, -1)) return FALSE;
    for (auto& side : view->sortBars)
        if (side[slot] && !AddrCheckBarItem(window, side[slot], command)) return FALSE;
    return TRUE;
}

void ShowEntry(HWND window, SectionInstance* instance, BackRecord entry) {
    if (entry <= 0) return;
    BookShowEntryRecord request{(uintptr_t)instance, (uintptr_t)entry, 0};
    PumpRaiseEventEvent(window, PUMP_MSG_SHOW_ENTRY, 0, (LPARAM)&request, nullptr, nullptr);
}

}  // namespace

int AddrViewByCommand(PumpMsg* msg, uintptr_t* data) {
    auto* instance = (SectionInstance*)data[0];
    AddrViewState* view = AddrGetViewState(instance);
    const UINT id = LOWORD(msg->wParam);
    const int mode = (int)id - (int)ADDR_CMD_VIEW_FIRST;
    HWND window = msg->window;
    if (!view || mode < 0 || mode >= kViewModes || !ActsFor(window, id, instance)) return PUMP_CONTINUE;
    // The contact in view stays in view: the selected one, else the first on the pages shown.
    BackRecord kept = SelectedEntry(window, instance);  // the selection's handle, not ours to close
    RecordRef owned(0);
    try {
        if (kept <= 0) {
            owned.Reset(FirstEntryOfPage(view, view->lastLeftPage));
            if (!owned.ok()) owned.Reset(FirstEntryOfPage(view, view->lastRightPage));
        }
        view->options.viewMode = mode;
        AddrHideWebPane(view);
        // The one-card view redraws whole once it is laid out.
        const bool quiet = mode == 0;
        if (quiet) SendMessageA(window, WM_SETREDRAW, FALSE, 0);
        BOOL shown = AddrWriteViewOptions(window, view) && ShowAgain(window, instance, view, 0, id);
        if (shown) ShowEntry(window, instance, kept > 0 ? kept : owned.get());
        if (quiet) {
            SendMessageA(window, WM_SETREDRAW, TRUE, 0);
            RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
        }
        return shown ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        if (mode == 0) SendMessageA(window, WM_SETREDRAW, TRUE, 0);
        return PUMP_FAIL;
    }
}

int AddrSortByCommand(PumpMsg* msg, uintptr_t* data) {
    auto* instance = (SectionInstance*)data[0];
    AddrViewState* view = AddrGetViewState(instance);
    const UINT id = LOWORD(msg->wParam);
    const int order = (int)id - (int)ADDR_CMD_SORT_FIRST;
    HWND window = msg->window;
    if (!view || order < 0 || order >= kSortOrders || !ActsFor(window, id, instance)) return PUMP_CONTINUE;
    try {
        AddrHideWebPane(view);
        view->options.sortOrder = order;
        if (!AddrWriteViewOptions(window, view) || !AddrEnsureSpareIndex(view)) return PUMP_FAIL;
        view->sortIndex = AddrSortIndexField(order);
        if (!ShowAgain(window, instance, view, 2, id)) return PUMP_FAIL;
        ShowEntry(window, instance, SelectedEntry(window, instance));
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
