// The input test window and its helpers.
#include "input_test.h"

// Runs until nothing is left for the window, so messages its handlers post meanwhile are delivered
// too; other windows' messages stay queued.
void TesPumpMessages(HWND window) {
    MSG m;
    while (PeekMessageA(&m, window, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

void TesPostMouse(HWND window, UINT message, int x, int y) {
    // A move is posted as if the left button were held, even after a release.
    WPARAM keys = (message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE) ? MK_LBUTTON : 0;
    if (message == WM_RBUTTONDOWN) keys = MK_RBUTTON;
    // The framework hit-tests some messages at the message position: put the pointer there.
    POINT screen = { x, y };
    // The posted message carries client coordinates, but SetCursorPos takes screen ones.
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageA(window, message, keys, MAKELPARAM(x, y));
    TesPumpMessages(window);
}

void InputTest::SetUp() {
    UtilClearError();
    // The hook goes in before Open, so the window is created with it in place.
    m_oldHook = PumpSetInstallHandlersHook(BookInstallInputHandlers);
    Open();
}

void InputTest::TearDown() {
    m_window.reset();
    PumpSetInstallHandlersHook(m_oldHook);
    UtilClearError();
}

void InputTest::Open(DWORD flags) {
    // Reset first: assignment alone would build the new window while the old one still exists.
    m_window.reset();
    m_window = std::make_unique<TesFrameworkWindow>(flags);
    ASSERT_TRUE(m_window->Attached());
}

PumpObject* InputTest::AddObject(UINT type, UINT id, RECT r, DWORD flags, PumpPaintProc paint, PumpPaint2Proc paint2,
                                 PumpObject* parent) {
    struct PumpObjectAttributes a = {};
    a.type = type;
    a.id = id;
    a.rect = r;
    // Objects here own no bitmap unless a test gives one.
    a.flags = flags | BOOK_OBJ_SHARED;
    return PumpAppendChildObject(Hwnd(), parent ? parent : Root(), &a, paint, paint2);
}

namespace {
// Record is static and gets no pointer to its log, so only one ClickLog can work at a time.
ClickLog* g_clickLog = nullptr;
}

ClickLog::ClickLog(HWND window, PumpObject* object) {
    g_clickLog = this;
    PumpAddObjectEvent(window, object, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_BUTTON_CLICK, Record);
}

// The handler stays on the object's chain; with the pointer null it records nothing.
ClickLog::~ClickLog() { g_clickLog = nullptr; }

int ClickLog::Record(PumpMsg* msg, PumpObject*, struct PumpObjectAttributes*) {
    if (g_clickLog) g_clickLog->m_clicks.push_back(msg->wParam);
    return PUMP_CONTINUE;
}
