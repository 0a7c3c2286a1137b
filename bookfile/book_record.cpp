// The book record "__BOOK": made with a new book, held open with the book (its first
// record in the window's data, which the binder and headings are drawn from) and let go
// at detach.
#include "book_record.h"

#include "app_data.h"
#include "exchange/schema/include/schema.h"
#include "render/stock.h"
#include "settings_hooks.h"
#include "tsutil.h"

// Makes, opens, reads and closes the single record of the book's look. BookCreateBookRecord writes
// these defaults into a new file, and BookRecordValue falls back on the same rows when a field or
// the whole record is absent. BookOpenBookRecord leaves the table and record handles in the
// window's data, which owns them until BookCloseBookRecord. The width in each row sets the size
// for writing as well as for reading, so it must match the field's stored type.
const BookRecordDefault kBookRecordDefaults[12] = {
    {BOOK_BINDER_COLOUR, 0x02414000, 4},       {BOOK_CONTROL_COLOUR, 0x02ceefff, 4},
    {BOOK_POCKET_TEXT_COLOUR, 0x02bcc27f, 4},  {BOOK_DAY_HEADING_COLOUR, 0x02e1e1e1, 4},
    {BOOK_TODAY_HEADING_COLOUR, 0x020f009f, 4}, {BOOK_MONTH_HEADING_COLOUR, 0x02b2b2b2, 4},
    {BOOK_BINDER_TEXTURE, 21, 2},              {BOOK_SHOWS_COLOUR, 0, 4},
    {BOOK_TAB_SIZE_TO_NAME, 1, 4},             {BOOK_TAB_OVERLAP, 1, 4},
    {BOOK_TAB_OVERLAP_PERCENT, 15, 2},         {BOOK_TAB_WIDTH, 1, 2},
};

namespace {

// Neither 0 nor -1 is an open table, so neither is closed.
struct TableGuard {
    BackTable table;
    ~TableGuard() {
        if (table && table != -1) BackTableClose(table, 0);
    }
};

// Declared after the TableGuard in BookCreateBookRecord, so it is destroyed first and the record
// closes before its table.
struct RecordGuard {
    BackRecord record;
    ~RecordGuard() {
        if (record && record != -1) BackRecClose(record, 0);
    }
};

int WidthOf(int field) {
    for (const BookRecordDefault& row : kBookRecordDefaults)
        if (row.field == field) return row.width;
    return 4;
}

} // namespace

DWORD BookRecordDefaultOf(int field) {
    for (const BookRecordDefault& row : kBookRecordDefaults)
        if (row.field == field) return row.value;
    return 0;
}

// A record of 0 or -1 is allowed and gives the default, so callers need not check that the book
// record is open.
DWORD BookRecordValue(BackRecord record, int field) {
    if (!record || record == -1) return BookRecordDefaultOf(field);
    int absent = 0;
    const void* value = BackFieldGet(record, field, &absent);
    if (!value || absent) return BookRecordDefaultOf(field);
    // A 16-bit field must be read as a WORD; a DWORD read would take in two bytes that are not
    // part of the value.
    if (WidthOf(field) == 2) return *(const WORD*)value;
    return *(const DWORD*)value;
}

BOOL BookCreateBookRecord(BackFile file) {
    if (!BackTableCreate(file, BOOK_TABLE_NAME, BOOK_TABLE_TYPE)) return FALSE;
    TableGuard table{BackTableOpen(file, BOOK_TABLE_NAME)};
    // -1 returns without raising anything here, while 0 raises error 86 with the table's name.
    if (table.table == -1) return FALSE;
    if (!table.table) return UtilRaiseError(86, BOOK_TABLE_NAME), FALSE;
    if (!ConvDefineBookFields(table.table)) return FALSE;
    RecordGuard record{BackRecCreate(table.table)};
    if (!record.record || record.record == -1) return FALSE;
    for (const BookRecordDefault& row : kBookRecordDefaults) {
        // Gives the store a true 16-bit object to read from instead of part of the 32-bit default.
        WORD narrow = (WORD)row.value;
        const void* value = row.width == 2 ? (const void*)&narrow : (const void*)&row.value;
        if (!BackFieldSet(record.record, row.field, value, 1)) return FALSE;
    }
    // The record is written only after all twelve fields are set; a field that fails returns
    // earlier, and the guards close both handles.
    return BackRecWrite(record.record, 1);
}

BOOL BookOpenBookRecord(HWND bookWindow) {
    AppData* app = AppGetData(bookWindow);
    if (!app || !app->BookFile) return FALSE;
    BackTable table = BackTableOpen(app->BookFile, BOOK_TABLE_NAME);
    if (table == -1) return FALSE;
    if (!table) return UtilRaiseError(86, BOOK_TABLE_NAME), FALSE;
    BackRecord record = BackRecOpenAt(table, 0, BACK_POS_FIRST);
    if (record == -1 || !record) {
        // The window's data does not hold the table yet, so it has to be closed here or its handle
        // would be lost.
        BackTableClose(table, 0);
        if (!record) UtilRaiseError(86, BOOK_TABLE_NAME);
        return FALSE;
    }
    // Both handles are stored together, only after both opens succeeded, so the data never gains a
    // table without its record from this call.
    app->BookSettingsTable = table;
    app->BookSettingsRow = record;
    AppInitWindowColours(bookWindow);
    return TRUE;
}

int BookCloseBookRecord(HWND bookWindow) {
    AppData* app = AppGetData(bookWindow);
    if (!app) return 1;
    if (app->BookSettingsRow && app->BookSettingsRow != -1) BackRecClose(app->BookSettingsRow, 0);
    if (app->BookSettingsTable && app->BookSettingsTable != -1) BackTableClose(app->BookSettingsTable, 0);
    // Zeroed after closing, so a second call finds nothing to close and later reads through
    // BookRecordValue get the defaults.
    app->BookSettingsRow = 0;
    app->BookSettingsTable = 0;
    return 1;
}

namespace {

// These wrappers fit the functions above to the hook's signatures, each dropping the argument its
// function does not need.
BOOL HookCreate(HWND, BackFile file) { return BookCreateBookRecord(file); }
BOOL HookOpen(HWND window, BackFile) { return BookOpenBookRecord(window); }
BOOL HookClose(HWND window) { return BookCloseBookRecord(window); }
const FileSettingsHook kBookHook = {HookCreate, HookOpen, HookClose};

} // namespace

void BookInstallRecordHook() { FileSetSettingsHook(FILE_SETTINGS_BOOK, &kBookHook); }
