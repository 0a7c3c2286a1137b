// The one callback through which every appointment is written, rewritten, made as an
// occurrence or deleted, and the writers, the deleter and the refresh it leads to.
#include "appointments.h"

#include "refresh.h"
#include "app_state.h"
#include "cached_strings_res.h"
#include "appt_fields.h"
#include "appointments_res.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"
#include "util_busy.h"
#include "util_dialog.h"
#include "util_error.h"

using namespace appt;

namespace {

const DWORD kEntryLinks = 1;

// The calendar whose views show the context's section.
SectionInstance* OwningCalendar(SectionInstance* section) {
    // A calendar section that no other section owns stands for itself. Any other section without
    // an owner gives null, which the callers treat as failure.
    if (!section) return nullptr;
    SectionInstance* owner = CalFindOwningSection(section);
    if (!owner && section->type == CAL_SECTION_TYPE) owner = section;
    return owner;
}

// The period the date falls in, or -1 when it has none.
int PeriodOf(SectionInstance* section, const TesDateTime& date) {
    int index = -1;
    if (!CalPeriodIndexOfDate(section, &date, &index)) return -1;
    return index;
}

// A negative period counts as done. Callers can therefore ask for the neighbours of period 0 or of
// a date without a period and need no test of their own.
bool QueuePeriod(HWND window, SectionInstance* section, int period, DWORD kind) {
    if (period < 0) return true;
    return AppQueueRefreshFlags(window, section, period, kind) != 0;
}

bool RaiseChangeBarrier(HWND window) {
    return PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr) != 0;
}

