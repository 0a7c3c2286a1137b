// An entry's alarm: finding it through its link, the default alarm of a new entry, the
// reference time of yearly entries, and the alarm going with its deleted entry.
#include <string.h>

#include "alarms.h"
#include "app_data.h"
#include "book/book.h"
#include "entry.h"
#include "entry_handlers.h"
#include "tsutil.h"

namespace {

// Keeps an entry and its alarm record in step. The two are joined by a link of type 32: lookup,
// deletion and restoring the entry's flag start from it, and AlarmSaveEntryAlarm makes it when it
// is missing. Saving picks or makes an alarm, locks it, settles its reference time, writes it,
// links it and last sets the entry's field 4 from the alarm's off field. Small scope-bound holders
// give up links, locks and handles on the many early returns. The distance of a fixed-time alarm
// is remembered between saves in one array for the whole process.
const DWORD kLinkAlarmEntry = 32;
const int kEntryDate = 7;

enum AlarmField {
    ALARM_REFERENCE = 3,
    ALARM_OFF = 4,
    ALARM_LEAD = 5,
    ALARM_BEFORE = 6,
    ALARM_TUNE = 7,
    ALARM_POPUP = 10,
    ALARM_UNIT = 12,
};

// The alarm preferences' kind of a section table type, in the order the preferences keep
// them (Anniversary, Calendar, Calls, Planner, To Do); -1 for a type without alarms.
struct AlarmKind {
    DWORD type;
    int index;
};
// The index picks the element of DefaultAlarms, AlarmBefore, AlarmOffset and AlarmUnits: type 1792
// reads element 2 of each.
const AlarmKind kAlarmKinds[] = { {1536, 0}, {256, 1}, {1792, 2}, {512, 3}, {768, 4} };
const DWORD kCalendarType = 256;

int KindIndex(DWORD type) {
    for (const AlarmKind& k : kAlarmKinds)
        if (k.type == type) return k.index;
    return -1;
}


struct LinkRef {
    BackLink link = 0;
    ~LinkRef() {
        // Neither 0, no link, nor -1, a failed open, is a handle to close.
        if (link > 0) BackLinkClose(link);
    }
};

// An opened record and its lock, both given up on every way out.
struct RecLockGuard {
    BackRecord record = 0;
    bool locked = false;
    // Takes over the handle, which may be 0 or negative; the destructor then does nothing. Copying
    // is barred because two guards would close the same handle.
    explicit RecLockGuard(BackRecord r) : record(r) {}
    RecLockGuard(const RecLockGuard&) = delete;
    RecLockGuard& operator=(const RecLockGuard&) = delete;
    bool Lock() {
        if (BackRecLock(record) != 1) {
            if (!UtilGetErrorCode()) UtilRaiseError(1, "the record is in use");
            return false;
        }
        return locked = true;
    }
    ~RecLockGuard() {
        if (record <= 0) return;
        if (locked) BackRecUnlock(record);
        BackRecClose(record, 0);
    }
};

// A lock the record already has is used and left in place. Only a lock taken here is released,
// also when storing fails.
bool StoreWithLock(BackRecord record, int id, const void* value) {
    bool held = BackRecIsLocked(record) != FALSE;
    if (!held && BackRecLock(record) != 1) {
        if (!UtilGetErrorCode()) UtilRaiseError(1, "the record is in use");
        return false;
    }
    bool ok = BackFieldSet(record, id, value, 1) && BackAlarmCommit(BackRecGetTable(record), record) &&
              BackRecWrite(record, 1);
    if (!held) BackRecUnlock(record);
    return ok;
}

} // namespace

TesDateTime AlarmYearlyTime(const TesDateTime& time, const TesDateTime& today) {
    // A time in this year or a later one is returned as it is, even if its day has passed.
    if (time.year >= today.year) return time;
    TesDateTime moved = time;
    // Into this year, or the next once this year's has passed; 29 February ends on the 28th
    // in other years.
    UtilAddToDateTime(&moved, today.year - time.year, 0, 0, 0, 0, 0, 0);
    if (UtilCompareDates(&moved, &today) < 0) {
        // Starts again from the original date instead of adding a year to moved, which may have
        // lost its 29th. For 29 February 2020 and today 1 June 2027, moved is 28 February 2027 and
        // has passed; eight years from the original give 29 February 2028, where one more year on
        // moved would give the 28th.
        moved = time;
        UtilAddToDateTime(&moved, today.year - time.year + 1, 0, 0, 0, 0, 0, 0);
    }
    return moved;
}

