// The divider leaf kind (0xfefffffc): the head instance standing before each section,
// registered on every book window with the other section kinds.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "pump.h"

struct SectionInstance;

// 5333 for a tab row: page count 2 and the head mark; the page scope unless attached.
int SectTabOnSectionsStart(PumpMsg* msg, uintptr_t* data);
int SectTabEndSectionMenus(PumpMsg* msg, uintptr_t* data);
// 5454 / 5455: a tab row's zeroed SectionLeafData, and letting go of it.
int SectTabAllocState(PumpMsg* msg, uintptr_t* data);
int SectTabFreeState(PumpMsg* msg, uintptr_t* data);
// Where those states come from: local memory, unless a test puts a refusing allocator in
// (null restores local memory). Returns the previous one.
typedef HLOCAL (*SectTabStateAllocator)(UINT flags, SIZE_T bytes);
SectTabStateAllocator SectTabSetStateAllocator(SectTabStateAllocator allocator);
// Registers the divider page builders for the head while it is the current page.
BOOL SectTabRegisterPageScope(HWND window, SectionInstance* head);
// 5385: the leaf takes its position n (wParam, passed on plus one), puts its items in the menu
// bar's lists of sections (4100 + n and 5100 + n for the first nine, 4002 and 5004 for the
// tenth), binds their commands and registers its tab makers, all until 5386.
int SectTabBuildMenus(PumpMsg* msg, uintptr_t* data);
// The divider's commands: a new entry in its section, and turning to the section.
int SectTabNewEntryCommand(PumpMsg* msg, uintptr_t* data);
int SectTabGoToCommand(PumpMsg* msg, uintptr_t* data);
// Clean-ups of those bindings: each takes its item out of its list.
int SectTabRemoveNewItem(HWND window, uintptr_t* data);
int SectTabRemoveMoreNewItem(HWND window, uintptr_t* data);
int SectTabRemoveGoToItem(HWND window, uintptr_t* data);
int SectTabRemoveMoreGoToItem(HWND window, uintptr_t* data);
// 5430 naming the leaf: the divider page's builders until the sections on show change.
int SectTabOnCurrentPage(PumpMsg* msg, uintptr_t* data);
int SectTabBuildLeftPage(PumpMsg* msg, uintptr_t* data);
int SectTabBuildRightPage(PumpMsg* msg, uintptr_t* data);
int SectTabEndLeftPage(PumpMsg* msg, uintptr_t* data);
int SectTabEndRightPage(PumpMsg* msg, uintptr_t* data);
// 5431 while the divider is on show (goes on), and 5448-5451: -1 for a query naming the leaf.
int SectTabPageEnd(PumpMsg* msg, uintptr_t* data);
int SectTabAnswerQuery(PumpMsg* msg, uintptr_t* data);
// 5340 / 5341: the leaf's tab on the left edge (wParam the next top, lParam the position,
// both passed on) and its twin on the right edge.
int SectTabCreateLeftTab(PumpMsg* msg, uintptr_t* data);
int SectTabCreateRightTab(PumpMsg* msg, uintptr_t* data);
int SectTabLeftTabDestroyed(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
int SectTabRightTabDestroyed(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
