// The running program's Planner section with its record, command and dialog handlers called
// as the book calls them, and what the tests read back from the book.
#pragma once

#include <string>
#include <vector>

#include "plan_program.h"

class PlanEntries : public PlanInProgram {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs a handler of the section as the book runs it: the message, its request, its
    // answer; the message record comes back in out.
    int Call(PumpHandlerProc handler, UINT message, void* request, WPARAM wParam = 0, PumpMsg* out = nullptr);
    // A record made but not stored, with the fields an event has.
    BackRecord NewEvent(const TesDateTime& start, const TesDateTime& end, int row, int kind, const char* subject);
    // The number of records in the Planner's table, the key record included.
    long Count() const;
    // How often 5359 was raised since the test began.
    int Barriers() const { return m_barriers; }
    int m_barriers = 0;
};

TesDateTime TesDateOf(BackRecord record, int field);
int16_t TesShortOf(BackRecord record, int field);
std::string TesSubjectOf(BackRecord record);
// A string of the resource library.
std::string TesResourceText(UINT id);
// A click of a dialog's button, as the button reports it.
void TesClick(HWND dialog, int id);
