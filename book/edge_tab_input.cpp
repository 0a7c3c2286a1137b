// The pointer over the edge tab strips and the section tabs: the strips' data blocks, the
// binder cursor, the 9-pixel margin that does not count, and where each click turns to.
#include "edge_tabs.h"

#include "app_data.h"
#include "book_handlers.h"
#include "bookfile/bookfile.h"
#include "framework/section_instance.h"
#include "render/settings.h"
#include "framework/calendar_state.h"

namespace {

// Turns clicks on edge tab strips and section tabs into page turns, go-to-date events or tab-click
// events, and sets the cursor over them. A strip's data block is created when the strip is set up,
// hangs on its kindWord and is freed when the strip is destroyed. A tab counts only inside its
// active rectangle; a click elsewhere on it passes on and can reach the bare strip's handler,
// which turns a page in the binder or goes to the shown section beside it. Page turns go through
// one replaceable procedure.
int DefaultTurn(HWND window, int mode, SectionInstance* target, int page, int side) {
    return BookTurnTo(window, mode, target, page, side);
}

// Never null, since the setter puts DefaultTurn back when it is given null; Turn can therefore
// call it unchecked.
BookTurnProc g_turn = DefaultTurn;

int Turn(HWND window, int mode, SectionInstance* target, int page, int side) {
    return g_turn(window, mode, target, page, side) ? PUMP_HANDLED : PUMP_FAIL;
}

// GetKeyState sets the high bit while a key is down, which makes the value negative. It reports
// the key as of the message being handled, not at this very instant.
bool KeyHeld(int key) { return GetKeyState(key) < 0; }

// The section a section tab stands for; a calendar showing its year view gives way to the
// view instance before it, which the year view's tab turns to.
SectionInstance* TabSection(struct PumpObjectAttributes* attr) {
    // Walks from the tab to its divider leaf, the leaf's data and then the section; a gap anywhere
    // gives null, which the click handler answers with failure.
    auto* leaf = attr ? (SectionInstance*)attr->kindWord : nullptr;
    auto* leafData = leaf ? (SectionLeafData*)leaf->ownerData : nullptr;
    SectionInstance* section = leafData ? leafData->section : nullptr;
    if (section && section->type == 256 && section->sectionData &&
        ((const CalendarState*)section->sectionData)->options.displayMode == 7 && section->prev)
        section = section->prev;
    return section;
}

const TurnHistoryNode* HistoryFor(AppData* app, SectionInstance* section) {
    // The first match wins, so if a section occurs twice in the list, the node nearer the head
    // decides.
    for (const TurnHistoryNode* n = app->TurnHistory; n; n = n->next)
        if (n->section == section) return n;
    return nullptr;
}

// Even pages give side 1 and odd pages side 0: page 4 gives 1, page 7 gives 0.
int EvenSide(int page) { return page % 2 == 0 ? 1 : 0; }

// Handlers answer failure rather than let a raised error leave the framework's callback.
template <class Body>
int Guarded(Body body) {
    // Only CTesException pointers are turned into a failure; any other exception passes through.
    try {
        return body();
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}

bool InActiveRect(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    struct PumpObjectAttributes* strip = PumpObjectAttributes(PumpGetObjectParent(msg->window, object));
    // The side comes from the parent strip and the lowest flag bit from the tab itself; the hit
    // test and the click share this test, so the cursor and the click agree on what counts.
    const RECT r = EdgeTabActiveRect(attr->rect, EdgeTabSideOf(strip), attr->flags & 1);
    return PtInRect(&r, msg->pt) != FALSE;
}

} // namespace

BookTurnProc BookSetEdgeTabTurnHook(BookTurnProc hook) {
    // The previous procedure is returned so that a caller can put it back later.
    BookTurnProc old = g_turn;
    g_turn = hook ? hook : DefaultTurn;
    return old;
}

int BookInitTabSetObject(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    // LPTR fills the block with zeros, so a click before the strip has been filled finds valid
    // unset and does nothing.
    auto* data = (EdgeTabSetData*)LocalAlloc(LPTR, sizeof(EdgeTabSetData));
    try {
        if (!data) UtilRaiseError(3, (unsigned)sizeof(EdgeTabSetData));
        // After the children: a click is the bare strip's only when no tab under it took it.
        if (!PumpAddObjectEvent(msg->window, object, PUMP_CHAIN_AFTER, PUMP_APPEND, PUMP_MSG_BUTTON_CLICK,
                                BookTabSetClick))
            UtilRaiseError(5, "PumpAddObjectEvent");
    } catch (CTesException*) {
        if (data) LocalFree(data);
        return PUMP_FAIL;
    }
    // Stored only once the click handler is registered; on failure the block is already freed and
    // kindWord never points to it.
    attr->kindWord = (uintptr_t)data;
    return PUMP_CONTINUE;
}

int BookDestroyTabSetObject(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    if (AppData* app = AppGetData(msg->window)) {
        // Clears the window's pointers to this strip, so that nothing reaches the object after it
        // is gone.
        if (app->LeftTabSet == object) app->LeftTabSet = nullptr;
        if (app->RightTabSet == object) app->RightTabSet = nullptr;
    }
    if (auto* data = (EdgeTabSetData*)attr->kindWord) {
        // The brushes go first, while the block that holds them still exists.
        EdgeTabDropBrushes(data);
        LocalFree(data);
        attr->kindWord = 0;
    }
    return PUMP_CONTINUE;
}

int BookTabSetCursor(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    const int side = EdgeTabSideOf(attr);
    if (!EdgeTabInBinder(attr->rect, side, msg->pt.x, AppGetSystemValue(27))) return PUMP_CONTINUE;
    HCURSOR cursor = PrefsLoadCursor(UtilGetResourceModule(), side ? 24 : 23);
    if (!cursor) {
        // The raised error is caught on the spot, so the framework gets PUMP_FAIL and no exception
        // crosses its callback.
        try {
            UtilRaiseError(5, "PrefsLoadCursor");
        } catch (CTesException*) {
        }
        return PUMP_FAIL;
    }
    SetCursor(cursor);
    msg->result = (LRESULT)cursor;
    return PUMP_HANDLED;
}

int BookTabHitTest(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    return Guarded([&]() -> int {
        if (!InActiveRect(msg, object, attr)) return PUMP_CONTINUE;
        BookObjectSetDefaultCursor(msg, object, attr);
        return PUMP_HANDLED;
    });
}

int BookTabClick(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr) {
    return Guarded([&]() -> int {
        if (!InActiveRect(msg, object, attr)) return PUMP_CONTINUE;
        auto* node = (EdgeTabNode*)attr->kindWord;
        struct PumpObjectAttributes* strip = PumpObjectAttributes(PumpGetObjectParent(msg->window, object));
        // A tab without a parent strip gets kind -1, matches no case and ends in the error below.
        const int kind = strip ? (int)strip->kindData[2] : -1;
        switch (kind) {
        case EDGE_TABS_YEARS:
        case EDGE_TABS_MONTHS:
        case EDGE_TABS_QUARTERS:
        case EDGE_TABS_MONTHS_VERTICAL: {
            // Tabs of these kinds stand for a date, so a node without one is a failure; the date
            // is copied into the request.
            if (!node || !node->date) return PUMP_FAIL;
            EdgeTabGoToDate request{(SectionInstance*)strip->keyData, *(const TesDateTime*)node->date, 1};
            return PumpRaiseEventEvent(msg->window, PUMP_MSG_GO_TO_DATE, 0, (LPARAM)&request, nullptr, nullptr)
                       ? PUMP_HANDLED
                       : PUMP_FAIL;
        }
        case EDGE_TABS_LETTERS:
        case EDGE_TABS_OWN:
        case EDGE_TABS_LETTERS_2:
            return PumpRaiseEventEvent(msg->window, PUMP_MSG_TAB_CLICKED, 0, (LPARAM)node, nullptr, nullptr)
                       ? PUMP_HANDLED
                       : PUMP_FAIL;
        }
        UtilRaiseError(1, "An edge tab of an unknown kind was clicked.");
        return PUMP_FAIL;
    });
}

int BookTabSetClick(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    return Guarded([&]() -> int {
        const int side = EdgeTabSideOf(attr);
        // A page turned as the page keys turn it: the right page of the spread comes after
        // the right page, so a two-page view keeps its pairs.
        if (EdgeTabInBinder(attr->rect, side, msg->pt.x, AppGetSystemValue(27)))
            return Turn(msg->window, side ? 0x1000 : 0x1001, nullptr, 0, 1);
        auto* data = (EdgeTabSetData*)attr->kindWord;
        // A strip with nothing to show still takes the click, and no page turns.
        if (!data || !data->valid || !data->shownSection) return PUMP_HANDLED;
        return side ? Turn(msg->window, 8, data->shownSection, 0, 1) : Turn(msg->window, 8, data->shownSection, 1, 0);
    });
}

// The rules are tried in order: Shift goes to the last page, Ctrl to the section's lastPage, the
// current section's tab to its divider, and otherwise to the place in the turn history. If none
// applies, a PUMP_MSG_TURN_TARGET event settles the page.
int BookSectionTabClick(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes* attr) {
    HWND window = msg->window;
    AppData* app = AppGetData(window);
    SectionInstance* section = TabSection(attr);
    if (!app || !section) return PUMP_FAIL;
    try {
        if (KeyHeld(VK_SHIFT)) {
            // The page count doubles as the number of the last page: with 7 pages the turn goes to
            // page 7, side 0. A count of -1 means failure.
            const int count = BookGetPageCount(window, section, -1);
            if (count == -1) return PUMP_FAIL;
            return Turn(window, 0x1008, section, count, EvenSide(count));
        }
        // With no lastPage recorded (-1), Ctrl has no effect and the click follows the rules
        // below.
        if (KeyHeld(VK_CONTROL) && section->lastPage != -1)
            return Turn(window, 0x1008, section, section->lastPage, EvenSide(section->lastPage));
        // Turns to the divider leaf in kindWord, not to the section, which is already open.
        if (section == BookGetCurrentSection(window))
            return Turn(window, 8, (SectionInstance*)attr->kindWord, 1, 0);
        // Uses the side stored with the visit instead of working it out from the page number.
        if (const TurnHistoryNode* last = HistoryFor(app, section))
            return Turn(window, 0x1008, last->section, last->page, last->side);
        // Starts as page 0 of the section. Handlers of the event may change both fields, so the
        // turn below reads them from target and not from section.
        EdgeTabTurnTarget target{section, 0};
        if (!PumpRaiseEventEvent(window, PUMP_MSG_TURN_TARGET, 0, (LPARAM)&target, nullptr, nullptr))
            return PUMP_FAIL;
        return Turn(window, 0x1008, target.section, target.page, EvenSide(target.page));
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
}
