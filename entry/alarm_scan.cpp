// Alarms going off: the minute tick's scan of the due alarms, the check of the alarms missed
// while the book was closed, and what one alarm does (tune, pop-up or program).
#include <windows.h>
#include <shellapi.h>
#include <string.h>

#include <string>

#include "alarms.h"
#include "alarms_res.h"
#include "app_data.h"
#include "entry_handlers.h"
#include "render/elements.h"
#include "tsutil.h"

namespace {

const UINT kMinuteTimer = 25739;
const DWORD kLinkAlarmEntry = 32;
const DWORD kAnniversaryType = 1536;

enum AlarmField {
    ALARM_OFF = 4,
    ALARM_TUNE = 7,
    ALARM_PROGRAM = 9,
    ALARM_POPUP = 10,
};
const int kEntryReminder = 4;
const int kEntryYearly = 19;

// 1 while a scan or a missed-alarm check runs, or while scans are suspended.
int g_scanGuard = 0;

struct RecordRef {
    BackRecord record = 0;
    ~RecordRef() {
        if (record > 0) BackRecClose(record, 0);
    }
};

struct LinkRef {
    BackLink link = 0;
    ~LinkRef() {
        if (link > 0) BackLinkClose(link);
    }
};

struct ListRef {
    BackRecord* list = nullptr;
    ~ListRef() {
        if (list && list != (BackRecord*)-1) BackRecListFree(list);
    }
};

// The record's lock, given up on every path that leaves with it still held.
struct RecLockGuard {
    BackRecord record;
    bool locked = false;
    explicit RecLockGuard(BackRecord r) : record(r) {}
    bool Lock() {
        if (BackRecLock(record) != 1) {
            if (!UtilGetErrorCode()) UtilRaiseError(1, "the record is in use");
            return false;
        }
        locked = true;
        return true;
    }
    ~RecLockGuard() {
        if (locked) BackRecUnlock(record);
    }
};

// The busy state, left while a pop-up waits for the user.
struct BusyState {
    bool busy = false;
    void Enter() {
        if (!busy) UtilBeginWait();
        busy = true;
    }
    void Leave() {
        if (busy) UtilEndWait();
        busy = false;
    }
    ~BusyState() { Leave(); }
};

bool ReadInt(BackRecord record, int id, int* out) {
    const void* p = BackFieldGet(record, id, nullptr);
    if (!p) {
        if (!UtilGetErrorCode()) UtilRaiseError(1, "a field of the alarm cannot be read");
        return false;
    }
    DWORD type = BackFieldGetType(BackRecGetTable(record), id) & 0xff;
    if (type == BACK_KIND_I16) *out = *(const int16_t*)p;
    else if (type == BACK_KIND_U8) *out = *(const uint8_t*)p;
    else *out = *(const int32_t*)p;
    return true;
}

// Locks the record, sets one number field and stores it.
bool StoreInt(BackRecord record, int id, int value) {
    RecLockGuard lock(record);
    if (!lock.Lock()) return false;
    return BackFieldSet(record, id, &value, 1) && BackRecWrite(record, 1);
}

// Redraws the entry's alarm mark where the pages show it. A row built from its template
// keeps the room of the old mark, so its children are built and laid out again.
void RedrawEntry(HWND window, BackRecord entry) {
    PumpObject* shown = PumpFindObjectByEntry(window, (uintptr_t)entry, 0, 0);
    if (!shown || !PumpIsObjectVisible(shown)) return;
    if (shown->attributes->flags & PUMP_ATTR_CLIPPED) {
        PumpRemoveObjectChildren(window, shown);
        RenderBuildChildren(window, shown);
    }
    PumpInvalidateObject(window, shown);
}

bool BookIsWritable(AppData* app) {
    return app && app->BookFile && app->ReminderTable && BackFileGetAccess(app->BookFile) >= 3;
}

// Field 9: a quoted program takes the rest after its closing quote as parameters; else the
// first word is the program and the second its only parameter.
bool SplitProgram(const char* text, std::string* program, std::string* parameters) {
    const char* quote = strchr(text, '"');
    if (quote) {
        const char* close = strchr(quote + 1, '"');
        if (!close) return false;
        program->assign(quote + 1, close);
        const char* rest = close + 1;
        while (*rest == ' ') ++rest;
        parameters->assign(rest);
        return true;
    }
    const char* p = text;
    while (*p == ' ') ++p;
    const char* end = p;
    while (*end && *end != ' ') ++end;
    program->assign(p, end);
    while (*end == ' ') ++end;
    const char* second = end;
    while (*end && *end != ' ') ++end;
    parameters->assign(second, end);
    return true;
}

// One alarm of the scan's list; false ends the scan. A book closed while a pop-up waited
// ends the scan as well (closed is set), leaving its records untouched.
bool GoOff(HWND window, AppData* app, BackRecord* list, BackRecord alarm, int several, int* dismissAll,
           BusyState& busy, bool* closed) {
    BackTable table = app->ReminderTable;
    BackFile file = app->BookFile;
    int off = 0;
    if (!ReadInt(alarm, ALARM_OFF, &off)) return false;
    if (off) return true;
    LinkRef link{BackLinkOpenFirst(alarm, kLinkAlarmEntry)};
    if (link.link == -1) return false;
    if (!link.link) {
        // The entry is gone: so is its alarm.
        RecLockGuard lock(alarm);
        if (!lock.Lock() || !BackAlarmDelete(table, alarm)) return false;
        lock.locked = false;
        return BackRecListAdd(list, alarm) != FALSE;
    }
    RecordRef entry{BackLinkOpenDestRec(link.link)};
    if (entry.record == -1) {
        UtilClearError();
        *closed = true;
        return true;
    }
    if (!entry.record) return true;
    PumpMsg veto = {};
    if (!PumpRaiseEventEvent(window, PUMP_MSG_ALARM_VETO, 0, (LPARAM)entry.record, nullptr, &veto)) return false;
    bool popupDecides = false;  // the pop-up's buttons write the alarm, not the scan
    if (!veto.result && !*dismissAll) {
        const char* tune = (const char*)BackAlarmFieldGet(table, alarm, ALARM_TUNE, 0);
        if (!tune) return false;
        AlarmPlayTune(window, tune);
        int popup = 0;
        if (!ReadInt(alarm, ALARM_POPUP, &popup)) return false;
        if (popup) {
            busy.Leave();
            int shown = AlarmRunPopup(window, alarm, entry.record, several, dismissAll);
            busy.Enter();
            if (app->BookFile != file || app->ReminderTable != table) {
                *closed = true;
                return true;
            }
            if (!shown && UtilGetErrorCode()) return false;
            // A pop-up that could not be set up leaves the alarm waiting (it is offered as
            // missed at the next opening); the entry's mark still follows the alarm.
            popupDecides = true;
        } else if (!AlarmRunProgram(alarm, window)) {
            return false;
        }
    }
    if (!popupDecides && !StoreInt(alarm, ALARM_OFF, 1)) return false;
    if (!AlarmMirrorOnEntry(window, entry.record, alarm)) return false;
    RedrawEntry(window, entry.record);
    return true;
}

} // namespace

