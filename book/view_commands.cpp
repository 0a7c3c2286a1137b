// The book's quick commands: the icon bar's place, a new section, first and last page of
// the section on show, a new entry in a section of a given kind, the focused entry's cost
// code, categories, alarm, meeting and repeat, unfolding or folding the pages, help for the
// active window; and the icon bar's set-up.
#include <initializer_list>

#include "book_handlers.h"

#include "app_data.h"
#include "book.h"
#include "bookfile/bookfile.h"
#include "bookfile/cost_codes.h"
#include "framework/section_instance.h"
#include "entry.h"
#include "framework/section_view.h"
#include "refresh.h"
#include "sections/calendar/calendar.h"
#include "util_dialog.h"
#include "util_error.h"

namespace {

// Runs the quick commands from one table: BookViewCommand finds the id, packs it with the window
// and its AppData into a ViewCommand and hands that to the row whose range holds the id. A command
// that does not apply answers PUMP_CONTINUE, so the message can go on. The alarm and repeat edits
// first ask the page to let go, then lock the entry, run the dialog and store the result, and
// unlock after a cancel or failure. BookIconBarConfigure stands apart and starts the program that
// the icon bar names.
const int kFirstPageOf = 0x6002;
const int kLastPageOf = 0x6003;
const UINT kFoldCommand = 3002;
const UINT kIconBarSetupProgram = 1059;
const UINT kIconBarGetSide = 1067;
const UINT kIconBarSetSide = 1030;
const BYTE kIconBarFloating = 5;
const DWORD kSectionOffersCosts = 0x2;
const int kEntryDateField = 7;
const int kEntryRuleField = 10;

// Built afresh for one handler call. data is null when the id came from the message itself; d has
// been checked and is not null.
struct ViewCommand {
    PumpMsg* msg;
    uintptr_t* data;
    HWND window;
    AppData* d;
    UINT id;
};

typedef int (*ViewCommandProc)(const ViewCommand& c);

struct ViewCommandRow {
    UINT first;
    UINT last;
    ViewCommandProc run;
};

// The right section, else the left one.
SectionInstance* ShownSection(const AppData* d) { return d->RightSection ? d->RightSection : d->LeftSection; }

bool IsPageInstance(const SectionInstance* s) {
    return s && !s->leafWord && s->type != SECTION_TYPE_FRONT_COVER && s->type != SECTION_TYPE_BACK_COVER;
}

// The icon bar's docking side: 11000 floats it or puts it back where it was, 11001 to
// 11004 dock it left, top, right or bottom.
int IconBarPlace(const ViewCommand& c) {
    // Indexed by id minus 11001, so 11003 reads kSides[2] and gets 2, the value for the right
    // side.
    static const BYTE kSides[] = {1, 3, 2, 4};
    HWND bar = c.d->IconBarWindow;
    if (!bar) return PUMP_CONTINUE;
    BYTE now = (BYTE)SendMessageA(bar, kIconBarGetSide, c.d->IconBarCallerId, 0);
    BYTE wanted;
    if (c.id == 11000) {
        c.d->IconBarPlace = now;
        wanted = now == kIconBarFloating ? c.d->IconBarSide : kIconBarFloating;
    } else {
        wanted = kSides[c.id - 11001];
    }
    // Nothing is sent when the bar already stands there, but IconBarPlace is brought into line
    // either way.
    if (wanted != now) SendMessageA(bar, kIconBarSetSide, c.d->IconBarCallerId, wanted);
    c.d->IconBarPlace = wanted;
    return PUMP_CONTINUE;
}

// The divider leaf before an instance, or the leaf itself.
SectionInstance* LeafOf(SectionInstance* s) {
    for (; s; s = s->prev)
        if (s->leafWord) return s;
    return nullptr;
}

int AddSection(const ViewCommand& c) {
    SectionInstance* leaf = LeafOf(ShownSection(c.d));
    // Word 0 is the leaf, null when none comes before the shown section. Word 3 is the command id,
    // the same slot from which BookViewCommand reads one.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)leaf, 0, 0, c.id, 0};
    return SectRunAddDialog(c.msg, words);
}

int TurnWithinSection(const ViewCommand& c) {
    SectionInstance* section = ShownSection(c.d);
    if (!IsPageInstance(section)) return PUMP_CONTINUE;
    return BookTurnTo(c.window, c.id == 11040 ? kFirstPageOf : kLastPageOf, section, 0, 1) ? PUMP_CONTINUE
                                                                                             : PUMP_FAIL;
}

// Section kinds of the new-entry commands 11020 to 11027, in command order.
static const DWORD kNewEntryTypes[] = {256, 768, 1024, 1792, 1296, 512, 1536, 2304};

int NewEntryByType(const ViewCommand& c) {
    // The eight kinds must match the row 11020 to 11027: 11024 gives index 4 and kind 1296, and a
    // wider row would read past the end.
    const DWORD type = kNewEntryTypes[c.id - 11020];
    AppData* d = c.d;
    SectionInstance* section = nullptr;
    // A section on show wins, the right side before the left; failing that, the first non-leaf of
    // the kind in list order is taken.
    if (d->RightSection && d->RightSection->type == type) section = d->RightSection;
    else if (d->LeftSection && d->LeftSection->type == type) section = d->LeftSection;
    for (SectionInstance* walk = d->FrontCover; walk && !section; walk = walk->next)
        if (walk->type == type && !walk->leafWord) section = walk;
    if (!section) return PUMP_CONTINUE;
    int prepared = PumpRaiseEventEvent(c.window, PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr);
    if (prepared == PUMP_FAIL) return PUMP_FAIL;
    // The page took the command itself, so no entry is opened, yet this is not a failure.
    if (prepared == PUMP_HANDLED) return PUMP_CONTINUE;
    SectionOpenEntryRequest request = {section, 0};
    return PumpRaiseEventEvent(c.window, PUMP_MSG_OPEN_ENTRY, 0, (LPARAM)&request, nullptr, nullptr) ? PUMP_CONTINUE
                                                                                                    : PUMP_FAIL;
}

// Unfold in one-page mode, fold in two-page mode; otherwise there is nothing to do.
int FoldPages(const ViewCommand& c) {
    const bool unfold = c.id == 11071;
    // Both ids send the same fold command, so this test alone stops 11071 when PageMode is 0 and
    // 11072 when it is not.
    if (unfold ? c.d->PageMode == 0 : c.d->PageMode != 0) return PUMP_CONTINUE;
    SendMessageA(c.window, WM_COMMAND, kFoldCommand, 0);
    return PUMP_CONTINUE;
}

// The focused entry when it is stored (and, when asked, writable), with its section view.
struct FocusedEntry {
    BackRecord entry = 0;
    SectionInstance* view = nullptr;
};

// Use out only after a true answer: out->entry is already filled when the section view is not
// found and the answer is false.
bool GetFocusedEntry(HWND window, bool writable, FocusedEntry* out) {
    PumpFocusState* focus = PumpGetFocusState(window);
    BackRecord entry = focus ? (BackRecord)focus->focusEntry : 0;
    if (!entry || !BackRecIsStored(entry)) return false;
    // Access of 2 or below counts as not writable. Meeting is the one caller that does not ask for
    // this, so it also accepts entries that cannot be changed.
    if (writable && BackRecGetAccessEx(entry) <= 2) return false;
    out->entry = entry;
    out->view = (SectionInstance*)EntryFindSectionView(window, entry);
    return out->view != nullptr;
}

// A section record without the flags field counts as not offering. Alarm depends on this flag as
// well as CostCode.
bool OffersCosts(const SectionInstance* view) {
    const DWORD* flags = (const DWORD*)BackFieldGet(view->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr);
    return flags && (*flags & kSectionOffersCosts);
}

// 2 when the command's handler acted, 0 when it failed, 1 when it passed.
int Acted(int answer) { return answer == PUMP_FAIL ? PUMP_FAIL : PUMP_HANDLED; }

int CostCode(const ViewCommand& c) {
    FocusedEntry f;
    // The order of the tests matters: view is known to be set only after GetFocusedEntry answers
    // true, and OffersCosts follows it without a null check.
    if (!GetFocusedEntry(c.window, true, &f) || !OffersCosts(f.view)) return PUMP_CONTINUE;
    return CostCodeCommand(c.window) ? PUMP_HANDLED : PUMP_FAIL;
}

int Categories(const ViewCommand& c) {
    FocusedEntry f;
    if (!GetFocusedEntry(c.window, true, &f)) return PUMP_CONTINUE;
    return Acted(CatRunCategoriesDialog(c.msg, c.data));
}

int Alarm(const ViewCommand& c) {
    FocusedEntry f;
    if (!GetFocusedEntry(c.window, true, &f) || !OffersCosts(f.view)) return PUMP_CONTINUE;
    return BookEntryAlarmCommand(c.window, f.entry, f.view);
}

int Meeting(const ViewCommand& c) {
    FocusedEntry f;
    if (!GetFocusedEntry(c.window, false, &f)) return PUMP_CONTINUE;
    if (!CalQueryMailSection(c.window, BookGetCurrentSection(c.window), f.entry)) return PUMP_CONTINUE;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)f.entry, 0, 0, c.id, 0};
    return Acted(CalScheduleMeetingCommand(c.msg, words));
}

