// The settings records' handlers on the book window: each new book gets the record's tables
// (inside one file write), and each opened book has them taken into the window's data.
#include "bookfile.h"
#include "bookfile_handlers.h"
#include "file_private.h"
#include "section_list_internal.h"
#include "settings_hooks.h"

namespace {

// The file write closes with the outcome of the creation, and that outcome is then tested again,
// so a record that was not made fails the message even if End itself succeeds. A message without a
// file fails before any write is opened.
int OnNewFile(PumpMsg* msg, FileSettingsRecord record) {
    auto* newFile = (const FileNewFileRecord*)msg->lParam;
    if (!newFile || !newFile->file) return PUMP_FAIL;
    try {
        // Declared inside the try, so that when creation throws, the bracket is destroyed before
        // the catch turns the exception into PUMP_FAIL.
        SectBracket write(SectBracket::FILE_WRITE, newFile->file);
        if (!write.Open()) return PUMP_FAIL;
        BOOL made = FileCreateSettingsRecord(msg->window, newFile->file, record);
        if (!write.End(made)) return PUMP_FAIL;
        return made ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int OnFileOpened(PumpMsg* msg, FileSettingsRecord record) {
    AppData* app = AppGetData(msg->window);
    // A window with no data or no book has nothing to take in, which counts as success and not as
    // a failed open.
    if (!app || !app->BookFile) return PUMP_CONTINUE;
    try {
        return FileOpenSettingsRecord(msg->window, app->BookFile, record) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

} // namespace

// Each wrapper only binds one record to the shared body and ignores the pump's second argument. A
// record needs its own wrapper in each group, as the opened-book group below covers fewer records.
int CatOnNewFile(PumpMsg* msg, uintptr_t*) { return OnNewFile(msg, FILE_SETTINGS_CATEGORIES); }
int CostOnNewFile(PumpMsg* msg, uintptr_t*) { return OnNewFile(msg, FILE_SETTINGS_COSTCODES); }
int FilterOnNewFile(PumpMsg* msg, uintptr_t*) { return OnNewFile(msg, FILE_SETTINGS_FILTERS); }
int UserSetupOnNewFile(PumpMsg* msg, uintptr_t*) { return OnNewFile(msg, FILE_SETTINGS_USERSETUP); }
int ListViewOnNewFile(PumpMsg* msg, uintptr_t*) { return OnNewFile(msg, FILE_SETTINGS_LISTVIEW); }
int AlarmCreateReminderOnNewFile(PumpMsg* msg, uintptr_t*) { return OnNewFile(msg, FILE_SETTINGS_ALARMS); }

int CatOnFileOpened(PumpMsg* msg, uintptr_t*) { return OnFileOpened(msg, FILE_SETTINGS_CATEGORIES); }
int CostOnFileOpened(PumpMsg* msg, uintptr_t*) { return OnFileOpened(msg, FILE_SETTINGS_COSTCODES); }
int FilterOnFileOpened(PumpMsg* msg, uintptr_t*) { return OnFileOpened(msg, FILE_SETTINGS_FILTERS); }
int ListViewOnFileOpened(PumpMsg* msg, uintptr_t*) { return OnFileOpened(msg, FILE_SETTINGS_LISTVIEW); }
