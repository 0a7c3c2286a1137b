// The book file's handlers on the book window: opening, new books, dropped files, the
// section menus, the book's own tables (categories, costs, filters, list views, set-up).
#pragma once

#include "pump.h"
#include "rovuvo.h"

int SectOnSectionsChanged(PumpMsg* msg, uintptr_t* data);
int CatOnFileOpened(PumpMsg* msg, uintptr_t* data);
int CostOnFileOpened(PumpMsg* msg, uintptr_t* data);
int FilterOnFileOpened(PumpMsg* msg, uintptr_t* data);
int ListViewOnFileOpened(PumpMsg* msg, uintptr_t* data);
int CatOnNewFile(PumpMsg* msg, uintptr_t* data);
int CostOnNewFile(PumpMsg* msg, uintptr_t* data);
int FilterOnNewFile(PumpMsg* msg, uintptr_t* data);
int UserSetupOnNewFile(PumpMsg* msg, uintptr_t* data);
int ListViewOnNewFile(PumpMsg* msg, uintptr_t* data);
int SectDisableSectionMenu(PumpMsg* msg, uintptr_t* data);
int SectEnableSectionMenu(PumpMsg* msg, uintptr_t* data);
int AppOnQueryNewPalette(PumpMsg* msg, uintptr_t* data);
int FileDropFiles(PumpMsg* msg, uintptr_t* data);
int FileOpenIntoBook(PumpMsg* msg, uintptr_t* data);
int FileNewBook(PumpMsg* msg, uintptr_t* data);
int FileOpenCommand(PumpMsg* msg, uintptr_t* data);
int FileExitCommand(PumpMsg* msg, uintptr_t* data);
int FileUpgradeCommand(PumpMsg* msg, uintptr_t* data);
int GoTodayCommand(PumpMsg* msg, uintptr_t* data);
int FilterRunFiltersDialog(PumpMsg* msg, uintptr_t* data);

// Tells the show-through views that show the entry that it changes; 0 on failure.
int ShowThruRefreshShowingViews(HWND window, BackRecord entry);
