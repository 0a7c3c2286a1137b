// A registration group held for a scope: whatever is registered while it is open is taken
// back when the scope ends without End(true), on every path out, exceptions included.
#pragma once

#include "pump.h"
#include "tsutil.h"

class PumpGroupScope {
public:
    explicit PumpGroupScope(HWND window) : m_window(window), m_open(PumpBeginEventGroup(window) != 0) {}
    ~PumpGroupScope() {
        if (!m_open) return;
        try {
            PumpEndEventGroup(m_window, FALSE);
        } catch (CTesException*) {
        }
    }
    PumpGroupScope(const PumpGroupScope&) = delete;
    PumpGroupScope& operator=(const PumpGroupScope&) = delete;

    bool IsOpen() const { return m_open; }
    // For callers that report a group that would not open as an error of their own.
    void RequireOpen() const {
        if (!m_open) UtilRaiseError(1, "Pump failure in PumpBeginEventGroup");
    }
    // Keeps the registrations when success, else takes them back (a failed roll-back
    // raises); answers success.
    bool End(bool success) {
        m_open = false;
        PumpEndEventGroup(m_window, success ? TRUE : FALSE);
        return success;
    }

private:
    HWND m_window;
    bool m_open;
};
