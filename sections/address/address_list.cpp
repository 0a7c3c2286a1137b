// The Address section's list view object: described once from the section's catalogue of
// values, told where to save its entries and its current view, and given the five predefined
// views a new book starts with.
#include "address_columns.h"

#include <string.h>

#include "address_dialog.h"
#include "address_private.h"
#include "address_handlers.h"
#include "app_data.h"
#include "book/book_handlers.h"
#include "section_instance.h"
#include "sections/listview/list_view.h"

using namespace addr;

namespace {

// Makes the section's list view object on first need and serves the section's messages about it.
// AddrEnsureListView has Describe fill a new object and stores it in view->listView once that has
// succeeded, so the handlers for predefined views, menu items and the bar menu share one object.
// Changes come back through two callbacks whose context is the view state. The name KeepViewName
// saves there is the one Describe and the reload handler start from.
const UINT IDS_LIST_HINT = 55050;
const UINT IDS_OPTION_LABELS[] = {55014, 55015};
const int kDefaultOption = 1;

// An empty text counts as a missing resource: error 41 is raised with the id, so no blank group,
// option or view name goes further.
std::string MustLoad(UINT id) {
    std::string text = LoadString(id);
    if (text.empty()) UtilRaiseError(41, id);
    return text;
}

int CommitEntry(HWND window, BackRecord record, void* context, int isNew, int field) {
    return AddrListCommitEntry(window, record, (AddrViewState*)context, isNew, field);
}

// The new current view is the section's option: a copy of the name, none for the default view.
void KeepViewName(const char* name, HWND window, void* context) {
    auto* view = (AddrViewState*)context;
    if (view->listViewName) LocalFree(view->listViewName);
    view->listViewName = nullptr;
    // A null or empty name leaves the field null, which the reload handler later turns into an
    // empty name.
    if (name && *name) {
        const size_t size = strlen(name) + 1;
        // The size includes the terminator, so a name of four letters takes five bytes.
        view->listViewName = (char*)LocalAlloc(LPTR, size);
        if (!view->listViewName) {
            UtilRaiseError(3, (unsigned)size);
            return;
        }
        memcpy(view->listViewName, name, size);
    }
    // The options are written after the field has been replaced, and not at all when the copy
    // could not be allocated.
    AddrWriteViewOptions(window, view);
}

BOOL Describe(HWND window, AddrViewState* view, AddrListView* list) {
    if (!AddrListViewSetup(list, window, ADDR_TABLE_TYPE, view->listViewName, MustLoad(IDS_LIST_HINT).c_str(),
                           kDefaultOption))
        return FALSE;
    for (int i = 0; i < AddrListColumnCount; ++i) {
        const AddrListColumn& c = AddrListColumns[i];
        const std::string group = MustLoad(c.group);
        const std::string label = AddrListColumnLabel(view, c);
        AddrListViewAddColumn(list, group.c_str(), label.c_str(), c.type, c.field, 0, c.item);
    }
    for (int column : AddrListDefaultColumns) AddrListViewAddDefaultColumn(list, column);
    // The option labels, like the column labels, are shown in combo boxes: no mnemonic marks.
    for (UINT id : IDS_OPTION_LABELS) list->optionLabels.push_back(StripMnemonics(MustLoad(id)));
    // Both callbacks cast this raw pointer back to the view state, so it must live as long as the
    // list can call them.
    AddrListViewSetCommitCallback(list, CommitEntry, view);
    AddrListViewSetViewChangedCallback(list, KeepViewName, view);
    return TRUE;
}

}  // namespace

// Returns null on failure, with a raised error caught here, so callers test the pointer. The
// half-described list is destroyed.
AddrListView* AddrEnsureListView(HWND window, AddrViewState* view) {
    if (view->listView) return view->listView;
    AddrListView* list = AddrListViewInit();
    try {
        if (!Describe(window, view, list)) {
            AddrListViewDestroy(list);
            return nullptr;
        }
    } catch (CTesException*) {
        AddrListViewDestroy(list);
        return nullptr;
    }
    // Stored last: after a failure the field is still null and the next call starts over.
    view->listView = list;
    return list;
}

int AddrOnDefaultListViews(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    AddrViewState* view = AddrGetViewState(section);
    if (!view) return PUMP_CONTINUE;
    try {
        AddrListView* list = AddrEnsureListView(msg->window, view);
        if (!list) return PUMP_FAIL;
        for (const AddrPredefinedView& predefined : AddrPredefinedViews) {
            AddrListViewHeader header;
            header.name = MustLoad(predefined.nameId);
            // The loaded name is the key of the search. A repeat after a failure halfway adds just
            // the views not found under their names.
            if (AddrListViewReadViewHeader(list, &header)) continue;  // every Address section asks
            const std::string description = MustLoad(predefined.descriptionId);
            if (!AddrListViewCreateView(list, header.name.c_str(), description.c_str(), predefined.columns,
                                        predefined.count))
                return PUMP_FAIL;
        }
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AddrOnSectionItems(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (SectionItemsRequest*)msg->lParam;
    // A request for another section or without a menu to fill is passed on, not failed.
    if (!request || request->section != section || !request->submenu || !request->position) return PUMP_CONTINUE;
    AddrViewState* view = AddrGetViewState(section);
    if (!view) return PUMP_CONTINUE;
    try {
        AddrListView* list = AddrEnsureListView(msg->window, view);
        if (!list) return PUMP_FAIL;
        if (!AddrListViewBuildMenu(list, request->submenu, request->position, request->text ? request->text : "",
                                   ADDR_CMD_VIEW_FIRST + 5))
            return PUMP_FAIL;
        // The result is set once the menu is complete; a failed build leaves it untouched.
        msg->result = 1;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AddrOnListViewReload(PumpMsg* msg, uintptr_t* data) {
    AddrViewState* view = AddrGetViewState((SectionInstance*)data[0]);
    // Reads the field rather than calling AddrEnsureListView: a list not made yet will take the
    // saved name when it is set up.
    AddrListView* list = view ? view->listView : nullptr;
    if (!list) return PUMP_CONTINUE;
    if (AppData* app = AppGetData(msg->window)) list->table = app->ListViewTable;
    // A fresh header drops the settings of the view shown before. The menus are filled after this,
    // from the reset state.
    list->current = AddrListViewHeader();
    list->current.name = view->listViewName ? view->listViewName : "";
    list->current.viewOption = list->defaultOption;
    list->dirty = FALSE;
    try {
        AddrListViewFillMenus(list);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}

int AddrMakeListMenuPane(HWND window, void* data, const RECT* rect, uintptr_t parent, uintptr_t gone,
                         PumpObject** object, uintptr_t) {
    AddrViewState* view = AddrGetViewState((SectionInstance*)data);
    if (!view || !rect || !object) return 0;
    // The pane may be the first to need the list, so it is made here if no other handler has done
    // so.
    AddrListView* list = AddrEnsureListView(window, view);
    if (!list) return 0;
    *object = AddrListViewCreateBarMenuObject(window, list, (uintptr_t)data, (PumpObject*)parent, rect,
                                              (PumpObjectHandlerProc)gone);
    return *object ? 1 : 0;
}
