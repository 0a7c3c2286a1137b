// The card view: how many cards a page holds, filling a page with the cards of its index
// positions, building one card (frame, page tabs, face), which page a card shows, the
// headword at the top of each page and the card face and list frame painters.
#include "address_cards.h"
#include "app_data.h"

#include <string.h>

#include <string>

#include "address.h"
#include "address_columns.h"
#include "address_dialog.h"
#include "address_formats.h"
#include "address_links.h"
#include "book/book_handlers.h"
#include "book/book_input.h"
#include "framework/section_instance.h"
#include "render/elements.h"
#include "render/gdi_guard.h"
#include "render/settings.h"
#include "render/stock.h"
#include "sections/listview/list_view.h"
#include "sections/listview/report_list.h"
#include "app_state.h"
#include "tsutil.h"

namespace {

// String resource shown in place of a bare "#" tab text when sortOrder is 3; AddrHeadwordFallback
// loads it.
const int kPoundTabText = 1511;

// A missing record or field reads as 0 here, the same as a stored 0. AddrDisplayedPage reads the
// field itself because it has to tell the two apart.
short StoredSelector(BackRecord record) {
    const short* selector = record ? (const short*)BackFieldGet(record, ADDR_F_CURRENT_ADDRESS, nullptr) : nullptr;
    return selector ? *selector : 0;
}

// Letter tabs sit in the same index as the entries and are told apart by this mark in the
// current-address field, so a walk over the index has to test for it before it treats a record as
// an entry.
BOOL IsTabRecord(BackRecord record) { return StoredSelector(record) == ADDR_TAB_MARK; }

int TabHeight(const AddrViewState* view) { return view->pageLabelsHeight; }

// Modes 4 and 5 have no page tabs even with the option on. Building the strip, shortening the face
// and painting the tab join all ask this one test, so they stay in step.
BOOL TabsShown(const AddrViewState* view) {
    return view->options.showTabs && view->options.viewMode != 4 && view->options.viewMode != 5;
}

// The entry in use elsewhere cannot take a new page.
BOOL InUseElsewhere(BackRecord record) {
    if (!BackRecIsStored(record)) return FALSE;
    // A record that is already locked is left alone; otherwise the probe below could go on to
    // unlock a lock it did not take.
    if (BackRecIsLocked(record)) return FALSE;
    // The lock is taken just to see the answer: 1 is undone at once, so the record leaves as it
    // came, and 2 is the one answer that counts as in use.
    int lock = BackRecLock(record);
    if (lock == 2) return TRUE;
    if (lock == 1) BackRecUnlock(record);
    return FALSE;
}

}  // namespace

BOOL AddrIsGroupEntry(BackRecord record) {
    if (!record || BackRecGetTableType(record) != ADDR_TABLE_TYPE) return FALSE;
    const int32_t* group = (const int32_t*)BackFieldGet(record, ADDR_F_IS_GROUP, nullptr);
    // The flag may be stored in fewer than four bytes. Then just its first byte is read, so the
    // 32-bit read cannot run past the value. Either way the value must be exactly 1.
    return group && BackFieldGetSize(record, ADDR_F_IS_GROUP) >= 4 ? *group == 1 : group && *(const BYTE*)group == 1;
}

// Returns 0xffff when no page can be named, which callers must test before using the result. With
// useStoredPage the record's own selector wins over the view option: for a stored 3 and
// addressShown 1 the answer is 3 with the flag and 1 without it.
WORD AddrDisplayedPage(AddrViewState* view, BackRecord record, BOOL useStoredPage) {
    if (!record || AddrIsGroupEntry(record)) return 0;
    const short* selector = (const short*)BackFieldGet(record, ADDR_F_CURRENT_ADDRESS, nullptr);
    if (!selector) return 0xffff;
    // Tested before the stored page is returned, so the mark of a letter tab does not get out as a
    // page number.
    if (*selector == ADDR_TAB_MARK) return 0;
    if (useStoredPage) return (WORD)*selector;
    switch (view->options.addressShown) {
    case 0: return 0;
    case 1: return 1;
    case 2: return (WORD)*selector;
    default: UtilRaiseError(1, "Unexpected open-on page rule"); return 0xffff;
    }
}