// Sets the field only; committing and writing the alarm are left to the caller.
BOOL AlarmSetAlarmTime(BackRecord alarm, BackRecord entry, const TesDateTime* time) {
    TesDateTime when = *time;
    if (AlarmIsYearly(entry)) {
        TesDateTime today;
        if (!UtilGetNow(&today)) return FALSE;
        when = AlarmYearlyTime(*time, today);
    }
    return BackAlarmFieldSet(BackRecGetTable(alarm), alarm, ALARM_REFERENCE, &when, 1);
}

BOOL AlarmAdvanceYear(BackRecord alarm) {
    const TesDateTime* stored = (const TesDateTime*)BackFieldGet(alarm, ALARM_REFERENCE, nullptr);
    TesDateTime now;
    if (!stored || !UtilGetNow(&now)) return FALSE;
    TesDateTime when = *stored;
    // An old reference is first brought up to the current year, then moved on by one: 2021 seen in
    // 2024 gains 3 years, then 1, and ends in 2025. One already in 2024 goes straight to 2025.
    if (when.year < now.year) UtilAddToDateTime(&when, now.year - when.year, 0, 0, 0, 0, 0, 0);
    if (!UtilAddToDateTime(&when, 1, 0, 0, 0, 0, 0, 0)) return UtilRaiseError(1, "AlarmAdvanceYear"), FALSE;
    return StoreWithLock(alarm, ALARM_REFERENCE, &when);
}

BOOL AlarmCopyFields(BackRecord destination, BackRecord source) {
    BackTable table = BackRecGetTable(destination);
    // The first id the table lacks ends the copy. Field 2 and the reference time are skipped, so
    // the destination keeps its own.
    for (int id = 1; BackFieldExists(table, id); ++id) {
        if (id == 2 || id == ALARM_REFERENCE) continue;
        const void* value = BackAlarmFieldGet(table, source, id, 0);
        int size = BackFieldGetSize(source, id);
        static const BYTE kZero[8] = {};
        // A field missing in the source is cleared in the destination, not left with its old
        // value. A reported size from 1 to 8 is kept; any other becomes 4.
        if (!value) value = kZero, size = size > 0 && size <= 8 ? size : 4;
        if (!BackAlarmFieldSet(table, destination, id, value, size)) return FALSE;
    }
    return BackAlarmCommit(table, destination);
}

// TRUE with *out at 0 means the entry has no alarm; otherwise *out is an open handle the caller
// has to close. *created is written only when a new alarm is made, so the caller must initialise
// it.
BOOL AlarmGetEntryAlarm(HWND window, BackRecord entry, BackRecord* out, int create, int* created) {
    AppData* app = AppGetData(window);
    *out = 0;
    if (!app || !app->ReminderTable) return UtilRaiseError(1, "no alarm table"), FALSE;
    LinkRef link{BackLinkOpenFirst(entry, kLinkAlarmEntry)};
    if (link.link == -1) return FALSE;
    if (link.link) {
        // Cleared so that an error code found after the next call comes from opening the alarm,
        // not from something earlier.
        UtilClearError();
        BackRecord alarm = BackLinkOpenDestRec(link.link);
        if (alarm > 0) {
            *out = alarm;
            return TRUE;
        }
        // With no error pending, or when nothing may be created, an alarm that cannot be opened is
        // reported as none and its link stays.
        if (!UtilGetErrorCode() || !create) {
            UtilClearError();
            return TRUE;
        }
        // A link whose alarm is gone: replaced by a new alarm.
        if (!BackLinkDelete(link.link)) return FALSE;
        UtilClearError();
    } else if (!create) {
        return TRUE;
    }
    BackRecord alarm = BackAlarmCreate(app->ReminderTable, entry);
    if (alarm <= 0) return FALSE;
    *out = alarm;
    if (created) *created = 1;
    return TRUE;
}

