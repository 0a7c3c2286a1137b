// Pages of a Web addresses section: how many pages the letter tabs take under the four tab
// paging modes, which page shows an index position, which position starts a page, and how
// many cards a page holds.
#include "web_private.h"

#include "framework/section_instance.h"
#include "book/book_handlers.h"
#include "render/stock.h"
#include "tsutil.h"
#include "url_listview.h"

namespace {

enum { PAGING_CONTINUOUS = 0, PAGING_TAB_PAGES = 1, PAGING_SPREAD_ODD_HEADER = 2, PAGING_SPREAD = 3 };

long CeilDiv(long k, long c) { return (k + c - 1) / c; }
long RoundUpEven(long n) { return n + (n & 1); }

// Every division by the cards per page meets at least one card, whatever the measure gave.
long Cards(const UrlSectionState* state) { return state->cardsPerPage > 0 ? state->cardsPerPage : 1; }

void UnknownMode() { UtilRaiseError(1, "Unknown tab paging mode of a Web addresses section."); }

UrlTabNode* List(UrlSectionState* state) {
    UrlTabNode* head = UrlCurrentTabList(state);
    if (!head) UtilRaiseError(1, "The letter tabs of the Web addresses section cannot be had.");
    return head;
}

UrlTabNode* LastOf(UrlTabNode* head) {
    while (head && head->next) head = head->next;
    return head;
}

// The walk from a 1-based page to its tab shared by the first position and the tab lookup:
// the tab, and the page within it (1-based), or none past the last tab.
UrlTabNode* WalkToPage(UrlTabNode* head, int mode, long cards, long page, long* within) {
    if (mode == PAGING_CONTINUOUS) {
        long r = (page - 1) * cards + 1;
        for (UrlTabNode* node = head; node; node = node->next) {
            if (r <= node->count) {
                *within = r;
                return node;
            }
            r -= node->count;
        }
        return nullptr;
    }
    long n = page;
    for (UrlTabNode* node = head; node; node = node->next) {
        if (n <= node->pages) {
            *within = n;
            return node;
        }
        n -= node->pages;
    }
    return nullptr;
}

// The height a card takes with its rows laid out: a card for a record that is never written
// (its "Current tab" -1 marks it as measuring), built and taken down again.
int LowestBottom(const PumpObject* object) {
    int bottom = object->attributes->rect.bottom;
    for (const PumpObject* c = object->firstChild; c; c = c->next) {
        const int inner = LowestBottom(c);
        if (inner > bottom) bottom = inner;
    }
    return bottom;
}

bool MeasureScratchCard(HWND window, UrlSectionState* state, bool left, int reserve, int* height) {
    BackTable table = state->owner->sectionTable;
    BackRecord scratch = BackRecCreate(table);
    if (scratch <= 0) return false;
    struct Release {
        BackRecord r;
        ~Release() { BackRecClose(r, 0); }
    } release{scratch};
    const int16_t measuring = -1;
    if (!BackFieldSet(scratch, URL_F_CURRENT_TAB, &measuring, 1)) return false;
    PumpObject* content = PumpGetObjectFromID(window, left ? 0x80000222 : 0x80000223);
    if (!content) return false;
    RECT rect = content->attributes->rect;
    const int saved = state->cardHeight;
    state->cardHeight = 0;
    PumpObject* card = UrlAddCard(window, scratch, 0, state, content, &rect, rect.top + reserve, FALSE);
    state->cardHeight = saved;
    if (!card) return false;
    // The card is as high as its lowest row reaches: its own rectangle is only its top.
    *height = LowestBottom(card) - card->attributes->rect.top;
    PumpRemoveObject(window, card);
    return true;
}

}  // namespace

