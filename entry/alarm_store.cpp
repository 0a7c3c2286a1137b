// The alarm table of an open book: taken at attach together with the missed-alarm check,
// let go at detach.
#include "alarms.h"
#include "app_data.h"
#include "tsutil.h"

namespace {

const UINT kCheckMissedCommand = 13046;

} // namespace

BOOL AlarmOpenReminderStore(HWND window, BackFile file) {
    AppData* app = AppGetData(window);
    if (!app) return FALSE;
    BackTable table = BackAlarmTableOpen(file, "__REMINDER");
    if (table == -1) return FALSE;
    if (!table) return UtilRaiseError(1, "__REMINDER"), FALSE;
    app->ReminderTable = table;
    uintptr_t data[PUMP_CALLER_WORDS] = {};
    if (!PumpAddTransientCommandEvent(window, kCheckMissedCommand, PUMP_APPEND, data, AlarmCheckMissed, nullptr,
                                      PUMP_MSG_FILE_DETACHED))
        return FALSE;
    // Find searches the alarms' messages in every book, read only or not.
    if (!PumpAddTransientEventEvent(window, PUMP_MSG_FIND_OTHER, PUMP_APPEND, data, AlarmFindInMessages, nullptr,
                                    PUMP_MSG_FILE_DETACHED))
        return FALSE;
    // A read-only book never plays its alarms nor offers missed ones.
    if (BackFileGetAccess(file) < 3) return TRUE;
    // The check runs once the attach is over.
    PostMessageA(window, WM_COMMAND, kCheckMissedCommand, 0);
    return PumpAddTransientEventEvent(window, PUMP_MSG_DELETE_ENTRY, PUMP_APPEND, data, AlarmDeleteWithEntry, nullptr,
                                      PUMP_MSG_FILE_DETACHED) != 0;
}

BOOL AlarmCloseReminderStore(HWND window) {
    AppData* app = AppGetData(window);
    if (!app) return FALSE;
    if (app->ReminderTable && app->ReminderTable != -1) BackAlarmTableClose(app->ReminderTable, 0);
    app->ReminderTable = 0;
    return TRUE;
}

const FileSettingsHook kAlarmStoreHook = { nullptr, AlarmOpenReminderStore, AlarmCloseReminderStore };
