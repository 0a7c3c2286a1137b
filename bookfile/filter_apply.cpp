// Applying a filter: its conditions go to the store, the pages are taken down and the book
// turns to where it was, showing only what matches; and clearing it again (command 3004).
#include "filters.h"

#include <string.h>

#include "app_data.h"
#include "book/book_handlers.h"
#include "filters_res.h"
#include "pump_group.h"
#include "pump_msgs.h"
#include "refresh.h"
#include "render/settings.h"
#include "section_instance.h"
#include "tsutil.h"

namespace {

const int kTurnSectionPage = 25096;  // the given section at the given page
const int kStoreHosted = 1;
const int kRightPageOnly = 2;

FilterState* g_states = nullptr;

bool Raised(HWND window, UINT message, LPARAM lParam = 0) {
    return PumpRaiseEventEvent(window, message, 0, lParam, nullptr, nullptr) != PUMP_FAIL;
}

// In a groupware-hosted store each open section whose table is filtered is shown again.
bool QueueFilteredSections(HWND window, AppData* app) {
    if (BackGetStoreMode() != kStoreHosted) return true;
    for (SectionInstance* walk = app->SectionInstances; walk; walk = walk->next)
        if (walk->sectionTable && walk->sectionTable != -1 && BackTableIsFiltered(walk->sectionTable) &&
            !AppQueueRefresh(window, walk, 1))
            return false;
    return true;
}

// Frees the state's record with the state.
struct StateGuard {
    FilterState* state;
    ~StateGuard() { FilterStateEnd(state); }
};

// Lays the views out again and turns the book to the pages it showed, which the apply or a
// clear took down.
bool ShowWhereItWas(HWND window, AppData* app) {
    if (!Raised(window, FILTER_MSG_VIEWS_LAYOUT) || !Raised(window, PUMP_MSG_PAGE_COUNT, (LPARAM)app->LeftSection))
        return false;
    bool rightOnly = !app->LeftSection || app->PageMode == kRightPageOnly;
    SectionInstance* section = rightOnly ? app->RightSection : app->LeftSection;
    int page = rightOnly ? app->RightPage : app->LeftPage;
    return BookTurnTo(window, kTurnSectionPage, section, page, rightOnly ? 1 : 0) != 0;
}

// The store holds the filter but a later step of the apply failed: the filter comes off again
// and the book shows what it showed, so that no filter stays on that Clear Filter cannot reach.
// The failed step's error is the one the user is told; a failure here reports its own.
void TakeBack(HWND window, AppData* app) {
    if (!QueueFilteredSections(window, app)) return;
    if (!BackFileSetFilter(window, app->BookFile, nullptr)) return;
    ShowWhereItWas(window, app);
}

// The apply after the conditions are built: steps that each must succeed. filterSet tells
// whether the store took the filter.
bool ApplyBuilt(HWND window, AppData* app, FilterConditions& built, bool* filterSet) {
    int n = (int)built.conditions.size();
    built.tableNames = FilterSectionNames(window, built.sectionIds.data(), n, FILTER_NAMES_TABLE);
    built.descriptor = FilterDescriptor{built.conditions.data(), n, built.tableNames.c_str()};
    UtilWaitScope busy;

    // The focused entry is found again after the filter, when it still matches.
    BYTE focusedId[8] = {};
    BackTable focusedTable = 0;
    PumpFocusState* focus = PumpGetFocusState(window);
    bool focused = focus && focus->focusEntry && focus->focusEntry != (uintptr_t)-1;
    if (focused) {
        BackRecord entry = (BackRecord)focus->focusEntry;
        const void* id = BackFieldGet(entry, 0, nullptr);
        focusedTable = BackRecGetTable(entry);
        if (!id || !focusedTable || focusedTable == -1) return false;
        memcpy(focusedId, id, sizeof focusedId);
    }
    bool hosted = BackGetStoreMode() == kStoreHosted;
    if (hosted) {
        if (!BackFileSetFilter(window, app->BookFile, &built.descriptor)) return false;
        *filterSet = true;
    }
    if (focused && !PumpSetFocusObjectEx(window, 0)) return false;
    if (!SelClearKeepMarked(window, nullptr)) return false;
    if (!Raised(window, PUMP_MSG_UNDO_BARRIER) || !Raised(window, PUMP_MSG_LEFT_PAGE_END) ||
        !Raised(window, PUMP_MSG_RIGHT_PAGE_END))
        return false;
    if (!hosted) {
        if (!BackFileSetFilter(window, app->BookFile, &built.descriptor)) return false;
        *filterSet = true;
    }
    if (focused) {
        BackRecord again = BackRecFind(focusedTable, 0, focusedId, 1);
        if (again == -1) return false;
        if (again) {
            int selected = BookSelectEntry(window, again);
            BackRecClose(again, 0);
            if (!selected) return false;
        }
    }
    if (!QueueFilteredSections(window, app)) return false;
    return ShowWhereItWas(window, app);
}

// The apply, the filter taken back when it was set and a later step failed.
bool ApplyOrTakeBack(HWND window, AppData* app, FilterConditions& built) {
    bool filterSet = false;
    try {
        if (ApplyBuilt(window, app, built, &filterSet)) return true;
    } catch (CTesException*) {
        if (filterSet) TakeBack(window, app);
        // The pending error goes on: the failed step's, or the take-back's own.
        if (CTesException* pending = UtilGetError()) throw pending;
        return false;
    }
    if (filterSet) TakeBack(window, app);
    return false;
}

}  // namespace