// The chosen rows are left in view->cardLayout, which AddrCreateCard reads straight after. On
// failure cardLayout keeps its former value, so the return value has to be checked first. Groups
// have no address pages and pick their layout by view mode alone.
BOOL AddrSelectCardLayout(BackRecord record, AddrViewState* view, BOOL useStoredPage) {
    int mode = view->options.viewMode;
    AddrLayoutKind kind;
    if (AddrIsGroupEntry(record)) {
        kind = AddrGroupLayoutFor(mode);
    } else {
        WORD displayed = AddrDisplayedPage(view, record, useStoredPage);
        if (displayed == 0xffff) return FALSE;
        short stored = StoredSelector(record);
        // When the view option picks another page than the record holds, the record is switched to
        // it, because the frame painter later asks for the stored page. With addressShown 1 and a
        // stored 3, page 1 is set here. A record in use elsewhere is refused before anything is
        // changed.
        if (!useStoredPage && stored != ADDR_TAB_MARK && stored != (short)displayed) {
            if (InUseElsewhere(record)) {
                UtilRaiseError(1, "The entry is in use elsewhere");
                return FALSE;
            }
            if (!AddrSetCurrentAddress(record, displayed, TRUE, FALSE)) return FALSE;
        }
        kind = AddrLayoutFor(displayed, mode);
        if (kind == ADDR_LAYOUT_NONE) {
            UtilRaiseError(1, "Unexpected page or view mode");
            return FALSE;
        }
    }
    view->cardLayout = AddrLayoutRows(kind);
    return TRUE;
}

