// Calls on the Calendar's pages of the running program: a month shows each day's calls from a
// cache filled by one query, completed calls hidden or struck out by the Calls view's options;
// the cache grows with a later or earlier range of the same year and is not kept across the new
// year; a day pane's row has a completed box that stores the call completed.
#include <gtest/gtest.h>

#include "book/book_input.h"
#include "calls_book.h"
#include "render/elements.h"
#include "sections/calendar/calendar.h"
#include "bookfile/show_thru.h"

#include <stdlib.h>

namespace {

std::string ErrorText() {
    CTesException* e = UtilGetError();
    return e ? std::string(e->m_text) : std::string();
}

TEST_F(CallsInUse, AMonthShowsEachDaysCallsFromOneCacheHiddenOrStruckByTheOptions) {
    AddCall(TesAt(2025, 6, 3, 9, 0), "Early");
    AddCall(TesAt(2025, 6, 3, 14, 0), "Late");
    AddCall(TesAt(2025, 6, 12, 11, 0), "Done", true);
    AddCall(TesAt(2025, 7, 20, 11, 0), "Next month");
    m_callState->layout &= ~(int32_t)(CALL_PREF_HIDE_COMPLETED | CALL_PREF_STRIKE_OUT);
    Show(CAL_VIEW_MONTH, TesAt(2025, 6, 18));
    std::vector<PumpObject*> rows = ShownCallRows();
    ASSERT_EQ(rows.size(), 3u) << "June's calls, each once";
    for (PumpObject* row : rows)
        EXPECT_EQ(row->attributes->kindWord, (uintptr_t)CallShowThruTemplate(1024, TRUE, FALSE)) << "month cells";
    // The Calendar lets the cache go once its days are built: nothing of it stays behind.
    EXPECT_EQ(m_callState->dayLists, nullptr);
    EXPECT_EQ(m_callState->dayCount, 0);

    // Completed calls struck out: the completed call's row takes the struck rows.
    m_callState->layout |= CALL_PREF_STRIKE_OUT;
    Show(CAL_VIEW_MONTH, TesAt(2025, 6, 18));
    rows = ShownCallRows();
    ASSERT_EQ(rows.size(), 3u);
    int struck = 0;
    for (PumpObject* row : rows) struck += row->attributes->kindWord == (uintptr_t)CallShowThruTemplate(1024, TRUE, TRUE);
    EXPECT_EQ(struck, 1);

    // Completed calls hidden.
    m_callState->layout |= CALL_PREF_HIDE_COMPLETED;
    Show(CAL_VIEW_MONTH, TesAt(2025, 6, 18));
    EXPECT_EQ(ShownCallRows().size(), 2u);
}

TEST_F(CallsInUse, TheDayCacheGrowsWithinAYearAndIsNotKeptAcrossTheNewYear) {
    AddCall(TesAt(2025, 6, 3, 9, 0), "June");
    AddCall(TesAt(2025, 7, 20, 9, 0), "July");
    AddCall(TesAt(2025, 5, 30, 9, 0), "May");
    AddCall(TesAt(2025, 12, 30, 9, 0), "December");
    AddCall(TesAt(2025, 8, 10, 9, 0), "August");
    CallReleaseShowThru(m_callState);
    const TesDateTime june1 = TesAt(2025, 6, 1), june30 = TesAt(2025, 6, 30), july31 = TesAt(2025, 7, 31),
                      may1 = TesAt(2025, 5, 1);
    const TesDateTime june3 = TesAt(2025, 6, 3), july20 = TesAt(2025, 7, 20), may30 = TesAt(2025, 5, 30);
    // A busy day: every one of its calls is listed once, from the one query.
    const TesDateTime june9 = TesAt(2025, 6, 9);
    for (int i = 0; i < 400; ++i) AddCall(TesAt(2025, 6, 9, 8 + i / 60, i % 60), "Busy");
    CallReleaseShowThru(m_callState);
    ASSERT_TRUE(CallCollectShowThru(m_calls, m_callState, &june1, &june30));
    EXPECT_EQ(m_callState->dayCount, 30);
    EXPECT_EQ(CallDayCachedCount(m_callState, &june3), 1);
    EXPECT_EQ(CallDayCachedCount(m_callState, &june9), 400);
    EXPECT_EQ(CallDayCachedCount(m_callState, &july20), -1) << "not cached yet";
    // Forward: July joins, June's lists stay.
    ASSERT_TRUE(CallCollectShowThru(m_calls, m_callState, &june1, &july31));
    EXPECT_EQ(m_callState->dayCount, 61);
    EXPECT_EQ(CallDayCachedCount(m_callState, &june3), 1);
    EXPECT_EQ(CallDayCachedCount(m_callState, &july20), 1);
    // Backward: May joins in front, the later days' lists move back with it.
    ASSERT_TRUE(CallCollectShowThru(m_calls, m_callState, &may1, &june30));
    EXPECT_EQ(m_callState->dayCount, 92);
    EXPECT_EQ(CallDayCachedCount(m_callState, &may30), 1);
    EXPECT_EQ(CallDayCachedCount(m_callState, &june3), 1) << "kept, each call once";
    EXPECT_EQ(CallDayCachedCount(m_callState, &june9), 400);
    EXPECT_EQ(CallDayCachedCount(m_callState, &july20), 1);
    // A range of the next year leaves the cache as it was, so a later range of its own year
    // still grows it by the days it lacks.
    const TesDateTime jan1 = TesAt(2026, 1, 1), jan31 = TesAt(2026, 1, 31), aug31 = TesAt(2025, 8, 31),
                      aug10 = TesAt(2025, 8, 10);
    ASSERT_TRUE(CallCollectShowThru(m_calls, m_callState, &jan1, &jan31));
    EXPECT_EQ(m_callState->dayCount, 92);
    EXPECT_EQ(CallDayCachedCount(m_callState, &jan1), -1);
    ASSERT_TRUE(CallCollectShowThru(m_calls, m_callState, &may1, &aug31));
    EXPECT_EQ(m_callState->dayCount, 123);
    EXPECT_EQ(CallDayCachedCount(m_callState, &aug10), 1);
    EXPECT_EQ(CallDayCachedCount(m_callState, &june3), 1);
    EXPECT_EQ(CallDayCachedCount(m_callState, &may30), 1);
    // Released, nothing is left behind for the next range to take for a cache.
    CallReleaseShowThru(m_callState);
    EXPECT_EQ(m_callState->dayLists, nullptr);
    EXPECT_EQ(m_callState->dayCount, 0);
    const TesDateTime dec29 = TesAt(2025, 12, 29), jan4 = TesAt(2026, 1, 4), dec30 = TesAt(2025, 12, 30);
    ASSERT_TRUE(CallCollectShowThru(m_calls, m_callState, &dec29, &jan4));
    EXPECT_EQ(m_callState->dayLists, nullptr) << "a range across the new year is not cached";
    EXPECT_EQ(CallDayCachedCount(m_callState, &dec30), -1);

    // Its days still show their calls, each read from the date index.
    Show(CAL_VIEW_WEEK_PAGE, TesAt(2025, 12, 31));
    const std::vector<PumpObject*> rows = ShownCallRows();
    ASSERT_EQ(rows.size(), 1u);
    const char* note = (const char*)BackFieldGet((BackRecord)rows[0]->attributes->entry, CALL_FIELD_NOTE, nullptr);
    EXPECT_STREQ(note, "December");
}

// The day panes ask for calls of kind 1792 in view kind 1: list rows with a completed box.
// Stores in front of the Calls section's: one that fails, one that stops the save.
static int StoreFails(PumpMsg*, uintptr_t*) {
    UtilRaiseError(1, "The book refused the change.");
    return PUMP_FAIL;
}
static int StoreStops(PumpMsg*, uintptr_t*) { return PUMP_HANDLED; }

TEST_F(CallsInUse, ADayPaneRowsCompletedBoxStoresTheCallCompleted) {
    BackRecord call = AddCall(TesAt(2025, 6, 18, 9, 0), "Pane call");
    Show(CAL_VIEW_WEEK_PAGE, TesAt(2025, 6, 18));
    PumpObject* page = Area(0);
    ASSERT_TRUE(page);
    struct PumpObjectAttributes l = {};
    l.type = ELEM_TYPE_BLOCK;
    l.flags = 0x2000000 | ELEM_ATTR_BORROWED_ROW;
    l.rect = {page->attributes->rect.left, page->attributes->rect.top, page->attributes->rect.right,
              page->attributes->rect.top};
    PumpObject* list = PumpAppendChildObject(m_window, page, &l, nullptr, nullptr);
    ASSERT_TRUE(list);
    CalShowThruDayRequest request = {};
    request.source = m_calls;
    request.viewing = m_calendar;
    request.list = list;
    request.listAttr = list->attributes;
    request.day = TesAt(2025, 6, 18);
    request.mode = 1;
    request.kind = CALL_SECTION_TYPE;
    ASSERT_NE(PumpRaiseEventEvent(m_window, CAL_MSG_SHOWTHRU_ADD_ROWS, 0, (LPARAM)&request, nullptr, nullptr), 0);
    std::vector<PumpObject*> rows = CallRows(list);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->attributes->kindWord, (uintptr_t)CallShowThruTemplate(1, FALSE, FALSE));
    PumpObject* box = nullptr;
    std::function<void(PumpObject*)> find = [&](PumpObject* o) {
        for (PumpObject* c = o->firstChild; c && !box; c = c->next) {
            if (c->attributes->type == BOOK_CLASS_TWO_STATE) box = c;
            else find(c);
        }
    };
    find(rows[0]);
    ASSERT_TRUE(box) << "the completed cell made its box";
    EXPECT_FALSE(box->attributes->flags & BOOK_OBJ_CHECKED);

