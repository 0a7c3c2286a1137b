// A framework window with the input set-up installed, posted mouse messages
// delivered as the message loop would, and objects of the generic classes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "book_input.h"
#include "framework_window.h"
#include "tsutil.h"

// The book window's creation flags: every group.
const DWORD kAllGroups = 0x3171;

// Delivers what is queued for the window now.
void TesPumpMessages(HWND window);
// Posts a mouse message at a client point and delivers it.
void TesPostMouse(HWND window, UINT message, int x, int y);

class InputTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A window with the set-up of these flags; replaces the previous one.
    void Open(DWORD flags = kAllGroups);
    HWND Hwnd() const { return m_window->Hwnd(); }
    PumpObject* Root() const { return m_window->Root(); }
    PumpObject* AddObject(UINT type, UINT id, RECT r, DWORD flags = 0, PumpPaintProc paint = nullptr,
                          PumpPaint2Proc paint2 = nullptr, PumpObject* parent = nullptr);

    std::unique_ptr<TesFrameworkWindow> m_window;
    PumpInstallHandlersProc m_oldHook = nullptr;
};

// Records the wParam of every PUMP_MSG_BUTTON_CLICK an object sees (its own chain
// sees both the clicks raised at a point and the counted repeat clicks).
class ClickLog {
public:
    ClickLog(HWND window, PumpObject* object);
    ~ClickLog();
    const std::vector<WPARAM>& Clicks() const { return m_clicks; }

private:
    static int Record(PumpMsg* msg, PumpObject* object, struct PumpObjectAttributes* attr);
    std::vector<WPARAM> m_clicks;
};