// Builds one card at the given top and returns it, or null on failure. The caller keeps its own
// reference to the record and still has to close it. The view's cardHeight steers the result: zero
// or less asks for a measuring card.
PumpObject* AddrCreateCard(HWND window, BackRecord record, long position, AddrViewState* view, PumpObject* page,
                           const RECT* pageRect, int top, BOOL useStoredPage) {
    int mode = view->options.viewMode;
    // Modes 0, 1 and 5 start with the full page height. The stacked modes start with no height and
    // get their bottom edge after the card is made.
    RECT rect = {pageRect->left + 1, top, pageRect->right - 1,
                 mode == 0 || mode == 1 || mode == 5 ? pageRect->bottom : top};
    if (!AddrSelectCardLayout(record, view, useStoredPage)) return nullptr;
    if (mode != 4 && mode != 5) {
        const ElementTemplate* headword = AddrHeadwordTemplate(view);
        if (!headword) return nullptr;
        AddrSetHeaderHeadword(headword);
    }
    ElementTemplate* frame = AddrCardFrameTemplate();
    // The frame's second element carries the layout rows chosen above, so it has to be set before
    // the card is appended from this template.
    frame[1].attributes.kindWord = (uintptr_t)view->cardLayout;
    struct PumpObjectAttributes a = {};
    a.type = ADDR_TYPE_CARD;
    a.flags = 0x2600000;
    a.rect = rect;
    a.entry = (uintptr_t)record;
    a.kindWord = (uintptr_t)frame;
    a.keyData = (uintptr_t)view;
    // The page-object word names the page that holds the card, as every element shown for an
    // entry does (a changed entry's markers refresh that page); the card's index position
    // stays with the card alone.
    PumpObject* holder = page;
    // In mode 4 the parent passed in is the list frame and not the page, so the walk climbs until
    // it meets one of the two page ids. If neither is found, the parent itself is used.
    while (holder && holder->attributes->id != ADDR_ID_LEFT_PAGE && holder->attributes->id != ADDR_ID_RIGHT_PAGE)
        holder = holder->parent;
    a.kindWords[1] = (uintptr_t)(holder ? holder : page);
    a.kindData[1] = (uintptr_t)position;
    // The card's panes reach down to its bottom while it is built.
    view->cardTop = rect.top;
    BackRecAddRef(record);  // the card's own reference, released with it
    PumpObject* card = PumpAppendChildObject(window, page, &a, nullptr, BookPaintFocusFrame);
    if (!card) {
        // No card exists to release the reference taken above, so it is given back here.
        BackRecClose(record, 0);
        return nullptr;
    }
    RECT& r = card->attributes->rect;
    // A measuring card (no height yet) keeps the height its rows gave it.
    const bool measuring = view->cardHeight <= 0;
    if (!measuring) r.bottom = r.top + view->cardHeight;
    // The border lies one pixel outside the card's area. For a top of 100 and a cardHeight of 95,
    // the rectangle goes from 100..195 to 99..196. Code that needs the original top has to add the
    // pixel back, as the tab strip call does.
    if (mode != 4) InflateRect(&r, 1, 1);
    if (mode == 4) {
        // Static because the element is given just the address of these rows, which must stay
        // valid after this function returns.
        static ElementTemplate separator[] = {
            {.kind = 12, .width = 100, .height = 1, .placeFlags = 1, .sizeFlags = 4, .colourFlags = 1,
             .textColour = PALETTERGB(192, 192, 192)},
            {.fieldId = -1}};
        struct PumpObjectAttributes s = {};
        s.type = ELEM_TYPE_BLOCK;
        s.flags = 0x2000000 | ELEM_ATTR_BORROWED_ROW;
        // A rectangle without height on the card's bottom edge. The page builder steps by
        // cardHeight + 1 in mode 4, which leaves the one pixel row this line takes.
        s.rect = {r.left, r.bottom, r.right, r.bottom};
        s.kindWord = (uintptr_t)separator;
        PumpAppendChildObject(window, page, &s, nullptr, nullptr);
    }
    if (TabsShown(view)) {
        if (!AddrBuildPageTabs(window, card, view, record, card->attributes->rect.top + 1, card->attributes->rect.left,
                               card->attributes->rect.right, useStoredPage, nullptr, nullptr)) {
            // Removing the card also releases the record reference it holds, so no separate close
            // follows.
            PumpRemoveObject(window, card);
            return nullptr;
        }
        if (PumpObject* strip = PumpGetChildObjectFromID(window, card, ADDR_ID_TAB_STRIP)) {
            PumpAddObjectEvent(window, strip, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_SCROLL_AREA, AddrScrollPageTabs);
            PumpAddObjectEvent(window, strip, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED,
                               AddrFreePageTabScroll);
        }
    }
    // A measuring card has no fixed height to share out, so its face is left as the rows made it.
    // Otherwise the face gets what the tab strip leaves: a cardHeight of 300 with labels 20 high
    // gives a face of 280.
    PumpObject* face = measuring ? nullptr : PumpGetChildObjectFromID(window, card, ADDR_ID_CARD_FACE);
    if (face) {
        RECT& f = face->attributes->rect;
        f.bottom = f.top + view->cardHeight - (TabsShown(view) ? TabHeight(view) : 0);
    }
    return card;
}