long UrlLayTabPages(UrlTabNode* head, int mode, int cardsPerPage) {
    const long c = cardsPerPage > 0 ? cardsPerPage : 1;
    long total = 0;
    switch (mode) {
    case PAGING_CONTINUOUS: {
        long carry = 0;
        for (UrlTabNode* node = head; node; node = node->next) {
            node->pages = (node->count + carry) / c;
            carry += node->count - c * node->pages;
            total += node->pages;
        }
        if (carry) ++total;
        return total ? total : 1;
    }
    case PAGING_TAB_PAGES:
        for (UrlTabNode* node = head; node; node = node->next) {
            long pages = CeilDiv(node->count, c);
            // The header tab is not paged here: a page figure kept from another mode would
            // put a blank page before the first letter.
            node->pages = !node->letter[0] ? 0 : pages > 1 ? pages : 1;
            total += node->pages;
        }
        return total;
    case PAGING_SPREAD_ODD_HEADER:
    case PAGING_SPREAD:
        for (UrlTabNode* node = head; node; node = node->next) {
            long pages = CeilDiv(node->count, c);
            if (!node->letter[0]) {
                if (mode == PAGING_SPREAD) pages = 0;
                else if (!(pages & 1)) ++pages;  // 0 becomes 1, an even count one more
            } else {
                pages = pages ? RoundUpEven(pages) : 2;
            }
            node->pages = pages;
            total += pages;
        }
        return total;
    default: UnknownMode(); return -1;
    }
}

long UrlPageOfPosition(UrlSectionState* state, long position, BOOL divider) {
    UrlTabNode* head = List(state);
    if (!head) return -1;
    const long c = Cards(state);
    const int mode = state->options.paging;
    if (mode == PAGING_CONTINUOUS) {
        long b = position - 1;
        UrlTabNode* node = head;
        while (node->next && b > node->count) {
            b -= node->count + 1;
            node = node->next;
        }
        long before = position - 1 - node->ordinal - (divider ? 0 : 1);
        return before > 0 ? before / c : 0;
    }
    if (mode < 0 || mode > PAGING_SPREAD) {
        UnknownMode();
        return -1;
    }
    long b = position - 1, page = 1;
    for (UrlTabNode* node = head; node; node = node->next) {
        if (b <= node->count) {
            if (b > c) page += (b - 1) / c;
            break;
        }
        page += node->pages;
        b -= node->count + 1;
    }
    const long count = state->owner ? state->owner->pageCount : -1;
    if (count > 0 && page > count) page = count;
    return page - 1;
}

long UrlPageOfRecord(UrlSectionState* state, BackRecord record) {
    long position = BackRecGetPos(record, state->sortIndex);
    if (position <= 0) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "A Web addresses card has no place in its index.");
        return -1;
    }
    return UrlPageOfPosition(state, position, UrlIsPlaceholder(record));
}

long UrlFirstPositionOfPage(UrlSectionState* state, long page) {
    UrlTabNode* head = List(state);
    if (!head) return -1;
    const long c = Cards(state);
    const int mode = state->options.paging;
    if (mode < 0 || mode > PAGING_SPREAD) {
        UnknownMode();
        return -1;
    }
    long within = 0;
    UrlTabNode* node = WalkToPage(head, mode, c, page, &within);
    if (!node) return mode == PAGING_SPREAD ? 1 : head->total + 1;
    if (mode == PAGING_CONTINUOUS) return node->position + within;
    long offset = c * (within - 1);
    if (mode != PAGING_TAB_PAGES && offset > node->count) offset = node->count;
    return node->position + offset + 1;
}

UrlTabNode* UrlTabLookup(UrlSectionState* state, long page) {
    UrlTabNode* head = List(state);
    if (!head) return nullptr;
    const int mode = state->options.paging;
    if (mode < 0 || mode > PAGING_SPREAD) {
        UnknownMode();
        return nullptr;
    }
    long within = 0;
    UrlTabNode* node = WalkToPage(head, mode, Cards(state), page, &within);
    if (node) return node;
    return mode == PAGING_SPREAD ? head : LastOf(head);
}

BackRecord UrlFirstRecordOfPage(SectionInstance* section, UrlSectionState* state, long page) {
    long position = UrlFirstPositionOfPage(state, page);
    if (position <= 0) return 0;
    BackRecord record = BackRecOpenAt(section->sectionTable, state->sortIndex, position);
    if (record <= 0) return 0;
    if (UrlIsPlaceholder(record)) {
        BackRecClose(record, 0);
        return 0;
    }
    return record;
}