// TRUE with *alarm still 0 means no new alarm was called for. force overrides the past-date and
// preference tests, but not an existing alarm. A nonzero *alarm is filled in instead of replaced.
// After a failure *alarm may hold a handle, which the caller has to close.
BOOL AlarmCreateDefault(HWND window, BackRecord entry, BackRecord* alarm, const TesDateTime* date, int force) {
    AppData* app = AppGetData(window);
    if (!app || !app->ReminderTable) return FALSE;
    DWORD type = BackRecGetType(entry);
    int kind = KindIndex(type);
    if (kind < 0) return FALSE;
    TesDateTime now;
    if (!UtilGetNow(&now)) return FALSE;
    const TesDateTime* entryDate = (const TesDateTime*)BackFieldGet(entry, kEntryDate, nullptr);
    if (type == kCalendarType && !force && entryDate && UtilCompareDates(entryDate, &now) < 0) return TRUE;
    BackRecord existing = 0;
    if (!AlarmGetEntryAlarm(window, entry, &existing, 0, nullptr)) return FALSE;
    if (existing) {
        BackRecClose(existing, 0);
        return TRUE;
    }
    const AppPreferences& prefs = app->Preferences;
    if (!prefs.DefaultAlarms[kind] && !force) return TRUE;
    TesDateTime when;
    // A date passed in wins over the entry's own; with neither there is no reference time to
    // store.
    if (date) when = *date;
    else if (entryDate) when = *entryDate;
    else return FALSE;
    // A marker is not a real date an alarm could refer to, so no alarm is made.
    if (UtilIsDateMarker(when)) return TRUE;
    if (!*alarm) {
        *alarm = BackAlarmCreate(app->ReminderTable, entry);
        if (*alarm <= 0) return *alarm = 0, FALSE;
    }
    BackTable table = app->ReminderTable;
    int off = 0, popup = 1, before = prefs.AlarmBefore[kind];
    WORD lead = (WORD)prefs.AlarmOffset[kind], unit = (WORD)prefs.AlarmUnits[kind];
    int mark = prefs.DefaultAlarms[kind] ? 1 : 0;
    // The first failure stops the chain, so the alarm is committed only with all its fields set
    // and the entry is marked only after that commit. The entry is not written here.
    return BackAlarmFieldSet(table, *alarm, ALARM_OFF, &off, 1) && BackAlarmFieldSet(table, *alarm, ALARM_POPUP, &popup, 1) &&
           BackAlarmFieldSet(table, *alarm, ALARM_REFERENCE, &when, 1) &&
           BackAlarmFieldSet(table, *alarm, ALARM_LEAD, &lead, 1) &&
           BackAlarmFieldSet(table, *alarm, ALARM_BEFORE, &before, 1) &&
           BackAlarmFieldSet(table, *alarm, ALARM_UNIT, &unit, 1) &&
           BackAlarmFieldSet(table, *alarm, ALARM_TUNE, prefs.FavouriteAlarmTune, -1) &&
           BackAlarmCommit(table, *alarm) && BackFieldSet(entry, 4, &mark, 1);
}

BOOL AlarmRestoreEntryFlag(HWND window, BackRecord alarm) {
    LinkRef link{BackLinkOpenFirst(alarm, kLinkAlarmEntry)};
    // No link is success with nothing to restore, while -1 is a failure. The entry handle below is
    // judged the same way.
    if (link.link <= 0) return link.link == 0;
    BackRecord entry = BackLinkOpenDestRec(link.link);
    if (entry <= 0) return entry == 0;
    // The handle opened here is the only one that sees the mark: it is stored at once.
    BOOL ok = AlarmMirrorOnEntry(window, entry, alarm);
    BackRecClose(entry, 0);
    return ok;
}

BOOL AlarmFreeHandle(HWND, void*, BackRecord* alarm) {
    if (*alarm) {
        // The release needs the handle still open, so it comes before the close. Zeroing the
        // caller's variable makes a second call do nothing.
        BackAlarmRelease(*alarm);
        BackRecClose(*alarm, 0);
        *alarm = 0;
    }
    return TRUE;
}

