// What the Calls section does with its entries for the rest of the program: deleting a call
// (a repeating one as a series), storing a call changed in place, turning an entry of another
// section into a call, and linking an entry made from the call dialog to its call.
#include "calls.h"
#include "calls_private.h"

#include <string.h>

#include <string>

#include "app_data.h"
#include "refresh.h"
#include "app_state.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile_handlers.h"
#include "bookfile/cost_codes.h"
#include "framework/section_instance.h"
#include "entry/alarms.h"
#include "entry/entry.h"
#include "entry/entry_handlers.h"
#include "phone.h"
#include "sections/address/address.h"
#include "sections/address/address_formats.h"
#include "sections/sect_alarm_undo.h"
#include "tsutil.h"
#include "util_busy.h"

namespace {

// Each handler first checks that the message concerns its own section and otherwise passes it on
// with PUMP_CONTINUE. Deleting and storing both fill a CallSaveContext and go through
// ThroughRepeats, which hands the work to the repeat services or calls CallSaveInstance directly,
// and whose 0, 1 or 2 decides the answer. Conversion takes two messages: CallOnConvertEntry fills
// the call's fields by the source's table type, and CallOnFinishConverted puts its start and end
// right. A CTesException caught in a handler becomes PUMP_FAIL.
const UINT IDS_CONVERTED_STATUS = 1200;
// Used only for mirroring the alarm while an undo runs.
const int kAlarmField = 4;
const int kTurnMode = 20488;
const int kWholeSeries = BACK_REPEAT_SERIES;

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }
// Both 0 and -1 stand for no handle; other negative values pass.
bool Usable(INT_PTR h) { return h != 0 && h != -1; }

// Frees an alarm handle on every way out of a handler. It keeps a pointer to the handler's
// variable, not a copy, so it sees what the save left there and does nothing once that is 0 or -1.
// The destructor swallows CTesException because an exception leaving a destructor would end the
// program.
struct AlarmGuard {
    HWND window;
    INT_PTR* alarm;
    ~AlarmGuard() {
        if (alarm && Usable(*alarm)) {
            try {
                AlarmFreeHandle(window, nullptr, alarm);
            } catch (CTesException*) {
            }
        }
    }
};

// Copies the loaded text and frees the loader's buffer with LocalFree; a text that cannot be
// loaded comes back empty.
std::string LoadText(UINT id) {
    char* loaded = AppLoadString(UtilGetResourceModule(), id);
    if (!loaded) return "";
    std::string text = loaded;
    LocalFree(loaded);
    return text;
}

bool SetText(BackRecord r, int field, const std::string& text) { return BackFieldSet(r, field, text.c_str(), -1) != 0; }
bool SetInt(BackRecord r, int field, int32_t value) { return BackFieldSet(r, field, &value, 1) != 0; }
bool SetDate(BackRecord r, int field, const TesDateTime& value) { return BackFieldSet(r, field, &value, 1) != 0; }

// The store's no-date markers: year word 1 or 2 with the next six bytes all the same.
bool IsUnset(const TesDateTime& d) {
    const BYTE* b = (const BYTE*)&d;
    if (d.year != 1 && d.year != 2) return false;
    for (int i = 2; i < 8; ++i)
        if (b[i] != d.year) return false;
    return true;
}

// The source's date (field), or today when it is unset or missing, at 00:00:00.
TesDateTime DayOrToday(BackRecord source, int field) {
    TesDateTime day{};
    const auto* value = (const TesDateTime*)BackFieldGet(source, field, nullptr);
    if (value && !IsUnset(*value)) day = *value;
    else UtilGetNow(&day);
    // Cleared for today's date as well. Callers use the one value for start and end, so such a
    // call begins at midnight and lasts no time.
    day.hour = day.minute = day.second = day.hundredths = 0;
    return day;
}

// A missing field reads as 0, which for the repeat field means that the call does not repeat.
int32_t IntField(BackRecord r, int field) {
    const void* v = BackFieldGet(r, field, nullptr);
    int32_t value = 0;
    if (v) memcpy(&value, v, sizeof value);
    return value;
}