int Repeat(const ViewCommand& c) {
    FocusedEntry f;
    if (!GetFocusedEntry(c.window, true, &f)) return PUMP_CONTINUE;
    // An entry whose rule field is present and not zero stops here, so the edit is reached only
    // without a rule.
    const DWORD* rule = (const DWORD*)BackFieldGet(f.entry, kEntryRuleField, nullptr);
    if (rule && *rule) return PUMP_CONTINUE;
    return BookEntryRepeatCommand(c.window, f.entry, f.view);
}

int HelpForActiveWindow(const ViewCommand&) {
    if (HWND active = GetActiveWindow()) UtilDialogHelp(active);
    return PUMP_CONTINUE;
}

// The first matching row wins and the ranges do not overlap. An id in a gap, such as 11006,
// matches none and passes on.
static const ViewCommandRow kViewCommands[] = {
    {11000, 11004, IconBarPlace},
    {11005, 11005, AddSection},
    {11020, 11027, NewEntryByType},
    {11040, 11041, TurnWithinSection},
    {11044, 11044, CostCode},
    {11050, 11050, Categories},
    {11070, 11070, Alarm},
    {11071, 11072, FoldPages},
    {11073, 11073, Meeting},
    {11074, 11074, Repeat},
    {11075, 11075, HelpForActiveWindow},
};


