// Saving a call: the dialog's controls into the call record, the record committed through the
// repeat services in one update of the Calls table, the links to the contact, to the entries
// selected where the dialog was opened and to the entry of a follow-up, and the callback that
// writes, makes and deletes each instance of a call.
#include <string.h>

#include <string>

#include "app_data.h"
#include "pump_msgs.h"
#include "refresh.h"
#include "app_state.h"
#include "cached_strings_res.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "bookfile/bookfile.h"
#include "bookfile/bookfile_handlers.h"
#include "framework/section_instance.h"
#include "call_dialog_private.h"
#include "entry/alarms.h"
#include "entry/entry.h"
#include "sections/address/address.h"
#include "tsutil.h"
#include "util_busy.h"
#include "util_controls.h"
#include "util_error.h"

namespace {

// The error of BackLinkCreate for a link that is already there. Each place that makes a link traps
// it and counts it as success, so saving the same call twice does no harm.
const int kLinkExists = 84;
// The first two lead to the neighbouring calls of a series and are walked by FollowToEnd; with the
// third they also tell whether a call belongs to a stored series at all.
const DWORD kLinkNext = 0x80, kLinkPrevious = 0x100, kLinkRule = 0x200;
const int kTurnMode = 8200;
// Fields of the rule's record, both holding dates. SaveFromDate compares with the first, and
// changes the second for one pass before putting it back.
const int kRuleDate = 7, kRuleKeep = 6;
const int kLaterScope = 55, kSplitScope = 104;
const int kAddressLinkPane = 1128;
// What the repeat services ask of CallSaveInstance. The values are compared with the operation
// number it receives, so they cannot be renumbered here alone.
enum { kOpSave = 0, kOpDelete = 1, kOpInstance = 2, kOpSaveInstance = 3 };

bool Usable(INT_PTR h) { return h != 0 && h != -1; }

// False when the event could not be raised, which the save treats as a failure of its own.
bool RaiseBarrier(HWND window) {
    return PumpRaiseEventEvent(window, PUMP_MSG_UNDO_BARRIER, 0, 0, nullptr, nullptr) != 0;
}

// Each write only when the value differs from the record's (an absent field is written).
bool StoreText(BackRecord r, int field, const std::string& text) {
    const char* now = BackFieldGetText(r, field, 0);
    // Both reads must answer before the texts are compared, so an absent field is written even
    // when the new text is empty.
    if (now && BackFieldGet(r, field, nullptr) && strcmp(now, text.c_str()) == 0) return true;
    return BackFieldSet(r, field, text.c_str(), -1) != FALSE;
}

bool StoreInt(BackRecord r, int field, int32_t value) {
    const void* now = BackFieldGet(r, field, nullptr);
    int32_t old = 0;
    if (now) {
        // Copied out instead of read through a cast pointer, so nothing is assumed about the
        // alignment of the record's memory.
        memcpy(&old, now, sizeof old);
        if (old == value) return true;
    }
    return BackFieldSet(r, field, &value, 1) != FALSE;
}

bool StoreDate(BackRecord r, int field, const TesDateTime& value) {
    const void* now = BackFieldGet(r, field, nullptr);
    if (now) {
        TesDateTime old{};
        memcpy(&old, now, sizeof old);
        if (UtilCompareDateTimes(&old, &value) == 0) return true;
    }
    return BackFieldSet(r, field, &value, 1) != FALSE;
}

std::string ControlText(HWND control) {
    LRESULT length = SendMessageA(control, UTIL_FIELD_TEXT_LENGTH, 0, 0);
    // A control that fails and one that is empty both give an empty string; the caller cannot tell
    // them apart.
    if (length == UTIL_CTL_FAIL || length <= 0) return std::string();
    // Two spare bytes leave room for the terminator, and the string is then cut at the first zero:
    // a length of 5 gives a buffer of 7 and a text of 5.
    std::string text((size_t)length + 2, '\0');
    SendMessageA(control, UTIL_FIELD_GET_TEXT, (WPARAM)text.size(), (LPARAM)&text[0]);
    text.resize(strlen(text.c_str()));
    return text;
}

std::string ChosenCountry(CallDialogState* s) {
    HWND combo = CallItem(s, IDC_CALL_COUNTRY);
    LRESULT chosen = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (chosen == CB_ERR) return std::string();
    char text[512] = "";
    // A name of 511 characters just fits with its terminator; one of 512 or more is given up as
    // empty, since CB_GETLBTEXT takes no buffer size and would write past the end.
    if (SendMessageA(combo, CB_GETLBTEXTLEN, (WPARAM)chosen, 0) >= (LRESULT)sizeof text) return std::string();
    SendMessageA(combo, CB_GETLBTEXT, (WPARAM)chosen, (LPARAM)text);
    return text;
}

bool StoreCategories(CallDialogState* s, BackRecord r) {
    HWND categories = CallItem(s, IDC_CALL_CATEGORIES);
    LRESULT length = SendMessageA(categories, UTIL_FIELD_TEXT_LENGTH, 0, 0);
    if (length == UTIL_CTL_FAIL) return false;
    // An empty list is two zero bytes, and the size is kept from falling below that further down,
    // so the comparison and the store always have both to read.
    std::string list(2, '\0');
    if (length > 0) {
        list.assign((size_t)length + 2, '\0');
        LRESULT got = SendMessageA(categories, UTIL_FIELD_GET_TEXT, (WPARAM)list.size(), (LPARAM)&list[0]);
        if (got == UTIL_CTL_FAIL) return false;
        // The control's answer is the size of the list in bytes. The names are separated by zeros,
        // so strlen would stop after the first.
        list.resize((size_t)got < 2 ? 2 : (size_t)got);
    }
    int storedSize = BackFieldGetSize(r, CALL_FIELD_CATEGORIES);
    const void* now = BackFieldGet(r, CALL_FIELD_CATEGORIES, nullptr);
    // Equal size and bytes mean no change. A stored value shorter than two bytes also matches a
    // new list of two, so a call without categories is not rewritten merely because its empty list
    // was stored shorter.
    bool same = now && ((storedSize == (int)list.size() && memcmp(now, list.data(), list.size()) == 0) ||
                        (list.size() == 2 && storedSize < 2));
    if (same) return true;
    if (!BackFieldSet(r, CALL_FIELD_CATEGORIES, list.data(), 1)) return false;
    // Reached only when the list changed: names the book does not have yet are added to it.
    return CatAddMissingNames(s->book, list.data()) != FALSE;
}

// Links the linked-mode entry to the call, then the shown Address link pane follows.
int RebuildLastPane(UINT, HWND, PumpObject* object, void* user) {
    *(PumpObject**)user = object;
    return 1;
}

// The link runs from the entry to the call. An existing link is accepted and the pane's icon is
// still rebuilt; another error returns before the pane is touched.
bool LinkLinkedEntry(HWND window, BackRecord call, BackRecord entry) {
    BOOL linked = FALSE, existed = FALSE;
    {
        UtilTrap trap(kLinkExists);
        linked = BackLinkCreate(entry, call, CALL_LINK_CONTACT, CALL_LINK_CONTACT);
        existed = !linked && UtilGetErrorCode() == kLinkExists;
    }
    if (existed) UtilClearError();
    if (!linked && !existed) return false;
    PumpObject* last = nullptr;
    // The callback overwrites its result at each object it is given, so what remains is the last
    // pane visited, or null when there is none and nothing needs rebuilding.
    PumpWalkObjectsOfType(window, nullptr, kAddressLinkPane, RebuildLastPane, &last);
    if (last) AddrRebuildLinkIcon(window, last, nullptr);
    return true;
}

// The contact counts as linked when it is among the entries selected on the page object.
bool ContactSelectedOnPage(HWND window, const CallSaveContext* c) {
    auto* part = (PumpSelectionPart*)c->pageObject;
    // Field 0 holds the record's id, needed because two different handles may be open on the same
    // contact; equal handles are accepted first without it.
    const void* contactId = BackFieldGet(c->contact, 0, nullptr);
    for (SelectionNode* node = SelBeginBackward(window, part); node && node != (SelectionNode*)-1;
         node = SelNextBackward(window, part)) {
        auto entry = (BackRecord)node->entry;
        if (entry == c->contact) return true;
        const void* id = Usable(entry) ? BackFieldGet(entry, 0, nullptr) : nullptr;
        if (id && contactId && BackIdCompare(id, contactId) == 0) return true;
    }
    return false;
}

// A contact without the field counts as not tracking, and WriteCall then makes no automatic link
// to it.
bool TracksActivities(BackRecord contact) {
    const void* value = BackFieldGet(contact, ADDR_F_TRACK_ACTIVITIES, nullptr);
    int32_t n = 0;
    if (value) memcpy(&n, value, sizeof n);
    return value && n != 0;
}

// Writes one call and answers its handle, or -1. With links false only the alarm and the record
// are stored, which is how an instance rewritten by the repeat services is treated.
INT_PTR WriteCall(HWND window, CallSaveContext* c, int mode, BackRecord record, bool links) {
    bool undoRegistered = false;
    if (!c->noUndo) {
        // The Undo entry is registered before the write, while the stored call still has its old
        // contents.
        if (!BookSetUndoWrite(window, record)) return -1;
        undoRegistered = true;
    }
    // The alarm comes first, and its failure keeps the record from being written.
    bool ok = (!c->alarm || AlarmSaveEntryAlarm(window, record, *c->alarm, c->noUndo, mode)) && BackRecWrite(record, 1);
    if (ok) CallMarkPageTableStale(window, CallGetState(c->section), record, c->position);
    if (ok && links) {
        if (c->linkSelection && c->pageObject) ok = LinkSelectionToEntry(window, record, c->pageObject, c->noUndo) != FALSE;
        // A contact taken from the page and still selected there belongs to the selection, whose
        // links the step above makes when they are asked for, so it gets no separate link here.
        bool contactLinked = c->contactFromPage && c->pageObject && Usable(c->contact) && ContactSelectedOnPage(window, c);
        if (ok && !contactLinked && Usable(c->contact) && TracksActivities(c->contact))
            ok = CallLinkRecords(window, record, c->contact, c->noUndo) != FALSE;
        // The linked entry is set only in linked mode with the box checked; otherwise it is 0 and
        // this step is skipped.
        if (ok && Usable(c->linkEntry)) ok = LinkLinkedEntry(window, record, c->linkEntry);
    }
    if (!ok) {
        // The registered Undo no longer matches a write that stopped halfway, so a barrier is
        // raised after it.
        if (undoRegistered) RaiseBarrier(window);
        return -1;
    }
    return record;
}

// Mode 0 uses the call itself, modes 1 and 2 a copy with other dates. Either way the caller
// receives a reference it must release: the first case adds one so that both can be treated alike.
INT_PTR MakeInstance(int mode, const TesDateTime* start, const TesDateTime* end, BackRecord record) {
    if (mode == 0) {
        BackRecAddRef(record);
        return record;
    }
    if (mode != 1 && mode != 2) {
        UtilRaiseError(1, "An instance of a repeating call has an unknown number.");
        return -1;
    }
    BackRecord made = BackRecCopy(BackRecGetTable(record), record, 0);
    if (!Usable(made)) return -1;
    // A missing date or a failed store closes the copy again, so no half-dated instance is handed
    // out.
    if (!start || !end || !BackFieldSet(made, CALL_FIELD_START, start, 1) || !BackFieldSet(made, CALL_FIELD_END, end, 1)) {
        BackRecClose(made, 0);
        return -1;
    }
    return made;
}

// Follows links of a kind from the record to the last one; a new reference, 0 on failure.
BackRecord FollowToEnd(BackRecord from, DWORD kind) {
    // The starting record gets a reference too, so the loop can close each record it leaves in the
    // same way. From A through B to C, A and B are closed and the caller receives C with its
    // reference.
    BackRecAddRef(from);
    BackRecord at = from;
    for (;;) {
        // Here -1 is a failure and 0 the end of the chain, so the two have to be told apart.
        BackLink link = BackLinkOpenFirst(at, kind);
        if (link == -1) {
            BackRecClose(at, 0);
            return 0;
        }
        if (!link) return at;
        // The next record is opened while the current one is still held, and the current one is
        // closed only afterwards.
        BackRecord next = BackLinkOpenDestRec(link);
        BackLinkClose(link);
        if (!Usable(next)) {
            BackRecClose(at, 0);
            UtilRaiseError(1, "A repeat link leads to no call.");
            return 0;
        }
        BackRecClose(at, 0);
        at = next;
    }
}

bool GetDate(BackRecord r, int field, TesDateTime* out) {
    const void* value = BackFieldGet(r, field, nullptr);
    // The output is left untouched when the field is absent, so callers that go on without
    // checking rely on having zeroed it.
    if (!value) return false;
    memcpy(out, value, sizeof *out);
    return true;
}

// The repeat path: the rule was changed from a date other than its own.
int SaveFromDate(CallDialogState* s, CallSaveContext* c, const TesDateTime& start) {
    HWND book = s->book;
    TesDateTime ruleDate{}, kept{};
    // Answers 1 when saved and 0 on failure. The answer -1 means that the chosen date is the
    // rule's own, and nothing has been changed: the caller then takes the ordinary path.
    if (!GetDate(s->rule, kRuleDate, &ruleDate)) return 0;
    int order = UtilCompareDates(&s->repeatDate, &ruleDate);
    if (order == 0) return -1;
    GetDate(s->rule, kRuleKeep, &kept);
    if (order > 0) {
        // The walk begins at the earliest call of the series, whichever instance the dialog was
        // opened on, and then goes forward.
        BackRecord at = FollowToEnd(s->callRecord, kLinkPrevious);
        if (!at) return 0;
        for (;;) {
            TesDateTime d{};
            if (!GetDate(at, CALL_FIELD_START, &d)) {
                BackRecClose(at, 0);
                return 0;
            }
            // Stops at the first call later than the rule's date, or at the last call when none is
            // later. With the rule at 10 March 9:00, a call at that very time is passed over and
            // the one on 11 March is taken.
            if (UtilCompareDateTimes(&d, &ruleDate) > 0) break;
            BackLink link = BackLinkOpenFirst(at, kLinkNext);
            if (link == -1) {
                BackRecClose(at, 0);
                return 0;
            }
            if (!link) break;
            BackRecord next = BackLinkOpenDestRec(link);
            BackLinkClose(link);
            if (!Usable(next)) {
                BackRecClose(at, 0);
                UtilRaiseError(1, "A repeat link leads to no call.");
                return 0;
            }
            BackRecClose(at, 0);
            at = next;
        }
        // The edited call's own instances are made first; only if that succeeds is the series
        // changed from the chosen date, starting at the call found above.
        int result = RepeatCreateInstances(book, s->callRecord, &s->rule, AppGetCachedString(70), CallSaveInstance, c, -1,
                                           &start);
        // The store may close the rule and hand back another: the dialog keeps what it hands back.
        if (result == 1)
            result = BackRepeatUpdate(book, FileGetRepeatContext(book), at, &s->rule, "Appointment", CallSaveInstance,
                                      nullptr, c, kSplitScope, &s->repeatDate, 0);
        BackRecClose(at, 0);
        return result;
    }
    // Resolving the name may replace the dialog's contact record, so the context, which copied the
    // earlier handle, has to be given the new one.
    if (!s->contactFromPage && CallResolveContactName(s, FALSE, TRUE)) c->contact = s->contactRecord;
    BackRecord last = FollowToEnd(s->callRecord, kLinkNext);
    if (!last) return 0;
    // From here the dialog's repeat date is the start of the last call in the series, no longer
    // the date the user chose.
    GetDate(last, CALL_FIELD_START, &s->repeatDate);
    int result = RepeatCreateInstances(book, s->callRecord, &s->rule, AppGetCachedString(70), CallSaveInstance, c, -1,
                                       &start);
    if (result == 1) {
        // The day comes from the last call and the time from the kept value: a last call on 20 May
        // at 14:30 and a kept 30 June 9:00 make 20 May 9:00, which the rule holds during the
        // second pass.
        s->repeatDate.hour = kept.hour, s->repeatDate.minute = kept.minute;
        if (!BackFieldSet(s->rule, kRuleKeep, &s->repeatDate, 1) || !BackRecWrite(s->rule, 0)) result = 0;
        if (result == 1)
            result = RepeatCreateInstances(book, last, &s->rule, AppGetCachedString(70), CallSaveInstance, c, kLaterScope,
                                           &start);
        // The rule's own value is put back whether or not the second pass succeeded; without this
        // the temporary date would stay stored. Failing to restore it fails the save.
        if (!BackFieldSet(s->rule, kRuleKeep, &kept, 1) || !BackRecWrite(s->rule, 0)) result = 0;
    }
    BackRecClose(last, 0);
    return result;
}

// A call of a stored series changes the instances the user names (scope -1 asks), never a second
// series beside the first; the store's error stays pending for the dialog to report.
int UpdateStoredSeries(HWND book, BackRecord call, INT_PTR* rule, const char* kind, CallSaveContext* c, int scope,
                       const TesDateTime* date) {
    // A scope of -1 lets RepeatAskScope put the question to the user. The result is held back
    // until the barrier has been raised, and a failed barrier turns it into 0.
    int result = BackRepeatUpdate(book, FileGetRepeatContext(book), call, rule, kind, CallSaveInstance, RepeatAskScope,
                                  c, scope, date, 0);
    // A repeating call's change ends the pending Undo, whatever the store answered.
    if (!RaiseBarrier(book)) return 0;
    return result;
}

// Through the repeat services when the call repeats (a fresh handle stands for a stored call's
// own rule); a call without a rule is the one instance, saved straight away.
int SaveThroughRepeats(HWND book, BackRecord call, INT_PTR* rule, const char* kind, CallSaveContext* c, int scope,
                       const TesDateTime* date) {
    // A caller may pass no rule, and the local handle then takes its place. The flag records that
    // the rule was opened here, since only such a rule is freed here; the dialog's own stays with
    // the dialog.
    INT_PTR own = 0;
    INT_PTR* used = rule ? rule : &own;
    bool opened = false;
    const void* repeat = BackFieldGet(call, CALL_FIELD_REPEAT, nullptr);
    int32_t repeats = 0;
    if (repeat) memcpy(&repeats, repeat, sizeof repeats);
    // A rule is looked up only for a stored call whose repeat field is nonzero. An absent field
    // leaves the number at 0 and the call is saved as a single one.
    if (!Usable(*used) && BackRecIsStored(call) && repeats) {
        if (!RepeatOpenRule(book, call, used, 0, nullptr)) return 0;
        opened = Usable(*used);
    }
    if (Usable(*used)) {
        // Saved with a rule, the call repeats: its instances are copies of it, and only a call
        // marked so asks, when it is changed later, which instances the change is for.
        if (!StoreInt(call, CALL_FIELD_REPEAT, 1)) {
            if (opened) RepeatFreeRule(book, call, used);
            return 0;
        }
        // A call already in a series must go through the update; making instances again would put
        // a second series beside the first.
        int result = CallInStoredSeries(call) ? UpdateStoredSeries(book, call, used, kind, c, scope, date)
                                          : RepeatCreateInstances(book, call, used, kind, CallSaveInstance, c, scope, date);
        // The handle is tested again because the service receives its address and may have closed
        // the rule already.
        if (opened && Usable(*used)) RepeatFreeRule(book, call, used);
        return result;
    }
    *used = 0;
    // The callback is called directly with the save operation, so a single call takes the same
    // write and link steps as a repeating one. Its handle or -1 becomes 1 or 0 here.
    INT_PTR got = CallSaveInstance(kOpSave, 0, book, nullptr, nullptr, call, 0, c, 0, 0, 0);
    return got == -1 ? 0 : 1;
}

bool ShowResult(CallDialogState* s) {
    HWND book = s->book;
    SectionInstance* section = s->section;
    CallViewState* state = CallGetState(section);
    section->pageCount = -1;
    // A call the book's filter hides is on no page to turn to: the page in view is redrawn.
    bool shown = true;
    if (state) {
        UtilTrap hidden(127);
        // The position itself is not used; it is asked for only to see whether error 127 is
        // raised, which means that the filter hides the call.
        BackRecGetPos(s->callRecord, state->sortField);
        if (hidden.Hits()) {
            UtilClearError();
            shown = false;
        }
    }
    if (state && shown && (state->layout & CALL_PREF_TURN_TO_SAVED)) {
        int page = CallPageOfRecord(book, section, s->callRecord, 0);
        // A page that cannot be found falls back to the first. The last argument of the turn
        // depends on the page's parity: page 4 passes 1 and page 5 passes 0.
        if (page < 0) page = 0;
        return BookTurnTo(book, kTurnMode, section, page, page % 2 == 0 ? 1 : 0) &&
               BookSelectEntry(book, s->callRecord) != 0;
    }
    if (!BookRefreshSectionPage(book, section, -1)) return false;
    if (!ShowThruRefreshShowingViews(book, s->callRecord)) return false;
    // This still sees whether the call was new before the save, because CallSaveDialogEntry clears
    // that flag only after this function has returned.
    if (!s->newRecord && !AddrRefreshLinkPane(book, s->callRecord)) return false;
    return true;
}

}  // namespace