// Works out pageSize and cardHeight once. A non-zero pageSize means already measured, so a change
// of mode or page area has no effect here until pageSize is set back to 0. AddrMeasureForMode
// returns at least 1, which keeps 0 free for that meaning.
BOOL AddrMeasureCardLayout(HWND window, AddrViewState* view) {
    if (view->pageSize) return TRUE;
    BackTable table = view->owner ? view->owner->sectionTable : 0;
    BackRecord scratch = table ? BackRecCreate(table) : 0;
    if (!scratch || scratch == -1) return FALSE;
    // Closes the scratch record on each way out below, the early failures included.
    struct Release {
        BackRecord r;
        ~Release() { BackRecClose(r, 0); }
    } release{scratch};
    short noPage = -1;
    BackFieldSet(scratch, ADDR_F_CURRENT_ADDRESS, &noPage, 1);
    PumpObject* spread = PumpGetObjectFromID(window, ADDR_ID_SPREAD);
    BOOL left = BookRightPageFlag(window) || !spread || IsRectEmpty(&spread->attributes->rect);
    PumpObject* page = PumpGetObjectFromID(window, left ? ADDR_ID_LEFT_PAGE : ADDR_ID_RIGHT_PAGE);
    // Without a page on show there is nothing to measure: the page size stays unknown.
    if (!page) return FALSE;
    RECT pageRect = page->attributes->rect;
    int extra = 0;
    RECT edge = {};
    // When the edge object is missing or empty, one text line plus 3 pixels is held back at the
    // top of the page: a font of height 13 with no leading gives 16. Without font metrics the line
    // counts as 16, giving 19.
    if (!PumpGetObjectRectByID(window, left ? 0x80000224 : 0x80000225, &edge) || IsRectEmpty(&edge)) {
        const TEXTMETRICA* tm = BookGetFontMetrics(window, 56);
        extra = (tm ? tm->tmHeight + tm->tmExternalLeading : 16) + 3;
    }
    int cardTotal = 0;
    int mode = view->options.viewMode;
    // Modes 0, 1 and 5 take their card height from the page, so just the stacked modes need a
    // trial card.
    if (mode != 0 && mode != 1 && mode != 5) {
        // A card for the scratch record at zero height: the framework lays its rows out.
        int savedHeight = view->cardHeight;
        // Zero is the sign for AddrCreateCard to build a measuring card. The old height is put
        // back before the result is checked, so a failure does not leave the view at zero.
        view->cardHeight = 0;
        PumpObject* card = AddrCreateCard(window, scratch, 0, view, page, &pageRect, pageRect.top + extra, FALSE);
        view->cardHeight = savedHeight;
        if (!card) return FALSE;
        RECT largest = card->attributes->rect;
        PumpGetLargestBoundingRect(window, card, &largest);
        // AddrMeasureForMode takes its own allowances off this total. A bounding height of 93
        // gives 100; on a page of 600 with no extra, 590 pixels remain. The default case then gets
        // a cardHeight of 95 and 590 / 98 = 6 cards.
        cardTotal = largest.bottom - largest.top + 7;
        PumpRemoveObject(window, card);
    }
    long listSize = 0;
    if (mode == 5) {
        // A view with a non-zero option lists every contact on one page; otherwise a page
        // holds the rows that fit below the bar's top.
        AddrListView* list = AddrEnsureListView(window, view);
        if (!list || AddrListViewGetViewOption(list)) {
            // The size is kept until the next measuring, so the 1000 on top leaves room for
            // entries added meanwhile: an index of 250 gives 1250.
            listSize = BackIndexGetCount(table, 0) + 1000;
        } else {
            RECT rows = {pageRect.left + 1, pageRect.top + 5, pageRect.right - 1, pageRect.bottom};
            listSize = AddrListViewRowsPerPage(window, &rows);
        }
    }
    AddrCardMeasure m = AddrMeasureForMode(mode, pageRect.bottom - pageRect.top, extra, cardTotal, listSize);
    view->pageSize = m.pageSize;
    view->cardHeight = m.cardHeight;
    return TRUE;
}

namespace {

// Whether the section holds no entry its list would show (letter tabs and groups aside).
bool ListsNothing(BackTable table, int index) {
    // Stops at the first ordinary entry, so the whole index is read just when there is none. The
    // record is judged before it is closed, as both tests read its fields.
    for (long at = 0;; ++at) {
        BackRecord record = BackRecOpenAt(table, index, at);
        if (!record || record == -1) return true;
        const bool listed = !IsTabRecord(record) && !AddrIsGroupEntry(record);
        BackRecClose(record, 0);
        if (listed) return false;
    }
}

}  // namespace

