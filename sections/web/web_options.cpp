// The view and sort commands of a Web addresses section while its pages are on show: the
// choice is kept in its options and the pages are counted and built again in the new order
// or view.
#include "web_private.h"

#include <string.h>

#include "refresh.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "sections/sect_private.h"
#include "tsutil.h"

namespace {

const int kTurnAfterChange = 4104;

struct CommandRow {
    UINT command;
    int view;  // -1: a sort command
    int sort;
};
static const CommandRow kCommands[] = {
    {3050, URL_VIEW_ONE_CARD, -1},
    {3051, URL_VIEW_CARDS, -1},
    {3052, URL_VIEW_LIST, -1},
    {3060, -1, 0},
    {3061, -1, 1},
    {3062, -1, 2},
};

// The selected entry when it is a stored card of this section; the selection's handle.
BackRecord SelectedCard(HWND window, SectionInstance* section) {
    SelectionNode* node = nullptr;
    SelGetFirstEntry(window, nullptr, &node);
    while (node && node->removalPending) SelGetNextEntry(window, nullptr, &node);
    if (!node || !node->entry) return 0;
    auto record = (BackRecord)node->entry;
    if (BackRecGetTable(record) != section->sectionTable || !BackRecIsStored(record)) return 0;
    return record;
}

// The card to show again after the change: the selected one, else the first card of the left
// page, else of the right one; a reference of its own, or none.
BackRecord CardInView(HWND window, SectionInstance* section, UrlSectionState* state) {
    if (BackRecord selected = SelectedCard(window, section)) {
        BackRecAddRef(selected);
        return selected;
    }
    BackRecord first = 0;
    try {
        if (state->leftPage >= 0) first = UrlFirstRecordOfPage(section, state, state->leftPage + 1);
        if (first <= 0 && state->rightPage > 0) first = UrlFirstRecordOfPage(section, state, state->rightPage + 1);
    } catch (CTesException*) {
        UtilClearError();  // nothing to show again: the pages start over
        first = 0;
    }
    return first > 0 ? first : 0;
}

struct Kept {
    BackRecord r;
    ~Kept() {
        if (r > 0) BackRecClose(r, 0);
    }
};

int Change(PumpMsg* msg, SectionInstance* section, const CommandRow& c) {
    UrlSectionState* state = UrlGetState(section);
    if (!state) return PUMP_CONTINUE;
    HWND window = msg->window;
    Kept kept{CardInView(window, section, state)};
    try {
        // The same choice again still rewrites the options and shows the pages again.
        if (c.view >= 0) {
            state->options.viewMode = (int16_t)c.view;
            state->cardsPerPage = 0;  // measured again for the new view
        } else {
            const int index = UrlSortIndexOf(c.sort);
            if (!index) return PUMP_FAIL;
            state->options.sort = (int16_t)c.sort;
            state->sortIndex = index;
            state->cardsPerPage = 0;  // the headings differ by order
            UrlInvalidateTabs(state);
        }
        if (!UrlWriteOptions(window, section, FALSE)) return PUMP_FAIL;
        section->pageCount = -1;
        if (!UrlRefreshTabs(window, state)) return PUMP_FAIL;
        // The pages are made again in the new order or view (their bars too: the list view adds
        // its own button), then the card that was in view is shown in its new place.
        if (!BookTurnTo(window, kTurnAfterChange, section, 0, 1)) return PUMP_FAIL;
        if (kept.r > 0) {
            BookShowEntryRecord request{(uintptr_t)section, (uintptr_t)kept.r, 0};
            if (!PumpRaiseEventEvent(window, PUMP_MSG_SHOW_ENTRY, 0, (LPARAM)&request, nullptr, nullptr))
                return PUMP_FAIL;
        }
        return AppQueueEntryRefresh(window, section) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

}  // namespace

int UrlOnViewCommand(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    for (const CommandRow& c : kCommands)
        if (c.command == LOWORD(msg->wParam)) return Change(msg, section, c);
    return PUMP_CONTINUE;
}

void UrlViewCommandIds(const UINT** ids, int* count) {
    static UINT list[sizeof kCommands / sizeof kCommands[0]];
    for (size_t i = 0; i < sizeof kCommands / sizeof kCommands[0]; ++i) list[i] = kCommands[i].command;
    *ids = list;
    *count = (int)(sizeof kCommands / sizeof kCommands[0]);
}
