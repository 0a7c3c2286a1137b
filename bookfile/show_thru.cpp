// Show-through: the "__SHOWTHRU" table, a new book's default rows, the walk over the sections
// a section shows, and the tests and refreshes that keep showing views current.
#include "show_thru.h"

#include <string.h>

#include <vector>

#include "app_data.h"
#include "framework/section_view.h"
#include "exchange/schema/include/schema.h"
#include "refresh.h"
#include "section_class.h"
#include "section_instance.h"
#include "tsutil.h"

namespace {

const char kTableName[] = "__SHOWTHRU";
const int kFieldShowInto = 3;
const int kFieldFrom = 4;
const int kIdSize = 8;

// The head (the tab row) of the section an instance belongs to; none for the covers.
SectionInstance* HeadOf(SectionInstance* instance) {
    for (SectionInstance* walk = instance; walk; walk = walk->prev)
        if (walk->leafWord) return walk;
    return nullptr;
}

// The instance that holds a head's tables.
SectionInstance* TablesOf(SectionInstance* head) {
    auto* leaf = head ? (const SectionLeafData*)head->ownerData : nullptr;
    return leaf ? leaf->section : nullptr;
}

DWORD KindOf(SectionInstance* head) {
    SectionInstance* tables = TablesOf(head);
    return tables ? tables->type : 0;
}

// The open section whose head has the id.
SectionInstance* OpenHeadWithId(const AppData* app, const void* id) {
    for (SectionInstance* walk = app->SectionInstances; walk; walk = walk->next)
        if (walk->leafWord && BackIdCompare(walk->storedId, id) == 0) return walk;
    return nullptr;
}

bool Usable(BackTable table) { return table && table != -1; }

// The head's row through its cache: -1 on a failed search, 0 without a row. The tests look
// only when nothing was looked up yet; the walk looks again after "no row".
BackRecord RowOf(const AppData* app, SectionInstance* head, bool againWhenNone) {
    if (head->showThruRow == -1 || (againWhenNone && head->showThruRow == 0)) {
        if (!Usable(app->ShowThroughTable)) return -1;
        BackRecord row = BackRecFind(app->ShowThroughTable, kFieldShowInto, head->storedId, 1);
        if (row == -1) return -1;
        head->showThruRow = row;
    }
    return head->showThruRow;
}

// The ids of a row's "From" list, read within the field's stored size.
std::vector<const BYTE*> FromIds(BackRecord row) {
    std::vector<const BYTE*> ids;
    if (!row || row == -1) return ids;
    const BYTE* from = (const BYTE*)BackFieldGet(row, kFieldFrom, nullptr);
    int size = from ? BackFieldGetSize(row, kFieldFrom) : 0;
    for (int at = 0; at + kIdSize <= size; at += kIdSize) ids.push_back(from + at);
    return ids;
}

// The row's record is let go with the head; a write makes the head look again.
void ForgetRow(SectionInstance* head) {
    if (head->showThruRow && head->showThruRow != -1) BackRecClose(head->showThruRow, 0);
    head->showThruRow = -1;
}

int Raise(HWND window, UINT event, uintptr_t* visitor) {
    return PumpRaiseEventEvent(window, event, 0, (LPARAM)visitor, nullptr, nullptr);
}

// The kinds a section of a kind shows when a book is new.
bool ShownByDefault(DWORD showing, DWORD shown) {
    switch (showing) {
    case SECTION_TYPE_CALENDAR:
        return shown == SECTION_TYPE_PLANNER || shown == SECTION_TYPE_TODO || shown == SECTION_TYPE_ANNIVERSARY ||
               shown == SECTION_TYPE_CALLS;
    case SECTION_TYPE_PLANNER:
    case SECTION_TYPE_TODO:
    case SECTION_TYPE_ANNIVERSARY:
    case SECTION_TYPE_CALLS: return shown == SECTION_TYPE_CALENDAR;
    default: return false;
    }
}

// The head's row, locked when it exists, else a new one; none after a failure.
BackRecord RowForWriting(AppData* app, SectionInstance* head) {
    BackRecord row = BackRecFind(app->ShowThroughTable, kFieldShowInto, head->storedId, 1);
    if (row == -1) return 0;
    if (row) {
        if (!BackRecLock(row)) {
            BackRecClose(row, 0);
            return 0;
        }
        return row;
    }
    row = BackRecCreate(app->ShowThroughTable);
    return row == -1 ? 0 : row;
}

} // namespace

