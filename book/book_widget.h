// The book window's hosting by the widget library (embedded objects, drag and drop
// with other programs): the process-wide context kept from start-up to shut-down.
#pragma once

#include <windows.h>

#include "pump.h"

// Keeps the store library's widget context for the hosting objects. 1.
int BookWidgetContextInit(HINSTANCE program);
// Forgets it; safe to call when it was never kept, and twice.
void BookWidgetContextTerm(void);

// The hosting objects, in the order they are made; none where not (yet) made.
struct BookWidgetObjects {
    class CMrvFrameMenu* containerMenu;
    class CMrvBorder* borderSpace;
    class CMrvAccelerator* accelerators;
    HACCEL acceleratorTable;
    class CMrvFrameWindow* frame;
    class CTesDragSource* dragSource;
    struct MrvFormatList* formats;
    class EntryDropTarget* dropTarget;
};
const BookWidgetObjects* BookGetWidgetObjects(void);
// The context kept by BookWidgetContextInit, or none.
struct MrvContext* BookGetWidgetContext(void);

// What the widget library calls back: an in-place object takes border space (none: gives
// it all back), and its menu goes (restore nonzero; answers the book window, none on failure).
HRESULT BookOleSetBorderSpace(const RECT* widths);
HWND BookOleRestoreMenu(int restore);
// WM_SIZE of the book window: the held border space is laid out again. 1.
int BookOleOnSize(PumpMsg* msg, uintptr_t* data);
