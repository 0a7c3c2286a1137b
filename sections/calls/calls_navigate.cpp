// Reaching a call: the letter and date tabs on the page edge, a date asked for by the Today
// command or a date tab, and the Go To dialog and type-ahead by the key of the sort field.
// Every search runs over the sort index and passes completed calls while they are hidden.
#include "calls.h"

#include <string.h>

#include <string>

#include "app_state.h"
#include "app_data.h"
#include "book/book_handlers.h"
#include "book/edge_tabs.h"
#include "book/goto_res.h"
#include "framework/section_instance.h"
#include "calls_private.h"
#include "calls_res.h"
#include "exchange/exchange.h"
#include "tsutil.h"

namespace {

// Turns the book to a call found through the index of the current sort field. Edge tabs, date
// requests and the Go To dialog arrive as messages; a handler checks that its section is meant,
// finds a record with its index position and turns the page through TurnToCall. The two must stay
// in step, because the page is worked out from both. A RecordRef holds the open record until the
// handler returns. Tab and date searches also step past hidden completed calls with
// FirstShownFrom. Throughout, -1 means failure and 0 means no call.
const UINT kEdgeTabsRefresh = 5484;
const int kTurnTab = 0x3008, kTurnQuiet = 0x1008, kTurnShow = 8, kTurnNotFound = 0x2008;
const DWORD kCalendarType = 256;
const int kKindText = 1, kKindDate = 3, kKindValue = 4, kKindLink = 5;

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

// Owns one open record and closes it when it goes out of scope, also when an exception passes.
// Only a positive value is an open record. Assigning to record directly closes nothing, so that is
// right only while it holds none; otherwise use Take.
struct RecordRef {
    BackRecord record = 0;
    ~RecordRef() {
        if (record > 0) BackRecClose(record, 0);
    }
    void Take(BackRecord r) {
        if (record > 0) BackRecClose(record, 0);
        record = r;
    }
};

bool Hosted() { return g_App.StoreMode == 1; }
bool HidesCompleted(const CallViewState* state) { return (state->layout & (int)CALL_PREF_HIDE_COMPLETED) != 0; }
// Tests plain ASCII only, so an accented letter counts as no letter in the searches below.
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Even pages lie on side 1 and odd ones on side 0: page 0 gives 1 and page 3 gives 0.
int SideOf(int page) { return page % 2 == 0 ? 1 : 0; }

std::string Text(BackRecord call, int field) {
    const char* text = (const char*)BackFieldGet(call, field, nullptr);
    return text ? text : "";
}

// From the call found at *position on: the first one shown, stepping past completed calls
// while they are hidden. FALSE when a record cannot be read; the record is 0 when only hidden
// calls follow (skipped set) or none at all.
bool FirstShownFrom(BackTable table, const CallViewState* state, RecordRef* call, long* position, bool* skipped) {
    *skipped = false;
    while (call->record > 0) {
        BOOL completed = FALSE;
        // A call whose completed mark cannot be read counts as shown, so the search stops at it.
        if (!HidesCompleted(state) || !CallIsCompleted(call->record, &completed) || !completed) return true;
        *skipped = true;
        // Position and record move together. If the calls at 5 and 6 are completed and hidden and
        // 7 is open, the walk ends with position 7 and skipped set.
        ++*position;
        call->Take(BackRecOpenAt(table, state->sortField, *position));
        if (call->record == -1) return false;
    }
    // The loop ends here only with no open record, so plain assignment leaves nothing unclosed.
    call->record = 0;
    return true;
}

// Whether a call's key for the first-letter and empty-key searches matches: for the name
// order by both names, otherwise by the key the sort field gives.
bool KeyOf(BackRecord call, int sortField, long position, std::string* key) {
    switch (sortField) {
    case CALL_FIELD_CATEGORIES: {
        // Takes the position as well, because a call can have several categories and the record
        // alone does not say which one this index entry stands for.
        const char* item = BackFieldGetItem(call, CALL_FIELD_CATEGORIES, position);
        *key = item ? item : "";
        return true;
    }
    case CALL_FIELD_COMPANY:
        // The first field that is not empty gives the key: with no company and the last name
        // Smith, the key is Smith. It is empty only when all three are.
        for (int field : {CALL_FIELD_COMPANY, CALL_FIELD_LAST_NAME, CALL_FIELD_FIRST_NAME}) {
            *key = Text(call, field);
            if (!key->empty()) break;
        }
        return true;
    default: *key = Text(call, sortField); return true;
    }
}

bool NonLetterKey(BackRecord call, int sortField, long position) {
    if (sortField == CALL_FIELD_LAST_NAME) {
        const std::string first = Text(call, CALL_FIELD_FIRST_NAME), last = Text(call, CALL_FIELD_LAST_NAME);
        const bool firstLetter = !first.empty() && IsAsciiLetter(first[0]);
        const bool lastLetter = !last.empty() && IsAsciiLetter(last[0]);
        if (first.empty() || last.empty()) {
            // One name: found unless it starts with a letter.
            const std::string& one = first.empty() ? last : first;
            return one.empty() || !IsAsciiLetter(one[0]);
        }
        // With both names present, this is true unless both start with a letter: Ann 3M matches,
        // Ann Lee does not.
        return (firstLetter && !lastLetter) || !firstLetter;
    }
    std::string key;
    KeyOf(call, sortField, position, &key);
    // An empty key counts as having no letter, so this search also finds calls without any key.
    return key.empty() || !IsAsciiLetter(key[0]);
}

bool EmptyKey(BackRecord call, int sortField, long position) {
    if (sortField == CALL_FIELD_LAST_NAME)
        return Text(call, CALL_FIELD_FIRST_NAME).empty() && Text(call, CALL_FIELD_LAST_NAME).empty();
    std::string key;
    KeyOf(call, sortField, position, &key);
    return key.empty();
}

typedef bool (*KeyTest)(BackRecord call, int sortField, long position);

// The first call of the sort index whose key passes the test, as a new reference.
BackRecord FindFirstKey(BackTable table, int sortField, KeyTest test, long* position) {
    const long total = BackIndexGetCount(table, sortField);
    if (total < 0) return -1;
    // Index positions run from 1 to the count. The walk opens one record after another, so its
    // cost grows with the distance to the match.
    for (long at = 1; at <= total; ++at) {
        BackRecord call = BackRecOpenAt(table, sortField, at);
        // Passes on 0 or -1 as it came, so the caller can still tell a missing call from a
        // failure.
        if (call <= 0) return call;
        if (test(call, sortField, at)) {
            if (position) *position = at;
            // The matching record is returned open and the caller must close it; those that failed
            // the test are closed along the way. The position is written only on a match.
            return call;
        }
        BackRecClose(call, 0);
    }
    return 0;
}

// Turns to the call's page with the given turn, selecting it when asked.
bool TurnToCall(HWND window, SectionInstance* section, BackRecord call, long position, int mode, bool select) {
    const int page = CallPageOfRecord(window, section, call, position);
    if (!BookTurnTo(window, mode, section, page, SideOf(page))) return false;
    // Selection follows a successful turn, and a failed selection makes the whole step fail.
    return !select || BookSelectEntry(window, call) != 0;
}

// The section a letter tab stands for: the one whose strip holds the tab's object.
SectionInstance* SectionOfTab(HWND window, const EdgeTabNode* node) {
    for (int side = 0; side < 2; ++side) {
        PumpObject* strip = EdgeTabSetOf(window, side);
        if (!strip) continue;
        // Tabs are matched by the address of their node, not by their text, so the same letter on
        // the other side's strip is not mistaken for it.
        for (PumpObject* tab = strip->firstChild; tab; tab = tab->next)
            if (!PumpIsObjectRemoved(tab) && tab->attributes->kindWord == (uintptr_t)node)
                return (SectionInstance*)strip->attributes->keyData;
    }
    return nullptr;
}

bool IsLetterSort(int sortField) {
    return sortField == CALL_FIELD_CATEGORIES || sortField == CALL_FIELD_LAST_NAME ||
           sortField == CALL_FIELD_COMPANY || sortField == CALL_FIELD_STATUS;
}

// 5444 for one section, once it is known to be meant: 2 handled (also when nothing follows
// the day), 1 when only hidden completed calls follow or the order is not by date.
int GoToDate(HWND window, SectionInstance* section, CallViewState* state, const EdgeTabGoToDate* request) {
    if (state->sortField != CALL_FIELD_START && state->sortField != CALL_FIELD_END) return PUMP_CONTINUE;
    TesDateTime day = request->date;
    // Seeks from midnight, so a request for 5 May 14:30 still finds a call made at 9:00 that day.
    day.hour = day.minute = day.second = day.hundredths = 0;
    long position = 0;
    RecordRef found;
    found.record = BackRecSeek(section->sectionTable, state->sortField, &day, 0, &position);
    if (found.record == -1) return PUMP_FAIL;
    if (!found.record) return PUMP_HANDLED;  // nothing on or after the day: the book stays
    bool skipped = false;
    if (!FirstShownFrom(section->sectionTable, state, &found, &position, &skipped)) return PUMP_FAIL;
    if (!found.record) return PUMP_CONTINUE;
    const bool quiet = request->flag != 0;
    // A request with its flag set turns quietly and leaves the selection alone; otherwise the call
    // found is also selected.
    if (!TurnToCall(window, section, found.record, position, quiet ? kTurnQuiet : kTurnShow, !quiet))
        return PUMP_FAIL;
    return PUMP_HANDLED;
}

std::string LoadText(UINT id) {
    char text[256] = "";
    // LoadStringA returns 0 for a missing string and for an empty one, so both raise the error.
    if (LoadStringA(UtilGetResourceModule(), id, text, (int)sizeof text) <= 0) UtilRaiseError(41, id);
    return text;
}

UINT GoToLabel(int sortField) {
    switch (sortField) {
    case CALL_FIELD_CATEGORIES: return IDS_CALL_GOTO_CATEGORY;
    case CALL_FIELD_START:
    case CALL_FIELD_END: return IDS_CALL_GOTO_DATE;
    case CALL_FIELD_NUMBER: return IDS_CALL_GOTO_NUMBER;
    case CALL_FIELD_LAST_NAME: return IDS_CALL_GOTO_NAME;
    case CALL_FIELD_COMPANY: return IDS_CALL_GOTO_COMPANY;
    case CALL_FIELD_STATUS:
    case CALL_FIELD_COMPLETED: return IDS_CALL_GOTO_STATUS;
    default: return 0;
    }
}

// The Go To list's text of a call: for the name order the last name, or the first when it is
// empty, cut at 255 characters; otherwise the group key, cut at 255 bytes.
std::string GoToKey(BackRecord call, int sortField, long position) {
    std::string key;
    if (sortField == CALL_FIELD_LAST_NAME) {
        key = Text(call, CALL_FIELD_LAST_NAME);
        if (key.empty()) key = Text(call, CALL_FIELD_FIRST_NAME);
    } else if (!CallGroupKeyText(call, sortField, position, &key)) {
        key.clear();
    }
    if (key.size() > 255) key.resize(255);
    return key;
}

}  // namespace