    // Another kind of asker in the panes' view kind gets no rows.
    request.kind = 768;
    const PumpObject* before = list->lastChild;
    ASSERT_NE(PumpRaiseEventEvent(m_window, CAL_MSG_SHOWTHRU_ADD_ROWS, 0, (LPARAM)&request, nullptr, nullptr), 0);
    EXPECT_EQ(list->lastChild, before);

    EXPECT_EQ(CallToggleCompletedFromBox(m_window, box, box->attributes), PUMP_HANDLED) << ErrorText();
    EXPECT_TRUE(box->attributes->flags & BOOK_OBJ_CHECKED);
    EXPECT_EQ(StoredCompleted(call), 1) << "stored completed";
    EXPECT_EQ(CallToggleCompletedFromBox(m_window, box, box->attributes), PUMP_HANDLED) << UtilGetErrorCode();
    EXPECT_FALSE(box->attributes->flags & BOOK_OBJ_CHECKED);
    EXPECT_EQ(StoredCompleted(call), 0) << "open again";

    // A store that fails (0) or stops (2) the save: the box and the call turn back, nothing stored.
    const struct {
        PumpHandlerProc answer;
        int expected;
        const char* name;
    } kStops[] = {{StoreFails, PUMP_FAIL, "the save answers 0"}, {StoreStops, PUMP_HANDLED, "the save answers 2"}};
    for (const auto& stop : kStops) {
        SCOPED_TRACE(stop.name);
        PumpHandler* front = PumpAddEventEvent(m_window, PUMP_MSG_STORE_ENTRY, PUMP_FRONT, nullptr, stop.answer, nullptr);
        ASSERT_TRUE(front);
        EXPECT_EQ(CallToggleCompletedFromBox(m_window, box, box->attributes), stop.expected);
        PumpRemoveEventEvent(m_window, PUMP_MSG_STORE_ENTRY, front);
        UtilClearError();
        EXPECT_FALSE(box->attributes->flags & BOOK_OBJ_CHECKED) << "the box turned back";
        BOOL completed = TRUE;
        EXPECT_TRUE(CallIsCompleted(call, &completed));
        EXPECT_FALSE(completed) << "the call's record turned back";
        EXPECT_FALSE(BackRecIsLocked(call));
        EXPECT_EQ(StoredCompleted(call), 0) << "nothing stored";
    }
    PumpRemoveObject(m_window, list);
}

