// Turning a Web addresses section to a card: an entry shown from elsewhere, and Go To by a
// typed text or by a row of the Go To list, whose rows are the real cards in sort order.
#include "web_private.h"

#include <string.h>

#include <string>

#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "tsutil.h"
#include "url_listview.h"
#include "web_res.h"

namespace {

const int kTurnPlain = 4104;
const int kTurnGoTo = 8200;
const int kGoToByText = 1;
// UrlGoToMode answers with this kind, and UrlGoToEntry falls back to the typed text when the row
// that comes with it is -1.
const int kGoToByRow = 6;

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

// A cardsPerPage of 0 means the pages are not measured, as after a change of view or sort. The
// page-count event is raised here so that the callers can ask for a page number next; only
// PUMP_FAIL counts as failure.
bool EnsurePageCount(HWND window, SectionInstance* section, UrlSectionState* state) {
    if (state->cardsPerPage) return true;
    return PumpRaiseEventEvent(window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)section, nullptr, nullptr) != PUMP_FAIL;
}

// The index position of the Go To list's row: the (row + 1)-th real card in sort order.
long PositionOfRow(UrlSectionState* state, long row) {
    UrlTabNode* head = UrlCurrentTabList(state);
    if (!head) return -1;
    // The head's total counts dividers as well as cards, so a total no larger than tabCount leaves
    // no real card to find.
    if (head->total <= state->tabCount) return 2;  // only dividers
    long remaining = row + 1;
    UrlTabNode* last = head;
    // Each tab's position is that of its divider, with its cards right after it. With tab A at
    // position 1 holding 2 cards and tab B at 4 holding 3, row 3 starts with remaining 4, passes A
    // with 2 left and gives 4 + 2 = 6. Row -1 must not come here: remaining would be 0 and the
    // result a divider.
    for (UrlTabNode* tab = head; tab; tab = tab->next) {
        if (remaining <= tab->count) return tab->position + remaining;
        remaining -= tab->count;
        last = tab;
    }
    return last->position + last->count;  // past the end: the last card
}

const UINT kNoName = 6929;
const UINT kGoToLabelId = 108;  // the Go To dialog's prompt

std::string Text(BackRecord record, int field) {
    const char* text = BackFieldGetText(record, field, 0);
    return text ? text : "";
}

std::string Loaded(UINT id) {
    char text[256] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

struct GoToList {
    SectionInstance* section;
};

// The list calls this back for what it shows: kind 16 wants a row's text, kind 15 the row that
// fits a typed text. Failure is -1 for kind 15, since 0 is a valid row there, and 0 for the rest.
// An exception is cleared here and turned into the same values.
LRESULT ProvideRow(int kind, UtilListRequest* req, void* ctx) {
    auto* list = (GoToList*)ctx;
    UrlSectionState* state = UrlGetState(list->section);
    if (!state) return kind == 15 ? -1 : 0;
    try {
        switch (kind) {
        case 1:
        case 2:
        case 5: return 1;  // rows are made when shown; none keeps a record
        case 16: {
            std::string text = UrlGoToRowText(list->section, state, req->row);
            lstrcpynA(req->text, text.c_str(), req->size);
            return 1;
        }
        case 15: {
            long position = 0;
            BackRecord found = UrlFindRecordByChar(list->section, req->text, state->sortIndex, &position);
            if (found <= 0) return -1;
            // A text no card begins with finds its tab's divider, which stands for the card
            // just before the tab (the first row when none is).
            if (UrlIsPlaceholder(found)) position = BackRecGetPos(found, state->sortIndex);
            UrlTabNode* tab = UrlFindTabForText(state, req->text, 0, 0);
            // Closed before the checks below, so that their early return leaves no record open;
            // from here on only the position and the tab are used.
            BackRecClose(found, 0);
            if (!tab || position <= 0) return -1;
            // The real records before it: its position less the dividers up to its tab.
            const long before = position - tab->ordinal - 2;
            // The ordinal counts from 0, so ordinal + 1 dividers precede a card, and one more is
            // taken off to make the row 0-based. Card 6 in the second tab gives 6 - 1 - 2 = row 3.
            // That tab's divider at 4 gives row 1, the last card before it. A divider with no card
            // before it would give -1, so it becomes row 0.
            return position - tab->ordinal == 1 ? 0 : before;
        }
        default: return 0;
        }
    } catch (CTesException*) {
        UtilClearError();
        return kind == 15 ? -1 : 0;
    }
}

}  // namespace