// Only sets the record's fields; WriteCall stores the record later. A failure returns at once, and
// fields set before it keep their new values in the open record.
BOOL CallStoreDialogFields(CallDialogState* s) {
    BackRecord r = s->callRecord;
    HWND dialog = s->window;
    // 1 to 10
    if (!StoreInt(r, CALL_FIELD_USE_CODES, CallIsChecked(s, IDC_CALL_USE_CODES) ? 1 : 0)) return FALSE;
    // The area code, like the extension below, is cut to 256 characters; the number and the note
    // are stored at full length.
    if (!StoreText(r, CALL_FIELD_AREA_CODE, CallItemText(s, IDC_CALL_AREA_CODE).substr(0, 256))) return FALSE;
    if (!StoreText(r, CALL_FIELD_EXTENSION, CallItemText(s, IDC_CALL_EXTENSION).substr(0, 256))) return FALSE;
    if (!StoreText(r, CALL_FIELD_COUNTRY, ChosenCountry(s))) return FALSE;
    if (!StoreText(r, CALL_FIELD_NUMBER, CallItemText(s, IDC_CALL_NUMBER))) return FALSE;
    if (!StoreInt(r, 1, CallIsChecked(s, IDC_CALL_PRIVATE) ? 1 : 0)) return FALSE;
    if (!StoreInt(r, CALL_FIELD_COMPLETED, CallIsChecked(s, IDC_CALL_COMPLETED) ? 1 : 0)) return FALSE;
    if (!StoreText(r, CALL_FIELD_NOTE, CallItemText(s, IDC_CALL_NOTES))) return FALSE;
    if (!StoreText(r, CALL_FIELD_FIRST_NAME, s->firstName) || !StoreText(r, CALL_FIELD_LAST_NAME, s->lastName))
        return FALSE;
    if (!StoreText(r, CALL_FIELD_COMPANY, ControlText(CallItem(s, IDC_CALL_COMPANY)))) return FALSE;
    // 11, 12
    TesDateTime start{};
    if (SendMessageA(s->timeInner, UTIL_TRACK_GET_START, 0, (LPARAM)&start) == UTIL_CTL_FAIL) {
        // Raised only when nothing is pending, so a more exact error from the control is not
        // covered.
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The call's time cannot be read.");
        return FALSE;
    }
    // The dialog works in whole seconds at most, and a stray fraction would make an unchanged
    // start compare as different.
    start.hundredths = 0;
    if (!StoreDate(r, CALL_FIELD_START, start)) return FALSE;
    BOOL read = FALSE;
    // The duration edit is on the second page. If its text is not a number, 0 minutes are added;
    // 45 minutes from 9:30 give an end of 10:15.
    int minutes = (int)GetDlgItemInt(CallPage(s, 1), IDC_CALL_DURATION, &read, FALSE);
    TesDateTime end = start;
    UtilAddToDateTime(&end, 0, 0, 0, 0, read ? minutes : 0, 0, 0);
    if (!StoreDate(r, CALL_FIELD_END, end)) return FALSE;
    // 13
    std::string status = CallItemText(s, IDC_CALL_STATUS);
    if (!StoreText(r, CALL_FIELD_STATUS, status)) return FALSE;
    CallViewState* view = CallGetState(s->section);
    // The status is also kept among the section's extra ones and the options are written, so it
    // can be offered again; if either fails, the save fails too.
    if (!view || !CallAddExtraStatus(view, status.c_str()) || !CallWriteOptions(s->section)) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The call's status could not be kept.");
        return FALSE;
    }
    // 14
    if (!StoreCategories(s, r)) return FALSE;
    // 15
    int flags = (CallIsChecked(s, IDC_CALL_FLAG_1) ? 1 : 0) +
                (IsDlgButtonChecked(dialog, IDC_CALL_FLAG_16) == BST_CHECKED ? 16 : 0);
    // The value 16 is read from the frame directly because its control number also occurs on the
    // contact page. With both boxes checked the field becomes 17.
    return StoreInt(r, CALL_FIELD_DIAL_FLAGS, flags);
}

