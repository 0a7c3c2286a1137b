// "__LISTVIEW": made with a book, the default views written into a converted one, and the
// table held for the sections' list views while the book is open.
#include "list_views.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "app_data.h"
#include "exchange/schema/include/schema.h"
#include "pump_group.h"
#include "rovuvo_serial.h"
#include "section_list_internal.h"
#include "tsutil.h"

namespace {

const char kTableName[] = "__LISTVIEW";
const DWORD kAddress = 1024, kWeb = 2304;

struct Column {
    int field;    // the column's code in the section's list-view catalogue
    int heading;  // string id
};
struct DefaultView {
    DWORD section;
    Column columns[9];
    int count;
};
const DefaultView kDefaultViews[LISTVIEW_DEFAULT_VIEWS] = {
    {kAddress, {{3, 1613}, {1, 1611}, {14, 1626}, {15, 1627}, {16, 1628}, {17, 1629}, {18, 1630}, {31, 1801}}, 8},
    {kAddress,
     {{3, 1613}, {1, 1611}, {6, 1618}, {9, 1619}, {10, 1627}, {11, 1628}, {12, 1629}, {13, 1630}, {25, 1800}}, 9},
    {kAddress, {{3, 1613}, {1, 1611}, {31, 1801}, {43, 1850}}, 4},
    {kAddress, {{3, 1613}, {1, 1611}, {6, 1618}, {25, 1800}, {26, 18002}, {37, 1847}}, 6},
    {kAddress, {{3, 1613}, {1, 1611}, {25, 1800}, {31, 1801}, {65, 1800}, {68, 1801}, {71, 1800}}, 7},
    {kWeb, {{0, 55020}, {1, 55021}, {5, 55025}, {6, 55027}, {7, 55028}, {8, 55029}}, 6},
    {kWeb, {{0, 55020}, {1, 55021}}, 2},
    {kWeb, {{0, 55020}, {1, 55021}, {9, 55030}, {10, 55031}, {11, 55032}, {12, 55033}, {13, 55034}}, 7},
};
const int kFirstName = 55060;  // view k: name 55060 + 2k, description 55061 + 2k

bool Usable(BackTable table) { return table && table != -1; }

}  // namespace

int ListViewDefaultColumns(int view) {
    return view >= 0 && view < LISTVIEW_DEFAULT_VIEWS ? kDefaultViews[view].count : 0;
}

void ListViewDefaultText(char* buffer, int size, int view, int column) {
    const DefaultView& v = kDefaultViews[view];
    snprintf(buffer, size, "%d=%d;%d=%d;%d=%d;%d=%d;%d=%d;%d=%d;%d=%d;%d=%d", 3, kFirstName + 2 * view, 4, (int)v.section,
             5, kFirstName + 2 * view + 1, 6, 1, 8, v.columns[column].field, 9, column, 10, v.columns[column].heading, 12,
             1);
}

BOOL ListViewWriteDefaults(BackTable table) {
    if (BackTableGetType(table) != LISTVIEW_TABLE_TYPE) return UtilRaiseError(87, kTableName), FALSE;
    for (int view = 0; view < LISTVIEW_DEFAULT_VIEWS; ++view)
        for (int column = 0; column < kDefaultViews[view].count; ++column) {
            char text[256];
            ListViewDefaultText(text, sizeof text, view, column);
            BackRecord record = BackRecCreateFromText(table, text);
            if (!record || record == -1) return FALSE;
            BOOL written = BackRecWrite(record, 1);
            BackRecClose(record, 0);
            if (!written) return FALSE;
        }
    return TRUE;
}

BOOL ListViewOpenRecord(BackFile file, BOOL withDefaults) {
    BackTable table = BackTableOpen(file, kTableName);
    if (table == -1) return FALSE;
    if (table) {
        DWORD type = BackTableGetType(table);
        BackTableClose(table, 0);
        if (type != LISTVIEW_TABLE_TYPE) return UtilRaiseError(87, kTableName), FALSE;
        return TRUE;
    }
    if (!BackTableCreate(file, kTableName, LISTVIEW_TABLE_TYPE)) return FALSE;
    table = BackTableOpen(file, kTableName);
    if (table == -1) return FALSE;
    if (!table) return UtilRaiseError(1, kTableName), FALSE;
    BOOL ok = ConvDefineListViewFields(table);  // 14 fields and the index on 4 by 3, 9
    if (ok && withDefaults) ok = ListViewWriteDefaults(table);
    BackTableClose(table, 0);
    return ok;
}

BOOL ListViewOnFileOpenedHook(HWND window, BackFile file) {
    AppData* app = AppGetData(window);
    if (!app) return FALSE;
    PumpGroupScope group(window);
    BackTable table = BackTableOpen(file, kTableName);
    if (table == 0) UtilRaiseError(1, kTableName);
    bool ok = Usable(table);
    if (ok) app->ListViewTable = table;
    if (ok) ok = BackTableGetRights(table) != 0;
    // A new untitled book made without a template gets the sections' own default views.
    if (ok && app->UntitledFile && !app->MadeFromTemplate) {
        // One write for all the views: each row on its own would be a commit of its own, and
        // every commit waits for the disk.
        SectBracket write(SectBracket::FILE_WRITE, file);
        ok = write.Open() && PumpRaiseEventEvent(window, PUMP_MSG_DEFAULT_LIST_VIEWS, 0, 0, nullptr, nullptr) != 0;
        if (!write.End(ok)) ok = false;
    }
    group.End(ok);
    if (!ok) ListViewOnFileClosed(window);
    return ok;
}

BOOL ListViewOnFileClosed(HWND window) {
    AppData* app = AppGetData(window);
    if (!app) return TRUE;
    if (Usable(app->ListViewTable)) BackTableClose(app->ListViewTable, 0);
    app->ListViewTable = 0;
    return TRUE;
}

namespace {
BOOL CreateHook(HWND, BackFile file) { return ListViewOpenRecord(file, FALSE); }
}  // namespace

const FileSettingsHook kListViewHook = {CreateHook, ListViewOnFileOpenedHook, ListViewOnFileClosed};