// Answers PUMP_CONTINUE when there is no alarm to delete. PUMP_FAIL means that the link could not
// be looked up, or that an alarm was found and could not be deleted.
int AlarmDeleteWithEntry(PumpMsg* msg, uintptr_t*) {
    auto* request = (const EntryDeleteRequest*)msg->lParam;
    AppData* app = AppGetData(msg->window);
    if (!request || !request->entry || !app || !app->ReminderTable) return PUMP_CONTINUE;
    LinkRef link{BackLinkOpenFirst(request->entry, kLinkAlarmEntry)};
    if (link.link == -1) return PUMP_FAIL;
    if (!link.link) return PUMP_CONTINUE;
    RecLockGuard alarm(BackLinkOpenDestRec(link.link));
    if (alarm.record <= 0) {
        alarm.record = 0;
        UtilClearError();
        return PUMP_CONTINUE;
    }
    // The request's last word asks for no Undo, as when a failed save takes its entry back.
    const bool noUndo = request->passOn != 0;
    // The store drops a deleted record's links: Undo makes the alarm's link again once the
    // alarm is back.
    BOOL ok = BackGetStoreMode() == 1 || noUndo ||
              (BookSetUndoUnlink(msg->window, alarm.record, request->entry, kLinkAlarmEntry, 0) &&
               BookSetUndoDelete(msg->window, alarm.record));
    // Undo is recorded above while the alarm and its link still exist. If that recording fails,
    // the alarm is not deleted.
    if (ok) {
        try {
            ok = alarm.Lock() && BackAlarmDelete(app->ReminderTable, alarm.record);
        } catch (CTesException*) {
            ok = FALSE;  // the store's error stays pending for the caller
        }
        // The Undo just recorded would bring back an alarm that never went.
        if (!ok) PumpRaiseEventEvent(msg->window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr);
    }
    return ok ? PUMP_CONTINUE : PUMP_FAIL;
}

namespace {

// The distance of a fixed-time alarm from its entry's date; all -1 while unset.
int g_alarmDifference[4] = {-1, -1, -1, -1};

bool RefillDifference(BackRecord entry, BackRecord alarm) {
    // Reset first, so that a failure below cannot leave the distance of an earlier entry behind.
    for (int& part : g_alarmDifference) part = -1;
    const TesDateTime* date = (const TesDateTime*)BackFieldGet(entry, kEntryDate, nullptr);
    const TesDateTime* time = (const TesDateTime*)BackFieldGet(alarm, ALARM_REFERENCE, nullptr);
    if (!date || !time) return false;
    // Measured from the entry's date to the alarm's time, so adding the parts to another entry's
    // date puts its alarm equally far away.
    return UtilDateTimeDifference(date, time, &g_alarmDifference[0], &g_alarmDifference[1], &g_alarmDifference[2],
                                  &g_alarmDifference[3]) != FALSE;
}

// Owns one reference to the alarm being saved. A handle that belongs to the caller therefore needs
// BackRecAddRef before it is put here, or the close would use up the caller's reference.
struct AlarmInHand {
    BackRecord alarm = 0;
    bool locked = false;
    ~AlarmInHand() {
        if (alarm > 0) {
            if (locked) BackRecUnlock(alarm);
            BackRecClose(alarm, 0);
        }
    }
    bool Lock() {
        // A lock already held is accepted without setting locked, so the destructor leaves it to
        // its holder.
        if (BackRecIsLocked(alarm)) return true;
        if (BackRecLock(alarm) != 1) {
            if (!UtilGetErrorCode()) UtilRaiseError(1, "the alarm is in use");
            return false;
        }
        return locked = true;
    }
};

} // namespace