BOOL CallLinkCreatedEntries(CallDialogState* s) {
    // For a call not stored yet there is nothing to link to, which is no failure: the entries stay
    // in the list for a later save.
    if (!Usable(s->callRecord) || !BackRecIsStored(s->callRecord)) return TRUE;
    for (CallCreatedEntry* node = s->createdEntries; node; node = node->next) {
        BOOL linked = FALSE, existed = FALSE;
        {
            UtilTrap trap(kLinkExists);
            // Entries added while the call was already stored have this link from
            // CallDialogAddCreatedEntry, so meeting it again is the normal case. The list is left
            // as it is.
            linked = BackLinkCreate(s->callRecord, node->entry, CALL_LINK_CREATED_ENTRY, CALL_LINK_CREATED_ENTRY);
            existed = !linked && UtilGetErrorCode() == kLinkExists;
        }
        if (existed) UtilClearError();
        if (!linked && !existed) return FALSE;
    }
    return TRUE;
}

// The fields, the write, the links and the refresh all happen inside one write of the section's
// table. Answers 1 when saved and 0 on failure; a 2 from the repeat services is handed on, both to
// the end of the table's write and to the caller.
int CallSaveDialogEntry(CallDialogState* s) {
    HWND book = s->book;
    BackTable table = s->section->sectionTable;
    // 1
    UtilBeginWait();
    // The wait state has already begun, so this early return has to end it as well.
    if (!BackTableBeginWrite(table)) {
        UtilEndWait();
        return 0;
    }
    int result = 0;
    try {
        // 2, 3
        if (CallStoreDialogFields(s) && RaiseBarrier(book)) {
            // 4
            CallSaveContext c{};
            c.section = s->section;
            c.record = s->callRecord;
            c.alarm = &s->alarm;
            // The dialog counts positions from 0, with -1 for none, while the context counts from
            // 1, with 0 for none: 0 becomes 1 and -1 becomes 0.
            c.position = s->position >= 0 ? s->position + 1 : 0;
            c.pageObject = s->contactSource;
            c.noUndo = FALSE;
            // The same box decides about the selection and, in linked mode, about the linked
            // entry; the label and the mode tell which of them applies.
            c.linkSelection = s->hasLinkLabel && CallIsChecked(s, IDC_CALL_LINK);
            c.linkEntry = s->linkedMode && CallIsChecked(s, IDC_CALL_LINK) ? s->linkedEntry : 0;
            c.contact = Usable(s->contactRecord) ? s->contactRecord : 0;
            c.contactFromPage = s->contactFromPage;
            TesDateTime start{};
            // The start is read back from the record, where the controls were just stored, so the
            // repeat services get the same value as the call.
            const void* value = BackFieldGet(s->callRecord, CALL_FIELD_START, nullptr);
            if (!value) {
                UtilRaiseError(1, "The call has no start.");
            } else {
                memcpy(&start, value, sizeof start);
                // 5
                result = -1;
                // Only a changed repeat with a valid date and a rule takes the path from a date.
                // Its answer of -1 leaves the call to the ordinary save below.
                if (UtilIsValidDate(&s->repeatDate) && s->repeatFlag && Usable(s->rule))
                    result = SaveFromDate(s, &c, start);
                // 6
                if (result == -1)
                    result = SaveThroughRepeats(book, s->callRecord, &s->rule, AppGetCachedString(IDS_ENTRY_NOUN), &c, -1, &start);
                // The entries made from the call before it was stored are linked once it is.
                if (result == 1 && !CallLinkCreatedEntries(s)) result = 0;
                if (result == 1) {
                    // 7
                    if (s->linkedMode && Usable(s->linkedEntry) && s->linkedEntry != s->callRecord) {
                        // The link has been made, so the dialog gives up its reference. The handle
                        // is zeroed so that it is neither closed twice nor linked again by another
                        // save.
                        BackRecClose(s->linkedEntry, 0);
                        s->linkedEntry = 0;
                    }
                    // 8
                    if (!ShowResult(s)) result = 0;
                }
            }
        }
    } catch (CTesException*) {
        // Control goes on below, so the table's write is ended with 0 and the wait state is closed
        // after an exception too.
        result = 0;
    }
    // 9
    if (!BackTableEndWrite(table, result == 1 ? 1 : result == 2 ? 2 : 0) && result == 1) result = 0;
    if (result == 1) {
        // The call exists from now on, and a further save from the same dialog treats it as an
        // edit.
        s->newRecord = FALSE;
        CallViewState* view = CallGetState(s->section);
        long at = -1;
        if (view) {
            UtilTrap hidden(127);
            at = BackRecGetPos(s->callRecord, view->sortField);
            if (hidden.Hits()) UtilClearError();
        }
        // Back to counting from 0: position 12 is kept as 11. A call without a position, such as
        // one the filter hides, gives -1.
        s->position = at > 0 ? at - 1 : -1;
    }
    UtilEndWait();
    return result;
}