FilterState* FilterStateBegin(HWND key) {
    auto* state = (FilterState*)LocalAlloc(LPTR, sizeof(FilterState));
    if (!state) {
        UtilRaiseError(3, (unsigned)sizeof(FilterState));
        return nullptr;
    }
    state->key = key;
    state->next = g_states;
    if (g_states) g_states->prev = state;
    g_states = state;
    return state;
}

FilterState* FilterStateFind(HWND key) {
    for (FilterState* s = g_states; s; s = s->next)
        if (s->key == key) return s;
    return nullptr;
}

void FilterStateEnd(FilterState* state) {
    if (!state) return;
    if (state->prev) state->prev->next = state->next;
    else if (g_states == state) g_states = state->next;
    if (state->next) state->next->prev = state->prev;
    LocalFree(state);
}

int FilterApply(HWND keyWindow) {
    FilterState* state = FilterStateFind(keyWindow);
    if (!state || !state->record) return 0;
    HWND window = BookGetWindow(keyWindow);  // the key is the book window or a dialog over it
    AppData* app = AppGetData(window);
    if (!app || !app->BookFile) return 0;
    PumpGroupScope group(window);
    FilterConditions built;
    int converted = FilterBuildConditions(window, state->record, &built);
    if (converted != 1) {
        UtilMessageBox(window, nullptr, nullptr, IDS_FILTER_NOT_APPLICABLE, MB_ICONINFORMATION);
        return 0;
    }
    bool applied = ApplyOrTakeBack(window, app, built);
    group.End(applied);
    // A filter applied for the first time binds its clear command, which ends when it runs.
    if (applied && !PumpIsCommandRegistered(window, FILTER_CMD_CLEAR)) {
        PumpAddTransientCommandEventEx(window, FILTER_CMD_CLEAR, PUMP_APPEND, nullptr, FilterClearCommand, nullptr,
                                       FILTER_CMD_CLEAR);
        EnableMenuItem(GetMenu(window), FILTER_CMD_CLEAR, MF_BYCOMMAND | MF_ENABLED);
    }
    return applied ? 1 : 0;
}

int FilterApplyRecord(HWND window, BackRecord filter) {
    if (!filter) return PumpRaiseEventEvent(window, WM_COMMAND, FILTER_CMD_CLEAR, 0, nullptr, nullptr) != PUMP_FAIL;
    FilterState* state = FilterStateFind(window);
    bool own = !state;
    if (own) state = FilterStateBegin(window);
    if (!state) return 0;
    BackRecord before = state->record;
    state->record = filter;
    int applied = FilterApply(window);
    state->record = before;
    if (own) FilterStateEnd(state);
    return applied;
}

int FilterClearCommand(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    AppData* app = AppGetData(window);
    if (!app) return PUMP_FAIL;
    try {
        if (!QueueFilteredSections(window, app)) return PUMP_FAIL;
        if (app->BookFile && !BackFileSetFilter(window, app->BookFile, nullptr)) return PUMP_FAIL;
        if (app->LeftSection) AppQueueEntryRefresh(window, app->LeftSection);
        if (app->RightSection) AppQueueEntryRefresh(window, app->RightSection);
        if (!Raised(window, FILTER_MSG_VIEWS_LAYOUT)) return PUMP_FAIL;
        PostMessageA(window, PUMP_MSG_REFRESH_QUEUE, 0, 0);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
