// The book's "__FILTER" table: made with a new book, taken into the window's data when a
// book is attached (binding the filters dialog and building the Filter menu), and let go of
// when it is detached, clearing whatever filter was applied.
#include "filters.h"

#include "app_data.h"
#include "bookfile_handlers.h"
#include "exchange/schema/include/schema.h"
#include "pump_group.h"
#include "tsutil.h"

namespace {

const char kTableName[] = "__FILTER";

bool Usable(BackTable table) { return table && table != -1; }

// Raised for what they end: the answer of each must be a success.
bool RaiseOk(HWND window, UINT message, WPARAM wParam = 0) {
    return PumpRaiseEventEvent(window, message, wParam, 0, nullptr, nullptr) != PUMP_FAIL;
}

}  // namespace

BOOL FilterCreateRecord(HWND, BackFile file) {
    BackTable table = BackTableOpen(file, kTableName);
    if (table == -1) return FALSE;
    if (table) {
        BackTableClose(table, 0);
        return TRUE;
    }
    if (!BackTableCreate(file, kTableName, CONV_TYPE_FILTER)) return FALSE;
    table = BackTableOpen(file, kTableName);
    if (table == -1) return FALSE;
    if (!table) return UtilRaiseError(1, kTableName), FALSE;
    BOOL defined = ConvDefineFilterFields(table);  // all nine, else error 1
    BackTableClose(table, 0);
    return defined;
}

BOOL FilterOpenRecord(HWND window, BackFile file) {
    AppData* app = AppGetData(window);
    if (!app) return FALSE;
    PumpGroupScope group(window);
    BackTable table = BackTableOpen(file, kTableName);
    if (table == 0) UtilRaiseError(1, kTableName);
    bool ok = Usable(table);
    if (ok) {
        app->FilterTable = table;
        if (BackTableGetRights(table) != 0) {
            ok = PumpAddTransientCommandEvent(window, FILTER_CMD_BOOK_DIALOG, PUMP_APPEND, nullptr,
                                              FilterRunFiltersDialog, nullptr, PUMP_MSG_FILE_DETACHED) != 0;
            // A filter record the menu cannot list leaves the menu without its items; only a
            // rebuild that failed with an error (no Filter menu) fails the open.
            if (ok && !FilterRebuildMenu(window) && UtilIsErrorPending()) ok = false;
        }
    }
    group.End(ok);
    // The attach undoes only what succeeded: a failed open lets go of the table itself.
    if (!ok && Usable(app->FilterTable)) {
        BackTableClose(app->FilterTable, 0);
        app->FilterTable = 0;
    }
    return ok;
}

BOOL FilterCloseRecord(HWND window) {
    AppData* app = AppGetData(window);
    if (!app) return TRUE;
    // The filter goes with the book, and the menu's items with their records.
    bool ok = RaiseOk(window, WM_COMMAND, FILTER_CMD_CLEAR) && RaiseOk(window, FILTER_MSG_MENU_END);
    // Without a book there is no filter to choose.
    FilterEnableMenu(window, FALSE);
    if (Usable(app->FilterTable)) BackTableClose(app->FilterTable, 0);
    app->FilterTable = 0;
    return ok;
}

const FileSettingsHook kFilterHook = {FilterCreateRecord, FilterOpenRecord, FilterCloseRecord};
