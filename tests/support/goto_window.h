// A window standing in for the Go To dialog, for a section to fill: its label, the combo box
// of keys and the number and date inputs (those two only where the controls are registered).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct TesGoToWindow {
    HWND dialog = nullptr;
    HWND combo = nullptr;
    HWND number = nullptr;
    HWND date = nullptr;
    explicit TesGoToWindow(HWND book);
    ~TesGoToWindow();
    TesGoToWindow(const TesGoToWindow&) = delete;
    TesGoToWindow& operator=(const TesGoToWindow&) = delete;
    std::string Label() const;
    // The combo box's items in order.
    std::vector<std::string> Items() const;
    std::string Number() const;
};
