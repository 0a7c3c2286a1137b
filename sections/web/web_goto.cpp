// Turning a Web addresses section to a card: an entry shown from elsewhere, and Go To by a
// typed text or by a row of the Go To list, whose rows are the real cards in sort order.
#include "web_private.h"

#include <string.h>

#include "book/book_handlers.h"
#include "bookfile/section_instance.h"
#include "tsutil.h"

namespace {

const int kTurnPlain = 4104;
const int kTurnGoTo = 8200;
const int kGoToByText = 1;
const int kGoToByRow = 6;

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

bool EnsurePageCount(HWND window, SectionInstance* section, UrlSectionState* state) {
    if (state->cardsPerPage) return true;
    return PumpRaiseEventEvent(window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)section, nullptr, nullptr) != PUMP_FAIL;
}

// The index position of the Go To list's row: the (row + 1)-th real card in sort order.
long PositionOfRow(UrlSectionState* state, long row) {
    UrlTabNode* head = UrlCurrentTabList(state);
    if (!head) return -1;
    if (head->total <= state->tabCount) return 2;  // only dividers
    long remaining = row + 1;
    UrlTabNode* last = head;
    for (UrlTabNode* tab = head; tab; tab = tab->next) {
        if (remaining <= tab->count) return tab->position + remaining;
        remaining -= tab->count;
        last = tab;
    }
    return last->position + last->count;  // past the end: the last card
}

}  // namespace

int UrlShowEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (BookShowEntryRecord*)msg->lParam;
    UrlSectionState* state = UrlGetState(section);
    if (!state || !request || (SectionInstance*)request->viewOrKey != section) return PUMP_CONTINUE;
    auto record = (BackRecord)request->entryOrNumber;
    if (record <= 0 || BackRecGetTable(record) != section->sectionTable) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        if (PumpRaiseEventEvent(window, PUMP_MSG_LINK_MENU_END, 0, 0, nullptr, nullptr) == PUMP_FAIL) return PUMP_FAIL;
        if (!EnsurePageCount(window, section, state)) return PUMP_FAIL;
        const long page = UrlPageOfRecord(state, record);
        if (page < 0) return PUMP_FAIL;
        if (!BookTurnTo(window, kTurnPlain, section, (int)page, page % 2 == 0 ? 1 : 0)) return PUMP_FAIL;
        // TES_NOT_YET_BUILT("UrlListPages") the list view's row is selected in view mode 2.
        if (!request->flag && !BookSelectEntry(window, record)) return PUMP_FAIL;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int UrlGoToMode(PumpMsg* msg, uintptr_t* data) {
    if ((SectionInstance*)msg->lParam != Own(data) || !UrlGetState(Own(data))) return PUMP_CONTINUE;
    msg->result = kGoToByRow;
    return PUMP_HANDLED;
}

int UrlGoToEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* jump = (TypeAheadJump*)msg->lParam;
    UrlSectionState* state = UrlGetState(section);
    if (!state || !jump || jump->section != section) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        char none[256] = "";
        LoadStringA(UtilGetResourceModule(), IDS_URL_NO_CATEGORY, none, sizeof none);
        if (!EnsurePageCount(window, section, state)) return PUMP_FAIL;
        BackRecord found = 0;
        long position = 0;
        auto byText = [&]() {
            const char* text = jump->text ? jump->text : "";
            if (state->sortIndex == URL_F_CATEGORY_INDEX && none[0] && lstrcmpiA(text, none) == 0) text = "#";
            found = UrlFindRecordByChar(section, text, state->sortIndex, &position);
        };
        if (jump->kind == kGoToByText) {
            byText();
        } else if (jump->kind == kGoToByRow) {
            if (jump->row != -1) {
                position = PositionOfRow(state, jump->row);
                found = position > 0 ? BackRecOpenAt(section->sectionTable, state->sortIndex, position) : -1;
            } else {
                byText();
            }
        } else {
            UtilRaiseError(1, "The Web addresses' Go To has no such kind.");
            return PUMP_FAIL;
        }
        if (found == -1) return PUMP_FAIL;
        if (found == 0) {
            if (!BookTurnTo(window, kTurnGoTo, section, 0, 1)) return PUMP_FAIL;
            return PUMP_CONTINUE;
        }
        struct Release {
            BackRecord r;
            ~Release() { BackRecClose(r, 0); }
        } release{found};
        const long page = UrlPageOfPosition(state, position, FALSE);
        if (page < 0) return PUMP_FAIL;
        if (!BookTurnTo(window, kTurnGoTo, section, (int)page, page % 2 == 0 ? 1 : 0)) return PUMP_FAIL;
        if (!UrlIsPlaceholder(found) && !BookSelectEntry(window, found)) return PUMP_FAIL;
        msg->result = 1;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
