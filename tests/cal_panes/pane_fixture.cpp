// The day page with its panes, and the stand-in Calls source.
#include "pane_fixture.h"

namespace {

// Finds the To Do and Calls sections of the running program and registers a handler that gives the
// Calls pane a known number of rows. The handler reads its settings from g_fakeCalls, so
// GiveCallsEntries has to be called before ShowDay, which builds the page. SetUp and TearDown both
// reset that global, because it outlives each fixture.
const int kCallHeight = 30;
struct FakeCalls {
    SectionInstance* section = nullptr;
    int count = 0;
    std::vector<BackRecord> records;
} g_fakeCalls;

// Answers the Calls pane's request (kind 1792) for the Calls section only: rows of class 367.
int FakeCallRows(PumpMsg* msg, uintptr_t*) {
    auto* request = (CalShowThruDayRequest*)msg->lParam;
    if (!request || request->source != g_fakeCalls.section || request->kind != CAL_PANE_CALLS_TYPE)
        return PUMP_CONTINUE;
    for (int i = 0; i < g_fakeCalls.count; ++i) {
        struct PumpObjectAttributes a = {};
        a.type = CAL_CLASS_ROW;
        a.flags = 0x2000000 | PUMP_ATTR_FOCUSABLE;
        // A reference, so it follows the list as it grows below: a list ending at 100 gets rows at
        // 100 to 130, then 130 to 160.
        const RECT& l = request->listAttr->rect;
        a.rect = {l.left, l.bottom, l.right, l.bottom + kCallHeight};
        // Rows beyond the given records keep an entry of 0.
        if (i < (int)g_fakeCalls.records.size()) {
            // The row keeps a reference of its own, released with it.
            a.entry = (uintptr_t)g_fakeCalls.records[(size_t)i];
            BackRecAddRef(g_fakeCalls.records[(size_t)i]);
        }
        PumpObject* row = PumpAppendChildObject(msg->window, request->list, &a, nullptr, nullptr);
        if (!row) return PUMP_FAIL;
        // Built from no template rows, the row would measure nothing: it keeps its height.
        row->attributes->rect = a.rect;
        request->listAttr->rect.bottom = a.rect.bottom;
    }
    return PUMP_CONTINUE;
}

}  // namespace

void PaneFixture::SetUp() {
    CalendarOnScreen::SetUp();
    // A fatal failure in the base returns only from the base, so it has to be asked for here
    // before m_app is used.
    if (HasFatalFailure()) return;
    for (SectionInstance* s = m_app->SectionInstances; s; s = s->next) {
        if (s->leafWord) continue;
        if (s->type == CAL_PANE_TODO_TYPE && !m_todo) m_todo = s;
        if (s->type == CAL_PANE_CALLS_TYPE && !m_calls) m_calls = s;
    }
    ASSERT_TRUE(m_todo && m_calls) << "the new book has a To Do and a Calls section";
    g_fakeCalls = FakeCalls();
    g_fakeCalls.section = m_calls;
    m_fake = PumpAddEventEvent(m_window, CAL_MSG_SHOWTHRU_ADD_ROWS, PUMP_FRONT, nullptr, FakeCallRows, nullptr);
    ASSERT_TRUE(m_fake);
}

void PaneFixture::TearDown() {
    // Releases the keys even when a test stopped while one was down.
    SetKey(VK_CONTROL, false);
    SetKey(VK_SHIFT, false);
    if (m_fake) PumpRemoveEventEvent(m_window, CAL_MSG_SHOWTHRU_ADD_ROWS, m_fake);
    g_fakeCalls = FakeCalls();
    CalendarOnScreen::TearDown();
}

void PaneFixture::ShowDay(int calls, const TesDateTime& date) {
    // Set before Show, because the handler reads the count while the page is built.
    g_fakeCalls.count = calls;
    Show(CAL_VIEW_DAY_SPREAD, date);
}

void PaneFixture::GiveCallsEntries(const std::vector<BackRecord>& records) { g_fakeCalls.records = records; }

std::vector<PumpObject*> PaneFixture::RowsOf(PumpObject* pane) const {
    std::vector<PumpObject*> rows(256);
    // Cuts the vector to the number of rows found; 256 is the most it can return.
    rows.resize((size_t)CalPaneListRows(CalPaneListOf(pane), rows.data(), (int)rows.size()));
    return rows;
}

void PaneFixture::SetKey(int key, bool down) {
    BYTE keys[256];
    // SetKeyboardState writes the whole table, so the other keys are read first and kept. The high
    // bit, 0x80, means down.
    GetKeyboardState(keys);
    keys[key] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

PumpObject* PaneFixture::Move(PumpObject* row, int direction, bool shift) {
    // The message has no field set for Shift, so the key state must be in place before it is sent.
    SetKey(VK_SHIFT, shift);
    PumpMsg msg = PumpMsg();
    msg.window = m_window;
    msg.message = PUMP_MSG_NAVIGATE;
    msg.wParam = (WPARAM)direction;
    PumpSendObjectEvent(m_window, row, &msg, 0);
    SetKey(VK_SHIFT, false);
    return (PumpObject*)msg.result;
}
