// The language new books are set up in, and the dialog that asks for it.
#pragma once

#include <windows.h>

#include <string>

// PROMPTLANGUAGE's procedure: 1 OK with the program's language, 2 with the system's, -1
// cancelled (both language values emptied, the question kept) or not started.
INT_PTR CALLBACK LangPromptDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The three International values into the program's copies, and back (the preferences
// dialog's Cancel puts back what its language button changed).
void LangReadInternational();
void LangWriteInternational();
// The user's locale as "abbreviation|country code".
std::string LangRegionText();
// Whether the stored language names another language than the program's own (first texts
// compared without case; an empty one names none).
bool LangPrefersSystemLanguage(const char* current, const char* own);