BOOL ShowThruWriteRow(HWND window, SectionInstance* head, const BYTE* ids, int count) {
    AppData* app = AppGetData(window);
    if (!app || !head || !Usable(app->ShowThroughTable)) return UtilRaiseError(1, kTableName), FALSE;
    BackRecord row = RowForWriting(app, head);
    if (!row) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, kTableName);
        return FALSE;
    }
    BOOL ok = BackFieldSet(row, kFieldShowInto, head->storedId, 1) &&
              BackFieldSet(row, kFieldFrom, count ? ids : nullptr, count * kIdSize) && BackRecWrite(row, 1);
    if (!ok && BackRecIsLocked(row)) BackRecUnlock(row);
    BackRecClose(row, 0);
    // Whatever the cache held is stale now.
    ForgetRow(head);
    return ok;
}

BOOL ShowThruCreateRecord(HWND, BackFile file) {
    // A book that has the table keeps it with its rows.
    BackTable table = BackTableOpen(file, kTableName);
    if (table == -1) return FALSE;
    if (table) {
        BackTableClose(table, 0);
        return TRUE;
    }
    if (!BackTableCreate(file, kTableName, CONV_TYPE_SHOWTHRU)) return FALSE;
    table = BackTableOpen(file, kTableName);
    if (!Usable(table)) {
        if (!table) UtilRaiseError(1, kTableName);
        return FALSE;
    }
    BOOL defined = ConvDefineShowThruFields(table);
    BackTableClose(table, 0);
    return defined;
}

BOOL ShowThruWriteDefaultRow(HWND window, SectionInstance* section) {
    AppData* app = AppGetData(window);
    SectionInstance* head = HeadOf(section);
    if (!app || !head) return FALSE;
    DWORD kind = KindOf(head);
    std::vector<BYTE> ids;
    for (SectionInstance* walk = app->SectionInstances; walk; walk = walk->next)
        if (walk->leafWord && walk != head && ShownByDefault(kind, KindOf(walk)))
            ids.insert(ids.end(), walk->storedId, walk->storedId + kIdSize);
    if (ids.empty()) return TRUE;
    SectionInstance* tables = TablesOf(head);
    if (!AppQueueRefresh(window, tables ? tables : section, 1)) return FALSE;
    return ShowThruWriteRow(window, head, ids.data(), (int)(ids.size() / kIdSize));
}

int ShowThruWriteDefaults(HWND window) {
    AppData* app = AppGetData(window);
    if (!app) return 1;
    for (SectionInstance* walk = app->SectionInstances; walk; walk = walk->next)
        if (!walk->leafWord && walk->type == SECTION_TYPE_CALENDAR) {
            // A book without its default row still works: its Calendar shows only itself.
            if (!ShowThruWriteDefaultRow(window, walk)) {
                UtilReportError(window, UtilGetError(), -1);
                UtilClearError();
            }
            break;
        }
    return 1;
}

BOOL ShowThruOnFileOpened(HWND window, BackFile file) {
    AppData* app = AppGetData(window);
    if (!app) return FALSE;
    PumpBeginEventGroup(window);
    BOOL ok = FALSE;
    BackTable table = BackTableOpen(file, kTableName);
    if (table == 0) UtilRaiseError(1, kTableName);
    if (Usable(table)) {
        app->ShowThroughTable = table;
        ok = TRUE;
        if (BackFileGetAccess(BackTableGetFile(table)) >= 3)
            ok = PumpAddTransientCommandEvent(window, SHOWTHRU_COMMAND_DIALOG, PUMP_APPEND, nullptr,
                                              ShowThruRunDialog, nullptr, PUMP_MSG_FILE_DETACHED) != 0;
    }
    PumpEndEventGroup(window, ok);
    // The attach undoes only what succeeded: a failed open lets go of the table itself.
    if (!ok) ShowThruOnFileClosed(window);
    return ok;
}