// Returns an open record that the caller must close, 0 when no key qualifies or -1 on failure.
// Completed calls are not passed over here; a caller that hides them goes on with FirstShownFrom.
BackRecord CallFindFirstNonLetter(BackTable table, int sortField, long* position) {
    return FindFirstKey(table, sortField, NonLetterKey, position);
}

BackRecord CallFindFirstEmptyKey(BackTable table, int sortField, long* position) {
    return FindFirstKey(table, sortField, EmptyKey, position);
}

int CallOnEdgeTabKind(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EdgeTabRequest*)msg->lParam;
    CallViewState* state = CallGetState(section);
    if (!state || !request || request->section != section) return PUMP_CONTINUE;
    // Sent before the preference is read, so it goes out even when the section then offers no
    // tabs.
    if (PumpRaiseEventEvent(msg->window, kEdgeTabsRefresh, 0, 0, nullptr, nullptr) == PUMP_FAIL) return PUMP_FAIL;
    if (!(state->layout & (int)CALL_PREF_EDGE_TABS)) return PUMP_CONTINUE;
    if (IsLetterSort(state->sortField)) {
        request->kind = EDGE_TABS_LETTERS_2;
        return PUMP_HANDLED;
    }
    if (state->sortField == CALL_FIELD_START) {
        UtilSetDateTime(&request->firstDate, 1800, 1, 1, 0, 0, 0, 0);
        UtilSetDateTime(&request->lastDate, 2100, 12, 31, 0, 0, 0, 0);
        request->kind = EDGE_TABS_MONTHS_VERTICAL;
        return PUMP_HANDLED;
    }
    return PUMP_CONTINUE;
}

