// The running program turned to its Calendar.
#include "pages_fixture.h"

#include "book/book_handlers.h"
#include "start_fixture.h"
#include "startup.h"

// Handles what is queued now and returns; it does not wait for messages still to come.
void CalendarOnScreen::PumpPending() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The clock is fixed before AppStartup so that the program sees the test's date from its first
// moment.
void CalendarOnScreen::SetUp() {
    // Wednesday 18 June 2025, mid-morning.
    m_clock = std::make_unique<TesFixedClock>(TesAt(2025, 6, 18, 10, 0));
    ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &m_window), 1);
    m_app = AppGetData(m_window);
    ASSERT_TRUE(m_app);
    // The book is not taken as ready when AppStartup returns: messages are pumped until the file
    // is open and both covers exist, and the section list is read only after that.
    ASSERT_TRUE(PumpUntil([&] { return m_app->BookFile != 0 && m_app->FrontCover && m_app->BackCover; }));
    PumpPending();
    for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
        if (s->type == CAL_SECTION_TYPE && !s->leafWord) {
            m_calendar = s;
            break;
        }
    ASSERT_TRUE(m_calendar) << "the new book has a calendar";
    m_state = CalGetState(m_calendar);
    ASSERT_TRUE(m_state);
}

// Also runs when SetUp stopped early, hence the check on m_window. Records are closed while their
// book is still open, and the fixed clock is dropped only once the program has ended.
void CalendarOnScreen::TearDown() {
    for (BackRecord r : m_records) BackRecClose(r, 0);
    m_records.clear();
    if (m_window && IsWindow(m_window)) AppShutdown(GetModuleHandleA(nullptr), m_window);
    // Catches a book window that is still there after the shutdown, so that the next test does not
    // find it.
    if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
    StartCleanUp();
    m_clock.reset();
    for (const std::string& shown : m_boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
}

// Fields 7, 8 and 9 are the start, end and subject. The handle stays open and is kept in
// m_records, from which TearDown closes it.
BackRecord CalendarOnScreen::Add(const TesDateTime& start, const TesDateTime& end, const char* subject) {
    BackRecord r = BackRecCreate(m_calendar->sectionTable);
    EXPECT_TRUE(r > 0);
    EXPECT_TRUE(BackFieldSet(r, 7, &start, 1));
    EXPECT_TRUE(BackFieldSet(r, 8, &end, 1));
    EXPECT_TRUE(BackFieldSet(r, 9, subject, -1));
    EXPECT_TRUE(BackRecWrite(r, 1)) << UtilGetErrorCode();
    m_records.push_back(r);
    return r;
}

void CalendarOnScreen::Show(int format, const TesDateTime& date) {
    // The format is set before the page count and the period index are worked out, since both
    // belong to the current format.
    m_state->options.displayMode = (int16_t)format;
    ASSERT_TRUE(CalSetPageCount(m_calendar));
    // Leave the calendar first so that its pages are built afresh.
    ASSERT_TRUE(BookTurnTo(m_window, 4104, m_app->FrontCover, 0, 1)) << UtilGetErrorCode();
    CalGoToDateRequest request = {};
    request.section = m_calendar;
    request.date = date;
    request.noSelect = 1;
    int index = 0;
    ASSERT_TRUE(CalPeriodIndexOfDate(m_calendar, &date, &index));
    // The last argument follows the parity of the index: index 4 passes 1 and index 5 passes 0.
    ASSERT_TRUE(BookTurnTo(m_window, 4104, m_calendar, index, index % 2 != 0 ? 0 : 1)) << UtilGetErrorCode();
    PumpPending();
}

PumpObject* CalendarOnScreen::Area(int side) const { return side ? m_app->RightPageBody : m_app->LeftPageBody; }

namespace {

// Depth first: a child is tested before its own descendants, and its whole subtree before its next
// sibling. The starting object itself is never returned, a type of 0 matches any type, and a null
// start gives null, so a missing page area is reported as not found.
PumpObject* Search(PumpObject* under, UINT type, UINT id) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if ((!type || c->attributes->type == type) && c->attributes->id == id) return c;
        if (PumpObject* found = Search(c, type, id)) return found;
    }
    return nullptr;
}

// Parents come before their children and siblings keep their chain order, which gives Rows its
// order. A match is still descended into, so nested objects of the same type are collected as
// well.
void Collect(PumpObject* under, UINT type, std::vector<PumpObject*>* out) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (c->attributes->type == type) out->push_back(c);
        Collect(c, type, out);
    }
}

}  // namespace

PumpObject* CalendarOnScreen::Find(PumpObject* under, UINT type, UINT id) const { return Search(under, type, id); }

PumpObject* CalendarOnScreen::DayOf(int side, UINT id) const { return Search(Area(side), CalDayObject, id); }

std::vector<PumpObject*> CalendarOnScreen::Rows(PumpObject* day) const {
    std::vector<PumpObject*> rows;
    Collect(day, CAL_CLASS_ROW, &rows);
    return rows;
}

// The row's entry holds a record handle, and the subject is read from that record rather than from
// what is painted. A null field gives an empty string.
std::string CalendarOnScreen::Subject(PumpObject* row) const {
    auto* text = (const char*)BackFieldGet((BackRecord)row->attributes->entry, 9, nullptr);
    return text ? text : "";
}

// Looks only at direct children of a day body, and returns the first list of either type. Unlike
// Search, it needs a non-null day.
PumpObject* CalDayListOf(PumpObject* day) {
    for (PumpObject* c = day->firstChild; c; c = c->next)
        if (c->attributes->type == CalDayBody)
            for (PumpObject* l = c->firstChild; l; l = l->next)
                if (l->attributes->type == CalEntryList || l->attributes->type == CalSlotList) return l;
    return nullptr;
}