// Returns -1 when there is no tab list, which UrlFillGoToList treats as failure; 0 is a section
// with dividers only.
long UrlGoToRowCount(UrlSectionState* state) {
    UrlTabNode* head = UrlCurrentTabList(state);
    if (!head) return -1;
    return head->total - state->tabCount;
}

std::string UrlGoToRowText(SectionInstance* section, UrlSectionState* state, long row) {
    const long position = PositionOfRow(state, row);
    if (position <= 0) return std::string();
    BackRecord r = BackRecOpenAt(section->sectionTable, state->sortIndex, position);
    if (r <= 0) return std::string();
    std::string first, second;
    switch (state->sortIndex) {
    case URL_F_TITLE_INDEX:
        first = Text(r, URL_F_TITLE);
        if (first.empty()) first = Text(r, URL_F_ADDRESS);
        if (first.empty()) first = Text(r, URL_F_ACCOUNT);
        break;
    case URL_F_ADDRESS_INDEX:
        first = Text(r, URL_F_ADDRESS);
        if (first.empty()) first = Text(r, URL_F_TITLE);
        if (first.empty()) first = Text(r, URL_F_ACCOUNT);
        if (first.empty()) first = Loaded(kNoName);
        break;
    default: {
        const char* items = (const char*)BackFieldGet(r, URL_F_CATEGORIES, nullptr);
        // A size of 1 or less, or a first character no higher than a space, counts as having no
        // category.
        const bool categorised = items && BackFieldGetSize(r, URL_F_CATEGORIES) > 1 && items[0] > ' ';
        if (categorised) {
            // In category order an entry can stand at several index positions, so the position
            // picks which of its categories this row shows. The item's first character is skipped,
            // and the text is cut at the first tab character.
            const char* item = BackFieldGetItem(r, URL_F_CATEGORY_INDEX, position);
            first = item && item[0] ? item + 1 : "";
            size_t tab = first.find('\t');
            if (tab != std::string::npos) first.erase(tab);
        }
        second = Text(r, URL_F_TITLE);
        if (second.empty()) second = Text(r, URL_F_ADDRESS);
        // With a category "Work" and a title "Mail" the row reads "Work, Mail". Without a category
        // the title moves up and stands alone, so the no-category text appears only when title and
        // address are empty too.
        if (first.empty()) first.swap(second);
        if (first.empty()) first = Loaded(IDS_URL_NO_CATEGORY);
        break;
    }
    }
    BackRecClose(r, 0);
    // At most 256 characters with the terminator.
    char line[256];
    if (second.empty()) lstrcpynA(line, first.c_str(), sizeof line);
    else UtilFormat(line, sizeof line, "%s, %s", first.c_str(), second.c_str());
    return line;
}