// Asks the page to let go of what it edits: 0 failure, 2 the page took the command.
int LeavePage(HWND window) { return PumpRaiseEventEvent(window, PUMP_MSG_PREPARE_CHANGE, 0, 0, nullptr, nullptr); }

} // namespace

int BookEntryAlarmCommand(HWND window, BackRecord entry, SectionInstance* view) {
    try {
        int left = LeavePage(window);
        if (left != PUMP_CONTINUE) return left;
        const TesDateTime* when = (const TesDateTime*)BackFieldGet(entry, kEntryDateField, nullptr);
        // Tested before the lock is taken, so an entry with no date, or with a marker for one,
        // leaves nothing to undo.
        if (!when || UtilIsDateMarker(*when)) return PUMP_CONTINUE;
        int lockResult = 0;
        if (!BookLockEntry(window, entry, &lockResult)) return PUMP_FAIL;
        INT_PTR scratch = 0;
        int chosen = AlarmEditEntryAlarm(window, entry, &scratch, when, 8, 0, 10);
        bool ok = chosen != 0;
        // An answer of 0 is a failure and 2 a cancel; any other goes on to the save, where each
        // step runs only if the one before it succeeded.
        if (chosen != 0 && chosen != 2) {
            ok = AlarmSaveEntryAlarm(window, entry, scratch, 0, 0) && BookSetUndoWrite(window, entry) &&
                 BackRecWrite(entry, 1);
            if (scratch) BackRecClose((BackRecord)scratch, 0);
            if (ok) ok = AppQueueEntryRefresh(window, view) != 0;
        }
        // Cancelled or failed, the entry is not kept locked.
        if (!ok || chosen == 2) BackRecUnlock(entry);
        return ok ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        BackRecUnlock(entry);
        return PUMP_FAIL;
    }
}

