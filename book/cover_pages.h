// What the covers and divider pages build while one of them is on show. Private to book/.
#pragma once

#include "pump.h"
#include "tsutil.h"

enum CoverPageKind { PAGE_FRONT_COVER = 0, PAGE_BACK_COVER = 1, PAGE_DIVIDER = 2 };

// The object type of the front cover's note box.
#define COVER_NOTE_TYPE 24

// 5430 of a cover or divider instance (caller words: the instance, its CoverPageKind):
// registers the page builders until the sections on show change.
int PageScope(PumpMsg* msg, uintptr_t* data);

// A registration group that rolls back everything it logged unless ended with success.
class CoverGroup {
public:
    explicit CoverGroup(HWND window) : m_window(window), m_open(PumpBeginEventGroup(window) != 0) {
        if (!m_open) UtilRaiseError(1, "Pump failure in PumpBeginEventGroup");
    }
    ~CoverGroup() {
        if (!m_open) return;
        try {
            PumpEndEventGroup(m_window, 0);
        } catch (CTesException*) {
        }
    }
    CoverGroup(const CoverGroup&) = delete;
    CoverGroup& operator=(const CoverGroup&) = delete;
    bool End(bool ok) {
        m_open = false;
        PumpEndEventGroup(m_window, ok ? 1 : 0); // a failed roll-back raises
        return ok;
    }

private:
    HWND m_window;
    bool m_open;
};
