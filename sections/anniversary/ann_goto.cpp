// Showing an anniversary (5452) and Go To in the Anniversary section: the dialog's control
// set up for the view (5486) and the turn to the chosen year, date or typed date (5487).
#include <stdio.h>

#include "anniversary_res.h"
#include "ann_private.h"
#include "book/book_handlers.h"
#include "book/edge_tabs.h"
#include "book/goto_res.h"
#include "framework/section_instance.h"
#include "util_controls.h"

namespace {

// AnnOnFillGoTo prepares the dialog's control and AnnOnGoToTarget acts on the choice; both branch
// on the same kind numbers. Years, dates and typed dates are turned into a date and raised as a
// go-to-date message, while categories and signs are looked up in the section's index by
// GoToListTarget. That path and AnnOnShowEntry both ask AnnEntryToPage for the page, turn the book
// to it and then select the entry, in that order.
const int kTurnPlain = 0x1008;
const int kTurnToEntry = 0x2008;

// The kind comes with the request. kTyped is accepted only as a target; when the dialog is being
// filled it falls into the error case.
enum GoToKind { kText = 1, kYear = 2, kDate = 3, kSignList = 4, kTyped = 5 };

struct PromptRow {
    int view;
    UINT prompt;
};

static const PromptRow kPrompts[] = {
    {ANN_VIEW_QUARTER, IDS_ANN_GOTO_DATE},
    {ANN_VIEW_HALF_YEAR, IDS_ANN_GOTO_YEAR},
    {ANN_VIEW_ZODIAC, IDS_ANN_GOTO_ZODIAC},
    {ANN_VIEW_CATEGORY, IDS_ANN_GOTO_CATEGORY},
};

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

bool IsDateView(int view) { return view == ANN_VIEW_QUARTER || view == ANN_VIEW_HALF_YEAR; }

// Goes to a date through the section's own go-to-date handler (5444).
int RaiseGoTo(HWND window, SectionInstance* section, const TesDateTime& date) {
    EdgeTabGoToDate request{section, date, 0};
    return PumpRaiseEventEvent(window, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&request, nullptr, nullptr);
}

// The view's list for Go To: each category once (compared without case, an empty one under
// its own name), or each sign once with the sign as the item's data; the first is selected.
bool FillList(SectionInstance* section, AnnSectionState* state, HWND combo, bool select) {
    // A missing control is no failure: there is just nothing to fill.
    if (!combo) return true;
    const bool zodiac = state->view == ANN_VIEW_ZODIAC;
    const int index = zodiac ? ANN_F_SIGN : ANN_F_CATEGORIES;
    BackTable table = section->sectionTable;
    const long count = BackIndexGetCount(table, index);
    if (count < 0) {
        UtilRaiseError(1, "The Anniversary's index has no count.");
        return false;
    }
    char previous[256] = "";
    int previousSign = -1;
    // Positions run from 1 to count in index order. Equal keys are therefore neighbours, and
    // comparing with the previous entry is enough to drop repeats: Family, family, Work gives
    // Family and Work.
    for (long position = 1; position <= count; ++position) {
        BackRecord r = BackRecOpenAt(table, index, position);
        if (r == -1) return false;
        // A record of 0 ends the list early and keeps what was added so far, while -1 fails the
        // fill.
        if (!r) break;
        char text[256] = "";
        int sign = -1;
        if (zodiac) {
            const void* v = BackFieldGet(r, ANN_F_SIGN, nullptr);
            sign = v ? *(const int16_t*)v : ANN_NO_SIGN;
            UtilGetZodiacName(sign, text, 1, sizeof text);
        } else {
            AnnHeadingText(r, state, text, sizeof text, position);
        }
        // The text and sign are already copied out, so the record can be closed before the repeat
        // test skips ahead.
        BackRecClose(r, 0);
        // The previous text starts out empty, so without the position test an empty heading at
        // position 1 would be taken for a repeat and dropped.
        const bool same = zodiac ? sign == previousSign : (position > 1 && lstrcmpiA(text, previous) == 0);
        if (same) continue;
        previousSign = sign;
        lstrcpynA(previous, text, sizeof previous);
        const LRESULT item = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
        // CB_ADDSTRING reports its errors as negative numbers; otherwise the result is the item's
        // index, which the next step needs because a sorted list may not put the item last.
        if (item < 0) return false;
        if (zodiac) SendMessageA(combo, CB_SETITEMDATA, (WPARAM)item, (LPARAM)sign);
    }
    if (select) SendMessageA(combo, CB_SETCURSEL, 0, 0);
    return true;
}

// A category or sign of the list views: its first entry's page, the entry selected; page 0
// when no entry has it or one after it.
int GoToListTarget(PumpMsg* msg, SectionInstance* section, AnnSectionState* state, TypeAheadJump* jump) {
    HWND window = msg->window;
    long position = 0;
    BackRecord found = 0;
    if (jump->kind == kSignList) {
        // The sign is narrowed to 16 bits, the width in which FillList reads the same field,
        // because the seek gets a pointer to the key.
        const int16_t sign = (int16_t)jump->listData;
        found = BackRecSeek(section->sectionTable, ANN_F_SIGN, &sign, 0, &position);
    } else {
        if (!jump->text) return PUMP_CONTINUE;
        found = BackRecSeek(section->sectionTable, ANN_F_CATEGORIES, jump->text, 0, &position);
    }
    (void)state;
    if (found == -1) return PUMP_FAIL;
    // With nothing found the book turns to page 0, but msg->result stays unset and the message is
    // passed on.
    if (!found) return BookTurnTo(window, kTurnToEntry, section, 0, 1) ? PUMP_CONTINUE : PUMP_FAIL;
    const int page = AnnEntryToPage(window, section, found, &position);
    // The checks run in order and stop at the first failure, so the entry is selected only once
    // its page has been turned to. The last argument of the turn is 1 for an even page and 0 for
    // an odd one: page 4 gives 1, page 5 gives 0.
    bool ok = page >= 0 && BookTurnTo(window, kTurnToEntry, section, page, page % 2 == 0 ? 1 : 0) &&
              BookSelectEntry(window, found);
    // The record from the seek is still needed for the selection, so it is closed after it,
    // whether or not the turn worked.
    BackRecClose(found, 0);
    if (!ok) return PUMP_FAIL;
    msg->result = 1;
    return PUMP_HANDLED;
}

}  // namespace

int AnnOnShowEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (BookShowEntryRecord*)msg->lParam;
    AnnSectionState* state = AnnGetState(section);
    if (!state || !request || (SectionInstance*)request->viewOrKey != section) return PUMP_CONTINUE;
    auto record = (BackRecord)request->entryOrNumber;
    // Rejects 0 and -1 as well as a record from another section's table, whose page could not be
    // found here.
    if (record <= 0 || BackRecGetTable(record) != section->sectionTable) return PUMP_CONTINUE;
    try {
        const int page = AnnEntryToPage(msg->window, section, record, nullptr);
        if (page < 0) return PUMP_FAIL;
        if (!BookTurnTo(msg->window, kTurnPlain, section, page, page % 2 == 0 ? 1 : 0)) return PUMP_FAIL;
        // A request with its flag set turns the page but leaves the selection as it was.
        if (!request->flag && !BookSelectEntry(msg->window, record)) return PUMP_FAIL;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AnnOnFillGoTo(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (GoToSetupRequest*)msg->lParam;
    AnnSectionState* state = AnnGetState(section);
    if (!state || !request || request->section != section) return PUMP_CONTINUE;
    try {
        TesDateTime today{};
        if (!UtilGetNow(&today)) return PUMP_FAIL;
        // Clears the time of day so that the control is given a plain date.
        today.hour = today.minute = today.second = today.hundredths = 0;
        switch (request->kind) {
        case kYear: {
            char year[16];
            snprintf(year, sizeof year, "%d", today.year);
            if (request->focus) SetWindowTextA(request->focus, year);
            break;
        }
        case kDate:
            if (request->focus) SendMessageA(request->focus, UTIL_DATE_SET, 0, (LPARAM)&today);
            break;
        case kText:
        case kSignList:
            // Only the sign list starts with its first item selected; the category control is
            // filled without a selection.
            if (!FillList(section, state, request->focus, request->kind == kSignList)) return PUMP_FAIL;
            break;
        default:
            UtilRaiseError(1, "The Anniversary's Go To has no such kind.");
            return PUMP_FAIL;
        }
        // The prompt depends on the view, not on the kind; a view without a row keeps the label it
        // has.
        for (const PromptRow& row : kPrompts) {
            if (row.view != state->view) continue;
            char prompt[256] = "";
            LoadStringA(UtilGetResourceModule(), row.prompt, prompt, sizeof prompt);
            // The label belongs to the dialog, which is reached from the control's root window, so
            // without a control the prompt isn't set.
            HWND dialog = request->focus ? GetAncestor(request->focus, GA_ROOT) : nullptr;
            if (dialog) SetDlgItemTextA(dialog, IDC_GOTO_LABEL, prompt);
        }
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AnnOnGoToTarget(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* jump = (TypeAheadJump*)msg->lParam;
    AnnSectionState* state = AnnGetState(section);
    if (!state || !jump || jump->section != section) return PUMP_CONTINUE;
    try {
        TesDateTime date{};
        switch (jump->kind) {
        case kYear:
            // A number of 0 means none was given, and the year of the request's date is used. With
            // 1985 as the number, the target is 1 January 1985.
            date.year = (uint16_t)(jump->number ? jump->number : jump->date.year);
            date.month = 1;
            date.day = 1;
            break;
        case kDate: date = jump->date; break;
        case kTyped: {
            // In the list views a typed date has no page to lead to, so the message is answered
            // without a turn and without setting msg->result.
            if (!IsDateView(state->view)) return PUMP_HANDLED;
            // A typed text that is no date leaves the page as it is.
            if (!jump->text || !UtilParseDateTime(&date, jump->text) || !UtilIsValidDate(&date)) {
                UtilRaiseError(1, "The text is not a date.");
                return PUMP_FAIL;
            }
            break;
        }
        case kText:
        // The list kinds leave here with their own result, as they have no date for the step
        // below.
        case kSignList: return GoToListTarget(msg, section, state, jump);
        default: UtilRaiseError(1, "The Anniversary's Go To has no such kind."); return PUMP_FAIL;
        }
        // Only PUMP_FAIL counts as failure; after any other answer the jump is reported as done.
        if (RaiseGoTo(msg->window, section, date) == PUMP_FAIL) return PUMP_FAIL;
        msg->result = 1;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
