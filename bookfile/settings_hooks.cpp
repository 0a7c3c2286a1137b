// The settings records' hooks and their built-in behaviour: the tables are made with their
// fields when a book is made, taken into the window's data when it is attached (a book
// lacking one still opens) and let go when it is detached.
#include "settings_hooks.h"

#include "app_data.h"
#include "entry/alarms.h"
#include "entry.h"
#include "exchange/schema/include/schema.h"
#include "tsutil.h"
#include "filters.h"
#include "list_views.h"
#include "show_thru.h"
#include "user_setup.h"

namespace {

// One table of a settings record. A record without a definer is made by the store itself.
struct SettingsTable {
    // Not a unique key: FILE_SETTINGS_COSTCODES has two rows, so the create, open and close loops
    // run through the whole table and do not stop at the first match.
    FileSettingsRecord record;
    const char* name;
    DWORD type;
    // Called without a null check on the freshly made table, so it may be null only where
    // storeCreate is set.
    BOOL (*define)(BackTable table);
    BOOL (*storeCreate)(BackFile file, const char* name, DWORD type);
    // Where the open handle is kept in the window's data. Null, as for "__REPEAT", means the table
    // is created but skipped by the built-in open and close.
    BackTable AppData::*slot;
};

// Drops the name and type so that the call fits the storeCreate signature.
BOOL RepeatStoreCreate(BackFile file, const char*, DWORD) { return BackRepeatInitStore(file); }

// Rows of one record are created and opened in the order listed. A record without a row is no
// error: the built-in functions find nothing to do and answer TRUE.
const SettingsTable kSettingsTables[] = {
    { FILE_SETTINGS_BOOK,       "__BOOK",       CONV_TYPE_BOOK,       ConvDefineBookFields,       nullptr,
      &AppData::BookSettingsTable },
    { FILE_SETTINGS_REPEAT,     "__REPEAT",     CONV_TYPE_REPEAT,     nullptr,                    RepeatStoreCreate,
      nullptr },
    { FILE_SETTINGS_SHOWTHRU,   "__SHOWTHRU",   CONV_TYPE_SHOWTHRU,   ConvDefineShowThruFields,   nullptr,
      &AppData::ShowThroughTable },
    { FILE_SETTINGS_USERSETUP,  "__USERSETUP",  CONV_TYPE_USERSETUP,  ConvDefineUserSetupFields,  nullptr,
      &AppData::UserSetupTable },
    { FILE_SETTINGS_ALARMS,     "__REMINDER",   CONV_TYPE_REMINDER,   nullptr,                    BackAlarmTableCreate,
      &AppData::ReminderTable },
    { FILE_SETTINGS_CATEGORIES, "__CATEGORIES", CONV_TYPE_CATEGORIES, ConvDefineCategoriesFields, nullptr,
      &AppData::CategoriesTable },
    { FILE_SETTINGS_COSTCODES,  "__COSTCODE",   CONV_TYPE_COSTCODE,   ConvDefineCostCodeFields,   nullptr,
      &AppData::CostCodeTable },
    { FILE_SETTINGS_COSTCODES,  "__COSTCOST",   CONV_TYPE_COSTCOST,   ConvDefineCostCostFields,   nullptr,
      &AppData::CostCostTable },
    { FILE_SETTINGS_FILTERS,    "__FILTER",     CONV_TYPE_FILTER,     ConvDefineFilterFields,     nullptr,
      &AppData::FilterTable },
    { FILE_SETTINGS_LISTVIEW,   "__LISTVIEW",   CONV_TYPE_LISTVIEW,   ConvDefineListViewFields,   nullptr,
      &AppData::ListViewTable },
};

// The records' own behaviour in place of the built-in one. A record's own open fails the
// attach when its table or record is missing.
struct OwnHookRow {
    FileSettingsRecord record;
    const FileSettingsHook* hook;
};
// A record not listed here, such as categories, gets an empty hook and so runs on the built-in
// behaviour.
const OwnHookRow kOwnHooks[] = {
    { FILE_SETTINGS_USERSETUP, &kUserSetupHook },
    { FILE_SETTINGS_ALARMS,    &kAlarmStoreHook },
    { FILE_SETTINGS_REPEAT,    &kRepeatStoreHook },
    { FILE_SETTINGS_SHOWTHRU,  &kShowThruHook },
    { FILE_SETTINGS_FILTERS,   &kFilterHook },
    { FILE_SETTINGS_LISTVIEW,  &kListViewHook },
};

FileSettingsHook OwnHook(FileSettingsRecord record) {
    for (const OwnHookRow& row : kOwnHooks)
        if (row.record == record) return *row.hook;
    return FileSettingsHook{};
}

BOOL OwnAfterOpen(HWND window) { return UserSetupAfterOpen(window) != 0; }

struct Hooks {
    FileSettingsHook records[FILE_SETTINGS_COUNT];
    // Copies the hooks while statics are being initialised, so the hook objects named in kOwnHooks
    // must already hold their values by then. A later change to one of them does not reach the
    // copy.
    Hooks() {
        for (int r = 0; r < FILE_SETTINGS_COUNT; ++r) records[r] = OwnHook((FileSettingsRecord)r);
    }
};
// One set for the whole program: a replaced hook applies to every book window.
Hooks g_hooks;
FileSaveLastSectionProc g_saveLastSection = UserSetupSaveLastSection;
FileAfterOpenProc g_afterOpen = OwnAfterOpen;

// Makes one table with its fields unless the book has it already.
BOOL CreateTable(BackFile file, const SettingsTable& row) {
    // The open has three outcomes that must stay apart: -1 is a failure, 0 means the book has no
    // such table, and anything else is a handle to close.
    BackTable table = BackTableOpen(file, row.name);
    if (table == -1) return FALSE;
    if (table) {
        // The handle served only as a test for existence. The table is left as it is, and its
        // fields are not checked.
        BackTableClose(table, 0);
        return TRUE;
    }
    if (row.storeCreate) return row.storeCreate(file, row.name, row.type);
    if (!BackTableCreate(file, row.name, row.type)) return FALSE;
    // The creation is only tested for success, so the table is opened by name to get the handle
    // the definer needs.
    table = BackTableOpen(file, row.name);
    if (table == -1) return FALSE;
    if (!table) return UtilRaiseError(1, row.name), FALSE;
    BOOL defined = row.define(table);
    // Closed before the result is returned, so a definer that answers FALSE does not leave the
    // handle open.
    BackTableClose(table, 0);
    return defined;
}

// Stops at the first row that fails and does not remove tables made by earlier rows. If
// "__COSTCOST" fails, "__COSTCODE" has already been made, and undoing it is left to the caller's
// file write.
BOOL BuiltInCreate(FileSettingsRecord record, BackFile file) {
    for (const SettingsTable& row : kSettingsTables)
        if (row.record == record && !CreateTable(file, row)) return FALSE;
    return TRUE;
}

BOOL BuiltInOpen(HWND window, FileSettingsRecord record, BackFile file) {
    AppData* app = AppGetData(window);
    if (!app) return FALSE;
    for (const SettingsTable& row : kSettingsTables) {
        if (row.record != record || !row.slot) continue;
        BackTable table = BackTableOpen(file, row.name);
        // Slots filled by earlier rows stay filled, so after a failed open BuiltInClose still has
        // handles to let go.
        if (table == -1) return FALSE;
        // The old value is overwritten without being closed, so the record must be closed before
        // another book is opened in the same window.
        app->*row.slot = table; // 0 when the book has no such table
    }
    return TRUE;
}

BOOL BuiltInClose(HWND window, FileSettingsRecord record) {
    AppData* app = AppGetData(window);
    if (!app) return FALSE;
    for (const SettingsTable& row : kSettingsTables) {
        if (row.record != record || !row.slot) continue;
        // A reference, so that the zero below lands in the window's data. A second close then
        // finds 0 and does nothing.
        BackTable& table = app->*row.slot;
        if (table && table != -1) BackTableClose(table, 0);
        table = 0;
    }
    return TRUE;
}

// Guards the index into g_hooks.records, where FILE_SETTINGS_COUNT itself is already one past the
// end.
bool Valid(FileSettingsRecord record) { return record >= 0 && record < FILE_SETTINGS_COUNT; }

} // namespace

