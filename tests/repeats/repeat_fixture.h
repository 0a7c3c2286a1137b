// A book window with a real book open and a dated table of entries, for the repeat rule
// dialog and the question before a change to a repeating entry; helpers that work the
// dialogs' controls as a user's clicks and typing would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_data.h"
#include "dialogs.h"
#include "entry/entry.h"
#include "entry/repeating_res.h"
#include "file_fixture.h"
#include "message_boxes.h"
#include "pump_msgs.h"
#include "section_class.h"
#include "section_instance.h"
#include "util_controls.h"

TesDateTime TesDay(int year, int month, int day, int hour = 0, int minute = 0);
// Whether the two dates compare equal as the utility library compares them.
bool TesSameDay(const TesDateTime& a, const TesDateTime& b);

class RepeatBookTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND Hwnd() const { return m_window.Hwnd(); }
    // An unstored entry of the dated table, starting and ending at start.
    BackRecord NewEntry(const TesDateTime& start, bool repeats = true);
    // Stores the entry's series under its rule (scope 101, nothing asked).
    void StoreSeries(BackRecord entry, INT_PTR* rule, const TesDateTime& start);
    // Puts a section instance showing the dated table in front of the window's instances, its
    // row's "Heuristics" as given and its entries called "Appointment".
    void ShowTableInSection(DWORD heuristics);
    // The instance callback the sections' would be: instances written, copies made.
    static INT_PTR WriteInstance(int action, int subCode, HWND, const TesDateTime* start, const TesDateTime* end,
                                 INT_PTR record, INT_PTR, void* context, INT_PTR, INT_PTR, INT_PTR);

    TesTempDir m_dir;
    TesFileWindow m_window;
    BackTable m_diary = 0;
    BackTable m_rows = 0;
    BackRecord m_row = 0;
    SectionClass m_class{};
    SectionInstance m_instance{};
    SectionInstance* m_firstInstance = nullptr;
    bool m_shown = false;
};

// Working the controls of a running dialog.
void TesChooseCombo(HWND dialog, int id, int index);
void TesSetListSel(HWND dialog, int id, int index, bool on);
std::vector<int> TesListSelection(HWND dialog, int id);
void TesClick(HWND dialog, int id);
TesDateTime TesFieldDate(HWND dialog, int id);
// Sets the date field's date and redraws it, which reports the change as typing would.
void TesSetFieldDate(HWND dialog, int id, const TesDateTime& date);
int TesComboSel(HWND dialog, int id);
bool TesChecked(HWND dialog, int id);
bool TesEnabled(HWND dialog, int id);
std::string TesComboText(HWND dialog, int id);
