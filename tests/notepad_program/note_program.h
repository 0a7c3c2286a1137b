// Shared by the tests of a Notepad in the running program: its sections found in the book and
// a page made as a user makes one, through the section's new-entry command and page dialog.
#pragma once

#include <windows.h>

struct AppData;
struct SectionInstance;
struct SectionLeafData;

// The book's Notepad pages section (not its head), or none.
SectionInstance* NoteProgramFindPages(AppData* app);
// The head standing before the Notepad: its leaf data holds the section's commands.
SectionLeafData* NoteProgramLeafOf(SectionInstance* pages);
// Makes a page of that title through the new-entry command and the page dialog, closed by the
// button given (OK, or Edit Text to go on in the page); whether the dialog closed.
bool NoteProgramNewPage(HWND window, SectionInstance* pages, const char* title, int button = IDOK);
