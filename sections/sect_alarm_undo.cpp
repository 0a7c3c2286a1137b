// The alarm record that follows an entry re-stored by Undo in the groupware store.
#include "sect_alarm_undo.h"

#include "framework/section_instance.h"
#include "entry/alarms.h"
#include "tsutil.h"

namespace {

const char kReminderTable[] = "__REMINDER";
const int kAlarmOnField = 4;

bool Usable(BackRecord record) { return record != 0 && record != -1; }

struct AlarmGuard {
    HWND window;
    BackRecord* alarm;
    ~AlarmGuard() {
        if (alarm && Usable(*alarm)) {
            try {
                AlarmFreeHandle(window, nullptr, alarm);
            } catch (CTesException*) {
            }
        }
    }
};

}  // namespace

BOOL SectMirrorAlarmForUndo(HWND window, SectionInstance* section, BackRecord entry, int alarmField) {
    BackRecord alarm = 0;
    if (!AlarmGetEntryAlarm(window, entry, &alarm, 0, nullptr)) return FALSE;
    if (!Usable(alarm)) return TRUE;
    AlarmGuard guard{window, &alarm};
    BackTable reminders = BackAlarmTableOpen(section->bookFile, kReminderTable);
    if (reminders == 0 || reminders == -1) {
        UtilRaiseError(1, kReminderTable);
        return FALSE;
    }
    int32_t flag = 0;
    if (const void* value = BackFieldGet(entry, alarmField, nullptr)) flag = *(const int32_t*)value;
    const int32_t alarmOn = flag == 0 ? 1 : 0;
    // The flag is the book's only once the alarm record is written: set alone it was lost.
    const bool locked = BackRecIsLocked(alarm) != FALSE;
    BOOL set = locked || BackRecLock(alarm) == 1;
    if (!set && !UtilIsErrorPending()) UtilRaiseError(1, "The entry's alarm is in use.");
    set = set && BackAlarmFieldSet(reminders, alarm, kAlarmOnField, &alarmOn, 1) && BackRecWrite(alarm, 1);
    if (!locked && BackRecIsLocked(alarm)) BackRecUnlock(alarm);
    BackTableClose(reminders, 0);
    return set;
}
