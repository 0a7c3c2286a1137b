// The Customize dialog "CUSTOMIZE" (command 5001): the binder, the sections' colours and
// order, the section the book opens to and the size of the book's text; and the pieces of
// it that are plain arithmetic or work on the book without the dialog.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "pump.h"
#include "rovuvo.h"
#include "section_instance.h"

// The automatic tab text colour of a page colour: 96 darker in every component when green
// is above 128, else 96 lighter, each kept within 0..255; the palette flag stays.
COLORREF CustAutoTextColour(COLORREF page);

// The preview's font height: points 8, 10, 12, 14, 18 or 24 by the size choice; scaled,
// MulDiv(points, h, 324) with h the window's client height in points.
int CustPreviewPoints(int sizeChoice, BOOL scaled, int clientHeight, int logPixelsY);

// The new book order after the rows between the covers were put in `chosen` order: each
// chosen instance is followed by the instances that followed it before while they are
// neither cover and either not heads or attached (bit 4); the covers stay at the ends.
std::vector<SectionInstance*> CustReorderInstances(const std::vector<SectionInstance*>& before,
                                                   const std::vector<SectionInstance*>& chosen);

// The section dialogs the immediate buttons run (add 150, rename 151, remove 152,
// include 154): 1 done, 2 cancelled, 0 failure. Null puts the default back.
typedef int (*CustSectionRunner)(HWND bookWindow, HWND dialog, UINT button, SectionInstance* chosen);
void CustSetSectionRunner(CustSectionRunner runner);
int CustRunSection(HWND bookWindow, HWND dialog, UINT button, SectionInstance* chosen);
// The section dialogs' runner until they are built.
int CustRunSectionDialog(HWND bookWindow, HWND dialog, UINT button, SectionInstance* chosen);

// The first user set-up row, locked, its fields read into the window's data; 0 when the
// row or one of its fields is missing. Written (fields 3 to 6 from the data) and let go.
BackRecord CustTakeUserSetup(HWND window);
void CustWriteUserSetupRow(HWND window, BackRecord row);

// Where the backup copy of a book goes: the folder joined with the book's own file name;
// empty when that is the book itself (both folders the program's).
std::string CustBackupCopyPath(const std::string& book, const std::string& folder);
LRESULT CALLBACK CustPreviewWndProc(HWND preview, UINT message, WPARAM wParam, LPARAM lParam);
