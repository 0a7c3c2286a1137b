// Showing a given call: the page that holds it by its position in the sort index, counted
// again once when the table does not reach it, and the turn there with the call selected.
#include "calls.h"

#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "calls_private.h"
#include "tsutil.h"

namespace {

const int kTurnShow = 8;

}  // namespace

int CallPageOfRecord(HWND window, SectionInstance* section, BackRecord call, long position) {
    CallViewState* state = CallGetState(section);
    if (!state || call <= 0) return 0;
    if (position <= 0) position = BackRecGetPos(call, state->sortField);
    if (position <= 0) return 0;
    int page = CallFindPageOfPosition(state, position);
    if (page >= 0) return page;
    // A call past the pages laid out so far: count them all again, once.
    section->pageCount = -1;
    PumpRaiseEventEvent(window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)section, nullptr, nullptr);
    page = CallFindPageOfPosition(state, position);
    if (page >= 0) return page;
    return state->computedPages > 0 ? state->computedPages - 1 : 0;
}

int CallOnShowEntry(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (BookShowEntryRecord*)msg->lParam;
    if (!section || !request || (SectionInstance*)request->viewOrKey != section) return PUMP_CONTINUE;
    auto call = (BackRecord)request->entryOrNumber;
    try {
        if (call <= 0 || BackRecGetTable(call) != section->sectionTable) return PUMP_CONTINUE;
        const int page = CallPageOfRecord(msg->window, section, call, 0);
        if (!BookTurnTo(msg->window, kTurnShow, section, page, page % 2 == 0 ? 1 : 0)) return PUMP_FAIL;
        if (!request->flag && !BookSelectEntry(msg->window, call)) return PUMP_FAIL;
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
