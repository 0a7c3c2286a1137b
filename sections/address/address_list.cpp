// The Address section's list view object: described once from the section's catalogue of
// values, told where to save its entries and its current view, and given the five predefined
// views a new book starts with.
#include "address_columns.h"

#include <string.h>

#include "address_dialog.h"
#include "address_private.h"
#include "section_instance.h"
#include "sections/listview/list_view.h"

using namespace addr;

namespace {

const UINT IDS_LIST_HINT = 55050;
const UINT IDS_OPTION_LABELS[] = {55014, 55015};
const int kDefaultOption = 1;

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
    if (name && *name) {
        const size_t size = strlen(name) + 1;
        view->listViewName = (char*)LocalAlloc(LPTR, size);
        if (!view->listViewName) {
            UtilRaiseError(3, (unsigned)size);
            return;
        }
        memcpy(view->listViewName, name, size);
    }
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
    for (UINT id : IDS_OPTION_LABELS) list->optionLabels.push_back(MustLoad(id));
    AddrListViewSetCommitCallback(list, CommitEntry, view);
    AddrListViewSetViewChangedCallback(list, KeepViewName, view);
    return TRUE;
}

}  // namespace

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

// The list's view menu (5542) and its reload when a book is attached (5339) come with the list's
// control.
TES_NOT_YET_BUILT("AddrListViewBuildMenu")
TES_NOT_YET_BUILT("AddrListViewReload")