// Fills one page from its zero-based position. TRUE also covers pages left empty on purpose; FALSE
// means the page could not be built or does not exist. Any failure after the first cards leaves
// those cards on the page.
BOOL AddrBuildCardPage(HWND window, PumpObject* page, SectionInstance* section, int position, int side) {
    AddrViewState* view = AddrGetViewState(section);
    if (!view || !page) return FALSE;
    long q = view->spreadPosition;
    // The page facing the spread position stays empty. Positions pair up as 2 and 3, 4 and 5: with
    // a spreadPosition of 3 it is 2 that is skipped, with 4 it is 5. Zero means no spread.
    if (q && ((q % 2 && position == q - 1) || (!(q % 2) && position == q + 1))) return TRUE;
    BackTable table = section->sectionTable;
    if (!BackTableBeginRead(table)) return FALSE;
    // Ends the read on each return below. Records opened in the loop are closed at the end of
    // their own pass, and so before the read ends.
    struct EndRead {
        BackTable t;
        ~EndRead() { BackTableEndRead(t); }
    } endRead{table};
    AddrFormatScope formats;
    // Has to come before the paging and the loop, since both depend on sizes that are unknown
    // until the view has been measured.
    if (!AddrMeasureCardLayout(window, view)) return FALSE;
    AddrTabNode* header = AddrCurrentTabList(view);
    if (!header) return FALSE;
    AddrPaging paging = {AddrEffectivePageSize(view), view->options.viewMode, view->options.tabPageMode,
                         view->spreadPosition, view->spreadPage, section->pageCount};
    AddrTabNode* pageTab = nullptr;
    // The paging counts pages from 1, hence the + 1. A negative result means there is no such
    // page.
    long first = AddrPageToPosition(header, &paging, position + 1, &pageTab);
    if (first < 0) return FALSE;
    AddrTabNode* letter = AddrPageLetterTab(header, pageTab);
    PumpObject* pageObject = PumpGetObjectFromID(window, side ? ADDR_ID_RIGHT_PAGE : ADDR_ID_LEFT_PAGE);
    PumpObject* headword = PumpGetObjectFromID(window, side ? ADDR_ID_RIGHT_HEADWORD : ADDR_ID_LEFT_HEADWORD);
    if (!pageObject || !headword) {
        UtilRaiseError(1, "No page or headword object");
        return FALSE;
    }
    // The painter gets what it needs through the attributes: the view, the first index position
    // and the letter's ordinal plus one, where 0 stands for no letter. The text is worked out at
    // paint time, not here.
    PumpSetObjectPaint(window, headword, AddrPaintHeadword);
    headword->attributes->kindWords[0] = (uintptr_t)(position + 1);
    headword->attributes->keyData = (uintptr_t)view;
    headword->attributes->kindWords[1] = (uintptr_t)first;
    // The letter the page files under, by its place in the list: the painter finds it again
    // without walking the pages.
    headword->attributes->kindData[0] = letter ? (uintptr_t)letter->ordinal + 1 : 0;
    RECT pageRect = pageObject->attributes->rect;
    int y = pageRect.top + 5;
    int mode = view->options.viewMode;
    int taken = 0;
    PumpObject* frame = nullptr;
    AddrListView* list = nullptr;
    if (mode == 5) {
        list = AddrEnsureListView(window, view);
        if (!list) return FALSE;
        // One list for the section: a page built while the other page shows it stays empty,
        // unless the other page now shows another section (a turn whose other page is taken
        // down after this one is built): then the list comes here.
        if (list->screenObject && PumpGetObjectParent(window, list->screenObject) != pageObject) {
            const AppData* app = AppGetData(window);
            SectionInstance* other = app ? (side ? app->LeftSection : app->RightSection) : nullptr;
            if (!other || other == section) return TRUE;
        }
        // A list that still has a screen object is released before it is built again in the new
        // place.
        if (list->screenObject) AddrListViewRelease(list);
        RECT rows = {pageRect.left + 1, y, pageRect.right - 1, pageRect.bottom};
        if (!AddrListViewBuild(list, section, pageObject, ADDR_LIST_CONTROL_ID, &rows)) {
            AddrListViewRelease(list);
            return FALSE;
        }
        if (!AddrListViewBindCommands(list)) return FALSE;
    } else if (view->listView) {
        // The list view outlives a change of mode, so its commands are unbound when the page shows
        // cards.
        AddrListViewUnbindCommands(view->listView);
    }
    const PumpFocusState* focus = list ? PumpGetFocusState(window) : nullptr;
    const uintptr_t current = focus ? focus->focusEntry : 0;
    bool ended = false;  // a letter's tab record ends the page
    bool heldGroup = false;  // a group the list leaves out stood on the page
    // The position moves over every record, but taken counts just what is shown. In mode 2 with
    // tabPageMode 0 and a page size of 3, the run tab, A, B, tab, C is read to its end and fills
    // the page.
    for (long at = first; taken < view->pageSize && !ended; ++at) {
        BackRecord record = BackRecOpenAt(table, view->sortIndex, at);
        if (!record || record == -1) break;
        // Each continue below also ends this scope, so the record is closed on every pass. A card
        // made from it survives because it holds its own reference.
        struct Close {
            BackRecord r;
            ~Close() { BackRecClose(r, 0); }
        } close{record};
        if (IsTabRecord(record)) {
            // A new letter starts a new page in modes 1 to 3: a page that opens on the next
            // letter's tab record belongs to a letter with no entries left, and stays empty.
            switch (view->options.tabPageMode) {
            case 0:
                // Other modes step over the tab and go on, but mode 0 ends the page at it.
                ended = mode == 0;
                continue;
            case 1: case 2: case 3: ended = true; continue;
            default: UtilRaiseError(1, "Unexpected tab page mode"); return FALSE;
            }
        }
        if (mode == 0 && side == 1) {
            // The right page of the card view holds the entry's web page when asked for, else
            // its link pane.
            const std::string url = view->showWebPage ? AddrAttachedWebAddress(record) : std::string();
            if (!url.empty()) {
                AddrCreateWebPane(window, pageObject, pageRect, view, url.c_str());
            } else if (!AddrCreateLinkPane(window, record, at, view, pageObject, &pageRect, y)) {
                // An error already raised by the pane is kept, and the general message is used
                // just when there is none.
                if (!UtilIsErrorPending()) UtilRaiseError(1, "The link pane cannot be made.");
                return FALSE;
            }
            ++taken;
            continue;
        }
        // On the spread page the web page replaces the card. Without an address, or if the pane
        // cannot be made, the entry goes on to get an ordinary card.
        if (mode == 1 && view->showWebPage && q && position == q) {
            const std::string url = AddrAttachedWebAddress(record);
            if (!url.empty() && AddrCreateWebPane(window, pageObject, pageRect, view, url.c_str())) {
                ++taken;
                continue;
            }
        }
        if (mode == 5) {
            if (AddrIsGroupEntry(record)) {
                heldGroup = true;
                // Skipped without raising taken, so groups do not use up rows of the list page.
                continue;
            }
            const int row = AddrListViewAddRow(list, record);
            // Filling the list anew loses the selection, so the row of the entry that held the
            // focus is selected again and the keyboard focus goes to the report.
            if (row >= 0 && current && PumpSameEntry(current, (uintptr_t)record) && AddrListSelectRecord(list, record))
                SetFocus(list->report->GetSafeHwnd());
            ++taken;
            continue;
        }
        // The frame is made when the first entry turns up, so a page without entries gets none. It
        // then serves as parent for the rows, and y moves one pixel down to clear its border.
        if (mode == 4 && !frame) {
            struct PumpObjectAttributes f = {};
            f.flags = 0x2001000;
            f.rect = {pageRect.left, y, pageRect.right, pageRect.bottom - 5};
            frame = PumpAppendChildObject(window, pageObject, &f, AddrPaintListFrame, nullptr);
            if (!frame) return FALSE;
            frame->attributes->keyData = (uintptr_t)view;
            ++y;
        }
        PumpObject* card = AddrCreateCard(window, record, at, view, mode == 4 ? frame : pageObject, &pageRect, y, FALSE);
        if (!card) return FALSE;
        // Outside mode 4 the card's top is already one pixel above the y it was given. From y =
        // 100 with a height of 95 the card covers 99..196 and the next y is 199, whose card begins
        // at 198: two pixels stay free. In mode 4 the next y is 196.
        y = card->attributes->rect.top + view->cardHeight + (mode == 4 ? 1 : 5);
        ++taken;
    }
    // Draws the frame in to the last row when the rows do not fill the page.
    if (frame && y < frame->attributes->rect.bottom) frame->attributes->rect.bottom = y;
    if (list) {
        // A page without rows shows no list, except in a section with nothing to list: its
        // empty list stands on its first page, whose new-entry row takes the first contact.
        // A page whose entries are all groups is a page of the section all the same: its list
        // stands there empty, with the new-entry row.
        if (list->report && (list->report->DataRowCount() > 0 || heldGroup ||
                             (position == 0 && ListsNothing(table, view->sortIndex)))) {
            AddrListViewFitColumns(list);
            AddrListViewShow(list);
        } else {
            AddrListViewRelease(list);
        }
    }
    return TRUE;
}