// Called by the repeat services for each instance, and directly for a single call. Answers a
// record handle, or -1 on failure; exceptions are turned into -1 here so that none passes through
// the services.
INT_PTR CallSaveInstance(int operation, int mode, HWND window, const TesDateTime* start, const TesDateTime* end,
                         INT_PTR record, INT_PTR, void* context, INT_PTR, INT_PTR, INT_PTR) {
    auto* c = static_cast<CallSaveContext*>(context);
    if (!c || !c->section) {
        UtilRaiseError(1, "A call was saved without its section.");
        return -1;
    }
    try {
        switch (operation) {
        case kOpSave: return WriteCall(window, c, mode, (BackRecord)record, true);
        // An instance is rewritten without making links; those belong to the plain save operation.
        case kOpSaveInstance:
            // The store hands the entry a deletion concerns back to be rewritten: it goes.
            if (!c->removing) return WriteCall(window, c, mode, (BackRecord)record, false);
            [[fallthrough]];
        case kOpDelete: {
            CallViewState* state = CallGetState(c->section);
            // Read before the deletion, because afterwards the record has no position from which
            // to find its page.
            long position = state ? BackRecGetPos((BackRecord)record, state->sortField) : 0;
            if (!CallDeleteInstance(window, c->section, (BackRecord)record, c->noUndo)) return -1;
            CallMarkPageTableStaleAt(window, state, position);
            return record;
        }
        case kOpInstance: return MakeInstance(mode, start, end, (BackRecord)record);
        default: UtilRaiseError(1, "A call save was asked for an unknown operation."); return -1;
        }
    } catch (CTesException*) {
        return -1;
    }
}

