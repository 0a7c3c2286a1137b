// The Calendar's binders on a real book window: each calendar binds its section-scope
// answers until its section goes, the page binder binds the page answers and the
// view-format commands of the shown calendar until the shown sections change and hides
// the calendar's year view, and a double click on a day's header line asks for a new entry.
#include <gtest/gtest.h>

#include <algorithm>

#include "calendar_fixture.h"
#include "framework_window.h"

namespace {

// The words are the values handlers were bound with. A section binds its handlers with its own
// instance pointer, so finding that pointer shows that the section still answers.
bool Holds(const std::vector<uintptr_t>& words, SectionInstance* instance) {
    return std::find(words.begin(), words.end(), (uintptr_t)instance) != words.end();
}

// The words come in the order the handlers run, so the tests can check who answers first as well
// as who is bound.
std::vector<uintptr_t> Chain(HWND window, UINT message) {
    return TesChainWords(window, TES_TABLE_MESSAGE, message);
}

// The flags are read from the section's record, not from the instance. A record without the field
// counts as having no flags set.
DWORD Flags(SectionInstance* instance) {
    const void* value = BackFieldGet(instance->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr);
    return value ? *(const DWORD*)value : 0;
}

// The heading bars the page release asks to take down: wParam 1 (gone) each.
std::vector<UINT> g_headingsFreed;
// Only watches: it returns continue so that handlers bound after it still run.
int RecordHeadingFree(PumpMsg* msg, uintptr_t*) {
    if (msg->wParam == 1) g_headingsFreed.push_back(msg->message);
    return PUMP_CONTINUE;
}

int g_newEntries = 0;
// Handled ends the command here, as a real taker of the new entry would.
int CountNewEntry(PumpMsg*, uintptr_t*) {
    ++g_newEntries;
    return PUMP_HANDLED;
}

class CalendarBinders : public testing::Test {
protected:
    // A failed assertion inside AddCalendar returns only from that helper, so the load and the
    // count are checked here before the two pointers are taken. Work was added first and is
    // therefore the first of the pair.
    void SetUp() override {
        m_book.AddCalendar("Work");
        m_book.AddCalendar("Home");
        ASSERT_TRUE(m_book.Load());
        ASSERT_EQ(m_book.Calendars().size(), 2u);
        work = m_book.Calendars()[0];
        home = m_book.Calendars()[1];
    }
    bool Raise(UINT message, WPARAM wParam, LPARAM lParam) {
        return PumpRaiseEventEvent(m_book.Hwnd(), message, wParam, lParam, nullptr, nullptr) != 0;
    }
    TesCalendarBook m_book;
    SectionInstance* work = nullptr;
    SectionInstance* home = nullptr;
};

}  // namespace

TEST_F(CalendarBinders, EachCalendarAnswersForItselfUntilItsSectionGoes) {
    HWND window = m_book.Hwnd();
    for (UINT message : {(UINT)PUMP_MSG_CURRENT_PAGE, (UINT)PUMP_MSG_TURN_TARGET, (UINT)PUMP_MSG_GO_TO_DATE,
                         (UINT)PUMP_MSG_OPEN_ENTRY, (UINT)PUMP_MSG_STORE_ENTRY}) {
        std::vector<uintptr_t> words = Chain(window, message);
        EXPECT_TRUE(Holds(words, work) && Holds(words, home)) << message;
        // Both searches start at the same beginning, so the smaller distance belongs to the
        // handler that runs earlier. Work was added before Home and has to come first.
        EXPECT_LT(std::find(words.begin(), words.end(), (uintptr_t)work) - words.begin(),
                  std::find(words.begin(), words.end(), (uintptr_t)home) - words.begin())
            << "in book order, message " << message;
    }
    ASSERT_TRUE(Raise(PUMP_MSG_SECTION_REMOVED, 0, (LPARAM)home));
    for (UINT message : {(UINT)PUMP_MSG_CURRENT_PAGE, (UINT)PUMP_MSG_TURN_TARGET})
        EXPECT_FALSE(Holds(Chain(window, message), work) || Holds(Chain(window, message), home)) << message;
}