BOOL ShowThruOnFileClosed(HWND window) {
    AppData* app = AppGetData(window);
    if (!app) return TRUE;
    if (Usable(app->ShowThroughTable)) BackTableClose(app->ShowThroughTable, 0);
    app->ShowThroughTable = 0;
    return TRUE;
}

const FileSettingsHook kShowThruHook = {ShowThruCreateRecord, ShowThruOnFileOpened, ShowThruOnFileClosed};

int ShowThruForEachSource(HWND window, UINT event, uintptr_t* visitor) {
    AppData* app = AppGetData(window);
    if (!app || !visitor) return 0;
    SectionInstance* head = HeadOf((SectionInstance*)visitor[1]);
    if (!head) return 0;
    BackRecord row = RowOf(app, head, true);
    if (row == -1) return 0;
    std::vector<const BYTE*> ids = FromIds(row);
    if (!ids.empty()) {
        bool anyOpen = false;
        // The Planner's entries come first, whatever the list's order.
        for (int pass = 0; pass < 2; ++pass)
            for (const BYTE* id : ids) {
                SectionInstance* shown = OpenHeadWithId(app, id);
                SectionInstance* tables = TablesOf(shown);
                if (!tables) continue;
                anyOpen = true;
                if ((tables->type == SECTION_TYPE_PLANNER) != (pass == 0)) continue;
                visitor[0] = (uintptr_t)tables;
                if (!Raise(window, event, visitor)) return 0;
            }
        if (anyOpen) return 1;
        SectionInstance* own = TablesOf(head);
        visitor[0] = (uintptr_t)(own ? own : head);
        return Raise(window, event, visitor) ? 1 : 0;
    }
    if (event == SHOWTHRU_EVENT_DAY_ITEMS) return Raise(window, SHOWTHRU_EVENT_OWN_ITEMS, visitor) ? 1 : 0;
    if (event == SHOWTHRU_EVENT_DAY_COUNT) return Raise(window, SHOWTHRU_EVENT_OWN_COUNT, visitor) ? 1 : 0;
    return 1;
}

BOOL ShowThruShowsEntry(HWND window, BackRecord entry, SectionInstance* section) {
    AppData* app = AppGetData(window);
    auto* view = (SectionInstance*)EntryFindSectionView(window, entry);
    if (!app || !view || view == section) return FALSE;
    SectionInstance* shownHead = HeadOf(view);
    SectionInstance* head = HeadOf(section);
    if (!shownHead || !head || shownHead == head) return FALSE;
    BackRecord row = RowOf(app, head, false);
    if (row == -1 || !row) return FALSE;
    for (const BYTE* id : FromIds(row))
        if (OpenHeadWithId(app, id) == shownHead) return TRUE;
    return FALSE;
}

BOOL ShowThruIncludesKind(HWND window, DWORD type, SectionInstance* section) {
    AppData* app = AppGetData(window);
    SectionInstance* head = HeadOf(section);
    if (!app || !head) return FALSE;
    BackRecord row = RowOf(app, head, false);
    if (row == -1 || !row) return FALSE;
    for (const BYTE* id : FromIds(row))
        if (SectionInstance* shown = OpenHeadWithId(app, id); shown && KindOf(shown) == type) return TRUE;
    return FALSE;
}

BOOL ShowThruHasSources(HWND window, SectionInstance* section) {
    AppData* app = AppGetData(window);
    SectionInstance* head = HeadOf(section);
    if (!app || !head) return FALSE;
    BackRecord row = RowOf(app, head, false);
    return row != -1 && row && !FromIds(row).empty();
}