int CallOnEdgeTabChosen(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* node = (EdgeTabNode*)msg->lParam;
    CallViewState* state = CallGetState(section);
    HWND window = msg->window;
    // Letter tabs only: they carry a text and no date.
    if (!state || !node || !node->text || node->date) return PUMP_CONTINUE;
    // A node that names no section is traced through the strip that holds it, which keeps a
    // section on one page from answering for a tab on the other.
    if (node->section != section && !(node->section == nullptr && SectionOfTab(window, node) == section))
        return PUMP_CONTINUE;
    try {
        BackTable table = section->sectionTable;
        RecordRef found;
        long position = 0;
        if (strcmp(node->text, "#") == 0) {
            // Unless the store is hosted, the # tab goes straight to page 0, on side 1 as SideOf
            // would give, without a search.
            if (!Hosted()) return BookTurnTo(window, kTurnTab, section, 0, 1) ? PUMP_HANDLED : PUMP_FAIL;
            found.record = CallFindFirstNonLetter(table, state->sortField, &position);
        } else {
            found.record = BackRecSeek(table, state->sortField, node->text, 2, &position);
        }
        if (found.record == -1) return PUMP_FAIL;
        bool skipped = false;
        if (!FirstShownFrom(table, state, &found, &position, &skipped)) return PUMP_FAIL;
        // Nothing to show still counts as handled, and the book stays where it is.
        if (!found.record) return PUMP_HANDLED;
        return TurnToCall(window, section, found.record, position, kTurnTab, false) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int CallOnGoToDate(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EdgeTabGoToDate*)msg->lParam;
    CallViewState* state = CallGetState(section);
    if (!state || !request) return PUMP_CONTINUE;
    if (request->section && request->section != section) return PUMP_CONTINUE;
    try {
        // A date that names no section is the Calendar's when the book has one.
        if (!request->section && SectFindByType(msg->window, kCalendarType, FALSE)) return PUMP_CONTINUE;
        return GoToDate(msg->window, section, state, request);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int CallOnGoToDateOnPage(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EdgeTabGoToDate*)msg->lParam;
    CallViewState* state = CallGetState(section);
    // Answers only a wParam of 0. Unlike CallOnGoToDate, it does not give way to a Calendar when
    // the request names no section.
    if (!state || !request || msg->wParam != 0) return PUMP_CONTINUE;
    if (request->section && request->section != section) return PUMP_CONTINUE;
    try {
        return GoToDate(msg->window, section, state, request);
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

BOOL CallFillGoToList(SectionInstance* section, HWND list, BOOL withValues) {
    CallViewState* state = CallGetState(section);
    if (!state || !list) return FALSE;
    BackTable table = section->sectionTable;
    const long total = BackIndexGetCount(table, state->sortField);
    if (total < 0) return FALSE;
    std::string last;
    bool any = false;
    for (long position = 1; position <= total; ++position) {
        RecordRef call;
        call.record = BackRecOpenAt(table, state->sortField, position);
        if (call.record <= 0) return FALSE;
        const std::string key = GoToKey(call.record, state->sortField, position);
        // Compares with the previous key only, which is enough while equal keys lie together in
        // the index: Smith, smith, Stone gives two items. The any flag lets an empty first key
        // through, as it would otherwise equal the still empty last.
        if (any && lstrcmpiA(key.c_str(), last.c_str()) == 0) continue;
        // The returned index is kept for the item data, since a sorted combo box may insert the
        // text somewhere other than the end.
        const LRESULT item = SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)key.c_str());
        if (item == CB_ERR || item == CB_ERRSPACE) {
            UtilRaiseError(5, "CB_ADDSTRING");
            return FALSE;
        }
        if (withValues) {
            const void* value = BackFieldGet(call.record, state->sortField, nullptr);
            // A field with no value is stored as 0, which CallOnJump, in a hosted store, turns
            // into a search for the first empty key.
            SendMessageA(list, CB_SETITEMDATA, (WPARAM)item, value ? (LPARAM) * (const int32_t*)value : 0);
        }
        last = key;
        any = true;
    }
    if (withValues && any) SendMessageA(list, CB_SETCURSEL, 0, 0);
    return TRUE;
}

int CallOnJumpSetup(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    CallViewState* state = CallGetState(section);
    auto* request = (GoToSetupRequest*)msg->lParam;
    if (!state || !request || request->section != section) return PUMP_CONTINUE;
    try {
        switch (request->kind) {
        case kKindText:
        case kKindValue:
            if (!CallFillGoToList(section, request->focus, request->kind == kKindValue)) return PUMP_FAIL;
            break;
        case kKindDate: {
            TesDateTime now{};
            // The date control starts at the present moment; a request without a control skips
            // this but still needs the time to be read.
            if (!UtilGetNow(&now)) return PUMP_FAIL;
            if (request->focus) SendMessageA(request->focus, UTIL_DATE_SET, 0, (LPARAM)&now);
            break;
        }
        default: break;
        }
        const UINT label = GoToLabel(state->sortField);
        if (!label) {
            UtilRaiseError(1, "CallOnJumpSetup");
            return PUMP_FAIL;
        }
        const std::string text = LoadText(label);
        // The label belongs to the dialog, not to the control in the request, so it is reached
        // through the control's root window.
        HWND dialog = request->focus ? GetAncestor(request->focus, GA_ROOT) : nullptr;
        if (dialog) SetDlgItemTextA(dialog, IDC_GOTO_LABEL, text.c_str());
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int CallOnJump(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    CallViewState* state = CallGetState(section);
    auto* jump = (TypeAheadJump*)msg->lParam;
    if (!state || !jump || jump->section != section) return PUMP_CONTINUE;
    HWND window = msg->window;
    BackTable table = section->sectionTable;
    const int sortField = state->sortField;
    try {
        RecordRef found;
        long position = 0;
        switch (jump->kind) {
        case kKindText: {
            const char* text = jump->text ? jump->text : "";
            // Empty text in a hosted store looks for a call without a key, then for one whose key
            // has no letter in front. Elsewhere the empty text goes to the ordinary seek.
            if (Hosted() && !*text) {
                found.record = CallFindFirstEmptyKey(table, sortField, &position);
                if (!found.record) found.record = CallFindFirstNonLetter(table, sortField, &position);
            } else {
                found.record = BackRecSeek(table, sortField, text, 0, &position);
                if (Hosted() && !found.record) {
                    // Names sought in the other name fields, then the first key without a letter.
                    const int fallbacks20[] = {CALL_FIELD_FIRST_NAME, 0};
                    const int fallbacks21[] = {CALL_FIELD_LAST_NAME, CALL_FIELD_FIRST_NAME, 0};
                    const int* fallbacks = sortField == CALL_FIELD_LAST_NAME ? fallbacks20
                                           : sortField == CALL_FIELD_COMPANY ? fallbacks21
                                                                             : nullptr;
                    // In company order this tries the last name and then the first name; in name
                    // order only the first name. Other orders have no fallback. A failure of -1
                    // also ends the loop, as it is not zero, and is caught by the check after the
                    // switch.
                    for (const int* f = fallbacks; f && *f && !found.record; ++f) {
                        found.Take(BackRecSeek(table, *f, text, 0, nullptr));
                        // The call was found through another field's index, so its position must
                        // be looked up again in the sort index before a page can be worked out.
                        if (found.record > 0) position = BackRecGetPos(found.record, sortField);
                    }
                    if (!found.record) found.record = CallFindFirstNonLetter(table, sortField, &position);
                }
            }
            break;
        }
        case kKindDate: found.record = BackRecSeek(table, sortField, &jump->date, 0, &position); break;
        case kKindValue: {
            const int32_t value = (int32_t)jump->listData;
            // In a hosted store 0 stands for no value, as CallFillGoToList stores it, so it is
            // sought by empty key rather than by number.
            if (Hosted() && value == 0) found.record = CallFindFirstEmptyKey(table, sortField, &position);
            else found.record = BackRecSeek(table, sortField, &value, 0, &position);
            break;
        }
        case kKindLink: return PUMP_HANDLED;
        default: UtilRaiseError(1, "CallOnJump"); return PUMP_FAIL;
        }
        if (found.record == -1) return PUMP_FAIL;
        // With no match the book turns to page 0 of the section and the message is still handled;
        // only the result of 0 tells the sender.
        if (!found.record) {
            msg->result = 0;
            return BookTurnTo(window, kTurnNotFound, section, 0, 1) ? PUMP_HANDLED : PUMP_FAIL;
        }
        if (!TurnToCall(window, section, found.record, position, kTurnShow, true)) return PUMP_FAIL;
        msg->result = 1;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

BOOL CallSelectPageTab(HWND window, SectionInstance* section, BackRecord call, long position) {
    CallViewState* state = CallGetState(section);
    // TRUE also means there was nothing to do, as with tabs switched off or an order without tabs;
    // FALSE is left for a refresh that failed.
    if (!state || !(state->layout & (int)CALL_PREF_EDGE_TABS)) return TRUE;
    if (state->sortField == CALL_FIELD_START) {
        const TesDateTime* date = (const TesDateTime*)BackFieldGet(call, CALL_FIELD_START, nullptr);
        return !date || BookRefreshEdgeTabs(window, section, 0, date, (int)sizeof *date) != 0;
    }
    if (!IsLetterSort(state->sortField)) return TRUE;
    std::string key;
    if (state->sortField == CALL_FIELD_LAST_NAME) {
        // Does not use KeyOf, which in name order gives the last name alone; a call with only the
        // first name Ann is placed under that name's letter.
        key = Text(call, CALL_FIELD_LAST_NAME);
        if (key.empty()) key = Text(call, CALL_FIELD_FIRST_NAME);
    } else {
        KeyOf(call, state->sortField, position, &key);
    }
    // An empty key is passed on as a zero character for EdgeTabLetterOf to place. The 2 in the
    // next call counts the letter and its closing zero.
    char tab[2] = {EdgeTabLetterOf(key.empty() ? '\0' : key[0]), 0};
    return BookRefreshEdgeTabs(window, section, 0, tab, 2) != 0;
}
