// The running program turned to its Calendar, with helpers that raise the section
// messages as the book and the shared services raise them, and a recorder for the
// messages a calendar raises in turn.
#pragma once

#include <string>
#include <vector>

#include "pages_fixture.h"

class CalendarQueries : public CalendarOnScreen {
protected:
    void TearDown() override;

    // Raises the message on the book window as the program does; its answer (0 when an
    // error escaped) and the message's result.
    int Raise(UINT message, void* request, LRESULT* result = nullptr, WPARAM wParam = 0);
    // Records each raise of the message, at the end of its chain or at the front.
    void Record(UINT message, bool front = false);
    // Removes the recorders.
    void StopRecording();
    // The requests recorded so far, as the words they began with.
    std::vector<std::vector<uintptr_t>> Recorded() const;
    // The first day of the period that shows the date.
    TesDateTime PeriodStart(const TesDateTime& date) const;
    // The date shown on the left page.
    TesDateTime LeftDate() const { return m_state->leftDate; }
    // The subjects in the day cache's list of a day (counted from its first day).
    std::vector<std::string> CachedSubjects(int day) const;

private:
    std::vector<std::pair<UINT, PumpHandler*>> m_recorders;
};

// An empty date with only the day set, at a time.
TesDateTime TesMoment(int year, int month, int day, int hour, int minute);
