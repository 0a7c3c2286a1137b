/*
 * Hooks recording handlers into the book window's message chain, raises messages on that window,
 * and reads the calendar's cached day lists back for comparison. A recorder copies two words of
 * its request into g_recorded, which the whole file shares, so TearDown unhooks the recorders and
 * then clears the list to keep one test's requests out of the next. The base TearDown comes last,
 * since unhooking still uses the window.
 */
#include "queries_fixture.h"

#include "sections/calendar/appointments/appointments.h"

namespace {

std::vector<std::vector<uintptr_t>> g_recorded;

int RecordRequest(PumpMsg* msg, uintptr_t*) {
    // A non-null lParam must point to at least two words; a null one is recorded as an empty
    // vector, so the raise still counts.
    const auto* words = (const uintptr_t*)msg->lParam;
    g_recorded.push_back(words ? std::vector<uintptr_t>(words, words + 2) : std::vector<uintptr_t>{});
    return PUMP_CONTINUE;
}

}  // namespace

TesDateTime TesMoment(int year, int month, int day, int hour, int minute) {
    return TesAt(year, month, day, hour, minute);
}

void CalendarQueries::StopRecording() {
    for (auto& r : m_recorders) PumpRemoveEventEvent(m_window, r.first, r.second);
    m_recorders.clear();
}

void CalendarQueries::TearDown() {
    // The head is read afresh on each turn, so the loop relies on DestroyWindow taking the
    // dialog's state off the list.
    StopRecording();
    g_recorded.clear();
    while (CalApptDialogState* s = *CalApptDialogs()) DestroyWindow(s->dialog);
    CalendarOnScreen::TearDown();
}

int CalendarQueries::Raise(UINT message, void* request, LRESULT* result, WPARAM wParam) {
    PumpMsg msg = PumpMsg();
    int answer;
    try {
        answer = PumpRaiseEventEvent(m_window, message, wParam, (LPARAM)request, nullptr, &msg);
    } catch (CTesException*) {
        answer = 0;
    }
    if (result) *result = msg.result;
    return answer;
}

void CalendarQueries::Record(UINT message, bool front) {
    PumpHandler* node = PumpAddEventEvent(m_window, message, front ? PUMP_FRONT : PUMP_APPEND, nullptr, RecordRequest,
                                          nullptr);
    ASSERT_TRUE(node);
    m_recorders.push_back({message, node});
}

std::vector<std::vector<uintptr_t>> CalendarQueries::Recorded() const { return g_recorded; }

std::vector<std::string> CalendarQueries::CachedSubjects(int day) const {
    std::vector<std::string> subjects;
    if (!m_state->dayLists || day < 0 || day >= m_state->dayCount) return subjects;
    for (CalDayNode* node = m_state->dayLists[day]; node; node = node->next) {
        const char* text = (const char*)BackFieldGet(node->record, 9, nullptr);
        subjects.push_back(text ? text : "");
    }
    return subjects;
}

TesDateTime CalendarQueries::PeriodStart(const TesDateTime& date) const {
    int index = 0;
    TesDateTime start = {};
    EXPECT_TRUE(CalPeriodIndexOfDate(m_calendar, &date, &index) && CalPeriodStartFromIndex(m_calendar, &start, index));
    return start;
}