long UrlCountPages(HWND window, UrlSectionState* state) {
    if (state->cardsPerPage == 0 && !UrlMeasureLayout(window, state)) return 0;
    UrlTabNode* head = List(state);
    if (!head) return 0;
    long total = UrlLayTabPages(head, state->options.paging, state->cardsPerPage);
    if (total < 0) return 0;
    return RoundUpEven(total);
}

BOOL UrlRefreshTabs(HWND window, UrlSectionState* state) {
    if (!state || !state->owner) return FALSE;
    // Only the sort order's list is needed for the pages; the other two are built when
    // something asks for them, each costing a walk over its index.
    if (!(state->flags & URL_STATE_IMPORTING) && !UrlCurrentTabList(state)) return FALSE;
    long count = UrlCountPages(window, state);
    if (count == 0) return FALSE;
    state->owner->pageCount = count > 2 ? count : 2;
    BookShowTodayTabs(window, 0);
    BookShowTodayTabs(window, 1);
    return TRUE;
}

BOOL UrlCardsPerPage(int viewMode, const UrlPageMeasures& m, int* cardsPerPage, int* cardHeight) {
    // A page lower than one card still holds one, and a card is never lower than a line.
    const int line = m.lineHeight > 0 ? m.lineHeight : 1;
    int cards = 1, height = 0;
    switch (viewMode) {
    case URL_VIEW_ONE_CARD: height = m.usableHeight - 7; break;
    case URL_VIEW_LIST: {
        long fit = m.listOnePage ? m.recordCount + 1000 : m.listRowsThatFit;
        cards = fit > 0 ? (int)fit : 1;
        height = m.usableHeight / cards - 7;
        break;
    }
    case URL_VIEW_CARDS: {
        const int measured = m.scratchHeight + 7;
        height = measured - 5;
        const int step = measured - 2;
        cards = step > 0 ? m.usableHeight / step : 1;
        if (cards < 1) cards = 1;
        break;
    }
    default: UtilRaiseError(1, "Unknown view mode of a Web addresses section."); return FALSE;
    }
    *cardsPerPage = cards;
    *cardHeight = height >= line ? height : line;
    return TRUE;
}

BOOL UrlMeasureLayout(HWND window, UrlSectionState* state) {
    if (state->cardsPerPage) return TRUE;
    PumpObject* spread = PumpGetObjectFromID(window, 0x80000220);
    const bool left = BookRightPageFlag(window) || !spread || IsRectEmpty(&spread->attributes->rect);
    RECT content{};
    if (!PumpGetObjectRectByID(window, left ? 0x80000222 : 0x80000223, &content)) {
        if (!UtilIsErrorPending()) UtilRaiseError(1, "The book shows no page to measure.");
        return FALSE;
    }
    RECT edge{};
    int reserve = 0;
    if (PumpGetObjectRectByID(window, left ? 0x80000224 : 0x80000225, &edge) && IsRectEmpty(&edge)) {
        const TEXTMETRICA* tm = BookGetFontMetrics(window, 56);
        reserve = (tm ? tm->tmHeight + tm->tmExternalLeading : 16) + 3;
    }
    const TEXTMETRICA* title = BookGetFontMetrics(window, 48);
    UrlPageMeasures m{};
    m.usableHeight = content.bottom - content.top - reserve - 10;
    m.lineHeight = title ? title->tmHeight : 1;
    if (state->options.viewMode == URL_VIEW_LIST) {
        BOOL onePage = FALSE;
        const long rows = UrlListRowsPerPage(window, state, state->owner->sectionTable, content, &onePage);
        if (rows < 0) return FALSE;
        m.listOnePage = onePage;
        m.recordCount = onePage ? rows : 0;
        m.listRowsThatFit = onePage ? 0 : (int)rows;
    }
    if (state->options.viewMode == URL_VIEW_CARDS && !MeasureScratchCard(window, state, left, reserve, &m.scratchHeight))
        return FALSE;
    return UrlCardsPerPage(state->options.viewMode, m, &state->cardsPerPage, &state->cardHeight);
}
