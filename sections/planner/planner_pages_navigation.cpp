// Going about a Planner section's pages: to a date (with its day focused), the Go To dialog,
// the opening page, the date tabs, the page builds of the book, the view menu under the right
// page and the switch between the quarter and the year view.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "planner.h"

#include "refresh.h"
#include "app_data.h"
#include "book/book.h"
#include "book/book_handlers.h"
#include "book/edge_tabs.h"
#include "book/goto_res.h"
#include "book/section_bars.h"
#include "framework/section_instance.h"
#include "entry/entry.h"
#include "exchange/exchange.h"
#include "pump_group.h"
#include "section_class.h"
#include "sections/notepad/notepad.h"
#include "util_controls.h"

namespace {

const UINT kLeftArea = 0x80000222u;
const UINT kRightArea = 0x80000223u;
const UINT kTitleArea = 0x80000228u;
const UINT kRightFooter = 0x8000022Au;
const UINT kViewMenuId = 0x0A008002u;
const UINT kViewNames = 3604;
const UINT kQuarterPrompt = 18114;
const UINT kYearPrompt = 18113;
const int kTurnGoTo = 0x1008;
const int kTurnYear = 0x4008;
const int kTurnQuarter = 0x6008;
// PlanOnGoToKind answers with kYear and kDate and PlanOnGoToFill accepts those two. kFocusKey is
// understood by PlanOnGoTo alone, where the date arrives as text.
enum GoToKind { kYear = 2, kDate = 3, kFocusKey = 5 };

// The section is stored as the first caller word when a handler is registered, and this reads it
// back. Null data gives a null section, for which PlanGetState also gives null, so the handlers
// step aside with PUMP_CONTINUE.
SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

// The day object of the date (its name property is the date's text), or none.
PumpObject* FindDayObject(HWND window, SectionInstance* section, const TesDateTime& date, bool* failed) {
    // The time is cleared on a copy, because the caller's date must keep its own time while the
    // search text is for the day alone.
    TesDateTime day = date;
    day.hour = day.minute = day.second = day.hundredths = 0;
    char text[64] = "";
    UtilFormatDate(&day, nullptr, text, UTIL_DATE_SHORT, sizeof text);
    // The property exists only for this search and is released as soon as the lookup is done,
    // whether or not an object was found. Its key pairs the section pointer with the short date
    // text.
    PumpProperty* key = PumpAddProperty(window, (uintptr_t)section, text);
    // Both a failed property and a day without an object return null, so the flag is what lets
    // GoToDate fail on the first and carry on with the second.
    if (!key) {
        *failed = true;
        return nullptr;
    }
    PumpObject* found = PumpFindObjectByKey(window, key);
    PumpReleaseProperty(window, key);
    return found;
}

// Serves two registrations of one message: the page-scope one sits in front while the section is
// on show, the section-scope one is appended for as long as the section is bound. When the
// page-scope pass turns the page but finds no day object it returns PUMP_CONTINUE, so the
// section-scope pass can still run and post the retry.
int GoToDate(PumpMsg* msg, SectionInstance* section, bool pageScope) {
    auto* request = (EdgeTabGoToDate*)msg->lParam;
    PlanSectionState* state = PlanGetState(section);
    if (!request || !state) return PUMP_CONTINUE;
    // The retry is posted with wParam 2, so the page-scope handler lets it by and only the
    // section-scope one tries it again.
    if (pageScope && msg->wParam) return PUMP_CONTINUE;
    // A request without a section passes this test. On show, the section then takes it for itself;
    // otherwise it gives way to a Calendar in the book.
    if (request->section && request->section != section) return PUMP_CONTINUE;
    // A date for no section in particular is the Calendar's when the book has one.
    if (!pageScope && !request->section && SectFindByType(msg->window, SECTION_TYPE_CALENDAR, 0))
        return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        if (!PlanTurnToDate(window, section, &request->date, kTurnGoTo)) return PUMP_FAIL;
        // With the flag set the caller wants the page turned and no more, so the focus is left
        // alone.
        if (request->flag) return PUMP_HANDLED;
        bool failed = false;
        PumpObject* day = FindDayObject(window, section, request->date, &failed);
        if (failed) return PUMP_FAIL;
        if (day) return BookFocusObject(window, day) ? PUMP_HANDLED : PUMP_FAIL;
        // The spread is being laid out again: once more when the book has done so. Only once:
        // a day that still has no object (a build that failed) would come back for ever.
        if (!pageScope && state->layoutPending && msg->wParam != 2) {
            // The posted message is delivered after this function has returned, when the sender's
            // request may be gone, so the copy must outlive the call.
            static EdgeTabGoToDate again;
            again = *request;
            PostMessageA(window, PUMP_MSG_GO_TO_DATE, 2, (LPARAM)&again);
        }
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Passed to the bar builder by PlanOnBuildPageParts, with the section as its data. It makes the
// button, hands the new object back through the out pointer and marks the current view; 0 reports
// failure.
int ViewMenu(HWND window, void* data, const RECT* rect, uintptr_t parent, uintptr_t gone, PumpObject** object,
             uintptr_t) {
    auto* section = (SectionInstance*)data;
    PlanSectionState* state = PlanGetState(section);
    if (!state || !object || !rect) return 0;
    char text[256] = "";
    LoadStringA(UtilGetResourceModule(), kViewNames, text, sizeof text);
    std::string names[2];
    // One string resource holds both menu names, split at the first comma: "A,B" gives "A" and
    // "B". Without a comma the whole text becomes the first name and the second stays empty.
    const char* comma = strchr(text, ',');
    names[0] = comma ? std::string(text, comma - text) : std::string(text);
    names[1] = comma ? std::string(comma + 1) : std::string();
    if (!BookMakeBarMenuButton(window, section, rect, (PumpObject*)parent, kViewMenuId, kViewMenuId,
                               (PumpObjectHandlerProc)gone, names, 2, 3050, 5, object))
        return 0;
    // The two items take the command ids 3050 and 3051, which PlanBindPage ties to
    // PlanOnViewQuarter and PlanOnViewYear. Adding the view to 3050 marks the right item only
    // while the quarter view is 0 and the year view is 1.
    return EntryCheckMenuRadioItem(window, *object, 3050 + state->view) ? 1 : 0;
}

// Finds the section through the pane's selectionValue and empties the slot that held the pane.
// SwitchView reads the attributes of whatever non-null pane it finds in those slots, so a pane
// that has gone must not stay there.
int ForgetPane(PumpMsg*, PumpObject* object, struct PumpObjectAttributes* attr) {
    PlanSectionState* state = PlanGetState((SectionInstance*)attr->selectionValue);
    if (!state) return PUMP_CONTINUE;
    for (PumpObject*& slot : state->footerPanes)
        if (slot == object) slot = nullptr;
    return PUMP_CONTINUE;
}

// Carries the reader's place from one view to the other as a date, since a page number belongs to
// one view only. Commands meant for another section are passed on.
int SwitchView(PumpMsg* msg, uintptr_t* data, int view) {
    SectionInstance* section = Own(data);
    PlanSectionState* state = PlanGetState(section);
    HWND window = msg->window;
    if (!state || !BookCommandIsFor(window, (UINT)LOWORD(msg->wParam), section)) return PUMP_CONTINUE;
    try {
        TesDateTime focus{};
        // Must come before the page turn: the focused bar or day is on the old page, and its date
        // is what the new view is turned to.
        if (!PlanGetFocusDate(window, section, &focus)) return PUMP_FAIL;
        state->view = (WORD)view;
        if (!PlanWriteOptions(section)) return PUMP_FAIL;
        // The count is taken after the view has changed and before the turn, so the instance
        // already describes the new view when BookTurnTo gets a page of it.
        section->pageCount = PlanPageCount(state);
        if (!PlanTurnToDate(window, section, &focus, view == PLAN_VIEW_QUARTER ? kTurnQuarter : kTurnYear))
            return PUMP_FAIL;
        // The footer outlives the turn: its view menu is told the new view.
        for (PumpObject* pane : state->footerPanes)
            if (pane && pane->attributes->id == kViewMenuId && !EntryCheckMenuRadioItem(window, pane, 3050 + state->view))
                return PUMP_FAIL;
        AppQueueEntryRefresh(window, section);
        BookShowTodayTabs(window, 0);
        BookShowTodayTabs(window, 1);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// The left page's object answers the book's button question while the spread is shown.
int AnswerOne(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    msg->result = 1;
    return PUMP_CONTINUE;
}

// Undoes PlanOnBuildLeftPage. The children go even when the section has no state; the click event
// is removed only if the object is still there, but the stored pointer is cleared either way so
// that it can't be used twice.
int LeftPageDone(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    PlanSectionState* state = PlanGetState(section);
    PumpObject* left = PumpGetObjectFromID(msg->window, kLeftArea);
    if (left) {
        PumpRemoveObjectChildren(msg->window, left);
        if (state && state->pendingLeftEvent)
            PumpRemoveObjectEvent(msg->window, left, 1, state->pendingLeftEvent);
    }
    if (state) state->pendingLeftEvent = nullptr;
    return PUMP_CONTINUE;
}

// Undoes PlanOnBuildRightPage for both the page and the title area. A shownPage of -1 means that
// no page of this section is laid out.
int RightPageDone(PumpMsg* msg, uintptr_t* data) {
    PlanSectionState* state = PlanGetState(Own(data));
    HWND window = msg->window;
    if (PumpObject* right = PumpGetObjectFromID(window, kRightArea)) PumpRemoveObjectChildren(window, right);
    if (PumpObject* title = PumpGetObjectFromID(window, kTitleArea)) PumpRemoveObjectChildren(window, title);
    if (state) state->shownPage = -1;
    return PUMP_CONTINUE;
}

// An answer already in the result stands. Otherwise the first day cell of the right page is
// offered, and with no such cell the result stays zero.
int DefaultFocus(PumpMsg* msg, uintptr_t*) {
    if (msg->result) return PUMP_CONTINUE;
    if (PumpObject* first = PlanFirstDayCell(PumpGetObjectFromID(msg->window, kRightArea)))
        msg->result = (LRESULT)first;
    return PUMP_CONTINUE;
}

// The spread object that shows a record, or none.
bool ShowsRecord(const PumpObject* object, BackRecord record) {
    // Entries are compared with PumpSameEntry and not by object, because one record can have
    // several bars on the spread. The type test comes first so that entry is read only from bars.
    return object->attributes->type == PLAN_OBJ_BAR && object->attributes->entry &&
           PumpSameEntry(object->attributes->entry, (uintptr_t)record);
}

}  // namespace

// Returns 0 when the date has no page in the current view or the turn fails. The page depends on
// state->view, so SwitchView sets the view before calling.
int PlanTurnToDate(HWND window, SectionInstance* section, const TesDateTime* date, int flags) {
    PlanSectionState* state = PlanGetState(section);
    const int page = PlanDateToPage(date, state);
    if (page < 0) {
        UtilRaiseError(1, "The Planner has no such view.");
        return 0;
    }
    // The last argument follows the page's parity: page 6 passes 1 and page 7 passes 0.
    return BookTurnTo(window, flags, section, page, page % 2 == 0 ? 1 : 0);
}

// Tries three sources in turn: the start of the focused event with its time, the date packed into
// the focused day's id, then the present moment. Focus in another section counts as none, and so
// does a bar whose start field can't be read.
BOOL PlanGetFocusDate(HWND window, SectionInstance* section, TesDateTime* out) {
    PumpFocusState* focus = PumpGetFocusState(window);
    PumpObject* object = focus ? focus->focused : nullptr;
    if (object && object->attributes->type == PLAN_OBJ_BAR && PlanObjectSection(object->attributes) == section) {
        if (const void* start = BackFieldGet((BackRecord)object->attributes->entry, PLAN_F_START, nullptr)) {
            memcpy(out, start, sizeof *out);
            return TRUE;
        }
    }
    if (object && object->attributes->type == PLAN_OBJ_DAY && PlanObjectSection(object->attributes) == section) {
        *out = PlanIdDate(object->attributes->id);
        return TRUE;
    }
    return UtilGetNow(out);
}

int PlanOnGoToDate(PumpMsg* msg, uintptr_t* data) { return GoToDate(msg, Own(data), false); }
int PlanOnPageGoToDate(PumpMsg* msg, uintptr_t* data) { return GoToDate(msg, Own(data), true); }

int PlanOnGoToKind(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* own = Own(data);
    if ((SectionInstance*)msg->lParam != own) return PUMP_CONTINUE;
    PlanSectionState* state = PlanGetState(own);
    if (!state) return PUMP_CONTINUE;
    if (state->view == PLAN_VIEW_QUARTER) {
        msg->result = kDate;
    } else if (state->view == PLAN_VIEW_YEAR) {
        msg->result = kYear;
        // The year view offers two kinds: the year goes back in the result and the date in wParam.
        // The quarter view sets the result only.
        msg->wParam = kDate;
    } else {
        UtilRaiseError(1, "PlanOnGoToKind");
        return PUMP_FAIL;
    }
    return PUMP_HANDLED;
}

int PlanOnGoToFill(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (GoToSetupRequest*)msg->lParam;
    PlanSectionState* state = PlanGetState(section);
    if (!state || !request || request->section != section) return PUMP_CONTINUE;
    try {
        TesDateTime today{};
        if (!UtilGetNow(&today)) return PUMP_FAIL;
        today.hour = today.minute = today.second = today.hundredths = 0;
        if (request->kind == kYear) {
            char year[16];
            snprintf(year, sizeof year, "%d", today.year);
            // Without a field there is nothing to fill, but the kind is still checked and an
            // unknown one still fails.
            if (request->focus) {
                SetWindowTextA(request->focus, year);
                UtilNumFieldRange range = {1800, 2100, today.year, 1};
                SendMessageA(request->focus, UTIL_NUM_SET_RANGE, 0, (LPARAM)&range);
            }
        } else if (request->kind == kDate) {
            if (request->focus) SendMessageA(request->focus, UTIL_DATE_SET, 0, (LPARAM)&today);
        } else {
            UtilRaiseError(1, "The Planner's Go To has no such kind.");
            return PUMP_FAIL;
        }
        char prompt[256] = "";
        // The prompt follows the view and not the kind asked for, so the year view shows the same
        // text for a year and for a date.
        LoadStringA(UtilGetResourceModule(), state->view == PLAN_VIEW_QUARTER ? kQuarterPrompt : kYearPrompt, prompt,
                    sizeof prompt);
        // The request carries only the field, so the dialog that holds the label is reached as its
        // root window.
        HWND dialog = request->focus ? GetAncestor(request->focus, GA_ROOT) : nullptr;
        if (dialog) SetDlgItemTextA(dialog, IDC_GOTO_LABEL, prompt);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// Reduces each kind of jump to a date and raises the go-to-date message, so GoToDate does the
// turning and focusing for the dialog as well.
int PlanOnGoTo(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* jump = (TypeAheadJump*)msg->lParam;
    if (!PlanGetState(section) || !jump || jump->section != section) return PUMP_CONTINUE;
    try {
        TesDateTime date{};
        switch (jump->kind) {
        case kYear:
            // A typed number wins, and zero falls back to the year of the date. Number 1995 gives
            // 1 January 1995.
            UtilSetDateTime(&date, jump->number ? jump->number : jump->date.year, 1, 1, 0, 0, 0, 0);
            break;
        case kDate: date = jump->date; break;
        case kFocusKey: {
            const PumpProperty* key = jump->focusKey;
            if (!key || !key->name || !UtilParseDateTime(&date, key->name)) {
                UtilRaiseError(1, "The text is not a date.");
                return PUMP_FAIL;
            }
            break;
        }
        default: UtilRaiseError(1, "The Planner's Go To has no such kind."); return PUMP_FAIL;
        }
        // Naming the section keeps a Calendar from taking the date, and flag 0 asks for the day to
        // be focused. The request can live on the stack because the message is raised and answered
        // before this returns.
        EdgeTabGoToDate request{section, date, 0};
        const int answer = PumpRaiseEventEvent(msg->window, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&request, nullptr, nullptr);
        // Only PUMP_FAIL counts as failure. PUMP_CONTINUE can mean that the page was turned and
        // the day's focus waits for the new layout.
        if (answer == PUMP_FAIL) return PUMP_FAIL;
        msg->result = 1;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PlanOnStartPage(PumpMsg* msg, uintptr_t* data) {
    auto* target = (AppTurnTarget*)msg->lParam;
    SectionInstance* own = Own(data);
    PlanSectionState* state = PlanGetState(own);
    if (!target || target->section != own || !state) return PUMP_CONTINUE;
    TesDateTime today{};
    UtilGetNow(&today);
    target->section = own;
    // Today's page is worked out in the section's current view, so the same day leads to a
    // different page after a view switch.
    target->page = PlanDateToPage(&today, state);
    return PUMP_CONTINUE;
}

int PlanOnDateTabs(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EdgeTabRequest*)msg->lParam;
    PlanSectionState* state = PlanGetState(section);
    if (!request || request->section != section || !state) return PUMP_CONTINUE;
    request->kind = state->view == PLAN_VIEW_QUARTER ? 6 : 1;
    UtilSetDateTime(&request->firstDate, 1801, 1, 1, 0, 0, 0, 0);
    UtilSetDateTime(&request->lastDate, 2100, 12, 31, 0, 0, 0, 0);
    // Rounds an odd page up to the next even one, so pages 7 and 8 both ask for page 8 and get the
    // same base date.
    const int page = request->page + (request->page & 1);
    return PlanPageToDate(state, page, &request->baseDate) ? PUMP_HANDLED : PUMP_FAIL;
}

int PlanOnBuildLeftPage(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (PageBuildRequest*)msg->lParam;
    PlanSectionState* state = PlanGetState(section);
    if (!request || request->section != section || !state) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        if (request->body && !PumpRemoveObjectChildren(window, request->body)) return PUMP_FAIL;
        // The flag is used up here, before anything is registered, so a skipped build leaves no
        // click event or end handler behind.
        if (request->skipOnce) {
            request->skipOnce = FALSE;
            return PUMP_HANDLED;
        }
        request->relayoutRunning = FALSE;
        PumpGroupScope group(window);
        if (!group.IsOpen()) return PUMP_FAIL;
        PumpObject* left = PumpGetObjectFromID(window, kLeftArea);
        if (left) {
            // The event is kept in the state because LeftPageDone needs it to take the answer off
            // again.
            state->pendingLeftEvent =
                PumpAddObjectEvent(window, left, 1, PUMP_APPEND, PUMP_MSG_BUTTON_CLICK, AnswerOne);
            if (!state->pendingLeftEvent) return PUMP_FAIL;
        }
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section};
        // The handler's ending message is the very one it answers, so it serves this build and the
        // next build registers its own.
        if (!PumpAddTransientEventEvent(window, PUMP_MSG_LEFT_PAGE_END, PUMP_APPEND, words, LeftPageDone, nullptr,
                                        PUMP_MSG_LEFT_PAGE_END))
            return PUMP_FAIL;
        group.End(TRUE);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PlanOnBuildRightPage(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (PageBuildRequest*)msg->lParam;
    PlanSectionState* state = PlanGetState(section);
    if (!request || request->section != section || !state) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        if (request->body && !PumpRemoveObjectChildren(window, request->body)) return PUMP_FAIL;
        request->canFold = TRUE;
        request->keepPageMode = TRUE;
        request->noFoldCommands = TRUE;
        if (!request->relayoutRunning) {
            const bool wanted = (state->preferences & PLAN_PREF_SPREAD) != 0;
            // Negating both sides compares truth values, since a BOOL may hold any nonzero number.
            // If the preference is set and singlePage is 0, singlePage becomes TRUE and nothing is
            // built yet; the next build finds them equal and goes on. A layout already running
            // skips the test, so it can't ask for another.
            if (!request->singlePage != !wanted) {
                request->singlePage = wanted ? TRUE : FALSE;
                state->layoutPending = TRUE;
                return PUMP_HANDLED;  // the book lays the pages out again
            }
        }
        // GoToDate reads this flag to decide on its retry, so it is cleared once the page is
        // really being built.
        state->layoutPending = FALSE;
        PumpGroupScope group(window);
        if (!group.IsOpen()) return PUMP_FAIL;
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section};
        // DefaultFocus looks among the right page's cells, so its registration ends with the right
        // page.
        if (!PumpAddTransientEventEvent(window, PUMP_MSG_FIRST_FOCUS, PUMP_APPEND, words, DefaultFocus, nullptr,
                                        PUMP_MSG_RIGHT_PAGE_END) ||
            !PumpAddTransientEventEvent(window, PUMP_MSG_RIGHT_PAGE_END, PUMP_APPEND, words, RightPageDone, nullptr,
                                        PUMP_MSG_RIGHT_PAGE_END))
            return PUMP_FAIL;
        PumpObject* area = request->body ? request->body : PumpGetObjectFromID(window, kRightArea);
        if (!area || !PlanBuildPage(window, area, section, request->page)) return PUMP_FAIL;
        // Set only after the build has succeeded, and put back to -1 by RightPageDone.
        state->shownPage = request->page;
        group.End(TRUE);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PlanOnPageLeft(PumpMsg* msg, uintptr_t* data) {
    PlanSectionState* state = PlanGetState(Own(data));
    if (!state) return PUMP_CONTINUE;
    state->pageBound = FALSE;
    // The 1 in wParam is what PlanOnDropPageParts acts on, so this takes down the footer panes. It
    // is raised from within the message that also ends the page-scope handlers.
    PumpRaiseEventEvent(msg->window, PUMP_MSG_RIGHT_FOOTER_STATE, 1,
                        (LPARAM)PumpGetObjectFromID(msg->window, kRightFooter), nullptr, nullptr);
    return PUMP_CONTINUE;
}

int PlanOnPageRefresh(PumpMsg* msg, uintptr_t* data) {
    PlanSectionState* state = PlanGetState(Own(data));
    // A negative armedKind means that no key is armed. Only changes with bit 2 in wParam disarm
    // it.
    if (!state || state->armedKind < 0 || !(msg->wParam & 2)) return PUMP_CONTINUE;
    // The field is already -1 when the key entry is invalidated, so the old kind is kept aside to
    // say which entry to redraw.
    const int dropped = state->armedKind;
    state->armedKind = -1;
    PlanInvalidateKeyEntry(msg->window, PumpGetObjectFromID(msg->window, kRightArea), dropped);
    state->disarmedByRefresh = TRUE;
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // The pointer hasn't moved, so a move is sent at its present place to let the window react to
    // what now lies under it. WM_MOUSEMOVE carries client coordinates, hence the conversion.
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(msg->window, &pt);
    SendMessageA(msg->window, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    return PUMP_CONTINUE;
}

// Gives the record an order one above the topmost bar of another record, and writes only when
// needed. If that bar has 7, an own order of 3 becomes 8, while 9 stays as it is. With no other
// bar there is nothing to beat and it succeeds unwritten.
BOOL PlanRaiseZOrder(HWND window, BackRecord record, PumpObject* parent) {
    // A reader's book is not written, and an order that already puts the event on top stays.
    if (BackRecGetAccess(record) <= 2) return TRUE;
    int32_t above = 0;
    bool found = false;
    // The last child is the frontmost, so the walk runs backwards and stops at the first live bar
    // of another record.
    for (PumpObject* c = parent ? parent->lastChild : nullptr; c; c = c->prev) {
        if (PumpIsObjectRemoved(c) || c->attributes->type != PLAN_OBJ_BAR || ShowsRecord(c, record)) continue;
        const void* z = BackFieldGet((BackRecord)c->attributes->entry, PLAN_F_ZORDER, nullptr);
        if (!z) return FALSE;
        memcpy(&above, z, sizeof above);
        found = true;
        break;
    }
    if (!found) return TRUE;
    int32_t own = 0;
    if (const void* z = BackFieldGet(record, PLAN_F_ZORDER, nullptr)) memcpy(&own, z, sizeof own);
    // A tie isn't enough and gets a new order. A record without the field counts as 0.
    if (own > above) return TRUE;
    if (!BookLockEntry(window, (INT_PTR)record, nullptr)) return FALSE;
    const int32_t order = above + 1;
    bool ok = false;
    try {
        BackTable table = BackRecGetTable(record);
        if (BackTableBeginWrite(table)) {
            ok = BackFieldSet(record, PLAN_F_ZORDER, &order, 1) && BackRecWrite(record, 1);
            // The outcome of the set and the write decides how the write is ended, so a failed
            // field or record write is passed on as 0.
            BackTableEndWrite(table, ok ? 1 : 0);
        }
    } catch (CTesException*) {
        ok = false;
    }
    // Reached after success and failure alike, so the lock taken above doesn't outlast the call.
    if (BackRecIsLocked(record)) BackRecUnlock(record);
    return ok ? TRUE : FALSE;
}

int PlanOnFocusChanged(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    HWND window = msg->window;
    PumpFocusState* focus = PumpGetFocusState(window);
    PumpObject* object = focus ? focus->focused : nullptr;
    if (!object || PlanObjectSection(object->attributes) != section) return PUMP_CONTINUE;
    if (object->attributes->type != PLAN_OBJ_BAR) return PUMP_CONTINUE;
    PumpObject* bars = object->parent;
    auto record = (BackRecord)object->attributes->entry;
    // Already the topmost: nothing moves and nothing is written.
    PumpObject* top = nullptr;
    for (PumpObject* c = bars ? bars->lastChild : nullptr; c; c = c->prev)
        if (!PumpIsObjectRemoved(c) && c->attributes->type == PLAN_OBJ_BAR) {
            top = c;
            break;
        }
    if (!bars || !top || ShowsRecord(top, record)) return PUMP_CONTINUE;
    try {
        // The order is stored before any object moves, so a failed write leaves the spread as it
        // was.
        if (!PlanRaiseZOrder(window, record, bars)) return PUMP_FAIL;
        // The event's own bars move to the front as they are: the click that focused one goes
        // on to select it (and a double click to open it), so the object must outlive the focus.
        std::vector<PumpObject*> own;
        // The bars are gathered first because bringing one to the front changes the sibling links
        // this loop follows.
        for (PumpObject* c = bars->firstChild; c; c = c->next)
            if (!PumpIsObjectRemoved(c) && ShowsRecord(c, record)) own.push_back(c);
        // Raising them in their old order keeps it: A then B brought to the front ends with B
        // still above A.
        for (PumpObject* c : own)
            if (!PumpBringObjectToFront(window, c)) return PUMP_FAIL;
        // The overlap layer is the sibling right after the bars. Its marks were made for the old
        // stacking, so they are cleared and made anew.
        if (PumpObject* overlaps = bars->next)
            if (overlaps->attributes->type == PLAN_OBJ_OVERLAP_LAYER &&
                (!PumpRemoveObjectChildren(window, overlaps) || !PlanMarkOverlaps(window, bars, overlaps)))
                return PUMP_FAIL;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int PlanOnBuildPageParts(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    AppData* app = AppGetData(msg->window);
    PlanSectionState* state = PlanGetState(section);
    auto* inner = (RECT*)msg->wParam;
    auto* strip = (PumpObject*)msg->lParam;
    // Only the section on the right page builds the bar, so another bound section leaves the strip
    // alone.
    if (!app || !state || !inner || !strip || app->RightSection != section) return PUMP_CONTINUE;
    const bool leftEmpty = BookLeftPageIsEmpty(app) != FALSE, rightEmpty = BookRightPageIsEmpty(app) != FALSE;
    if (app->PageMode == 1 || rightEmpty) return PUMP_CONTINUE;
    return BookBuildButtonMenuBar(msg->window, section, inner, strip, 1, leftEmpty, rightEmpty,
                                  leftEmpty || app->PageMode == 2 ? ViewMenu : nullptr, NoteMakeMenuItem, ForgetPane,
                                  state->footerPanes);
}

int PlanOnDropPageParts(PumpMsg* msg, uintptr_t* data) {
    PlanSectionState* state = PlanGetState(Own(data));
    if (!state || msg->wParam != 1) return PUMP_CONTINUE;
    return BookRemoveBarPanes(msg->window, state->footerPanes, 3) ? PUMP_CONTINUE : PUMP_FAIL;
}

int PlanOnViewQuarter(PumpMsg* msg, uintptr_t* data) { return SwitchView(msg, data, PLAN_VIEW_QUARTER); }
int PlanOnViewYear(PumpMsg* msg, uintptr_t* data) { return SwitchView(msg, data, PLAN_VIEW_YEAR); }
