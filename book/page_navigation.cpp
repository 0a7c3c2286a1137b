// Keyboard navigation that runs off a page: the page objects answer the navigation
// question by turning the book and asking the new pages for the object to focus.
#include "book_handlers.h"

#include "app_data.h"
#include "framework/section_instance.h"
#include "util_error.h"

namespace {

enum { SIDE_LEFT = 0, SIDE_RIGHT = 1 };
const int kNextPage = 0x1000;
const int kPreviousPage = 0x1001;
const int kFirstPageOf = 0x1002;
const int kLastPageOf = 0x1003;
const int kNextPageQuiet = 0x4000;
const int kPreviousPageQuiet = 0x4001;

// Navigation codes: first and last object, the page codes this handler answers, and the
// codes it asks the new pages with.
enum {
    NAV_FIRST = 0,
    NAV_LAST = 1,
    NAV_NEXT_PAGE = 6,
    NAV_PREVIOUS_PAGE = 7,
    NAV_TAB_FROM = 8,
    NAV_BACK_TAB_FROM = 9,
    NAV_BACK_TAB = 10,
    NAV_TAB = 11,
    NAV_SECTION_START = 13,
    NAV_SECTION_END = 14,
};

// The object 13678 answers with a code: at a point, or asked of one object.
BOOL Ask(HWND window, int code, PumpObject* from, const POINT* pt, PumpObject** found) {
    PumpMsg ask = PumpMsg();
    *found = nullptr;
    int ok = from ? PumpEventCountedRaise(window, PUMP_MSG_NAVIGATE, (WPARAM)code, 0, from, &ask)
                  : PumpRaiseEventEvent(window, PUMP_MSG_NAVIGATE, (WPARAM)code, 0, pt, &ask);
    if (!ok) return FALSE;
    *found = (PumpObject*)ask.result;
    return TRUE;
}

// The object the pages on show would focus first (13679).
BOOL FirstFocus(HWND window, PumpObject** found) {
    PumpMsg ask = PumpMsg();
    *found = nullptr;
    if (!PumpRaiseEventEvent(window, PUMP_MSG_FIRST_FOCUS, 0, 0, nullptr, &ask)) return FALSE;
    *found = (PumpObject*)ask.result;
    return TRUE;
}

// Turns the book, then asks the default focus and from it the object for the code.
BOOL TurnAndAskFrom(HWND window, int mode, int code, PumpObject** found) {
    *found = nullptr;
    if (!BookTurnTo(window, mode, nullptr, 0, SIDE_RIGHT)) return FALSE;
    PumpObject* first = nullptr;
    if (!FirstFocus(window, &first)) return FALSE;
    return first ? Ask(window, code, first, nullptr, found) : TRUE;
}

// Going back from the right page turns only when it holds nothing of its own before it.
bool BackTurns(const AppData* d) {
    return !d->RightSection || BookRightPageIsEmpty(d) || d->RightSection->leafWord || d->RightPage != 0;
}

// From the first (or last) page of the section on this side, page on quietly until a page
// offers an object to focus or the side shows another section.
BOOL WalkSection(HWND window, AppData* d, bool leftSide, bool forward, PumpObject** found) {
    *found = nullptr;
    SectionInstance* section = leftSide ? d->LeftSection : d->RightSection;
    if (!section) return TRUE;
    if (!BookTurnTo(window, forward ? kFirstPageOf : kLastPageOf, section, 0, leftSide ? SIDE_LEFT : SIDE_RIGHT))
        return FALSE;
    PumpObject* first = nullptr;
    if (!FirstFocus(window, &first)) return FALSE;
    while (!first) {
        SectionInstance* beforeLeft = d->LeftSection;
        SectionInstance* beforeRight = d->RightSection;
        const int beforePages[2] = {d->LeftPage, d->RightPage};
        if (!BookTurnTo(window, forward ? kNextPageQuiet : kPreviousPageQuiet, nullptr, 0, SIDE_RIGHT)) return FALSE;
        if ((leftSide ? d->LeftSection : d->RightSection) != section) return TRUE;
        // At either end of the book the turn changes nothing: stop there.
        if (beforeLeft == d->LeftSection && beforeRight == d->RightSection && beforePages[0] == d->LeftPage &&
            beforePages[1] == d->RightPage)
            return TRUE;
        if (!FirstFocus(window, &first)) return FALSE;
    }
    return Ask(window, forward ? NAV_FIRST : NAV_LAST, first, nullptr, found);
}

} // namespace

int BookNavigatePages(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes*) {
    if (msg->result) return PUMP_CONTINUE;
    HWND window = msg->window;
    AppData* d = AppGetData(window);
    if (!d) return PUMP_CONTINUE;
    PumpObject* found = nullptr;
    try {
        BOOL ok = TRUE;
        switch ((int)msg->wParam) {
        case NAV_NEXT_PAGE:
            ok = BookTurnTo(window, kNextPage, nullptr, 0, SIDE_RIGHT) && Ask(window, NAV_FIRST, nullptr, &msg->pt, &found);
            break;
        case NAV_PREVIOUS_PAGE:
            if (BackTurns(d))
                ok = BookTurnTo(window, kPreviousPage, nullptr, 0, SIDE_RIGHT) &&
                     Ask(window, NAV_LAST, nullptr, &msg->pt, &found);
            break;
        case NAV_BACK_TAB:
            if (BackTurns(d)) ok = TurnAndAskFrom(window, kPreviousPage, NAV_BACK_TAB_FROM, &found);
            break;
        case NAV_TAB:
            if (!(d->RightSection && d->RightSection->leafWord && d->RightPage == 0))
                ok = TurnAndAskFrom(window, kNextPage, NAV_TAB_FROM, &found);
            break;
        case NAV_SECTION_START:
        case NAV_SECTION_END:
            ok = WalkSection(window, d, object == d->LeftPageObject, msg->wParam == NAV_SECTION_START, &found);
            break;
        default: return PUMP_CONTINUE;
        }
        if (!ok) return PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    msg->result = (LRESULT)found;
    return PUMP_CONTINUE;
}