// The hook is copied whole, so the caller's object need not outlive the call. Members left null
// fall back to the built-in behaviour, not to the record's own hook; passing null brings that own
// hook back.
void FileSetSettingsHook(FileSettingsRecord record, const FileSettingsHook* hook) {
    if (!Valid(record)) return;
    g_hooks.records[record] = hook ? *hook : OwnHook(record);
}

BOOL FileCreateSettingsRecord(HWND window, BackFile file, FileSettingsRecord record) {
    if (!Valid(record)) return UtilRaiseError(1, "FileCreateSettingsRecord"), FALSE;
    // A hook's create replaces the built-in one entirely, so it must make every table of the
    // record itself.
    if (g_hooks.records[record].create) return g_hooks.records[record].create(window, file);
    return BuiltInCreate(record, file);
}

BOOL FileOpenSettingsRecord(HWND window, BackFile file, FileSettingsRecord record) {
    if (!Valid(record)) return UtilRaiseError(1, "FileOpenSettingsRecord"), FALSE;
    if (g_hooks.records[record].open) return g_hooks.records[record].open(window, file);
    return BuiltInOpen(window, record, file);
}

BOOL FileCloseSettingsRecord(HWND window, FileSettingsRecord record) {
    if (!Valid(record)) return UtilRaiseError(1, "FileCloseSettingsRecord"), FALSE;
    // Open and close are chosen separately. A hook with its own open but no close is still closed
    // by BuiltInClose, so it must leave a closable handle or 0 in the record's slots.
    if (g_hooks.records[record].close) return g_hooks.records[record].close(window);
    return BuiltInClose(window, record);
}

void FileSetSaveLastSection(FileSaveLastSectionProc proc) {
    // Null puts the default back and does not switch the step off.
    g_saveLastSection = proc ? proc : UserSetupSaveLastSection;
}

BOOL FileSaveLastSection(HWND window, BackFile file) {
    return g_saveLastSection ? g_saveLastSection(window, file) : TRUE;
}

void FileSetAfterOpen(FileAfterOpenProc proc) { g_afterOpen = proc ? proc : OwnAfterOpen; }

BOOL FileRunAfterOpen(HWND window) { return g_afterOpen ? g_afterOpen(window) : TRUE; }
