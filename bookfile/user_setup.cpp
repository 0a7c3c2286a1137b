// The book's user set-up record "__USERSETUP": made for a new book, kept open while the book
// is attached, read into the window's data (how the book opens, where the user left off, the
// text size), and the last section written back before the book closes.
#include <string.h>

#include "bookfile.h"
#include "bookfile_handlers.h"
#include "exchange/schema/include/schema.h"
#include "file_private.h"
#include "render/stock.h"
#include "section_list_internal.h"
#include "settings_hooks.h"
#include "user_setup.h"

namespace {

// Makes, reads, updates and closes one small table per book, with a single record of start-up
// choices. The create hook builds table and record; the open hook puts the open table into
// AppData::UserSetupTable, and reading and saving share that handle until the close hook drops it.
// Saving therefore has to come before closing: with the handle at 0 it returns TRUE without
// writing. Handles of 0 and -1 both mean there is nothing to use, and both are tested for.
const char kUserSetupName[] = "__USERSETUP";

// A record handle released with the scope.
struct UserSetupRow {
    // 0 and -1 both stand for no record, so neither is closed.
    BackRecord row = 0;
    bool locked = false;
    ~UserSetupRow() {
        if (locked) BackRecUnlock(row);
        if (row && row != -1) BackRecClose(row, 0);
    }
};

// The field's value when the record has it; null when absent.
const void* Present(BackRecord row, int field) {
    int isDefault = 0;
    // A value flagged as a default is treated like a missing one, which ends the reading in
    // CustLoadUserSetup at that field.
    const void* value = BackFieldGet(row, field, &isDefault);
    return value && !isDefault ? value : nullptr;
}

BOOL CreateHook(HWND window, BackFile file) {
    if (!UserSetupCreateRecord(file)) return FALSE;
    // The creation has closed the new table again, so the window holds no handle until
    // FileLoadUserSetup sets one.
    if (AppData* app = AppGetData(window)) app->UserSetupTable = 0;
    return TRUE;
}

BOOL CloseHook(HWND window) { return UserSetupCloseTable(window) != 0; }

BOOL OpenHook(HWND window, BackFile) { return FileLoadUserSetup(window); }

} // namespace

BOOL UserSetupCreateRecord(BackFile file) {
    if (!BackTableCreate(file, kUserSetupName, CONV_TYPE_USERSETUP)) return FALSE;
    BackTable table = BackTableOpen(file, kUserSetupName);
    if (table == -1) return FALSE;
    if (!table) return UtilRaiseError(1, kUserSetupName), FALSE;
    // Declared before the record, the guard is destroyed after it: the record is closed before its
    // table on each return below.
    struct TableGuard {
        BackTable table;
        ~TableGuard() { BackTableClose(table, 0); }
    } guard{table};
    if (!ConvDefineUserSetupFields(table)) return FALSE;
    UserSetupRow record;
    record.row = BackRecCreate(table);
    if (!record.row || record.row == -1) return FALSE;
    const DWORD off = 0;
    // Fields 4, 7 and 8 get no value here; 7 and 8 are filled by UserSetupSaveLastSection.
    if (!BackFieldSet(record.row, USERSETUP_FIELD_OPEN_TO_TYPE, nullptr, 1) ||
        !BackFieldSet(record.row, USERSETUP_FIELD_FONT, nullptr, 1) ||
        !BackFieldSet(record.row, USERSETUP_FIELD_SCALE, &off, 1))
        return FALSE;
    return BackRecWrite(record.row, 1);
}

BOOL FileLoadUserSetup(HWND window) {
    AppData* app = AppGetData(window);
    if (!app || !app->BookFile) return UtilRaiseError(1, "FileLoadUserSetup"), FALSE;
    BackTable table = BackTableOpen(app->BookFile, kUserSetupName);
    if (table == -1) return FALSE;
    if (!table) return UtilRaiseError(1, kUserSetupName), FALSE;
    // Stored before the record is read, because CustLoadUserSetup takes the table from here. It
    // stays open until UserSetupCloseTable.
    app->UserSetupTable = table;
    PrefsLoadSettings(window);
    // A record that cannot be read leaves the values as they were; the book still opens.
    try {
        CustLoadUserSetup(window, 1);
    } catch (CTesException*) {
        UtilClearError();
    }
    // Stock fonts made with an earlier text size would not match the values just read.
    BookDeleteStockFonts(window);
    return TRUE;
}

