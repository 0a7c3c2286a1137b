// Services of the print engine that the book window binds.
#pragma once

#include <windows.h>

#include "pump.h"
#include "rovuvo.h"

// The printer set-up (command 1015, events 6043 and 6060); its caller data's first word is
// a block of two handles, the device mode and the device names, which the clean-up frees.
int PrintSetupHandler(PumpMsg* msg, uintptr_t* data);
int PrintSetupRelease(HWND window, uintptr_t* data);
// Binds the print commands when a book is opened (event 5339).
int PrintAttachBookCommands(PumpMsg* msg, uintptr_t* data);
// The frame style names of print layout frames (events 6055, 6056 and 6054).
int PrintFrameStyleNames(PumpMsg* msg, uintptr_t* data);
int PrintFrameStyleNamesFree(PumpMsg* msg, uintptr_t* data);
int PrintFrameStyleQuery(PumpMsg* msg, uintptr_t* data);
// The entry's start (7) and end (8) fall on different dates and the end is not at 00:00:00.
BOOL CalEntryRunsPastMidnight(BackRecord record);
// Row filter of the Calendar's detail rows of an entry that runs over days: 1 when the
// entry runs past midnight, else 0 (the row is skipped).
struct ElementTemplate;
int CalMultiDayFilter(HWND window, const ElementTemplate* row, struct PumpObjectAttributes* attr);