// Day items: one block per call of the day, appended for the asker to place, with the rows of
// its view kind.
TEST_F(CallsInUse, DayItemsAreOneBlockPerCallWithTheRowsOfTheViewKind) {
    AddCall(TesAt(2025, 6, 18, 9, 0), "First");
    AddCall(TesAt(2025, 6, 18, 11, 0), "Second");
    AddCall(TesAt(2025, 6, 19, 9, 0), "Next day");
    // Written behind the section's back: a day cache of the pages on show would not hold them.
    CallReleaseShowThru(m_callState);
    const struct {
        int mode;
        BOOL variant;
        int templateMode;
    } kCases[] = {{512, TRUE, 1024}, {1024, FALSE, 1024}, {16, TRUE, 16}, {64, FALSE, 16}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        CalQueuedItem** items = nullptr;
        int count = 0;
        CallShowThruItemsRequest request = {m_calls, TesAt(2025, 6, 18), c.mode, c.variant, &items, &count, 77};
        ASSERT_NE(PumpRaiseEventEvent(m_window, 6246, 0, (LPARAM)&request, nullptr, nullptr), 0) << UtilGetErrorCode();
        ASSERT_EQ(count, 2);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(items[i]->attr.kindWord, (uintptr_t)CallShowThruTemplate(c.templateMode, c.variant, FALSE));
            EXPECT_EQ(items[i]->attr.selectionValue, 77u);
            BackRecClose((BackRecord)items[i]->attr.entry, 0);
            free(items[i]);
        }
        free(items);
    }
}

