// What the section dialogs' files share: help answers, reporting a failed operation
// against the dialog, reading a text and the question whether the view may be left.
#pragma once

#include <windows.h>

#include <string>

#include "section_list_internal.h"

// An operation failed with its error pending: reported against the dialog, which stays.
void SectReportPending(HWND dialog);
std::string SectDialogText(HWND dialog, int id, int limit);
// 5437 on the book window before a dialog: 0 fails, 2 ends as cancelled, else go on.
int SectQueryLeave(HWND window);
