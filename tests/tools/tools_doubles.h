// Stand-ins for the services the tools column and the page drops call that other parts of
// the program build: each logs what it was given and answers what the test sets.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct ToolsDoubles {
    // ClipboardPutEntries: the flags of each entry put, and whether it succeeds.
    std::vector<DWORD> putFlags;
    bool putFails = false;
    // RepeatChangeSelected: the captions it was asked with, and its answer.
    std::vector<std::string> repeatCaptions;
    int repeatAnswer = 1;
    // AddrIsSameEntryName's answer.
    bool sameNames = true;
    // Notification codes that reached the date tool bar's handler.
    std::vector<int> dateTrackerCodes;

    // Sections that command 4001's handler was bound with and ran for.
    std::vector<void*> newEntrySections;
    // The quick commands' services that ran, by name, and what the alarm and repeat
    // dialogs answer (0 failure, 2 cancelled, else chosen).
    std::vector<std::string> ran;
    int dialogAnswer = 1;
    bool mailAllows = true;
    // The first caller data word each print handler was called with.
    std::vector<uintptr_t> printBlocks;

    void Reset() { *this = ToolsDoubles(); }
};

extern ToolsDoubles g_tools;

// A window class "DateTracker" standing in for the utility library's control: it makes
// itself kSize big when created. Registered for the guard's life.
class TesDateTrackerClass {
public:
    static const SIZE kSize;
    TesDateTrackerClass();
    ~TesDateTrackerClass();
    TesDateTrackerClass(const TesDateTrackerClass&) = delete;
    TesDateTrackerClass& operator=(const TesDateTrackerClass&) = delete;

private:
    bool m_registered = false;
};