TEST_F(CalendarBinders, TheShownCalendarBindsItsPageAnswersAndFormatCommandsUntilTheShownSectionsChange) {
    HWND window = m_book.Hwnd();
    // The state before any calendar is shown: no format command and no hidden year view. Without
    // it the later checks could pass on something loading had already done.
    EXPECT_FALSE(PumpIsCommandRegistered(window, 3050));
    EXPECT_FALSE(Flags(work->prev) & SECTION_FLAG_HIDDEN);
    // Making Work the current page is what sets off its page binder.
    ASSERT_TRUE(Raise(PUMP_MSG_CURRENT_PAGE, 0, (LPARAM)work));
    // Page builders run before anything else the book asks of the section.
    for (UINT message : {(UINT)PUMP_MSG_BUILD_LEFT_PAGE, (UINT)PUMP_MSG_BUILD_RIGHT_PAGE, (UINT)PUMP_MSG_PAGE_MODE}) {
        std::vector<uintptr_t> words = Chain(window, message);
        ASSERT_FALSE(words.empty()) << message;
        EXPECT_EQ(words.front(), (uintptr_t)work) << message;
        EXPECT_FALSE(Holds(words, home)) << "only the shown calendar, message " << message;
    }
    // While Work is shown it has a page go-to besides its section one, and Home keeps its own, so
    // three is the least there can be. The front one must carry Work's pointer.
    std::vector<uintptr_t> goTo = Chain(window, PUMP_MSG_GO_TO_DATE);
    ASSERT_GE(goTo.size(), 3u);
    EXPECT_EQ(goTo.front(), (uintptr_t)work) << "the page's go-to runs before the sections'";
    for (UINT id = 3050; id <= 3057; ++id) EXPECT_TRUE(PumpIsCommandRegistered(window, id)) << id;
    // A calendar's year view is the instance just before it in the list, because its row is made
    // first. Home's year view stays visible, as Home is not shown.
    EXPECT_TRUE(Flags(work->prev) & SECTION_FLAG_HIDDEN) << "the calendar's year view stays out of the lists";
    EXPECT_FALSE(Flags(home->prev) & SECTION_FLAG_HIDDEN);

    // The record is a global shared by the whole program, so it is emptied before the release. The
    // two watchers are appended, which puts them behind the handlers already bound.
    g_headingsFreed.clear();
    ASSERT_TRUE(PumpAddEventEvent(window, PUMP_MSG_LEFT_FOOTER_STATE, PUMP_APPEND, nullptr, RecordHeadingFree, nullptr));
    ASSERT_TRUE(PumpAddEventEvent(window, PUMP_MSG_RIGHT_FOOTER_STATE, PUMP_APPEND, nullptr, RecordHeadingFree, nullptr));
    ASSERT_TRUE(Raise(PUMP_MSG_SECTIONS_LEAVING, 0, 0));
    EXPECT_EQ(g_headingsFreed, (std::vector<UINT>{PUMP_MSG_LEFT_FOOTER_STATE, PUMP_MSG_RIGHT_FOOTER_STATE}))
        << "the page release takes down both heading bars";
    for (UINT message : {(UINT)PUMP_MSG_BUILD_LEFT_PAGE, (UINT)PUMP_MSG_BUILD_RIGHT_PAGE, (UINT)PUMP_MSG_PAGE_MODE,
                         (UINT)PUMP_MSG_SECTIONS_LEAVING})
        EXPECT_FALSE(Holds(Chain(window, message), work)) << message;
    // Each calendar's and each year view's own go-to stays.
    const std::vector<uintptr_t> sectionGoTo = Chain(window, PUMP_MSG_GO_TO_DATE);
    // Two calendars and two year views make four. The exact count shows that the page's extra
    // go-to is gone, which looking for Work alone could not, since its section handler carries the
    // same pointer.
    EXPECT_EQ(sectionGoTo.size(), 4u);
    for (SectionInstance* s : {work, home, work->prev, home->prev}) EXPECT_TRUE(Holds(sectionGoTo, s));
    EXPECT_FALSE(PumpIsCommandRegistered(window, 3050));
    // Another section on show binds nothing of this calendar's.
    ASSERT_TRUE(Raise(PUMP_MSG_CURRENT_PAGE, 0, (LPARAM)home));
    // The whole chain is compared, so a builder left over from Work would fail here as well as a
    // missing one from Home.
    EXPECT_EQ(Chain(window, PUMP_MSG_BUILD_LEFT_PAGE), std::vector<uintptr_t>{(uintptr_t)home});
}