int AlarmSuspendScan(int enable) {
    int wasEnabled = g_scanGuard == 0;
    g_scanGuard = enable ? 0 : 1;
    return wasEnabled;
}

int AlarmScanEnabled(void) { return g_scanGuard == 0; }

int AlarmIsYearly(BackRecord entry) {
    if (BackRecGetType(entry) != kAnniversaryType) return 0;
    int yearly = 0;
    if (!ReadInt(entry, kEntryYearly, &yearly)) {
        UtilClearError();
        return 0;
    }
    return yearly;
}

BOOL AlarmMirrorOnEntry(HWND, BackRecord entry, BackRecord alarm) {
    int off = 0;
    if (!ReadInt(alarm, ALARM_OFF, &off)) return FALSE;
    return StoreInt(entry, kEntryReminder, 1 - off);
}

BOOL AlarmRunProgram(BackRecord alarm, HWND window) {
    const char* text = (const char*)BackFieldGet(alarm, ALARM_PROGRAM, nullptr);
    if (!text) return FALSE;
    if (!*text) return TRUE;
    std::string program, parameters;
    if (!SplitProgram(text, &program, &parameters)) return FALSE;
    if (program.empty()) return TRUE;
    // A book's alarm must not start programs behind the user's back: ask first, No the default.
    int answer = UtilMessageBox(window, nullptr, nullptr, IDS_ALARM_START_PROGRAM,
                                MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, program.c_str(), parameters.c_str());
    if (answer != IDYES) return TRUE;
    INT_PTR result = (INT_PTR)ShellExecuteA(window, nullptr, program.c_str(),
                                            parameters.empty() ? nullptr : parameters.c_str(), nullptr, SW_SHOWNORMAL);
    if (result <= 32) {
        if (UtilMessageBox(window, nullptr, nullptr, IDS_ALARM_SHELL_FAILED + (UINT)result, MB_ICONWARNING,
                           program.c_str()) == -1)
            UtilMessageBox(window, nullptr, nullptr, IDS_ALARM_SHELL_FAILED, MB_ICONWARNING, program.c_str());
    }
    return TRUE;
}