// ---- Painters

namespace {

// The text of the entry that opens a page, by the view's sort order.
std::string HeadwordOf(AddrViewState* view, BackRecord record, long position) {
    auto text = [&](int field) -> std::string {
        const char* v = (const char*)BackFieldGet(record, field, nullptr);
        return v ? v : "";
    };
    // Reads the index key at the given position, since an entry may be filed under several. The
    // key's first character is dropped and the text ends at a tab, so "xSmith\tJohn" gives
    // "Smith"; at most 255 characters are kept.
    auto key = [&](int field) -> std::string {
        char out[256];
        AddrIndexKeyText(BackFieldGetItem(record, field, position), out, sizeof out);
        return out;
    };
    std::string company = BackFieldGetText(record, ADDR_F_COMPANY, 0) ? BackFieldGetText(record, ADDR_F_COMPANY, 0) : "";
    std::string s;
    // Each order tries its own field first and falls back to others while the text is empty. An
    // empty result is allowed: AddrPageHeadword then shows the tab text.
    switch (view->options.sortOrder) {
    case 0:
        s = text(ADDR_F_LAST_NAME);
        if (s.empty()) s = text(ADDR_F_FIRST_NAME);
        if (s.empty()) s = company;
        break;
    case 1:
        s = text(ADDR_F_FIRST_NAME);
        if (s.empty()) s = text(ADDR_F_LAST_NAME);
        if (s.empty()) s = text(ADDR_F_SORT_COMPANY);
        break;
    case 2:
        // The company key is asked for just when the entry has a company; without one the headword
        // starts from the last name.
        s = !company.empty() ? key(ADDR_F_COMPANY_INDEX) : text(ADDR_F_LAST_NAME);
        if (s.empty()) s = text(ADDR_F_FIRST_NAME);
        break;
    case 3:
        if (BackFieldGetSize(record, ADDR_F_CATEGORIES) > 1) s = key(ADDR_F_CATEGORY_INDEX);
        break;
    case 4: {
        const char* mail = BackFieldGetText(record, ADDR_F_EMAIL, 0);
        if (mail && mail[0]) s = key(ADDR_F_EMAIL_INDEX);
        if (s.empty()) s = text(ADDR_F_LAST_NAME);
        if (s.empty()) s = text(ADDR_F_FIRST_NAME);
        if (s.empty()) s = text(ADDR_F_SORT_COMPANY);
        break;
    }
    case 5: s = key(ADDR_F_SPARE_INDEX); break;
    }
    return s;
}

}  // namespace

