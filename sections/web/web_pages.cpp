// A Web addresses section on show: the handlers bound while its pages are current, the left
// and right pages filled with the cards of their index positions, the page heading, the
// letter tabs along the book's edge with their clicks, and the card page commands.
#include "web_private.h"

#include <string.h>

#include <string>

#include "book/book_handlers.h"
#include "book/edge_tabs.h"
#include "framework/section_instance.h"
#include "pump_group.h"
#include "render/stock.h"
#include "tsutil.h"
#include "url_listview.h"

namespace {

// Binds a section's page handlers while its pages are on show and fills the left and right pages
// from its sorted index. UrlBindPage registers the handlers; a build message then reaches
// BuildSide, which empties the page body, has UrlBuildPage prepare the heading and place the
// cards, and records the page in the section state. Page numbers in the requests count from zero,
// while the position and tab lookups count from one, hence the + 1 at those calls. The two-element
// arrays here are indexed by side, 0 for left and 1 for right.
const UINT kContent[2] = {0x80000222u, 0x80000223u};
const UINT kHeading[2] = {0x80000226u, 0x80000228u};
const int kTurnToTab = 4104;

SectionInstance* Own(const uintptr_t* data) { return data ? (SectionInstance*)data[0] : nullptr; }

// Closes the record when the scope ends, on an exception too. Zero and negative values hold no
// record and are left alone, so r may be assigned again only while it is not positive, or the
// earlier record would stay open.
struct Held {
    BackRecord r;
    ~Held() {
        if (r > 0) BackRecClose(r, 0);
    }
};

// A field without text gives an empty string, which lets callers chain their fallbacks on empty().
std::string Text(BackRecord record, int field) {
    const char* text = BackFieldGetText(record, field, 0);
    return text ? text : "";
}

// The heading of a page by the sort order: the title, the address without its scheme and
// first label, or the category the first card is filed under.
std::string HeadingOf(UrlSectionState* state, BackRecord record, long position) {
    std::string s;
    switch (state->options.sort) {
    case 0:
        s = Text(record, URL_F_TITLE);
        if (s.empty()) s = Text(record, URL_F_ADDRESS);
        if (s.empty()) s = Text(record, URL_F_ACCOUNT);
        break;
    case 1: {
        std::string address = Text(record, URL_F_ADDRESS);
        // The address is stripped in place, so it needs a writable copy with its own terminating
        // zero. An empty address still gives a valid buffer of one zero byte.
        std::vector<char> buffer(address.begin(), address.end());
        buffer.push_back(0);
        UrlStripWebAddress(buffer.data());
        s = buffer.data();
        if (s.empty()) s = Text(record, URL_F_TITLE);
        if (s.empty()) s = Text(record, URL_F_ACCOUNT);
        break;
    }
    case 2:
        if (BackFieldGetSize(record, URL_F_CATEGORIES) > 1) {
            // The first character of the item is skipped and everything from the first tab on is
            // dropped: "xWork\tNews" becomes "Work". A null or empty item leaves the heading
            // empty.
            const char* item = BackFieldGetItem(record, URL_F_CATEGORY_INDEX, position);
            s = item && item[0] ? item + 1 : "";
            size_t tab = s.find('\t');
            if (tab != std::string::npos) s.erase(tab);
        }
        break;
    // Any other sort order leaves the text empty, and the painter then uses the letter of the
    // page's tab.
    default: break;
    }
    return s;
}

// Paints from what UrlBuildPage stored in the object: the state, the section, the one-based page
// and the side. The text is looked up again at each paint, so the section table and tab lists must
// still be usable then.
BOOL UrlPaintPageHeading(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    auto* state = (UrlSectionState*)attr->keyData;
    auto* section = (SectionInstance*)attr->kindWords[0];
    const long page = (long)attr->kindData[0];
    const bool right = attr->kindData[1] != 0;
    if (!state || !section) return TRUE;
    try {
        std::string text;
        Held record{UrlFirstRecordOfPage(section, state, page)};
        long position = UrlFirstPositionOfPage(state, page);
        // UrlFirstRecordOfPage gives 0 for a placeholder as well as for a failed open. Opening the
        // same position again tells the two apart: a placeholder is now held and leads to the tab
        // letter below, and only a position that opens nothing falls through to the last record.
        if (record.r <= 0) record.r = BackRecOpenAt(section->sectionTable, state->sortIndex, position);
        if (record.r <= 0) record.r = BackRecOpenAt(section->sectionTable, state->sortIndex, BACK_POS_LAST);
        if (record.r > 0 && !UrlIsPlaceholder(record.r)) text = HeadingOf(state, record.r, position);
        if (text.empty()) {
            UrlTabNode* tab = UrlTabLookup(state, page);
            text = tab ? tab->letter : "";
            if (state->options.sort == 2 && text == "#") {
                // In category order the "#" tab is replaced by a text from the resources. The
                // buffer starts empty, so a string that cannot be loaded leaves the heading blank.
                char none[128] = "";
                LoadStringA(UtilGetResourceModule(), IDS_URL_NO_CATEGORY, none, sizeof none);
                text = none;
            }
        }
        RECT r = attr->rect;
        // The rule drawn below takes the bottom pixel row; ending the text two rows up keeps one
        // clear row between them.
        r.bottom -= 2;
        const int margin = GetSystemMetrics(SM_CXEDGE) * 4;
        r.left += margin;
        r.right -= margin;
        HGDIOBJ old = SelectObject(dc, BookGetStockObject(window, 49, 0));
        const int mode = SetBkMode(dc, TRANSPARENT);
        UINT format = DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX | (right ? DT_RIGHT : DT_LEFT);
        if (right) {
            SIZE size{};
            GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &size);
            // Right-aligned text that is too wide would run out at the left and lose its
            // beginning. A 300 pixel title in a 200 pixel heading is therefore aligned left, so
            // its start stays readable.
            if (size.cx > r.right - r.left) format = (format & ~DT_RIGHT) | DT_LEFT;
        }
        DrawTextA(dc, text.c_str(), -1, &r, format);
        SetBkMode(dc, mode);
        if (old) SelectObject(dc, old);
        RECT line = {attr->rect.left, attr->rect.bottom - 1, attr->rect.right, attr->rect.bottom};
        FillRect(dc, &line, (HBRUSH)GetStockObject(BLACK_BRUSH));
        return TRUE;
    } catch (CTesException*) {
        return FALSE;
    }
}