BOOL AlarmScanDue(HWND window, int includeMissed, int several) {
    AppData* app = AppGetData(window);
    if (!BookIsWritable(app)) return TRUE;
    TesDateTime now;
    if (!UtilGetNow(&now)) return FALSE;
    now.second = 0;
    now.hundredths = 0;
    BusyState busy;
    busy.Enter();
    ListRef due{BackAlarmListDue(app->ReminderTable, &now, includeMissed)};
    if (due.list == (BackRecord*)-1) return FALSE;
    if (!due.list) return TRUE;
    int dismissAll = 0;
    for (BackRecord* p = due.list; *p; ++p) {
        if (*p == -1) continue;
        bool closed = false;
        if (!GoOff(window, app, due.list, *p, several, &dismissAll, busy, &closed)) return FALSE;
        if (closed) {
            if (app->ReminderTable == 0) due.list = nullptr;  // its handles went with the book
            return TRUE;
        }
    }
    return TRUE;
}

int AlarmTimerHandler(PumpMsg* msg, uintptr_t*) {
    if (msg->message != WM_TIMER || msg->wParam != kMinuteTimer) {
        msg->callPrevious = TRUE;
        return PUMP_CONTINUE;
    }
    if (g_scanGuard) return PUMP_HANDLED;
    g_scanGuard = 1;
    // A failed scan leaves the rest to the next tick; nobody is there to be told each minute.
    if (!AlarmScanDue(msg->window, 0, 0)) UtilClearError();
    g_scanGuard = 0;
    return PUMP_CONTINUE;
}

BOOL AlarmCountMissed(HWND window, int* count, int mark) {
    *count = 0;
    AppData* app = AppGetData(window);
    if (!app || !app->ReminderTable) return TRUE;
    BackTable table = app->ReminderTable;
    UtilWaitScope busy;
    TesDateTime now;
    if (!UtilGetNow(&now)) return FALSE;
    now.second = 0;
    now.hundredths = 0;
    if (!(mark ? BackTableBeginWrite(table) : BackTableBeginRead(table))) return FALSE;
    BOOL ok = TRUE;
    {
        ListRef due{BackAlarmListDue(table, &now, 1)};
        if (due.list == (BackRecord*)-1) ok = FALSE;
        for (BackRecord* p = due.list; ok && p && *p; ++p) {
            if (*p == -1) continue;
            LinkRef link{BackLinkOpenFirst(*p, kLinkAlarmEntry)};
            if (link.link == -1) {
                ok = FALSE;
                break;
            }
            if (!link.link) continue;
            int off = 0;
            if (!ReadInt(*p, ALARM_OFF, &off)) {
                ok = FALSE;
                break;
            }
            if (off) continue;
            ++*count;
            if (mark) {
                if (!StoreInt(*p, ALARM_OFF, 1)) ok = FALSE;
            } else if (*count > 1) {
                break;
            }
        }
    }
    if (mark) {
        if (!BackTableEndWrite(table, ok)) ok = FALSE;
    } else {
        BackTableEndRead(table);
    }
    return ok;
}

int AlarmCheckMissed(PumpMsg* msg, uintptr_t*) {
    HWND window = msg->window;
    AppData* app = AppGetData(window);
    if (!BookIsWritable(app)) return PUMP_CONTINUE;
    int saved = g_scanGuard;
    g_scanGuard = 1;
    BOOL ok = TRUE;
    int count = 0;
    if (!app->Preferences.MissedAlarms) {
        ok = AlarmCountMissed(window, &count, 1);
    } else {
        ok = AlarmCountMissed(window, &count, 0);
        if (ok && count) {
            UINT text = count == 1 ? IDS_ALARM_MISSED_ONE : IDS_ALARM_MISSED_SEVERAL;
            if (UtilMessageBox(window, nullptr, nullptr, text, MB_YESNO | MB_ICONQUESTION) == IDYES)
                ok = AlarmScanDue(window, 1, count > 1);
            else
                ok = AlarmCountMissed(window, &count, 1);
        }
    }
    g_scanGuard = saved;
    return ok ? PUMP_CONTINUE : PUMP_FAIL;
}