// Links the contact to the call and writes both records. Both tables must be in a write and both
// records locked before anything changes; a failure on the way skips the rest and goes to the
// clean-up.
BOOL CallLinkRecords(HWND window, INT_PTR callHandle, INT_PTR otherHandle, int noUndo) {
    auto call = (BackRecord)callHandle, other = (BackRecord)otherHandle;
    if (!Usable(call) || !Usable(other)) {
        UtilRaiseError(1, "A call link was asked without both entries.");
        return FALSE;
    }
    BackTable callTable = BackRecGetTable(call), otherTable = BackRecGetTable(other);
    // These flags record what was begun or locked here. A lock the caller already held is not
    // counted, so it is still held on return.
    bool callBegun = false, callLocked = false, otherBegun = false, otherLocked = false;
    bool ok = false;
    try {
        // 1
        callBegun = BackTableBeginWrite(callTable) != FALSE;
        if (callBegun && !BackRecIsLocked(call)) callLocked = BackRecLock(call) == 1;
        bool callReady = callBegun && BackRecIsLocked(call);
        // 2
        if (callReady) otherBegun = BackTableBeginWrite(otherTable) != FALSE;
        if (otherBegun && !BackRecIsLocked(other)) otherLocked = BackRecLock(other) == 1;
        // The lock is asked for again instead of trusting the attempt, which covers a record that
        // was locked beforehand as well.
        bool ready = otherBegun && BackRecIsLocked(other);
        // 3
        if (ready && !noUndo) ready = BookSetUndoLink(window, other, call, CALL_LINK_CONTACT, 1) != FALSE;
        if (ready) {
            // 4
            BOOL linked = FALSE, existed = FALSE;
            {
                UtilTrap trap(kLinkExists);
                linked = BackLinkCreate(other, call, CALL_LINK_CONTACT, CALL_LINK_CONTACT);
                existed = !linked && UtilGetErrorCode() == kLinkExists;
            }
            if (existed) {
                // Already linked: nothing more to store.
                UtilClearError();
                // Success without a write: the clean-up still ends both tables with 1.
                ok = true;
            } else if (linked) {
                // 5, 6
                ok = BackRecWrite(other, 1) != FALSE;
                // Each flag is cleared together with its step, so the clean-up does not unlock or
                // end the same thing twice.
                if (ok && otherLocked) BackRecUnlock(other), otherLocked = false;
                // The contact's table is finished before the markers are updated, while the call's
                // table stays in its write until the clean-up. The flag is cleared even if ending
                // the write fails.
                if (ok) ok = BackTableEndWrite(otherTable, 1) != FALSE, otherBegun = false;
                if (ok) ok = LinkUpdateEntryMarkers(window, other) != FALSE;
                if (ok) ok = BackRecWrite(call, 1) != FALSE;
                if (ok) ok = LinkUpdateEntryMarkers(window, call) != FALSE;
            }
        }
    } catch (CTesException*) {
        ok = false;
    }
    // Released in the reverse order of acquiring, each record unlocked before its table's write is
    // ended.
    if (otherLocked) BackRecUnlock(other);
    if (otherBegun) BackTableEndWrite(otherTable, ok ? 1 : 0);
    if (callLocked) BackRecUnlock(call);
    if (callBegun) BackTableEndWrite(callTable, ok ? 1 : 0);
    if (!ok && !UtilIsErrorPending()) UtilRaiseError(1, "The call and the contact could not be linked.");
    return ok ? TRUE : FALSE;
}