// Undoes one BuildSide when the page's end message comes: the cards go first, then the recorded
// page returns to its idle value, 0 on the right and -1 on the left. If the cards cannot be
// removed, the recorded page stays as it was.
int SideDone(PumpMsg* msg, uintptr_t* data) {
    UrlSectionState* state = UrlGetState(Own(data));
    const bool right = data[1] != 0;
    if (PumpObject* area = PumpGetObjectFromID(msg->window, kContent[right]))
        if (!PumpRemoveObjectChildren(msg->window, area)) return PUMP_FAIL;
    if (state) (right ? state->rightPage : state->leftPage) = right ? 0 : -1;
    return PUMP_CONTINUE;
}

int BuildSide(PumpMsg* msg, uintptr_t* data, bool right) {
    SectionInstance* section = Own(data);
    auto* request = (PageBuildRequest*)msg->lParam;
    // Requests for another section are passed on untouched.
    if (!request || request->section != section) return PUMP_CONTINUE;
    UrlSectionState* state = UrlGetState(section);
    if (!state) return PUMP_FAIL;
    HWND window = msg->window;
    try {
        if (request->body && !PumpRemoveObjectChildren(window, request->body)) return PUMP_FAIL;
        // A skipped build still empties the body but places nothing and leaves the recorded page
        // alone. The flag is cleared here, so the next request builds as usual.
        if (request->skipOnce) {
            request->skipOnce = FALSE;
            return PUMP_HANDLED;
        }
        // End(TRUE) is reached only when every step has succeeded; each failure leaves the scope
        // without it.
        PumpGroupScope group(window);
        if (!group.IsOpen()) return PUMP_FAIL;
        PumpObject* area = request->body ? request->body : PumpGetObjectFromID(window, kContent[right]);
        if (!area) return PUMP_FAIL;
        if (!UrlBuildPage(window, area, section, request->page, right)) return PUMP_FAIL;
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section, right ? 1u : 0u};
        const UINT done = right ? PUMP_MSG_RIGHT_PAGE_END : PUMP_MSG_LEFT_PAGE_END;
        // The end message is both what SideDone handles and what ends its binding, so each build
        // has to register it anew.
        if (!PumpAddTransientEventEvent(window, done, PUMP_APPEND, words, SideDone, nullptr, done)) return PUMP_FAIL;
        UrlTabNode* tab = UrlTabLookup(state, request->page + 1);
        // UrlListEdgeTabs leaves the tab without a letter out of the strip, so the strip index is
        // one below the ordinal: ordinal 3 gives 2. Ordinal 0, or no tab at all, gives 0.
        const uintptr_t current = tab && tab->ordinal > 0 ? (uintptr_t)(tab->ordinal - 1) : 0;
        BookRefreshEdgeTabs(window, section, 1024, (const void*)current, 0);
        (right ? state->rightPage : state->leftPage) = request->page;
        group.End(TRUE);
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int UrlBuildLeftPage(PumpMsg* msg, uintptr_t* data) { return BuildSide(msg, data, false); }
int UrlBuildRightPage(PumpMsg* msg, uintptr_t* data) { return BuildSide(msg, data, true); }

// 5461: the letters of the sort index's tabs along the book's edge, grey where no card is.
int UrlListEdgeTabs(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* request = (EdgeTabRequest*)msg->lParam;
    UrlSectionState* state = UrlGetState(section);
    if (!request || request->section != section || !state) return PUMP_CONTINUE;
    try {
        UrlTabNode* head = UrlCurrentTabList(state);
        if (!head) return PUMP_FAIL;
        // New nodes are added behind any tabs the request already carries, and last moves along so
        // that the letters keep their order.
        EdgeTabNode* last = request->tabs;
        while (last && last->next) last = last->next;
        for (UrlTabNode* tab = head; tab; tab = tab->next) {
            if (!tab->letter[0]) continue;
            // LPTR clears the memory, so fields not set below are zero. The text gets an
            // allocation of its own, and the node carries BookFreeEdgeTabNode as its free routine.
            auto* node = (EdgeTabNode*)LocalAlloc(LPTR, sizeof(EdgeTabNode));
            size_t length = strlen(tab->letter) + 1;
            char* text = node ? (char*)LocalAlloc(LPTR, length) : nullptr;
            // One test covers both allocations: a node without its text is freed here, and the
            // error names the size that could not be had. Nodes inserted earlier stay in the
            // request's list.
            if (!text) {
                if (node) LocalFree(node);
                UtilRaiseError(3, (unsigned)(node ? length : sizeof(EdgeTabNode)));
                return PUMP_FAIL;
            }
            memcpy(text, tab->letter, length);
            node->text = text;
            node->free = BookFreeEdgeTabNode;
            node->section = section;
            node->textColour = tab->count ? 0x2000000 : 0x2C0C0C0;
            PumpListInsertAfter(&request->tabs, node, last);
            last = node;
        }
        request->kind = EDGE_TABS_OWN;
        return PUMP_HANDLED;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// 5462: a letter tab along the edge turns to the page of its divider.
int UrlOnEdgeTabClick(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    auto* node = (EdgeTabNode*)msg->lParam;
    UrlSectionState* state = UrlGetState(section);
    if (!node || node->section != section || !state) return PUMP_CONTINUE;
    try {
        UrlTabNode* tab = UrlFindTabForText(state, node->text, 0, 0);
        if (!tab || tab->divider <= 0) {
            // An error that is already pending is kept, since it tells more about the cause than
            // this general one.
            if (!UtilIsErrorPending()) UtilRaiseError(1, "The chosen letter tab cannot be found.");
            return PUMP_FAIL;
        }
        // Without a measure the page arithmetic counts one card per page. In continuous paging, a
        // divider with ten cards before it would come out on page 10, where six cards per page put
        // it on page 1.
        if (!state->cardsPerPage && !UrlMeasureLayout(msg->window, state)) return PUMP_FAIL;
        long page = UrlPageOfRecord(state, tab->divider);
        if (page < 0) return PUMP_FAIL;
        return BookTurnTo(msg->window, kTurnToTab, section, (int)page, page % 2 == 0) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

int AnswerOne(PumpMsg*, uintptr_t*) { return PUMP_CONTINUE; }

// Commands 13001 and 13002: the selected cards turn to their general or account page (the
// kind in the second word).
int OnShowCardPage(PumpMsg* msg, uintptr_t* data) {
    try {
        return UrlShowSelectedCardsPage(msg->window, (int)data[1]) ? PUMP_HANDLED : PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

// One row of the table below. Handlers that answer for the section with PUMP_HANDLED go to the
// front, ahead of those already bound; the others are appended.
struct PageBinding {
    UINT message;
    int where;
    PumpHandlerProc handler;
};

// Page scope; every binding ends when the sections on show change (5431).
static const PageBinding kPageBindings[] = {
    {PUMP_MSG_SECTIONS_LEAVING, PUMP_APPEND, UrlOnPageLeft},
    {PUMP_MSG_BUILD_LEFT_PAGE, PUMP_FRONT, UrlBuildLeftPage},
    {PUMP_MSG_BUILD_RIGHT_PAGE, PUMP_FRONT, UrlBuildRightPage},
    {PUMP_MSG_LEFT_FOOTER_RECT, PUMP_APPEND, UrlLayoutLeftPanes},
    {PUMP_MSG_RIGHT_FOOTER_RECT, PUMP_APPEND, UrlLayoutRightPanes},
    {PUMP_MSG_LEFT_FOOTER_STATE, PUMP_APPEND, UrlRemoveLeftPanes},
    {PUMP_MSG_RIGHT_FOOTER_STATE, PUMP_APPEND, UrlRemoveRightPanes},
    {PUMP_MSG_FILL_TOOL_AREA, PUMP_APPEND, AnswerOne},
    {PUMP_MSG_EDGE_TABS, PUMP_FRONT, UrlListEdgeTabs},
    {PUMP_MSG_TAB_CLICKED, PUMP_FRONT, UrlOnEdgeTabClick},
};
// UrlBindPage passes kind as the second caller word, so a single handler serves both commands.
struct CardPageCommand {
    UINT command;
    int kind;
};
static const CardPageCommand kCardPageCommands[] = {{13001, 0}, {13002, 1}};

}  // namespace

// Fills one page, numbered from zero, and returns TRUE even when the index ends before the page is
// full. FALSE means a failure, and cards placed before it are not taken back here.
BOOL UrlBuildPage(HWND window, PumpObject* content, SectionInstance* section, long page, BOOL right) {
    UrlSectionState* state = UrlGetState(section);
    if (!state || !content) return FALSE;
    BackTable table = section->sectionTable;
    if (!BackTableBeginRead(table)) return FALSE;
    // Declared only after the read has begun, so each return below, and an exception, ends it
    // exactly once.
    struct EndRead {
        BackTable t;
        ~EndRead() { BackTableEndRead(t); }
    } endRead{table};
    // The first position depends on both the tab lists and the cards per page, so these must exist
    // before it is asked for.
    if (!state->tabLists[UrlTabSlot(state->sortIndex)] && !UrlRefreshTabs(window, state)) return FALSE;
    if (!state->cardsPerPage && !UrlMeasureLayout(window, state)) return FALSE;
    long cards = state->cardsPerPage;
    // Example in continuous paging with six cards per page: page 2 becomes 3, whose first card is
    // number 13. If tab A has its divider at position 1 and ten cards, that is the third card of
    // B, whose divider is at 12, so first is 15.
    long first = UrlFirstPositionOfPage(state, page + 1);
    if (first < 0) return FALSE;
    if (PumpObject* heading = PumpGetObjectFromID(window, kHeading[right ? 1 : 0])) {
        PumpSetObjectPaint(window, heading, UrlPaintPageHeading);
        // Painting happens later, so everything the painter needs is stored in the heading before
        // it is invalidated. The state and the section are kept as plain pointers and must outlive
        // that use.
        heading->attributes->kindData[0] = (uintptr_t)(page + 1);
        heading->attributes->kindData[1] = right ? 1 : 0;
        heading->attributes->keyData = (uintptr_t)state;
        heading->attributes->kindWords[0] = (uintptr_t)section;
        PumpInvalidateObject(window, heading);
    }
    if (state->options.viewMode == URL_VIEW_LIST) return UrlBuildListPage(window, content, section, page, first, right);
    RECT rect = content->attributes->rect;
    int y = rect.top + 5;
    // i steps over every index entry, but cards drops only for a card placed. With room for three,
    // entries card, placeholder, card, card use four positions and still fill the page.
    for (long i = 0; cards > 0; ++i) {
        Held record{BackRecOpenAt(table, state->sortIndex, first + i)};
        if (record.r == -1) return FALSE;
        // Zero is the end of the index and leaves a short page, unlike -1 above, which is a
        // failure.
        if (record.r == 0) break;
        if (UrlIsPlaceholder(record.r)) {
            // In continuous paging cards run on past a divider, which takes no room on the page.
            if (state->options.paging == 0) continue;
            if (state->options.paging >= 1 && state->options.paging <= 3) break;  // the next tab starts a page
            UtilRaiseError(1, "Unknown tab paging mode of a Web addresses section.");
            return FALSE;
        }
        PumpObject* card = UrlAddCard(window, record.r, first + i, state, content, &rect, y, FALSE);
        if (!card) return FALSE;
        // The step uses the measured height because the card's own rectangle covers only its top.
        // A card at 5 with a height of 60 puts the next one at 70.
        y = card->attributes->rect.top + state->cardHeight + 5;
        --cards;
    }
    return TRUE;
}

// Acts only when the message names its own section. It returns PUMP_CONTINUE on success too, so
// handlers after it still get the message.
int UrlBindPage(PumpMsg* msg, uintptr_t* data) {
    SectionInstance* section = Own(data);
    UrlSectionState* state = UrlGetState(section);
    if (!state || (SectionInstance*)msg->lParam != section) return PUMP_CONTINUE;
    HWND window = msg->window;
    try {
        PumpGroupScope group(window);
        if (!group.IsOpen()) return PUMP_FAIL;
        // The section goes in the first word, where Own reads it back; the remaining words are
        // zero.
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section};
        for (const PageBinding& b : kPageBindings)
            if (!PumpAddTransientEventEvent(window, b.message, b.where, words, b.handler, nullptr,
                                            PUMP_MSG_SECTIONS_LEAVING))
                return PUMP_FAIL;
        const UINT* commands = nullptr;
        int count = 0;
        UrlViewCommandIds(&commands, &count);
        for (int i = 0; i < count; ++i)
            if (!PumpAddTransientCommandEvent(window, commands[i], PUMP_FRONT, words, UrlOnViewCommand, nullptr,
                                              PUMP_MSG_SECTIONS_LEAVING))
                return PUMP_FAIL;
        for (const CardPageCommand& c : kCardPageCommands) {
            const uintptr_t kindWords[PUMP_CALLER_WORDS] = {(uintptr_t)section, (uintptr_t)c.kind};
            if (!PumpAddTransientCommandEvent(window, c.command, PUMP_FRONT, kindWords, OnShowCardPage, nullptr,
                                              PUMP_MSG_SECTIONS_LEAVING))
                return PUMP_FAIL;
        }
        // This also sets the section's page count, which UrlPageOfPosition uses as its upper limit
        // outside continuous paging.
        if (!UrlRefreshTabs(window, state)) return PUMP_FAIL;
        // Bound after the refresh, so a page mode message raised during the refresh does not reach
        // UrlOnPageFold through this binding.
        if (!PumpAddTransientEventEvent(window, PUMP_MSG_PAGE_MODE, PUMP_FRONT, words, UrlOnPageFold, nullptr,
                                        PUMP_MSG_SECTIONS_LEAVING))
            return PUMP_FAIL;
        group.End(TRUE);
        return PUMP_CONTINUE;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