// The in-tray answers for group scheduling; without it the user may go on without mail.
// 0 cancelled, 1 go on.
int AskWithoutInTray(HWND window, CalSaveContext* context, BackRecord entry, UINT question) {
    // The question is put just for a meeting that no mail section answers for. Agreeing sets
    // noNotices on the shared context, so the choice outlasts this call.
    if (!BackSchedIsMeeting(entry) || CalQueryMailSection(window, context->section, entry)) return 1;
    if (UtilMessageBox(window, nullptr, nullptr, question, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return 0;
    context->noNotices = TRUE;
    return 1;
}

// Notice mode: a received meeting's entry is kept at the notice's time unless it conflicts.
bool SaveNoticeEntry(HWND window, int occurrence, BackRecord entry, CalSaveContext* context) {
    (void)occurrence;
    TesDateTime start{}, end{};
    // With a notice time, the notice's own start and its length in minutes replace the entry's
    // dates: a start of 14:30 and a length of 45 are searched as 14:30 to 15:15.
    if (context->noticeTime && context->notice) {
        const TesDateTime* s = (const TesDateTime*)BackNoticeFieldGet(context->notice, 27);
        if (!s) return false;
        start = *s;
        end = AddMinutes(start, (long)BackNoticeFieldGet(context->notice, 29));
    } else if (!GetDate(entry, CAL_FIELD_START, &start) || !GetDate(entry, CAL_FIELD_END, &end)) {
        return false;
    }
    int conflicts = CalFindConflicts(window, nullptr, entry, nullptr, &start, &end, context);
    // Just a failed search counts as failure; any other result of the search lets the save go on.
    return conflicts != -1;
}

// Notice mode, a rewrite: 1 write it, 0 not, -1 failed.
int WriteNoticeInstance(HWND window, CalSaveContext* context, BackRecord entry) {
    // With keepCopy set, the entry is written without a search for conflicts.
    if (context->keepCopy) return 1;
    TesDateTime start{}, end{};
    if (!GetDate(entry, CAL_FIELD_START, &start) || !GetDate(entry, CAL_FIELD_END, &end)) return -1;
    int conflicts = CalFindConflicts(window, nullptr, entry, nullptr, &start, &end, context);
    return conflicts == -1 ? -1 : 1;
}

INT_PTR Failed() { return -1; }

// A new appointment asked for with entries selected is linked to every one of them.
bool LinkHandedSelection(HWND window, const CalSaveContext* c, BackRecord entry) {
    // Having no selection to link counts as success.
    return !c->linkSelection || LinkSelectionToEntry(window, entry, c->linkSelection, c->noUndo);
}

// Writes a new entry in a fixed order: notices, undo, alarm, the record, then its links, which are
// made once the record is written. In notice mode no notices go out from here, and the scheduling
// block is dealt with after the write.
INT_PTR WriteNew(HWND window, CalSaveContext* c, SectionInstance* section, int occurrence, BackRecord entry,
                 BackRecord rule, INT_PTR w1, INT_PTR w2, INT_PTR w3) {
    BackRecord attachedHandle = BackRecOpenAttached(entry);
    if (attachedHandle == -1) return Failed();
    RecordRef attached(attachedHandle);
    if (!c->noticeMode && !CalSendMeetingNotices(window, c, entry, attached.record, rule, occurrence, w1, w2, w3))
        return Failed();
    if (!c->noUndo && !BookSetUndoWrite(window, entry)) return Failed();
    // Noted first: the alarm stores a new entry to link it.
    BOOL storedBefore = BackRecIsStored(entry);
    if (c->alarm && !AlarmSaveEntryAlarm(window, entry, *c->alarm, c->noUndo, occurrence)) return Failed();
    // TRUE is passed for noUndo because the undo was already noted above, before the alarm could
    // store the entry. The link target is passed as 0 for a similar reason: the next line makes
    // that link.
    if (!CalWriteNewAppointment(window, section, entry, attached.record, 0, TRUE, c->passOn)) return Failed();
    if (Usable(c->linkTarget) && !LinkEntries(window, entry, c->linkTarget)) return Failed();
    if (!LinkHandedSelection(window, c, entry)) return Failed();
    if (!CalLinkAttendeeContacts(window, c, entry, attached.record)) return Failed();
    if (c->noticeMode) {
        CalSchedBlock* block = c->schedBlock;
        // An entry that was stored before this call gets just the conflict search, and that for
        // occurrence 0 alone. The deferred save, the closing of the block's object and the booking
        // of resources are for entries that were new.
        if (!block || storedBefore) {
            if (block && occurrence == 0 && !SaveNoticeEntry(window, occurrence, entry, c)) return Failed();
        } else {
            if (c->deferred) {
                // The deferred entry is saved through a context of its own. Being zeroed, it has
                // noticeMode and deferred off, so the nested save takes the ordinary path and
                // cannot come back here. keepCopy spares it the conflict check, and noUndo keeps
                // it out of the undo record.
                CalSaveContext fresh = {};
                INT_PTR localAlarm = 0;
                fresh.dirCache = c->dirCache;
                fresh.section = c->section;
                fresh.master = c->deferredEntry;
                fresh.alarm = &localAlarm;
                fresh.noUndo = TRUE;
                fresh.keepCopy = TRUE;
                fresh.schedBlock = block;
                INT_PTR noRule = 0;
                if (!CalSaveThroughRepeats(window, c->deferredEntry, &noRule, &fresh, BACK_REPEAT_THIS, nullptr,
                                           FALSE))
                    return Failed();
                // Cleared once the save has gone through, so that later occurrences written with
                // this context don't save the deferred entry again.
                c->deferred = FALSE;
                c->deferredEntry = 0;
            }
            if (occurrence == 0 && block->object) {
                if (!BackSchedClose(block->object)) return Failed();
                // Zeroed so that the booking below and later calls sharing this block don't use a
                // closed object.
                block->object = 0;
            }
            if (!SaveNoticeEntry(window, occurrence, entry, c)) return Failed();
            if (block->object && !CalBookResources(window, entry, entry, block->object, c)) return Failed();
        }
    }
    // The master gets no refresh here. The period -1 asks for a refresh by entry instead of by one
    // numbered period.
    if (entry != c->master && !CalRefreshAfterSave(window, section, entry, -1, FALSE, FALSE, CAL_CHANGE_ADDED))
        return Failed();
    return entry;
}

// The question comes first and the cancellations go out while the entry still exists. Declining
// gives 0, and a failure to send leaves the entry in place.
INT_PTR Delete(HWND window, CalSaveContext* c, SectionInstance* section, int occurrence, BackRecord entry,
               BackRecord rule, INT_PTR w1, INT_PTR w2) {
    if (!AskWithoutInTray(window, c, entry, IDS_APPT_DELETE_NO_INTRAY)) return 0;
    if (!c->noticeMode && !CalSendCancelNotices(window, c, entry, c->master, rule, occurrence, w1, w2))
        return Failed();
    return CalDeleteAppointment(window, section, entry, c->noUndo) ? entry : Failed();
}

// Returns a record that the caller must close, 0 when the occurrence is declined or skipped, or -1
// on failure. Occurrence 0 is the entry itself, and 1 and 2 are copies at the given times.
INT_PTR MakeOccurrence(HWND window, CalSaveContext* c, int occurrence, const TesDateTime* start,
                       const TesDateTime* end, BackRecord entry) {
    BackRecord made = 0;
    if (occurrence == 0) {
        // The extra reference lets the caller close the result as it would close a copy, without
        // losing its own hold on the entry.
        BackRecAddRef(entry);
        made = entry;
        if (c->noticeMode && c->schedBlock) {
            c->schedBlock->entry = entry;
            if (!BackSchedAttachEntry(c->schedBlock->object, entry)) {
                BackRecClose(made, 0);
                return Failed();
            }
        }
    } else if (occurrence == 1 || occurrence == 2) {
        // The series writes each occurrence, so the copy is made in the entry's own table:
        // a copy into no table could never be stored.
        made = BackRecCopy(BackRecGetTable(entry), entry, 0);
        if (!Usable(made)) return Failed();
        // Copies need both times, and a null one fails. Occurrence 0 keeps the entry's own times,
        // so CalSaveThroughRepeats can pass null for it.
        bool ok = start && end && SetDate(made, CAL_FIELD_START, *start) && SetDate(made, CAL_FIELD_END, *end);
        // The master decides whether this is a meeting. Its copies get kind "3", which
        // CalSaveThroughRepeats also looks for, and their private field is set to 0.
        if (ok && BackSchedIsMeeting(c->master)) {
            int32_t notPrivate = 0;
            ok = SetKind(made, "3") && BackFieldSet(made, CAL_FIELD_PRIVATE, &notPrivate, 1);
        }
        if (!ok) {
            BackRecClose(made, 0);
            return Failed();
        }
    } else {
        UtilRaiseError(1, "An occurrence of a repeating appointment has an unknown number.");
        return Failed();
    }
    if (!c->noticeMode) {
        if (c->keepCopy) return made;
        int decided = CalCheckAndWrite(window, made, 0, 2, c);
        // A failed or declined check closes the record here; otherwise the reference passes to the
        // caller.
        if (decided == -1 || decided == 0) BackRecClose(made, 0);
        if (decided == -1) return Failed();
        return decided == 0 ? 0 : made;
    }
    BOOL send = FALSE;
    BackRecord found = BackSchedFindOccurrence(c->schedBlock ? c->schedBlock->object : 0, occurrence, start, &send);
    if (found == -1) {
        BackRecClose(made, 0);
        return Failed();
    }
    // In notice mode the result is the record found through the scheduling object. The one made
    // above is reverted and closed, not returned.
    BackRecRevert(made);
    BackRecClose(made, 0);
    if (!found) return 0;
    // A later occurrence whose record already carries the repeat mark is skipped. The mark is set
    // just below, so a record met a second time is passed over; occurrence 0 is exempt from the
    // test.
    if (occurrence != 0 && GetInt(found, CAL_FIELD_REPEAT)) {
        BackRecClose(found, 0);
        return 0;
    }
    // When the lock isn't obtained, the mark is left out and the work goes on.
    if (BackRecLock(found) == 1) SetIntIfChanged(found, CAL_FIELD_REPEAT, 1);
    // The notice time takes precedence: with both flags set the kind is 4, with replyKind3 alone
    // 3, and with neither 0.
    int kind = c->noticeTime ? 4 : c->replyKind3 ? 3 : 0;
    if (send) {
        if (!BackNoticeSend(window, (INT_PTR)c->schedBlock, kind, c->sendArgs[0], c->sendArgs[1], c->sendArgs[2], 0,
                            c->sendArg4, occurrence, found)) {
            BackRecClose(found, 0);
            return Failed();
        }
    }
    if (!BackSchedUpdateEntry(BackRecGetTable(found), found, c->updateFlag)) {
        BackRecClose(found, 0);
        return Failed();
    }
    return found;
}

// Rewrites a stored entry. In ordinary mode the check comes before the notices and the notices
// before the write, so a declined change is neither announced nor stored.
INT_PTR Rewrite(HWND window, CalSaveContext* c, SectionInstance* section, int occurrence, BackRecord entry,
                BackRecord rule, INT_PTR w1, INT_PTR w2, INT_PTR w3) {
    BackRecord attachedHandle = BackRecOpenAttached(entry);
    if (attachedHandle == -1) return Failed();
    RecordRef attached(attachedHandle);
    if (!AskWithoutInTray(window, c, entry, IDS_APPT_REWRITE_NO_INTRAY)) return 0;
    if (!c->noticeMode) {
        if (!c->keepCopy) {
            int decided = CalCheckAndWrite(window, entry, attached.record, 3, c);
            if (decided == -1) return Failed();
            if (decided == 0) {
                // Declining isn't a failure: the master's schedule is released and 0 tells the
                // caller that nothing was written.
                CalReleaseSchedule(window, c->section, c->master);
                return 0;
            }
        }
        if (!CalSendMeetingNotices(window, c, entry, attached.record, rule, occurrence, w1, w2, w3)) return Failed();
        if (c->alarm && !AlarmSaveEntryAlarm(window, entry, *c->alarm, c->noUndo, occurrence)) return Failed();
        // Unlike in WriteNew, the undo setting and the link target are passed on, so
        // CalWriteNewAppointment notes the undo and makes the link itself.
        if (!CalWriteNewAppointment(window, section, entry, attached.record, c->linkTarget, c->noUndo, c->passOn))
            return Failed();
        if (!LinkHandedSelection(window, c, entry)) return Failed();
    } else {
        int written = WriteNoticeInstance(window, c, entry);
        if (written == -1) return Failed();
        if (written == 1) {
            if (c->alarm && !AlarmSaveEntryAlarm(window, entry, *c->alarm, c->noUndo, occurrence)) return Failed();
            if (!CalWriteNewAppointment(window, section, entry, attached.record, c->linkTarget, c->noUndo,
                                        c->passOn))
                return Failed();
            // Without a scheduling block the object is 0 and CalBookResources succeeds at once.
            // Otherwise the entry is its own reference: a copy with its message id is moved, and a
            // resource that has none gets a new one.
            INT_PTR object = c->schedBlock ? c->schedBlock->object : 0;
            if (!CalBookResources(window, entry, entry, object, c)) return Failed();
        }
    }
    if (entry != c->master && !CalRefreshAfterSave(window, section, entry, -1, FALSE, FALSE, CAL_CHANGE_CHANGED))
        return Failed();
    return entry;
}

}  // namespace

// The repeat services call this for each step, as does CalSaveThroughRepeats for an entry without
// a rule. A record means done, 0 declined or skipped, and -1 failed. Only CAL_OP_OCCURRENCE uses
// start and end, and only there does the caller own the result; the other operations hand back the
// entry they were given.
INT_PTR CalSaveAppointment(int operation, int occurrence, HWND window, const TesDateTime* start,
                           const TesDateTime* end, INT_PTR entry, INT_PTR rule, void* context, INT_PTR word1,
                           INT_PTR word2, INT_PTR word3) {
    auto* c = static_cast<CalSaveContext*>(context);
    if (!c) {
        UtilRaiseError(1, "An appointment was saved without its context.");
        return -1;
    }
    // A CTesException is turned into -1 here, so it doesn't travel out through the repeat services
    // that made the call.
    try {
        SectionInstance* section = OwningCalendar(c->section);
        if (!section) {
            UtilRaiseError(1, "An appointment was saved outside a calendar.");
            return -1;
        }
        switch (operation) {
        case CAL_OP_WRITE: return WriteNew(window, c, section, occurrence, entry, rule, word1, word2, word3);
        case CAL_OP_DELETE: return Delete(window, c, section, occurrence, entry, rule, word1, word2);
        case CAL_OP_OCCURRENCE: return MakeOccurrence(window, c, occurrence, start, end, entry);
        case CAL_OP_REWRITE: return Rewrite(window, c, section, occurrence, entry, rule, word1, word2, word3);
        default: UtilRaiseError(1, "An appointment save was asked for an unknown operation."); return -1;
        }
    } catch (CTesException*) {
        return -1;
    }
}

// Needs a start, an end and the categories field, or nothing is written. The attached record and
// the last argument are accepted but not used.
BOOL CalWriteNewAppointment(HWND window, SectionInstance* section, BackRecord entry, BackRecord, BackRecord linkTarget,
                            BOOL noUndo, uintptr_t) {
    TesDateTime start{}, end{};
    if (!GetDate(entry, CAL_FIELD_START, &start) || !GetDate(entry, CAL_FIELD_END, &end) ||
        !BackFieldExists(entry, CAL_FIELD_CATEGORIES)) {
        UtilRaiseError(1, "An appointment without its dates cannot be written.");
        return FALSE;
    }
    // The undo has to be noted before the write. If that fails, nothing has changed yet, so the
    // function returns without raising the barrier.
    if (!noUndo && !BookSetUndoWrite(window, entry)) return FALSE;
    bool ok = BackRecBeforeWrite(entry) && BackRecWrite(entry, 1);
    // An entry with links also has the periods on either side refreshed: for period 5 these are 4
    // and 6, for period 0 just 1. Its own period is left to CalRefreshAfterSave.
    if (ok && BackRecHasLinks(entry, kEntryLinks)) {
        int period = PeriodOf(section, start);
        if (period >= 0)
            ok = QueuePeriod(window, section, period - 1, CAL_CHANGE_CHANGED) &&
                 QueuePeriod(window, section, period + 1, CAL_CHANGE_CHANGED);
    }
    if (ok && Usable(linkTarget)) ok = LinkEntries(window, entry, linkTarget) != FALSE;
    // From the write on, a failure may leave the change half done, so the barrier is raised.
    if (!ok) RaiseChangeBarrier(window);
    return ok;
}

// Whatever the refreshes need from the entry, namely its dates, periods and links, is gathered
// before the record is deleted. After that, ok carries the first failure down to the end, where
// the barrier is raised.
BOOL CalDeleteAppointment(HWND window, SectionInstance* section, BackRecord entry, BOOL noUndo) {
    TesDateTime start{}, end{};
    if (!GetDate(entry, CAL_FIELD_START, &start) || !GetDate(entry, CAL_FIELD_END, &end)) {
        UtilRaiseError(1, "An appointment without its dates cannot be deleted.");
        return FALSE;
    }
    bool spans = !SameDay(start, end);
    if (!noUndo && !BookSetUndoDelete(window, entry)) return FALSE;
    bool ok = true;
    int first = PeriodOf(section, start);
    // An entry that runs past its first day may end in another period. One from 23:00 to 01:00
    // across a boundary can have first 5 and last 6, and both are then refreshed.
    int last = spans ? PeriodOf(section, end) : first;
    // An entry that is already locked isn't locked again. A failed lock doesn't return, because
    // the undo may already be noted; it skips the deletion and ends at the barrier.
    if (!BackRecIsLocked(entry) && !BookLockEntry(window, entry, nullptr)) ok = false;
    bool linked = ok && BackRecHasLinks(entry, kEntryLinks);
    ok = ok && BackRecDelete(entry);
    CalendarState* state = CalGetState(section);
    // Without the time grid, the deleted entry must also be taken out of the selection.
    if (ok && state && !CalUsesTimeGrid(state)) ok = SelRemoveEntry(window, nullptr, (uintptr_t)entry) != 0;
    if (ok) ok = CalRefreshAfterSave(window, section, entry, first, FALSE, FALSE, CAL_CHANGE_REMOVED);
    if (ok && spans && last != first)
        ok = CalRefreshAfterSave(window, section, entry, last, FALSE, FALSE, CAL_CHANGE_REMOVED);
    if (ok && linked && first >= 0)
        ok = QueuePeriod(window, section, first - 1, CAL_CHANGE_REMOVED) &&
             QueuePeriod(window, section, first + 1, CAL_CHANGE_REMOVED);
    // The month view reaches two periods each way: first 5 refreshes 3 and 7, while first 1
    // refreshes just 3, since -1 is passed over.
    if (ok && state && state->options.displayMode == CAL_VIEW_MONTH && first >= 0)
        ok = QueuePeriod(window, section, first - 2, CAL_CHANGE_REMOVED) &&
             QueuePeriod(window, section, first + 2, CAL_CHANGE_REMOVED);
    if (!ok) RaiseChangeBarrier(window);
    return ok;
}

// Has two separate paths. With a time grid, the grid does all the work and receives goTo and
// select as flags. Otherwise refreshes are queued, and select has an effect only together with
// goTo.
BOOL CalRefreshAfterSave(HWND window, SectionInstance* section, BackRecord entry, int period, BOOL goTo, BOOL select,
                         DWORD changeKind) {
    SectionInstance* owner = OwningCalendar(section);
    if (!owner) return FALSE;
    CalendarState* state = CalGetState(owner);
    if (state && CalUsesTimeGrid(state))
        return CalGridUpdateEntry(window, owner, entry, period,
                                  (goTo ? CAL_GRID_SAVE_GO_TO : 0) | (select ? CAL_GRID_SAVE_SELECT : 0), changeKind);
    // Going to the date refreshes by entry and ignores period. The entry is selected last, after
    // the pages have been sent to its start.
    if (goTo) {
        TesDateTime start{};
        if (!AppQueueEntryRefreshFlags(window, owner, changeKind) || !GetDate(entry, CAL_FIELD_START, &start))
            return FALSE;
        CalGoToDateRequest request = {owner, start, 1};
        if (!PumpRaiseEventEvent(window, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&request, nullptr, nullptr)) return FALSE;
        return !select || BookSelectEntry(window, entry);
    }
    if (period != -1) return AppQueueRefreshFlags(window, owner, period, changeKind) != 0;
    return AppQueueEntryRefreshFlags(window, owner, changeKind) != 0;
}

// Gives the entry usable dates and resets it to a plain one: kind "0", no alarm, no repeat, and
// busy set to 1 where that field exists. A missing start is filled with the current time, but a
// missing end is an error.
BOOL CalNormalizeEntryDate(HWND, BackRecord entry) {
    TesDateTime now{};
    UtilGetNow(&now);
    TesDateTime start{}, end{};
    bool ok = true;
    if (!GetDate(entry, CAL_FIELD_START, &start) || IsPlaceholder(start)) {
        start = now;
        ok = SetDate(entry, CAL_FIELD_START, start);
    }
    if (!GetDate(entry, CAL_FIELD_END, &end)) {
        UtilRaiseError(1, "The entry has no end.");
        return FALSE;
    }
    // An end that is a placeholder or lies before the start becomes the last second of the start's
    // day: with a start on 10 March at 14:00 and an end on 9 March, the end becomes 10 March
    // 23:59:59. An end equal to the start is kept.
    if (IsPlaceholder(end) || CompareDateTimes(start, end) > 0) {
        end = start;
        end.hour = 23;
        end.minute = 59;
        end.second = 59;
        end.hundredths = 0;
        ok = ok && SetDate(entry, CAL_FIELD_END, end);
    }
    ok = ok && SetKind(entry, "0");
    ok = ok && SetIntIfChanged(entry, CAL_FIELD_ALARM, 0) && SetIntIfChanged(entry, CAL_FIELD_REPEAT, 0);
    if (ok && BackFieldExists(entry, CAL_FIELD_BUSY)) ok = SetIntIfChanged(entry, CAL_FIELD_BUSY, 1);
    return ok;
}

// Empties the scheduling fields from first to last, both included, passing over those the entry
// lacks. It stops at the first failure, with the earlier fields already emptied.
BOOL CalClearScheduleFields(BackRecord entry) {
    for (int field = CAL_FIELD_SCHED_FIRST; field <= CAL_FIELD_SCHED_LAST; ++field)
        if (BackFieldExists(entry, field) && !BackFieldSet(entry, field, nullptr, 0)) return FALSE;
    return TRUE;
}

// Returns 1 when the work is done, 2 when it was declined and 0 when it failed, so a caller that
// tests just for zero takes a declined save as success.
int CalSaveThroughRepeats(HWND window, BackRecord entry, INT_PTR* rule, CalSaveContext* context, int flags,
                          const TesDateTime* date, BOOL remove) {
    const char* noun = AppGetCachedString(IDS_CALENDAR_NOUN);
    if (rule && Usable(*rule)) {
        return remove ? RepeatRemoveInstances(window, entry, rule, noun, CalSaveAppointment, context, flags, date)
                      : RepeatCreateInstances(window, entry, rule, noun, CalSaveAppointment, context, flags, date);
    }
    // No rule: the repeat services have nothing to expand, so the entry is the one call,
    // in one write bracket of its book.
    BackTable table = BackRecGetTable(entry);
    // An entry without a usable table has no book to bracket, and both the begin and the end are
    // skipped.
    BackFile file = Usable(table) ? BackTableGetFile(table) : 0;
    if (Usable(file) && !BackFileBeginWrite(file)) return 0;
    int operation = remove ? CAL_OP_DELETE : BackRecIsStored(entry) ? CAL_OP_REWRITE : CAL_OP_WRITE;
    INT_PTR got = entry;
    // A new entry is its own first occurrence, made (and so tested for conflicts) before it
    // is written, as a series makes each of its occurrences.
    if (operation == CAL_OP_WRITE && !context->noticeMode) {
        got = CalSaveAppointment(CAL_OP_OCCURRENCE, 0, window, nullptr, nullptr, entry, 0, context, 0, 0, 0);
        // Occurrence 0 comes back as an extra reference to the entry, which is given up at once.
        // The closed handle in got then serves only as a sign that the write may go on.
        if (got != -1 && got != 0) BackRecClose(got, 0);
    }
    if (got != -1 && got != 0)
        got = CalSaveAppointment(operation, 0, window, nullptr, nullptr, entry, 0, context, 0, 0, 0);
    int result = got == -1 ? 0 : got == 0 ? 2 : 1;
    // The operations return the entry itself without a new reference, so closing it here would
    // take away the caller's.
    if (got != -1 && got != 0 && got != entry) BackRecClose(got, 0);
    // The bracket is closed whatever the outcome, and it is told of success only for result 1. A
    // failure to close it turns a finished save into a failed one.
    if (Usable(file) && !BackFileEndWrite(file, result == 1)) result = 0;
    // A finished change to an entry marked as repeating or of kind "3" also raises the barrier,
    // and the call reports failure if that cannot be done.
    if (result == 1 && (GetInt(entry, CAL_FIELD_REPEAT) || KindIs(entry, "3")) && !RaiseChangeBarrier(window))
        return 0;
    return result;
}
