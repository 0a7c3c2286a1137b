// The view-mode and sort commands of a Web addresses section: each keeps its choice in the
// section's "Url Options", lays the pages out again and shows the card that was on show.
#include "web_private.h"

#include "book/book_handlers.h"
#include "bookfile/section_instance.h"
#include "tsutil.h"

namespace {


SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

// The card to show again: the first card of the left page, or of the right one when the left
// shows none or only a divider.
BackRecord Remembered(SectionInstance* section, UrlSectionState* state) {
    const long pages[] = {state->leftPage, state->rightPage > 0 ? state->rightPage : -1};
    for (long page : pages) {
        if (page < 0) continue;
        BackRecord record = UrlFirstRecordOfPage(section, state, page);
        if (record == -1) throw UtilGetError();
        if (record == 0) continue;
        if (!UrlIsPlaceholder(record)) return record;
        BackRecClose(record, 0);
    }
    return 0;
}

// Sets the choice, keeps it and shows the pages and the remembered card again.
int Apply(PumpMsg* msg, SectionInstance* section, UrlSectionState* state, int viewMode, int sort) {
    HWND window = msg->window;
    try {
        BackRecord shown = Remembered(section, state);
        if (viewMode >= 0) state->options.viewMode = (int16_t)viewMode;
        if (sort >= 0) {
            state->options.sort = (int16_t)sort;
            state->sortIndex = UrlSortIndexOf(sort);
        }
        bool ok = UrlWriteOptions(window, section, FALSE) != FALSE;
        if (ok) {
            section->pageCount = -1;
            state->cardsPerPage = 0;
            UrlInvalidateTabs(state);
            ok = BookRefreshSectionPage(window, section, -1) != 0;
        }
        if (ok && shown > 0) {
            BookShowEntryRecord request{(uintptr_t)section, (uintptr_t)shown, 0};
            ok = PumpRaiseEventEvent(window, PUMP_MSG_SHOW_ENTRY, 0, (LPARAM)&request, nullptr, nullptr) != 0;
        }
        if (shown > 0) BackRecClose(shown, 0);
        if (!ok) return PUMP_FAIL;
        msg->result = 2;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int ViewMode(PumpMsg* msg, uintptr_t* data, int mode) {
    SectionInstance* section = Own(data);
    UrlSectionState* state = UrlGetState(section);
    if (!state) return PUMP_CONTINUE;
    return Apply(msg, section, state, mode, -1);
}

int SortBy(PumpMsg* msg, uintptr_t* data, int sort) {
    SectionInstance* section = Own(data);
    UrlSectionState* state = UrlGetState(section);
    if (!state) return PUMP_CONTINUE;
    return Apply(msg, section, state, -1, sort);
}

}  // namespace

int UrlSetViewMode0(PumpMsg* msg, uintptr_t* data) { return ViewMode(msg, data, URL_VIEW_ONE_CARD); }
int UrlSetViewMode1(PumpMsg* msg, uintptr_t* data) { return ViewMode(msg, data, URL_VIEW_CARDS); }
int UrlSetViewMode2(PumpMsg* msg, uintptr_t* data) { return ViewMode(msg, data, URL_VIEW_LIST); }
int UrlSortByTitle(PumpMsg* msg, uintptr_t* data) { return SortBy(msg, data, 0); }
int UrlSortByWebAddress(PumpMsg* msg, uintptr_t* data) { return SortBy(msg, data, 1); }
int UrlSortByCategory(PumpMsg* msg, uintptr_t* data) { return SortBy(msg, data, 2); }
