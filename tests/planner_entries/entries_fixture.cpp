// The Planner's entry handlers called on the running program's book window.
#include "entries_fixture.h"

#include <string.h>

#include "start_fixture.h"

namespace {

// Counts and passes the message on, so although it stands at the front the other handlers of the
// barrier still get their turn.
int CountBarrier(PumpMsg*, uintptr_t* data) {
    ++*(int*)data[0];
    return PUMP_CONTINUE;
}

}  // namespace

void PlanEntries::SetUp() {
    ASSERT_TRUE(Start(PLAN_VIEW_QUARTER));
    ASSERT_TRUE(m_state);
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)&m_barriers};
    ASSERT_TRUE(PumpAddEventEvent(m_window, PUMP_MSG_UNDO_BARRIER, PUMP_FRONT, words, CountBarrier, nullptr));
}

// An error a test provoked is cleared first, so the base class takes the program down with none
// pending.
void PlanEntries::TearDown() {
    UtilClearError();
    PlanInProgram::TearDown();
}

// Calls the handler directly, so no other handler of the message takes part. The section instance
// goes in the first caller word and the other words are zero.
int PlanEntries::Call(PumpHandlerProc handler, UINT message, void* request, WPARAM wParam, PumpMsg* out) {
    PumpMsg msg{};
    msg.window = m_window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = (LPARAM)request;
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)m_planner};
    const int answer = handler(&msg, words);
    // Copied after the call, because the handler leaves its result in the message record.
    if (out) *out = msg;
    return answer;
}

BackRecord PlanEntries::NewEvent(const TesDateTime& start, const TesDateTime& end, int row, int kind,
                                 const char* subject) {
    BackRecord r = BackRecCreate(m_planner->sectionTable);
    EXPECT_GT(r, 0);
    // The setter reads through a pointer, so the values are narrowed to 16-bit variables first.
    const int16_t row16 = (int16_t)row, kind16 = (int16_t)kind;
    EXPECT_TRUE(BackFieldSet(r, PLAN_F_START, &start, 1));
    EXPECT_TRUE(BackFieldSet(r, PLAN_F_END, &end, 1));
    EXPECT_TRUE(BackFieldSet(r, PLAN_F_ROW, &row16, 1));
    EXPECT_TRUE(BackFieldSet(r, PLAN_F_KEY_ID, &kind16, 1));
    EXPECT_TRUE(BackFieldSetText(r, PLAN_F_SUBJECT, 0, subject, -1));
    return r;
}

long PlanEntries::Count() const { return BackIndexGetCount(m_planner->sectionTable, PLAN_F_START); }

TesDateTime TesDateOf(BackRecord record, int field) {
    TesDateTime d{};
    if (const void* value = BackFieldGet(record, field, nullptr)) memcpy(&d, value, sizeof d);
    return d;
}

// A field without a value gives -1, which keeps it apart from a stored 0.
int16_t TesShortOf(BackRecord record, int field) {
    int16_t v = -1;
    if (const void* value = BackFieldGet(record, field, nullptr)) memcpy(&v, value, sizeof v);
    return v;
}

std::string TesSubjectOf(BackRecord record) {
    const char* text = BackFieldGetText(record, PLAN_F_SUBJECT, 0);
    return text ? text : "";
}

std::string TesResourceText(UINT id) {
    char text[512] = "";
    LoadStringA(UtilGetResourceModule(), id, text, sizeof text);
    return text;
}

// Sent, not posted, so the dialog has dealt with the click when this returns.
void TesClick(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}
