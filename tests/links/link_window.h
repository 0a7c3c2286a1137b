// The test book window on a test book, as the link tests set it up: the book is the window's,
// nothing to undo or redo yet, and an Edit menu whose Undo item the link commands update.
#pragma once

#include <windows.h>

#include "app_data.h"
#include "app_res.h"
#include "test_book.h"
#include "test_book_window.h"

inline void LinkAttachBookWindow(TesBookWindow& window, TesTestBook& book) {
    AppData* app = window.Data();
    app->BookFile = book.File();
    app->UndoGroupEmpty = TRUE;
    app->RedoGroupEmpty = TRUE;
    HMENU bar = CreateMenu();
    HMENU edit = CreatePopupMenu();
    AppendMenuA(edit, MF_STRING | MF_GRAYED, CMD_EDIT_UNDO, "&Undo");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)edit, "&Edit");
    SetMenu(window.Hwnd(), bar);
}