std::string AddrHeadwordFallback(AddrViewState* view, const char* tabText) {
    if (view->options.sortOrder == 3 && tabText && !strcmp(tabText, "#")) {
        char* loaded = AppLoadString(UtilGetResourceModule(), kPoundTabText);
        std::string s = loaded ? loaded : "#";
        // The text has been copied into the string by now, so the loaded buffer can be freed.
        if (loaded) LocalFree(loaded);
        return s;
    }
    return tabText ? tabText : "";
}

// letterOrdinal is the ordinal plus one, as AddrBuildCardPage stores it. The letter's text is
// looked up first because it is the fallback for a letter tab, for an entry without a usable field
// and for an index where nothing opens.
std::string AddrPageHeadword(AddrViewState* view, long first, int letterOrdinal) {
    if (!view || !view->owner) return "";
    BackTable table = view->owner->sectionTable;
    const char* tabText = nullptr;
    AddrTabNode* header = view->tabLists[AddrTabSlot(view->sortIndex)];
    for (AddrTabNode* node = header; node; node = node->next)
        if (node->ordinal + 1 == letterOrdinal) tabText = node->text;
    std::string text;
    BackRecord record = BackRecOpenAt(table, view->sortIndex, first);
    // Past the end of the index the page takes the last entry that opens.
    for (long at = BackIndexGetCount(table, view->sortIndex); (!record || record == -1) && at > 0; --at)
        record = BackRecOpenAt(table, view->sortIndex, at);
    if (record && record != -1 && !IsTabRecord(record)) text = HeadwordOf(view, record, first);
    if (record && record != -1) BackRecClose(record, 0);
    if (text.empty()) text = AddrHeadwordFallback(view, tabText);
    return text;
}

