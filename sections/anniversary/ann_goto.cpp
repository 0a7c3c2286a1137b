// Showing an anniversary (5452) and Go To in the Anniversary section: the dialog's control
// set up for the view (5486) and the turn to the chosen year, date or typed date (5487).
#include <stdio.h>

#include "anniversary_res.h"
#include "ann_private.h"
#include "book/book_handlers.h"
#include "book/edge_tabs.h"
#include "book/goto_res.h"
#include "bookfile/section_instance.h"
#include "util_controls.h"

namespace {

const int kTurnPlain = 0x1008;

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

}  // namespace

int AnnOnShowEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (BookShowEntryRecord*)msg->lParam;
    AnnSectionState* state = AnnGetState(section);
    if (!state || !request || (SectionInstance*)request->viewOrKey != section) return PUMP_CONTINUE;
    auto record = (BackRecord)request->entryOrNumber;
    if (record <= 0 || BackRecGetTable(record) != section->sectionTable) return PUMP_CONTINUE;
    try {
        const int page = AnnEntryToPage(msg->window, section, record, nullptr);
        if (page < 0) return PUMP_FAIL;
        if (!BookTurnTo(msg->window, kTurnPlain, section, page, page % 2 == 0 ? 1 : 0)) return PUMP_FAIL;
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
        default:
            // TES_NOT_YET_BUILT(AnnOnFillGoToList) the zodiac and category lists of the list views.
            UtilRaiseError(1, "The Anniversary's Go To has no such kind.");
            return PUMP_FAIL;
        }
        for (const PromptRow& row : kPrompts) {
            if (row.view != state->view) continue;
            char prompt[256] = "";
            LoadStringA(UtilGetResourceModule(), row.prompt, prompt, sizeof prompt);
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
            date.year = (uint16_t)(jump->number ? jump->number : jump->date.year);
            date.month = 1;
            date.day = 1;
            break;
        case kDate: date = jump->date; break;
        case kTyped: {
            if (!IsDateView(state->view)) return PUMP_HANDLED;
            // A typed text that is no date leaves the page as it is.
            if (!jump->text || !UtilParseDateTime(&date, jump->text) || !UtilIsValidDate(&date)) {
                UtilRaiseError(1, "The text is not a date.");
                return PUMP_FAIL;
            }
            break;
        }
        case kText:
        case kSignList:
            // TES_NOT_YET_BUILT(AnnOnGoToListTarget) a category or sign of the list views.
            return PUMP_CONTINUE;
        default: UtilRaiseError(1, "The Anniversary's Go To has no such kind."); return PUMP_FAIL;
        }
        if (RaiseGoTo(msg->window, section, date) == PUMP_FAIL) return PUMP_FAIL;
        msg->result = 1;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