// Takes one of four ways to an alarm: the entry's own, updated from dialogAlarm; a copy of a
// stored dialogAlarm; an unstored dialogAlarm itself; or the default for a new entry. They meet
// again below, where the alarm is dated, written and linked. The caller keeps its reference to
// dialogAlarm and has to write the entry, whose field 4 is set last.
BOOL AlarmSaveEntryAlarm(HWND window, INT_PTR entry, INT_PTR dialogAlarm, int noUndo, int applyDifference) {
    AppData* app = AppGetData(window);
    if (!app) return UtilRaiseError(1, "no alarm table"), FALSE;
    // A book without alarms has nothing to keep unless an alarm was chosen.
    if (!app->ReminderTable) return dialogAlarm ? (UtilRaiseError(1, "no alarm table"), FALSE) : TRUE;
    BackTable table = app->ReminderTable;
    // Used further down for the entry's earlier date, to tell whether the alarm was following it.
    // 0 means there is none to compare.
    BackRecord previous = BackRecOpenAttached(entry);
    if (previous == -1) return FALSE;
    struct Closer {
        BackRecord r;
        ~Closer() {
            if (r > 0) BackRecClose(r, 0);
        }
    } previousRef{previous};
    AlarmInHand hand;
    if (!AlarmGetEntryAlarm(window, entry, &hand.alarm, 0, nullptr)) return FALSE;
    bool created = false;
    if (hand.alarm) {
        // The settings dialog may have edited this very alarm through a handle of its own:
        // that handle, with its edits, is the one stored.
        if (dialogAlarm && dialogAlarm != hand.alarm && BackRecIsStored(dialogAlarm) &&
            BackRecGetTable(dialogAlarm) == BackRecGetTable(hand.alarm) &&
            BackRecGetId(dialogAlarm) == BackRecGetId(hand.alarm)) {
            // The handle from the link is given up for the dialog's, with a reference added to
            // balance the close in AlarmInHand.
            BackRecClose(hand.alarm, 0);
            BackRecAddRef(dialogAlarm);
            hand.alarm = dialogAlarm;
        }
        if (!hand.Lock()) return FALSE;
        // A different alarm record only lends its settings: the entry's alarm keeps its identity
        // and, through AlarmCopyFields, its reference time.
        if (dialogAlarm && dialogAlarm != hand.alarm && !AlarmCopyFields(hand.alarm, dialogAlarm)) return FALSE;
    } else if (dialogAlarm && BackRecIsStored(dialogAlarm)) {
        // A stored alarm chosen for an entry that has none is copied, so the original stays as it
        // is.
        hand.alarm = BackAlarmCopy(table, dialogAlarm, 0, entry);
        if (hand.alarm <= 0) return hand.alarm = 0, FALSE;
        created = true;
        if (!hand.Lock()) return FALSE;
        const TesDateTime* date = (const TesDateTime*)BackFieldGet(entry, kEntryDate, nullptr);
        if (!date) return FALSE;
        if (BackAlarmIsFixedTime(table, hand.alarm)) {
            if (applyDifference) {
                // Puts the remembered distance on this entry's date. It needs an earlier save
                // without applyDifference to have filled g_alarmDifference, whose parts are
                // otherwise -1.
                TesDateTime when = *date;
                UtilAddToDateTime(&when, 0, 0, g_alarmDifference[0], g_alarmDifference[1], g_alarmDifference[2],
                                  g_alarmDifference[3], 0);
                if (!AlarmSetAlarmTime(hand.alarm, entry, &when)) return FALSE;
            } else {
                // Without applyDifference the fixed time is taken over as it is, and its distance
                // is remembered for later saves that ask for it.
                const TesDateTime* own = (const TesDateTime*)BackFieldGet(dialogAlarm, ALARM_REFERENCE, nullptr);
                if (own && !BackAlarmFieldSet(table, hand.alarm, ALARM_REFERENCE, own, 1)) return FALSE;
                RefillDifference(entry, hand.alarm);
            }
        } else if (!AlarmSetAlarmTime(hand.alarm, entry, date)) {
            return FALSE;
        }
        if (!BackAlarmCommit(table, hand.alarm)) return FALSE;
    } else if (dialogAlarm) {
        // An alarm not yet stored becomes the entry's own without copying; the added reference
        // leaves the caller's handle open.
        BackRecAddRef(dialogAlarm);
        hand.alarm = dialogAlarm;
        created = true;
        if (!hand.Lock()) return FALSE;
        if (BackAlarmIsFixedTime(table, hand.alarm) && !applyDifference) RefillDifference(entry, hand.alarm);
    } else {
        // An entry already stored without an alarm stays without one. Only a new entry is offered
        // the default.
        if (BackRecIsStored(entry)) return TRUE;
        BackRecord made = 0;
        if (!AlarmCreateDefault(window, entry, &made, nullptr, 0)) {
            if (made > 0) BackRecClose(made, 0);
            return FALSE;
        }
        // No default was called for, for instance because the preference is off, and the entry is
        // saved without an alarm.
        if (!made) return TRUE;
        hand.alarm = made;
        created = true;
        if (!hand.Lock()) return FALSE;
    }

    // A yearly entry's alarm that is not at a fixed time is moved to its next occurrence: a
    // reference of 12 April 2019 saved on 1 May 2024 becomes 12 April 2025.
    if (AlarmIsYearly(entry) && !BackAlarmIsFixedTime(table, hand.alarm)) {
        const TesDateTime* own = (const TesDateTime*)BackFieldGet(hand.alarm, ALARM_REFERENCE, nullptr);
        TesDateTime copy = own ? *own : TesDateTime{};
        if (!own || !AlarmSetAlarmTime(hand.alarm, entry, &copy) || !BackAlarmCommit(table, hand.alarm)) return FALSE;
    }
    // The alarm carries a copy of the entry's field 1, renewed at each save. A size of 0 or less
    // is passed on as 1.
    int size = BackFieldGetSize(entry, 1);
    const void* first = BackFieldGet(entry, 1, nullptr);
    if (!first || !BackFieldSet(hand.alarm, 1, first, size > 0 ? size : 1)) return FALSE;
    if (previous > 0) {
        // An entry moved from 3 May 10:00 to 5 May 10:00 takes along an alarm whose reference was
        // exactly 3 May 10:00. One set to 2 May 18:00 differs from the old date and stays.
        const TesDateTime* before = (const TesDateTime*)BackFieldGet(previous, kEntryDate, nullptr);
        const TesDateTime* own = (const TesDateTime*)BackFieldGet(hand.alarm, ALARM_REFERENCE, nullptr);
        const TesDateTime* now = (const TesDateTime*)BackFieldGet(entry, kEntryDate, nullptr);
        // In store mode 1 only fixed-time alarms can follow; in other modes any alarm can.
        bool followMode = BackGetStoreMode() != 1 || (dialogAlarm && BackAlarmIsFixedTime(table, dialogAlarm)) ||
                          BackAlarmIsFixedTime(table, hand.alarm);
        // The alarm followed the entry's old date: it follows the new one.
        if (before && own && now && followMode && UtilCompareDateTimes(before, own) == 0) {
            TesDateTime when = *now;
            if (!BackAlarmFieldSet(table, hand.alarm, ALARM_REFERENCE, &when, 1) || !BackAlarmCommit(table, hand.alarm))
                return FALSE;
        }
    }
    // Only a newly made alarm gets this Undo step, and it is recorded before the write so that a
    // failure to record leaves the alarm unwritten.
    if (created && BackGetStoreMode() != 1 && !noUndo && !BookSetUndoWrite(window, hand.alarm)) return FALSE;
    // A failed write raises the same barrier as a failed deletion in AlarmDeleteWithEntry, since
    // the step recorded above would describe a write that never happened.
    if (!BackRecWrite(hand.alarm, 1)) {
        PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr);
        return FALSE;
    }
    // Tested first, so saving again does not add a second link between the same two records.
    if (!BackLinkExists(hand.alarm, entry, kLinkAlarmEntry)) {
        // The store links only stored records: an entry new to the book is stored first, and
        // its caller's write then keeps its mark.
        if (!BackRecIsStored(entry) && !BackRecWrite(entry, 1)) return FALSE;
        if (!BookSetUndoLink(window, hand.alarm, entry, kLinkAlarmEntry, 0) ||
            !BackLinkCreate(hand.alarm, entry, kLinkAlarmEntry, kLinkAlarmEntry))
            return FALSE;
    }
    // The entry's mark is the reverse of the alarm's off field: off 0 gives 1, off 1 gives 0. An
    // alarm without that field makes the save return FALSE, although the alarm is already written
    // and linked.
    const int* off = (const int*)BackFieldGet(hand.alarm, ALARM_OFF, nullptr);
    int mark = off ? 1 - *off : 0;
    return off && BackFieldSet(entry, 4, &mark, 1);
}