BOOL CustLoadUserSetup(HWND window, int keep, BackRecord* handed) {
    if (handed) *handed = 0;
    AppData* app = AppGetData(window);
    if (!app || !app->UserSetupTable) return FALSE;
    UserSetupRow record;
    record.row = BackRecOpenAt(app->UserSetupTable, 0, BACK_POS_FIRST);
    if (!record.row || record.row == -1) {
        record.row = 0;
        return FALSE;
    }
    // A failed lock still closes the record: locked is false, so the destructor skips only the
    // unlock.
    if (!BackRecLock(record.row)) return FALSE;
    record.locked = true;

    // Each value is stored as soon as it is read. With field 5 absent, OpenToMode and
    // UserSetupField4 are already new, TextSize and the values after it stay as they were, and the
    // result is FALSE.
    bool whole = false;
    do {
        const void* v;
        if (!(v = Present(record.row, USERSETUP_FIELD_OPEN_TO_TYPE))) break;
        app->OpenToMode = *(const BYTE*)v;
        if (!(v = Present(record.row, USERSETUP_FIELD_OPEN_TO))) break;
        memcpy(app->UserSetupField4, v, 8);
        if (!(v = Present(record.row, USERSETUP_FIELD_FONT))) break;
        app->TextSize = *(const short*)v;
        if (!(v = Present(record.row, USERSETUP_FIELD_SCALE))) break;
        app->ScaleTextWithWindow = *(const int*)v;
        if (!(v = Present(record.row, USERSETUP_FIELD_SECTION))) break;
        memcpy(app->UserSetupField7, v, 8);
        if (!(v = Present(record.row, USERSETUP_FIELD_PAGE))) break;
        app->UserSetupField8 = *(const DWORD*)v;
        whole = true;
    } while (false);
    // Handed over locked to the Customize dialog, which releases it.
    if (!keep && handed) {
        *handed = record.row;
        // With row cleared the destructor leaves the handle alone. The caller gets it even when a
        // field was absent and the result is FALSE, so the handle has to be tested, not the
        // result.
        record.row = 0;
        record.locked = false;
    }
    return whole;
}

int UserSetupAfterOpen(HWND window) {
    AppData* app = AppGetData(window);
    if (!app) return UtilRaiseError(1, "UserSetupAfterOpen"), 0;
    if (!PrefsApplyDisplaySettings(window)) return 0;
    if (!FileApplySavePrefs(window)) return 0;
    // Before the window's first show the start-up shows the start section itself.
    if (app->LayoutEnabled) FileShowStartSection(window);
    return 1;
}

BOOL UserSetupSaveLastSection(HWND window, BackFile file) {
    AppData* app = AppGetData(window);
    if (!app || !file) return FALSE;
    // A file opened below access level 3, or a book that does not open at its last section, has
    // nothing to save, and that counts as success.
    if (BackFileGetAccess(file) < 3 || app->OpenToMode != 1) return TRUE;
    if (!app->UserSetupTable) return TRUE;
    SectBracket write(SectBracket::FILE_WRITE, file);
    if (!write.Open()) return FALSE;
    bool written = false;
    {
        // This scope ends before write.End, so the record is unlocked and closed by the time the
        // bracket is ended.
        UserSetupRow record;
        record.row = BackRecOpenAt(app->UserSetupTable, 0, BACK_POS_FIRST);
        if (record.row == -1) record.row = 0;
        if (record.row && BackRecLock(record.row)) {
            record.locked = true;
            written = true;
            // Without a right-hand section the stored section and page are kept and the record is
            // written as it is.
            if (SectionInstance* right = app->RightSection) {
                DWORD page = (DWORD)app->RightPage;
                written = BackFieldSet(record.row, USERSETUP_FIELD_SECTION, right->storedId, 1) &&
                          BackFieldSet(record.row, USERSETUP_FIELD_PAGE, &page, 1);
            }
            written = written && BackRecWrite(record.row, 1);
        }
    }
    if (!write.End(written)) return FALSE;
    return written;
}

int UserSetupCloseTable(HWND window) {
    AppData* app = AppGetData(window);
    if (app && app->UserSetupTable) {
        if (app->UserSetupTable != -1) BackTableClose(app->UserSetupTable, 0);
        // Zeroing the handle makes a second call do nothing.
        app->UserSetupTable = 0;
    }
    return 1;
}

const FileSettingsHook kUserSetupHook = { CreateHook, OpenHook, CloseHook };
