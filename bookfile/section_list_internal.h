// Helpers shared by the files of the section list: reading "__SECTIONS" rows, store
// brackets that end themselves, and letting go of one instance.
#pragma once

#include <windows.h>

#include "app_data.h"
#include "section_list.h"

// Raises an error and leaves the operation, also while a trap keeps the raise from throwing.
[[noreturn]] void SectFail(int code, ...);

// The book window of any of its windows, and its data; no data raises error 1.
HWND SectBookWindow(HWND window);
AppData* SectData(HWND bookWindow);

// A text field of a row; null when the field is absent.
const char* SectRowText(BackRecord row, int field);
// An integer field of a row; false when absent.
bool SectRowInt(BackRecord row, int field, int* value);
// The row's "Heuristics"; a row written without it reads 0.
DWORD SectRowFlags(BackRecord row);
inline bool SectIsCoverType(DWORD type) {
    return type == SECTION_TYPE_FRONT_COVER || type == SECTION_TYPE_BACK_COVER;
}

// A file read or write bracket, or a table write bracket, ended with rollback when the
// scope is left without End.
class SectBracket {
public:
    enum Kind { FILE_READ, FILE_WRITE, TABLE_WRITE };
    SectBracket(Kind kind, INT_PTR handle);
    ~SectBracket();
    SectBracket(const SectBracket&) = delete;
    SectBracket& operator=(const SectBracket&) = delete;
    bool Open() const { return m_open; }
    bool End(bool commit);
private:
    Kind m_kind;
    INT_PTR m_handle;
    bool m_open = false;
};

// Lets go of an instance's tables, row and show-through row, unlinks it from the window's
// list when linked, drops its queued refreshes and frees it (error 37 when that fails).
void SectDiscardInstance(HWND bookWindow, AppData* data, SectionInstance* instance, bool closeTables);
// Whether an instance is in the window's list.
bool SectIsListed(const AppData* data, const SectionInstance* instance);
// Whether the instance or one of its followers (up to the next head or the back cover) is
// on the left or right page.
bool SectSectionIsShown(const AppData* data, const SectionInstance* head);


// While on, every copied row that is not attached already is made a calendar attached to
// the one before it (the ADDCALENDAR dialog's copies).
void SectCopyAsCalendar(BOOL on);