// Saves (or deletes) the call through the repeat services when it repeats, else through the
// save callback alone in one write of the book: 0 failed, 1 done, 2 called off.
int ThroughRepeats(HWND window, BackRecord call, INT_PTR* rule, CallSaveContext* context, int scope, bool remove) {
    const char* noun = AppGetCachedString(73);
    INT_PTR own = 0;
    // The caller may pass no rule; a local handle then takes its place, so the code below can
    // always write through the pointer.
    INT_PTR* used = rule ? rule : &own;
    bool opened = false;
    // A rule is opened here only if none was given and the call is stored and repeats. The opened
    // flag remembers this: a rule opened here is freed here, one handed in stays with the caller.
    if (!Usable(*used) && BackRecIsStored(call) && IntField(call, CALL_FIELD_REPEAT)) {
        if (!RepeatOpenRule(window, call, used, 0, nullptr)) return 0;
        opened = Usable(*used);
    }
    if (Usable(*used) && remove) {
        // The store rewrites a series whose entry still repeats and hands the entry back to be
        // saved: without its repeat flag and with the context removing, every instance the
        // scope names goes, the entry too. Called off or failed, the entry is as it was.
        const int32_t repeats = IntField(call, CALL_FIELD_REPEAT), none = 0;
        context->removing = TRUE;
        int result = BackFieldSet(call, CALL_FIELD_REPEAT, &none, 1)
                         ? RepeatUpdateInstances(window, call, used, noun, CallSaveInstance, context, scope, nullptr)
                         : 0;
        context->removing = FALSE;
        // Puts the old repeat number back after a failure or a call-off, so the caller's record
        // does not lose it.
        if (result != 1 && repeats) BackFieldSet(call, CALL_FIELD_REPEAT, &repeats, 1);
        // Tested again because the handle is passed by address and may have been cleared
        // meanwhile.
        if (opened && Usable(*used)) RepeatFreeRule(window, call, used);
        return result;
    }
    if (Usable(*used)) {
        // A call of a stored series changes the instances the scope names (-1 asks the user);
        // only a call not yet in one is written out as a new series.
        const int result = CallInStoredSeries(call)
                               ? RepeatUpdateInstances(window, call, used, noun, CallSaveInstance, context, scope, nullptr)
                               : RepeatCreateInstances(window, call, used, noun, CallSaveInstance, context, scope, nullptr);
        if (opened && Usable(*used)) RepeatFreeRule(window, call, used);
        return result;
    }
    *used = 0;
    // From here the call is saved alone. A record without a usable table or file skips the write
    // bracket but is still handed to the save callback.
    BackTable table = BackRecGetTable(call);
    BackFile file = Usable(table) ? BackTableGetFile(table) : 0;
    // Must come before the save; if the write cannot begin, nothing has been changed yet.
    if (Usable(file) && !BackFileBeginWrite(file)) return 0;
    const INT_PTR got = CallSaveInstance(remove ? 1 : 3, 0, window, nullptr, nullptr, call, 0, context, 0, 0, 0);
    const int result = got == -1 ? 0 : 1;
    // The callback may hand back another record, which is closed here. The call itself is left
    // open, because the caller goes on using it.
    if (got != -1 && got != 0 && got != call) BackRecClose(got, 0);
    // Runs after a failed save too, so a begun write is also ended then, and is told whether the
    // save worked. If ending fails, a good save counts as failed.
    if (Usable(file) && !BackFileEndWrite(file, result == 1)) return 0;
    return result;
}

}  // namespace

// ---- plain rules

int CallPhoneIndex(const char* visibleFields) {
    // The order of the tests matters: the second character is read only once the first is known
    // not to be the end.
    if (!visibleFields || !visibleFields[0] || !visibleFields[1]) return -1;
    if (visibleFields[0] < '0' || visibleFields[0] > '9' || visibleFields[1] < '0' || visibleFields[1] > '9') return -1;
    // Only the first two digits count: "0309" gives 3, "19" gives 19, and "20" is past the last
    // slot and gives -1.
    const int index = (visibleFields[0] - '0') * 10 + (visibleFields[1] - '0');
    // A contact has twenty telephone slots: an index beyond them names no number.
    return index < 20 ? index : -1;
}