// All three kinds are tested because the calls at the ends have only one neighbour: the last of a
// series has a previous link but no next one.
BOOL CallInStoredSeries(BackRecord call) {
    return BackRecIsStored(call) && (BackRecHasLinks(call, kLinkNext) || BackRecHasLinks(call, kLinkPrevious) ||
                                     BackRecHasLinks(call, kLinkRule));
}

BOOL CallDeleteInstance(HWND window, SectionInstance* section, BackRecord record, BOOL noUndo) {
    // Registered before the deletion, while the record can still be read; if that fails, nothing
    // is deleted.
    if (!noUndo && !BookSetUndoDelete(window, record)) return FALSE;
    // A lock that is already held is used as it is; BookLockEntry is asked only when there is
    // none.
    bool locked = BackRecIsLocked(record) || BookLockEntry(window, record, nullptr);
    if (!locked || !BackRecDelete(record)) {
        RaiseBarrier(window);
        return FALSE;
    }
    // A deleted call must not stay in the selection, where later commands would still find its
    // handle.
    SelDeselectEntry(window, (uintptr_t)record);
    bool ok = AppQueueEntryRefresh(window, section) != 0 && ShowThruRefreshShowingViews(window, record) != 0;
    // FALSE can also mean that the call is deleted but the views could not be refreshed.
    return ok ? TRUE : FALSE;
}