int BookEntryRepeatCommand(HWND window, BackRecord entry, SectionInstance* view) {
    // Declared outside the try block so that the catch can free it as well.
    char* kindText = nullptr;
    try {
        int left = LeavePage(window);
        if (left != PUMP_CONTINUE) return left;
        int lockResult = 0;
        if (!BookLockEntry(window, entry, &lockResult)) return PUMP_FAIL;
        kindText = BookQueryObjectText(window, (PumpObject*)view, 4);
        const void* when = BackFieldGet(entry, kEntryDateField, nullptr);
        INT_PTR rule = 0;
        int chosen = RepeatEditRule(window, entry, &rule, when, kindText);
        bool ok = chosen != 0;
        if (chosen != 0 && chosen != 2) {
            // Unlike the alarm, the record is not written here: the rule travels in a store
            // request, and the refresh is queued only if that did not fail.
            EntryCommitRequest request = {entry, {(uintptr_t)rule, 0, 0}, 1};
            ok = PumpRaiseEventEvent(window, PUMP_MSG_STORE_ENTRY, 0, (LPARAM)&request, nullptr, nullptr) !=
                     PUMP_FAIL &&
                 AppQueueEntryRefresh(window, view) != 0;
        }
        if (kindText) HeapFree(GetProcessHeap(), 0, kindText);
        // A cancel is answered as handled, but it gives the lock back just as a failure does.
        if (!ok || chosen == 2) BackRecUnlock(entry);
        return ok ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        if (kindText) HeapFree(GetProcessHeap(), 0, kindText);
        BackRecUnlock(entry);
        return PUMP_FAIL;
    }
}

int BookViewCommand(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    AppData* d = AppGetData(window);
    // With caller's words, slot 3 decides and wParam is ignored; otherwise the id is the low word,
    // as WM_COMMAND carries a notification code in the high one.
    const UINT id = data ? (UINT)data[3] : LOWORD(msg->wParam);
    if (!d) return PUMP_CONTINUE;
    for (const ViewCommandRow& row : kViewCommands) {
        if (id < row.first || id > row.last) continue;
        // Handlers with no catch of their own, such as AddSection, rely on this one to turn a
        // thrown error into PUMP_FAIL.
        try {
            return row.run({msg, data, window, d, id});
        } catch (CTesException*) {
            return PUMP_FAIL;
        }
    }
    return PUMP_CONTINUE;
}

int BookIconBarConfigure(PumpMsg* msg, uintptr_t*) {
    AppData* d = AppGetData(msg->window);
    if (!d || !d->IconBarWindow) return PUMP_CONTINUE;
    // The icon bar answers the command line of its set-up program, or 0 for none.
    const char* program = (const char*)SendMessageA(d->IconBarWindow, kIconBarSetupProgram, 0, 0);
    if (!program) return PUMP_CONTINUE;
    if (UtilRunProgram(msg->window, program, SW_SHOW, nullptr)) return PUMP_CONTINUE;
    try {
        // An exception raised here goes no further; the caller learns of the failed start from
        // PUMP_FAIL.
        UtilRaiseError(38, program, 0);
    } catch (CTesException*) {
    }
    return PUMP_FAIL;
}