// Fills a call from a source entry according to the source's table type. For types 256, 512, 768
// and 1536 the number is searched in the call's own note, so the note must be there beforehand.
// The setters are chained with &&: the first refusal ends the work and returns FALSE, with the
// fields set before it left changed.
BOOL CallConvertEntryFields(BackRecord call, BackRecord source, DWORD sourceType, const char* text) {
    // The text whose first telephone number the call takes.
    const char* searched = nullptr;
    switch (sourceType) {
    case 256: case 512: case 768: case 1536: searched = (const char*)BackFieldGet(call, CALL_FIELD_NOTE, nullptr); break;
    case 1296: searched = (const char*)BackFieldGet(call, CALL_FIELD_START, nullptr); break;
    default: break;
    }
    const bool wantsText = sourceType == 256 || sourceType == 512 || sourceType == 768 || sourceType == 1536 ||
                           sourceType == 1296;
    // Only the types that need a text fail here; the others go on and may end with an empty
    // number.
    if (wantsText && !searched) {
        UtilRaiseError(1, "The entry has no text to take a number from.");
        return FALSE;
    }
    // A page or web address gives the number of its own text.
    if (sourceType == 1296 || sourceType == 2304) searched = (const char*)BackFieldGet(source, 8, nullptr);
    std::string number;
    if (searched) {
        char found[256] = "";
        char dialable[81] = "";
        // Two steps: the first finds a number in the text, the second reduces it to what can be
        // dialled. If either fails, the conversion fails before any field of the call has been
        // set.
        if (!PhoneExtractNumbers(searched, found, sizeof found, FALSE) || !PhoneKeepDialable(found, dialable, sizeof dialable))
            return FALSE;
        number = dialable;
    }
    const std::string status = LoadText(IDS_CONVERTED_STATUS);
    TesDateTime now{};
    UtilGetNow(&now);
    switch (sourceType) {
    case 256: return SetText(call, CALL_FIELD_NUMBER, number) && SetText(call, CALL_FIELD_STATUS, status);
    case 512: {
        const auto* start = (const TesDateTime*)BackFieldGet(source, CALL_FIELD_START, nullptr);
        const auto* end = (const TesDateTime*)BackFieldGet(source, CALL_FIELD_END, nullptr);
        // Both dates are needed below, so a missing one stops the work before the first field is
        // set.
        if (!start || !end) {
            UtilRaiseError(1, "The Planner entry has no dates.");
            return FALSE;
        }
        TesDateTime ends = *end;
        // The end keeps its time of day but moves to the day of the start: 10 March 22:00 to 12
        // March 09:00 gives an end of 10 March 09:00. An end that falls before the call's start is
        // later moved by CallEnsureDateTime to 23:59:59.
        ends.year = start->year, ends.month = start->month, ends.day = start->day;
        return SetText(call, CALL_FIELD_NUMBER, number) && SetDate(call, CALL_FIELD_END, ends) &&
               SetText(call, CALL_FIELD_NUMBER, number) && SetText(call, CALL_FIELD_STATUS, status);
    }
    case 768: {
        const TesDateTime day = DayOrToday(source, CALL_FIELD_START);
        if (!SetText(call, CALL_FIELD_NUMBER, number) || !SetDate(call, CALL_FIELD_START, day) ||
            !SetDate(call, CALL_FIELD_END, day))
            return FALSE;
        const int32_t* state = (const int32_t*)BackFieldGet(source, 20, nullptr);
        // Only the value 4 marks the call completed; a missing field or another value leaves the
        // call's mark as it was.
        if (state && *state == 4 && !SetInt(call, CALL_FIELD_COMPLETED, 1)) return FALSE;
        return SetText(call, CALL_FIELD_STATUS, status);
    }
    case 1024: {
        const short* selector = (const short*)BackFieldGet(source, ADDR_F_CURRENT_ADDRESS, nullptr);
        int page = AddrSelectorToPage(selector ? *selector : 0);
        // Page 6 is read as page 0, so the pages used below are 0 to 5.
        if (page == 6) page = 0;
        if (page < 0 || page > 5) {
            UtilRaiseError(1, "The contact's address page cannot be had.");
            return FALSE;
        }
        const char* own = BackFieldGetText(source, ADDR_F_VISIBLE_FIELDS, page);
        // Pages 1, 4 and 5 count as home pages: they give the call no company and have their own
        // default field list.
        const bool home = page == 1 || page == 4 || page == 5;
        // The contact's own list wins if it is not empty. Otherwise a home page starts at
        // telephone slot 3 and the others at slot 0, from the first two digits of the default. The
        // list is used at once, before the next item text is read.
        const int phoneIndex = CallPhoneIndex(own && own[0] ? own : (home ? "03091004030003" : "00061213000300"));
        const char* first = (const char*)BackFieldGet(source, ADDR_F_FIRST_NAME, nullptr);
        const char* last = (const char*)BackFieldGet(source, ADDR_F_LAST_NAME, nullptr);
        // Item texts come in one buffer the next read reuses: each is kept as it is read.
        const char* companyText = home ? "" : BackFieldGetText(source, ADDR_F_COMPANY, page);
        const std::string company = companyText ? companyText : "";
        // Without a valid slot the call gets an empty number instead of failing.
        const char* phoneText = phoneIndex >= 0 ? BackFieldGetText(source, ADDR_F_PHONE, phoneIndex) : "";
        const std::string phone = phoneText ? phoneText : "";
        // Start and end take the same moment, so the call begins with no duration. Area code and
        // country are emptied and their use is switched off, so no codes left in the call go with
        // the new number.
        return SetDate(call, CALL_FIELD_START, now) && SetDate(call, CALL_FIELD_END, now) &&
               SetText(call, CALL_FIELD_FIRST_NAME, first ? first : "") &&
               SetText(call, CALL_FIELD_LAST_NAME, last ? last : "") &&
               SetText(call, CALL_FIELD_COMPANY, company) && SetText(call, CALL_FIELD_NUMBER, phone) &&
               SetText(call, CALL_FIELD_STATUS, status) &&
               SetText(call, CALL_FIELD_AREA_CODE, "") && SetText(call, CALL_FIELD_COUNTRY, "") &&
               SetInt(call, CALL_FIELD_USE_CODES, 0);
    }
    case 1296:
    case 2304:
        return SetText(call, CALL_FIELD_NOTE, text ? text : "") && SetDate(call, CALL_FIELD_START, now) &&
               SetDate(call, CALL_FIELD_END, now) && SetText(call, CALL_FIELD_NUMBER, number) &&
               SetText(call, CALL_FIELD_STATUS, status);
    case 1536: {
        const TesDateTime day = DayOrToday(source, CALL_FIELD_START);
        return SetText(call, CALL_FIELD_NUMBER, number) && SetDate(call, CALL_FIELD_START, day) &&
               SetDate(call, CALL_FIELD_END, day) && SetText(call, CALL_FIELD_STATUS, status);
    }
    // Nothing is written for this type: the call stays as it came.
    case 1792: return TRUE;
    default:
        // No text was searched for these types, so the number is set to empty. Dates are not
        // touched here; if the call has no real start, CallEnsureDateTime gives it the current
        // time.
        return SetText(call, CALL_FIELD_NOTE, text ? text : "") && SetText(call, CALL_FIELD_NUMBER, number) &&
               SetText(call, CALL_FIELD_STATUS, status);
    }
}

