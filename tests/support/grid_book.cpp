/*
 * Sets up a loaded calendar book with a page, a container and a time grid nested in that order,
 * and stores appointments for the grid to show. One view record, owned here, is shared by the
 * container and the grid, so it must outlive both; the destructor removes the objects before the
 * members go. The book is loaded before its sections are looked up, and the block handlers are
 * registered before the first object is created. Appointments go to the first calendar unless
 * another is named.
 */
#include "grid_book.h"

#include <stdio.h>
#include <string.h>

#include "render/elements.h"
#include "render/render_handlers.h"
#include "sections/calendar/pages/cal_pages.h"

TesGridBook::TesGridBook(const TesGridShape& shape, TesDateTime first) : m_state(new CalDayViewState()) {
    m_book.AddCalendar("Work");
    if (shape.withHome) {
        m_book.AddCalendar("Team");
        m_book.AddCalendar("Home");
    }
    EXPECT_TRUE(m_book.Load());
    m_section = m_book.Calendars().at(0);
    CalendarState* calendar = Calendar();
    if (shape.withHome) {
        SectionInstance* team = m_book.Calendars().at(1);
        m_home = m_book.Calendars().at(2);
        DWORD flags = SECTION_FLAG_SUB_VIEW;
        // Team becomes a sub view whose state names Home as its owner, which is how Home's section
        // is tied into Work's view. Calendars are taken by position, so the order of the
        // AddCalendar calls matters.
        EXPECT_TRUE(BackFieldSet(team->sectionRecord, SECTIONS_FIELD_FLAGS, &flags, 1));
        CalGetState(team)->owner = m_home;
        calendar->calendarCount = 2;
    }
    calendar->options.displayMode = (int16_t)shape.format;
    calendar->options.timeSlot = (uint16_t)shape.scale;
    calendar->leftDate = calendar->rightDate = first;
    // The appointments' own content is built as the book builds templated blocks.
    HWND w = Hwnd();
    // These handlers answer the creation and destruction of objects, so they have to be in place
    // before the page and the later appointment objects are made.
    PumpAddObjectTypeEvent(w, ELEM_TYPE_BLOCK, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, RenderBuildChildrenOnCreate);
    PumpAddObjectTypeEvent(w, ELEM_TYPE_BLOCK, PUMP_APPEND, PUMP_MSG_OBJECT_DESTROYED, RenderReleaseRow);
    PumpAddObjectTypeEvent(w, ELEM_TYPE_ELEMENT, PUMP_APPEND, PUMP_MSG_OBJECT_CREATED, RenderObjectSetup);

    struct PumpObjectAttributes page = {};
    page.type = ELEM_TYPE_BLOCK;
    page.id = CAL_LEFT_PAGE_AREA;
    page.flags = 0x1000;
    page.rect = {0, 0, shape.right, 2000};
    m_page = PumpAppendChildObject(w, nullptr, &page, nullptr, nullptr);
    EXPECT_NE(m_page, nullptr);
    if (m_page) {
        // Made as a block with no rows, the page lays itself out to nothing: it keeps its size,
        // and the window's root reaches round it, so that clipped content paints on all the grid.
        m_page->attributes->rect = page.rect;
        if (PumpObject* root = m_page->parent)
            UnionRect(&root->attributes->rect, &root->attributes->rect, &page.rect);
    }

    CalDayViewState* s = m_state.get();
    s->slotHeight = shape.slotHeight;
    s->timeColumnWidth = 50;
    s->markerWidth = 8;
    s->markerHeight = 8;
    s->columnCount = shape.columns;
    s->topTime = first;
    struct PumpObjectAttributes container = {};
    container.type = CAL_CLASS_GRID_CONTAINER;
    container.rect = page.rect;
    // The view record travels in keyData and the section in selectionValue, here and on the grid
    // below; both objects must be given the same pair.
    container.keyData = (uintptr_t)s;
    container.selectionValue = (uintptr_t)m_section;
    m_container = PumpAppendChildObject(w, m_page, &container, nullptr, nullptr);
    EXPECT_NE(m_container, nullptr);
    struct PumpObjectAttributes grid = {};
    grid.type = CAL_CLASS_TIME_GRID;
    // The division comes first: 24 * 60 / 30 gives 48 slots, and at 20 pixels each the grid is 960
    // high. A scale that does not divide 1440 loses the remainder of the day.
    grid.rect = {0, shape.top, shape.right, shape.top + 24 * 60 / shape.scale * shape.slotHeight};
    grid.keyData = (uintptr_t)s;
    grid.selectionValue = (uintptr_t)m_section;
    m_grid = PumpAppendChildObject(w, m_container, &grid, nullptr, nullptr);
    EXPECT_NE(m_grid, nullptr);
    s->gridObject = m_grid;
    // This setting lives outside the object, so the destructor puts it back to 0 for the tests
    // that follow.
    CalSetNarrowTextWidthForTest(14);
}

TesGridBook::~TesGridBook() {
    CalSetNarrowTextWidthForTest(0);
    // The objects hold a reference on their records each.
    for (int c = 0; c < CAL_GRID_MAX_COLUMNS; ++c)
        for (int i = 0; i < m_state->itemCount[c]; ++i) {
            PumpObject* item = m_state->columnItems[c][i];
            // The record handle is read before the object goes, because it is kept in the object's
            // attributes.
            BackRecord held = (BackRecord)item->attributes->entry;
            PumpRemoveObject(Hwnd(), item);
            if (held) BackRecClose(held, 0);
        }
    if (m_page) PumpRemoveObject(Hwnd(), m_page);
}

BackRecord TesGridBook::Appointment(TesDateTime start, TesDateTime end, const char* subject,
                                    SectionInstance* calendar) {
    // The record is written but stays open, so the caller has a handle to close; Store does that
    // for callers that need no handle.
    BackRecord entry = BackRecCreate((calendar ? calendar : m_section)->sectionTable);
    EXPECT_GT(entry, 0);
    EXPECT_TRUE(BackFieldSet(entry, 7, &start, 1));
    EXPECT_TRUE(BackFieldSet(entry, 8, &end, 1));
    EXPECT_TRUE(BackFieldSet(entry, 9, subject, -1));
    EXPECT_TRUE(BackRecWrite(entry, 1));
    return entry;
}

void TesGridBook::Store(TesDateTime start, TesDateTime end, const char* subject) {
    BackRecClose(Appointment(start, end, subject), 0);
}

std::string TesGridBook::StartOf(PumpObject* item) {
    TesDateTime start{};
    memcpy(&start, BackFieldGet((BackRecord)item->attributes->entry, 7, nullptr), sizeof start);
    char text[32];
    snprintf(text, sizeof text, "%d %02d:%02d", start.day, start.hour, start.minute);
    return text;
}

int TesGridBook::Y(int hour, int minute) const {
    // Only the hour and minute are replaced, so the day stays that of the view's top time.
    TesDateTime at = m_state->topTime;
    at.hour = (uint8_t)hour;
    at.minute = (uint8_t)minute;
    return CalYOfTime(m_grid, m_state.get(), &at, FALSE, nullptr);
}
