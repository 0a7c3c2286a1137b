// Services of the Calendar section that the main book window's creation calls.
#pragma once

#include <windows.h>

struct SectionClass;

// Start function of the Calendar section kind.
BOOL CalSectionStart(HWND window, SectionClass* record);

struct SectionInstance;
// The Calendar section that owns a sub-view included into it; none when there is none.
SectionInstance* CalFindOwningSection(SectionInstance* instance);

// The Calendar's new-task and new-call commands of its panes: start a quick entry line.
int CalQuickLineStart(HWND window, DWORD sectionType);

// The section data of a Calendar instance as the book window reads it: the view setting
// in the second 16-bit word (0 day, 1 and 2 day views with days left, 3 week, 4 and 5
// week views with weeks left, 6 month, 7 year), then the dates on the left and right pages.
#include "util_base.h"
struct CalendarViewData {
    WORD reserved;
    WORD view;
    TesDateTime leftDate;
    TesDateTime rightDate;
};

#include "pump.h"
// Whether the mail section's scheduling data allow a meeting for the entry; running the
// meeting scheduling for it (data word 0 the entry), 2 when done.
BOOL CalQueryMailSection(HWND window, SectionInstance* current, INT_PTR entry);
int CalScheduleMeetingCommand(PumpMsg* msg, uintptr_t* data);