TEST_F(CalendarBinders, ADoubleClickOnADaysHeaderLineAsksForANewEntry) {
    HWND window = m_book.Hwnd();
    // Both header types go through the same steps, each on a fresh object that is removed at the
    // end of its pass.
    for (UINT type : {366u, 368u}) {
        struct PumpObjectAttributes a = {};
        a.type = type;
        a.rect = {10, 10, 60, 24};
        PumpObject* header = PumpAppendChildObject(window, nullptr, &a, nullptr, nullptr);
        ASSERT_TRUE(header);
        PumpMsg msg = PumpMsg();
        msg.window = window;
        msg.message = WM_LBUTTONDBLCLK;
        // The point lies inside the header's rectangle, which spans 10 to 60 across and 10 to 24
        // down.
        msg.pt = {20, 15};
        g_newEntries = 0;
        // Nobody takes command 4001: nothing happens and the click stops here.
        EXPECT_EQ(PumpSendObjectEvent(window, header, &msg, 0), PUMP_HANDLED);
        EXPECT_EQ(g_newEntries, 0);
        PumpHandler* node = PumpAddCommandEvent(window, 4001, PUMP_APPEND, nullptr, CountNewEntry, nullptr);
        ASSERT_TRUE(node);
        PumpSendObjectEvent(window, header, &msg, 0);
        // Exactly one, so a click that raised the command twice would fail too.
        EXPECT_EQ(g_newEntries, 1) << type;
        // Without this removal the counter would still be bound in the pass for 368, and the check
        // that nobody takes the command would find 1 instead of 0.
        PumpRemoveCommandEvent(window, 4001, node);
        PumpRemoveObject(window, header);
    }
}

namespace {

// The section instance is passed where the query takes an object. The returned text is a process
// heap block that the caller must free, so it is copied first. No answer and an empty answer both
// come back as an empty string.
std::string Text(HWND window, SectionInstance* section, int kind) {
    char* text = BookQueryObjectText(window, (PumpObject*)section, kind);
    std::string copy = text ? text : "";
    if (text) HeapFree(GetProcessHeap(), 0, text);
    return copy;
}

// An id that is not in the resources gives an empty string, and a text longer than 511 characters
// is cut to fit.
std::string ResourceText(UINT id) {
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

}  // namespace

// The texts the book's menus are made of; the format names are longer than the book's
// first buffer, so they come back only through the ask-again-with-more-room path.
TEST_F(CalendarBinders, EachCalendarGivesItsTextsByKindAndTheViewItemsOfItsFormat) {
    HWND window = m_book.Hwnd();
    const struct {
        int kind;
        std::string text;
    } kCases[] = {
        {1, "Calendar"},
        {2, "Time and subject|All details|Subject only|vCalendar|iCalendar"},
        {3, ResourceText(1006)},
        {4, ResourceText(70)},
        {5, "&Appointment"},
        {6, "&Appointment"},
        {7, "&Appointments"},
        {8, "calendar"},
        {9, ""},
        {11, ""},
    };
    // Guards the expected value itself: if the resource were missing, both sides could be empty
    // and kind 3 would pass without testing anything.
    ASSERT_GT(ResourceText(1006).size(), 50u);
    for (const auto& c : kCases) EXPECT_EQ(Text(window, work, c.kind), c.text) << "kind " << c.kind;

    CalendarState* state = CalGetState(home);
    ASSERT_TRUE(state);
    const struct {
        int format;
        std::string items;
    } kFormats[] = {{CAL_VIEW_DAY_MULTI, ResourceText(53905)},
                    {CAL_VIEW_WEEK_GRID, ResourceText(53906)},
                    {CAL_VIEW_MONTH, ""}};
    for (const auto& f : kFormats) {
        // The format is written straight into the calendar's state without showing a page, so the
        // next query has to read the current option. Day and week formats have view items of their
        // own; the month has none.
        state->options.displayMode = f.format;
        EXPECT_EQ(Text(window, home, 11), f.items) << "format " << f.format;
    }
    EXPECT_EQ(Text(window, work, 11), "") << "each calendar reads its own format";

    ASSERT_TRUE(Raise(PUMP_MSG_SECTION_REMOVED, 0, (LPARAM)home));
    EXPECT_EQ(Text(window, home, 1), "") << "a calendar that is gone answers nothing";
}
