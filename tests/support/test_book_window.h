// A book window for tests: a real framework window with a main selection and a zero-filled
// AppData behind its second extra word, logging what reaches its own procedure.
#pragma once

#include <windows.h>

#include <vector>

#include "app_data.h"

class TesBookWindow {
public:
    TesBookWindow();
    ~TesBookWindow();
    TesBookWindow(const TesBookWindow&) = delete;
    TesBookWindow& operator=(const TesBookWindow&) = delete;

    HWND Hwnd() const { return m_hwnd; }
    AppData* Data() const { return m_data; }
    PumpWindow* Record() const;
    // Removes and counts the posted messages of one number waiting for the window.
    int TakePosted(UINT message);
    // Messages that reached the window's own procedure.
    const std::vector<UINT>& OwnProcLog() const { return m_log; }

private:
    static LRESULT CALLBACK OwnProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_hwnd = nullptr;
    AppData* m_data = nullptr;
    std::vector<UINT> m_log;
};