void CallMarkPageTableStaleAt(HWND, CallViewState* state, long position) {
    // Without computed pages nothing needs to be marked.
    if (!state || !state->pageTable || state->computedPages <= 0) return;
    // Positions come in counted from 1 and the page table counts from 0, so a position of 0,
    // meaning none, becomes -1.
    long mark = position - 1;
    for (int page = 0; page < state->computedPages; ++page) {
        CallPageEntry entry = CallGetPageEntry(state, page);
        // A negative count marks a page that is already waiting to be laid out, so its range means
        // nothing.
        if (entry.count < 0) continue;
        // The range includes the first position and excludes the end: a page starting at 20 with
        // 10 calls covers 20 to 29. Position 25 gives 24, which is on it.
        if (mark < entry.firstPosition || mark >= (long)entry.firstPosition + entry.count) continue;
        // The page before the one holding the call may now end elsewhere: it and everything
        // after it are laid out again.
        int stale = page > 0 ? page - 1 : 0;
        // The entry is a copy, so it has to be set back after the change. If page 2 holds the
        // call, page 1 is marked and the number of computed pages becomes 1, which leaves only
        // page 0 standing.
        CallPageEntry marked = CallGetPageEntry(state, stale);
        marked.count = -1;
        CallSetPageEntry(state, stale, marked);
        state->computedPages = stale;
        return;
    }
}

// Marks from the earlier of the call's old and new places, since every page from there on may have
// shifted.
void CallMarkPageTableStale(HWND window, CallViewState* state, BackRecord record, long position) {
    if (!state || !Usable(record)) return;
    long at = 0;
    {
        // A call gone from the table (85) or hidden by the book's filter (127) has no place.
        UtilTrap gone(85), hidden(127);
        at = BackRecGetPos(record, state->sortField);
        if (gone.Hits() || hidden.Hits()) UtilClearError();
    }
    long mark = at;
    // An old position of 0 is unknown and ignored. A call moved from 40 to 12 marks 12, and one
    // moved from 5 to 30 marks 5. Compared as unsigned, a negative old position is huge and loses.
    if (position != 0 && (unsigned long)position < (unsigned long)mark) mark = position;
    CallMarkPageTableStaleAt(window, state, mark);
}