BOOL AddrPaintHeadword(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    AddrViewState* view = (AddrViewState*)attr->keyData;
    if (!view || !view->owner) return FALSE;
    // A measuring pass must not draw, and nothing in the headword changes the rectangle.
    if (attr->flags & ELEM_ATTR_MEASURE) return TRUE;
    RECT r = attr->rect;
    r.bottom -= 2;
    r.left += AppGetSystemValue(13);
    r.right -= AppGetSystemValue(13);
    std::string text = AddrPageHeadword(view, (long)attr->kindWords[1], (int)attr->kindData[0]);
    HGDIOBJ font = BookGetStockObject(window, 49, 0);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    if (!old || old == HGDI_ERROR) {
        UtilRaiseError(6, "SelectObject");
        return FALSE;
    }
    int mode = SetBkMode(dc, TRANSPARENT);
    BOOL right = attr->id == ADDR_ID_RIGHT_HEADWORD;
    UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_BOTTOM;
    if (right) {
        RECT measure = r;
        // DT_CALCRECT draws nothing and changes just the copy. Right alignment is used if the text
        // fits; a longer one stays left-aligned, as it would otherwise run out over the left edge
        // and lose its beginning.
        DrawTextA(dc, text.c_str(), -1, &measure, format | DT_CALCRECT);
        if (measure.right - measure.left <= r.right - r.left) format |= DT_RIGHT;
    }
    DrawTextA(dc, text.c_str(), -1, &r, format);
    SetBkMode(dc, mode);
    SelectObject(dc, old);
    // The rule takes the bottom pixel row of the full rectangle; the text area was shortened by 2
    // above so the two do not touch.
    RECT line = {attr->rect.left, attr->rect.bottom - 1, attr->rect.right, attr->rect.bottom};
    FillRect(dc, &line, (HBRUSH)GetStockObject(BLACK_BRUSH));
    return TRUE;
}

BOOL AddrPaintCardFrame(HWND window, HDC dc, PumpObject* object, struct PumpObjectAttributes* attr) {
    AddrViewState* view = (AddrViewState*)attr->keyData;
    // In mode 4 the cards have no frame of their own, as AddrPaintListFrame draws one around the
    // whole list.
    if ((attr->flags & ELEM_ATTR_MEASURE) || !view || view->options.viewMode == 4) return TRUE;
    FillRect(dc, &attr->rect, (HBRUSH)GetStockObject(WHITE_BRUSH));
    FrameRect(dc, &attr->rect, (HBRUSH)GetStockObject(DKGRAY_BRUSH));
    PumpObject* card = AddrFindCard(object);
    BackRecord record = card ? (BackRecord)card->attributes->entry : 0;
    if (!record || !TabsShown(view)) return TRUE;
    // The stored page is used here, which AddrSelectCardLayout has already brought into line with
    // the face. Asking for the view option instead could mark another tab than the one shown after
    // a tab change.
    WORD shown = AddrDisplayedPage(view, record, TRUE);
    PumpObject* tab = shown == 0xffff ? nullptr : AddrFindPageTab(window, object, shown);
    if (tab) {
        RECT t = tab->attributes->rect;
        // Paints over the card's top border below the current tab, so that tab and card run
        // together. One pixel is left at each side for the tab's own edges: a tab at 10..60 opens
        // the border at 11..59.
        RECT join = {t.left + 1, attr->rect.top, t.right - 1, attr->rect.top + 1};
        HBRUSH grey = CreateSolidBrush(PALETTERGB(192, 192, 192));
        FillRect(dc, &join, grey);
        // Unlike the stock brushes above, this one was created here and has to be deleted on every
        // paint.
        DeleteObject(grey);
    }
    return TRUE;
}

// The counterpart of AddrPaintCardFrame: it draws in mode 4 alone, behind the rows that are its
// children.
BOOL AddrPaintListFrame(HWND, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    AddrViewState* view = (AddrViewState*)attr->keyData;
    if ((attr->flags & ELEM_ATTR_MEASURE) || !view || view->options.viewMode != 4) return TRUE;
    FillRect(dc, &attr->rect, (HBRUSH)GetStockObject(WHITE_BRUSH));
    FrameRect(dc, &attr->rect, (HBRUSH)GetStockObject(GRAY_BRUSH));
    return TRUE;
}