// The show-through dialog's list of sources: the Calls section offers itself to a Calendar
// only.
TEST_F(CallsInUse, TheCallsSectionIsOfferedAsASourceForCalendarsOnly) {
    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_POPUP | LBS_HASSTRINGS, 0, 0, 100, 100, m_window, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(list);
    // The list names a section by its head instance (its tab's), as the dialog keeps it.
    SectionInstance* head = m_calls;
    for (SectionInstance* walk = m_calls->prev; walk && walk->type != SECTION_TYPE_FRONT_COVER; walk = walk->prev)
        if (walk->leafWord) {
            head = walk;
            break;
        }
    auto offered = [&](DWORD target) {
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        ShowThruListRequest request = {list, target, nullptr};
        EXPECT_NE(PumpRaiseEventEvent(m_window, PUMP_MSG_LIST_SHOW_THRU, 0, (LPARAM)&request, nullptr, nullptr), 0);
        const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i)
            if ((SectionInstance*)SendMessageA(list, LB_GETITEMDATA, (WPARAM)i, 0) == head) return true;
        return false;
    };
    EXPECT_TRUE(offered(256)) << "a Calendar";
    EXPECT_FALSE(offered(768)) << "a To Do";
    EXPECT_FALSE(offered(1792)) << "a Calls section";
    DestroyWindow(list);
}

// A Calendar that stops showing the calls through lets their day cache go with its pages: a
// call written while they are not shown, with the book turned away, is on its day when they
// show again, on the same weeks or on the month around them.
TEST_F(CallsInUse, CallsWrittenWhileNotShownThroughShowWhenTheyAreShownAgain) {
    auto headOf = [](SectionInstance* s) {
        while (s && !s->leafWord) s = s->prev;
        return s;
    };
    SectionInstance* calendarHead = headOf(m_calendar);
    SectionInstance* callsHead = headOf(m_calls);
    ASSERT_TRUE(calendarHead && callsHead);
    const struct {
        const char* why;
        int format;
    } kCases[] = {{"the same weeks", CAL_VIEW_WEEK_PAGE}, {"the month around them", CAL_VIEW_MONTH}};
    int written = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(ShowThruWriteRow(m_window, calendarHead, callsHead->storedId, 1)) << UtilGetErrorCode();
        Show(CAL_VIEW_WEEK_PAGE, TesAt(2025, 6, 18));
        ASSERT_NE(m_callState->dayLists, nullptr) << "the week on show keeps its calls by day";
        ASSERT_EQ(ShownCallRows().size(), (size_t)written);

        ASSERT_TRUE(ShowThruWriteRow(m_window, calendarHead, nullptr, 0)) << UtilGetErrorCode();
        Show(CAL_VIEW_WEEK_PAGE, TesAt(2025, 6, 18));
        ASSERT_EQ(ShownCallRows().size(), 0u);
        // The book turns away from the Calendar before the call is written.
        ASSERT_TRUE(BookTurnTo(m_window, 4104, m_app->FrontCover, 0, 1)) << UtilGetErrorCode();
        AddCall(TesAt(2025, 6, 17, 9 + written, 0), "Written while not shown");
        ++written;

        ASSERT_TRUE(ShowThruWriteRow(m_window, calendarHead, callsHead->storedId, 1)) << UtilGetErrorCode();
        Show(c.format, TesAt(2025, 6, 18));
        EXPECT_EQ(ShownCallRows().size(), (size_t)written);
    }
}

}  // namespace