int UrlFillGoToList(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (GoToSetupRequest*)msg->lParam;
    UrlSectionState* state = UrlGetState(section);
    if (!state || !request || request->section != section) return PUMP_CONTINUE;
    try {
        UINT caption = 0;
        // options.sort holds the choice as 0, 1 or 2, while sortIndex holds the matching index
        // field; UrlGoToRowText goes by the latter, so the two must be kept in step.
        switch (state->options.sort) {
        case 0: caption = IDS_URL_GOTO_TITLE; break;
        case 1: caption = IDS_URL_GOTO_ADDRESS; break;
        case 2: caption = IDS_URL_GOTO_CATEGORY; break;
        default: UtilRaiseError(1, "Unknown sort order of a Web addresses section."); return PUMP_FAIL;
        }
        const long rows = UrlGoToRowCount(state);
        if (rows < 0) return PUMP_FAIL;
        // The provider lives as long as the program: the list asks for rows while Go To is open.
        static GoToList list;
        list.section = section;
        if (request->focus && !UtilListFill(request->focus, (int)rows, 50, 10, ProvideRow, &list)) {
            // An error already pending is kept, as it says more than this general one.
            if (!UtilIsErrorPending()) UtilRaiseError(1, "UtilListFill");
            return PUMP_FAIL;
        }
        HWND dialog = request->focus ? GetAncestor(request->focus, GA_ROOT) : nullptr;
        if (dialog) SetDlgItemTextA(dialog, kGoToLabelId, Loaded(caption).c_str());
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int UrlShowEntry(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (BookShowEntryRecord*)msg->lParam;
    UrlSectionState* state = UrlGetState(section);
    if (!state || !request || (SectionInstance*)request->viewOrKey != section) return PUMP_CONTINUE;
    auto record = (BackRecord)request->entryOrNumber;
    // Only a record of this section's own table is shown; others are passed on with PUMP_CONTINUE.
    if (record <= 0 || BackRecGetTable(record) != section->sectionTable) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        if (PumpRaiseEventEvent(window, PUMP_MSG_LINK_MENU_END, 0, 0, nullptr, nullptr) == PUMP_FAIL) return PUMP_FAIL;
        if (!EnsurePageCount(window, section, state)) return PUMP_FAIL;
        // The page depends on cardsPerPage, so this must follow EnsurePageCount.
        const long page = UrlPageOfRecord(state, record);
        if (page < 0) return PUMP_FAIL;
        if (!BookTurnTo(window, kTurnPlain, section, (int)page, page % 2 == 0 ? 1 : 0)) return PUMP_FAIL;
        // With the flag set the caller wants the page turned but nothing selected.
        if (request->flag) return PUMP_HANDLED;
        if (state->options.viewMode == URL_VIEW_LIST) return UrlListSelect(state, record) ? PUMP_HANDLED : PUMP_FAIL;
        if (!BookSelectEntry(window, record)) return PUMP_FAIL;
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
            // In category order the no-category text, in either letter case, is searched as "#".
            // The test of none[0] keeps an empty typed text from matching when the resource did
            // not load.
            if (state->sortIndex == URL_F_CATEGORY_INDEX && none[0] && lstrcmpiA(text, none) == 0) text = "#";
            found = UrlFindRecordByChar(section, text, state->sortIndex, &position);
        };
        if (jump->kind == kGoToByText) {
            byText();
        } else if (jump->kind == kGoToByRow) {
            if (jump->row != -1) {
                position = PositionOfRow(state, jump->row);
                // A row without a position becomes -1, the same value as a failed search, and ends
                // in PUMP_FAIL below.
                found = position > 0 ? BackRecOpenAt(section->sectionTable, state->sortIndex, position) : -1;
            } else {
                byText();
            }
        } else {
            UtilRaiseError(1, "The Web addresses' Go To has no such kind.");
            return PUMP_FAIL;
        }
        if (found == -1) return PUMP_FAIL;
        // Nothing found is no failure: the section opens at its first page, msg->result stays
        // untouched and other handlers still get the message.
        if (found == 0) {
            if (!BookTurnTo(window, kTurnGoTo, section, 0, 1)) return PUMP_FAIL;
            return PUMP_CONTINUE;
        }
        // Declared only after -1 and 0 are ruled out, so the destructor closes a real record on
        // every later exit, exceptions included.
        struct Release {
            BackRecord r;
            ~Release() { BackRecClose(r, 0); }
        } release{found};
        // The page is taken from the position, not the record as in UrlShowEntry: in category
        // order one entry can have several cards, and this keeps the one that was found.
        const long page = UrlPageOfPosition(state, position, FALSE);
        if (page < 0) return PUMP_FAIL;
        if (!BookTurnTo(window, kTurnGoTo, section, (int)page, page % 2 == 0 ? 1 : 0)) return PUMP_FAIL;
        // A divider has no card to select, so its page is shown and the jump still counts as done.
        if (!UrlIsPlaceholder(found) && !BookSelectEntry(window, found)) return PUMP_FAIL;
        msg->result = 1;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