// ---- the handlers

int CallOnDeleteEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EntryDeleteRequest*)msg->lParam;
    // A result already set means that the deletion has been dealt with, so it is not done twice.
    if (msg->result || !CallGetState(section) || !request || !Usable(request->entry)) return PUMP_CONTINUE;
    if (BackRecGetTable(request->entry) != section->sectionTable) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        // Dropped before anything is deleted, so an old page count does not survive a deletion
        // that fails halfway.
        section->pageCount = -1;
        INT_PTR alarm = 0;
        // The alarm starts at 0, so there is something to free only if the save leaves a handle in
        // it.
        AlarmGuard guard{window, &alarm};
        CallSaveContext context = {};
        context.section = section;
        context.record = request->entry;
        context.alarm = &alarm;
        // The request's passOn word is what decides here whether the deletion goes without undo.
        context.noUndo = (BOOL)request->passOn;
        INT_PTR rule = 0;
        const int result = ThroughRepeats(window, request->entry, &rule, &context,
                                          request->repeatFlag ? kWholeSeries : -1, true);
        // ThroughRepeats frees a rule it opened itself; this catches a handle that is still there
        // afterwards.
        if (Usable(rule)) RepeatFreeRule(window, request->entry, &rule);
        if (result == 0) return PUMP_FAIL;
        // The user called it off: the message ends here with no result set, so later handlers do
        // not act on a deletion that did not happen.
        if (result == 2) return PUMP_HANDLED;
        msg->result = 1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int CallOnStoreEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    CallViewState* state = CallGetState(section);
    auto* request = (EntryCommitRequest*)msg->lParam;
    if (!state || !request || !Usable(request->entry)) return PUMP_CONTINUE;
    if (BackRecGetTable(request->entry) != section->sectionTable) return PUMP_CONTINUE;
    HWND window = msg->window;
    BackRecord call = request->entry;
    // The request's words named zero do carry values: [0] points to a repeat rule handle or is
    // null, [1] is an alarm handle, and [2], when set, holds back the queued refresh at the end.
    // From here on the guard frees the alarm if the save has not cleared it.
    INT_PTR alarm = (INT_PTR)request->zero[1];
    AlarmGuard guard{window, &alarm};
    try {
        UtilWaitScope busy;
        CallSaveContext context = {};
        context.section = section;
        context.record = call;
        context.alarm = &alarm;
        // A new call has no place yet: the pages go stale from where it is written.
        context.position = BackRecIsStored(call) ? BackRecGetPos(call, state->sortField) : 0;
        context.noUndo = request->noUndo;
        section->pageCount = -1;
        if (g_App.StoreMode == 2) {
            const void* value = BackFieldGet(call, CALL_FIELD_REPEAT, nullptr);
            int32_t repeat = 0;
            if (value) memcpy(&repeat, value, sizeof repeat);
            // The repeat number is written back unchanged from a local copy. A call without that
            // field fails here, before anything is saved.
            if (!value || !BackFieldSet(call, CALL_FIELD_REPEAT, &repeat, 1)) return PUMP_FAIL;
        }
        AppData* app = AppGetData(window);
        // Done before the save, and only in store mode 1 while an undo is running; if the
        // mirroring fails, the call is not stored.
        if (g_App.StoreMode == 1 && app && app->UndoRunning && !SectMirrorAlarmForUndo(window, section, call, kAlarmField))
            return PUMP_FAIL;
        auto* rule = (INT_PTR*)request->zero[0];
        const int result = ThroughRepeats(window, call, rule, &context, request->repeatFlag ? kWholeSeries : -1, false);
        if (result == 0) return PUMP_FAIL;
        if (result == 2) return PUMP_HANDLED;
        // A call without cost fields has no names to add; only a refused write fails.
        if (!CostAddEntryNamesToFile(call, CALL_FIELD_COST_CODE, CALL_FIELD_COST_RATE) && UtilIsErrorPending())
            return PUMP_FAIL;
        // The book turns only for a current entry and only if the section's preference asks for
        // it.
        if (request->current && (state->layout & CALL_PREF_TURN_TO_SAVED)) {
            const int page = CallPageOfRecord(window, section, call, 0);
            // A call that is on no page is no error: the turn is skipped and the rest goes on.
            if (page >= 0) {
                // The last argument tells even pages from odd ones: page 4 passes 1, page 5 passes
                // 0.
                if (!BookTurnTo(window, kTurnMode, section, page, page % 2 == 0 ? 1 : 0)) return PUMP_FAIL;
                if (!request->passOn) BookSelectEntry(window, call);
            }
        }
        // Views are refreshed only after the save and the cost names have gone through, so a
        // failed store does not get this far.
        ShowThruRefreshShowingViews(window, call);
        if (!request->zero[2]) AppQueueEntryRefresh(window, section);
        msg->result = 1;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// First half of a conversion: fills the new call from the source and passes the message on if that
// worked. The type of the source's table decides which fields are taken.
int CallOnConvertEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EntryCopyRequest*)msg->lParam;
    if (!CallGetState(section) || !request || request->target != section) return PUMP_CONTINUE;
    auto call = (BackRecord)request->copy;
    auto source = (BackRecord)request->source;
    if (!Usable(call) || !Usable(source)) return PUMP_CONTINUE;
    try {
        return CallConvertEntryFields(call, source, BackRecGetTableType(source), request->text0) ? PUMP_CONTINUE
                                                                                               : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Second half of a conversion, taking the same request. It must run after the fields are filled,
// because it checks the start and end that CallOnConvertEntry leaves in the call.
int CallOnFinishConverted(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EntryCopyRequest*)msg->lParam;
    if (!CallGetState(section) || !request || request->target != section || !Usable(request->copy)) return PUMP_CONTINUE;
    try {
        return CallEnsureDateTime(msg->window, request->copy) ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// The message's words are the section, the call dialog's window and the entry just made from it.
// The dialog does the linking; this only checks the section and turns the outcome into an answer.
int CallOnLinkedEntrySaved(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* words = (uintptr_t*)msg->lParam;
    if (!CallGetState(section) || !words || (SectionInstance*)words[0] != section) return PUMP_CONTINUE;
    try {
        const int kept = CallDialogAddCreatedEntry((HWND)words[1], (BackRecord)words[2]);
        // Only -1 raises an error of its own here; any other value but 1 fails without a further
        // message.
        if (kept == -1) UtilRaiseError(1, "The call the entry was made for is no longer open.");
        return kept == 1 ? PUMP_CONTINUE : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
