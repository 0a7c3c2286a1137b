// Find over the alarms' messages: every alarm that still has its entry is searched in its
// message text, a hit being listed under the entry.
#include "alarms.h"
#include "app_data.h"
#include "entry.h"
#include "tsutil.h"

namespace {

const DWORD kAlarmLink = 32;
const int kMessageFields[] = {8, 0};

bool Usable(INT_PTR handle) { return handle && handle != -1; }

// The entry an alarm belongs to, or 0.
BackRecord EntryOfAlarm(BackRecord alarm) {
    BackLink link = BackLinkOpenFirst(alarm, kAlarmLink);
    if (!Usable(link)) return 0;
    BackRecord entry = BackLinkOpenDestRec(link);
    BackLinkClose(link);
    return Usable(entry) ? entry : 0;
}

} // namespace

int AlarmFindInMessages(PumpMsg* msg, uintptr_t*) {
    auto* request = msg ? (FindRequest*)msg->lParam : nullptr;
    AppData* app = msg ? AppGetData(msg->window) : nullptr;
    if (!request || !app || !Usable(app->ReminderTable)) return PUMP_CONTINUE;
    request->fields = kMessageFields;
    request->linkedFields = nullptr;
    BackRecord* alarms = BackAlarmListAll(app->ReminderTable);
    if (alarms == (BackRecord*)-1) return PUMP_FAIL;
    // A book without alarms has nothing more to search.
    if (!alarms) return PUMP_CONTINUE;
    int result = PUMP_CONTINUE;
    for (BackRecord* at = alarms; *at; ++at) {
        if (*at == -1) continue;
        BackRecord entry;
        {
            // An alarm whose entry cannot be reached is passed over.
            UtilTrap missing(99);
            entry = EntryOfAlarm(*at);
        }
        if (!entry) continue;
        int goOn = 1;
        // The test takes the alarm and the entry over.
        BackRecord alarm = *at;
        *at = -1;
        int tested = FindSearchRecordFor(request, &goOn, alarm, entry);
        if (!tested) {
            result = PUMP_FAIL;
            break;
        }
        if (!goOn) {
            msg->result = 1;
            break;
        }
    }
    BackRecListFree(alarms);
    if (result == PUMP_CONTINUE) UtilClearError();
    return result;
}
