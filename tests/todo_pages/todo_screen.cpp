// The running program turned to its To Do section.
#include "todo_screen.h"

#include "book/book_handlers.h"
#include "start_fixture.h"
#include "startup.h"

// Runs the real program against a clock fixed at 18 June 2025, 10:00, and lets a test write tasks,
// lay out the To Do pages and click on them. SetUp fills the window, book, section and state
// pointers that the other methods use unchecked. Tasks go in through Add and reach the page with
// the next Show; the object searches then read the laid-out page. Record handles gather in
// m_records and stay open until TearDown.
TesDateTime TesDate(int year, int month, int day) {
    TesDateTime t = {};
    t.year = (uint16_t)year;
    t.month = (uint8_t)month;
    t.day = (uint8_t)day;
    return t;
}

// Any value other than 1, not just 2, gives the today marker.
TesDateTime TesMarker(int value) {
    TesDateTime t = {};
    if (value == 1) UtilClearDateTime(&t);
    else UtilSetToday(&t);
    return t;
}

// Takes messages for every window of this thread. The cap ends the loop even if handlers keep
// posting new messages or a window never validates its paint region.
void TodoOnScreen::PumpPending() {
    MSG msg;
    for (int i = 0; i < 100000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void TodoOnScreen::SetUp() {
    // Wednesday 18 June 2025, mid-morning.
    TesDateTime now = TesDate(2025, 6, 18);
    now.hour = 10;
    m_clock = std::make_unique<TesFixedClock>(now);
    ASSERT_EQ(AppStartup(GetModuleHandleA(nullptr), nullptr, "-nosplash", SW_SHOWNOACTIVATE, &m_window), 1);
    m_app = AppGetData(m_window);
    ASSERT_TRUE(m_app);
    // AppStartup returns before the new book is ready, so the covers and file handle are waited
    // for.
    ASSERT_TRUE(PumpUntil([&] { return m_app->BookFile != 0 && m_app->FrontCover && m_app->BackCover; }));
    PumpPending();
    // The section's divider leaf can have the same type; a nonzero leafWord tells it apart.
    for (SectionInstance* s = m_app->SectionInstances; s; s = s->next)
        if (s->type == TODO_SECTION_TYPE && !s->leafWord) {
            m_todo = s;
            break;
        }
    ASSERT_TRUE(m_todo) << "the new book has a To Do section";
    m_state = TodoGetState(m_todo);
    ASSERT_TRUE(m_state);
}

// Records are closed while the book is still open, and the clock outlasts the program. Message
// boxes are checked last, so one shown during shutdown also fails the test.
void TodoOnScreen::TearDown() {
    for (BackRecord r : m_records) BackRecClose(r, 0);
    m_records.clear();
    if (m_window && IsWindow(m_window)) AppShutdown(GetModuleHandleA(nullptr), m_window);
    if (HWND w = FindOwnBookWindow()) DestroyWindow(w);
    StartCleanUp();
    m_clock.reset();
    for (const std::string& shown : m_boxes.Shown()) ADD_FAILURE() << "shown: " << shown;
}

// Uses EXPECT throughout because gtest's ASSERT macros need a void function; a failed step is
// reported and the rest still run.
BackRecord TodoOnScreen::Add(const char* text, const TesDateTime& start, const TesDateTime& due, int status,
                             int priority, const TesDateTime* completion) {
    BackRecord r = BackRecCreate(m_todo->sectionTable);
    EXPECT_TRUE(r > 0);
    TesDateTime done = completion ? *completion : TesMarker(2);
    int32_t s = status, p = priority;
    EXPECT_TRUE(BackFieldSet(r, TODO_FIELD_START, &start, 1));
    EXPECT_TRUE(BackFieldSet(r, TODO_FIELD_DUE, &due, 1));
    EXPECT_TRUE(BackFieldSet(r, TODO_FIELD_SUBJECT, text, -1));
    EXPECT_TRUE(BackFieldSet(r, TODO_FIELD_STATUS, &s, 1));
    EXPECT_TRUE(BackFieldSet(r, TODO_FIELD_PRIORITY, &p, 1));
    EXPECT_TRUE(BackFieldSet(r, TODO_FIELD_COMPLETION, &done, 1));
    EXPECT_TRUE(BackRecWrite(r, 1)) << UtilGetErrorCode();
    m_records.push_back(r);
    return r;
}

void TodoOnScreen::Show(int page) {
    ASSERT_TRUE(BookTurnTo(m_window, 4104, m_app->FrontCover, 0, 1)) << UtilGetErrorCode();
    ASSERT_TRUE(TodoApplyIndexDeferral(m_todo, m_state));
    TodoFreePageTable(m_state);
    TodoFreeRowHeights(m_state);
    // With the page table and row heights freed, -1 makes the section count its pages again.
    m_todo->pageCount = -1;
    ASSERT_TRUE(BookTurnTo(m_window, 4104, m_todo, page, page % 2 == 0 ? 1 : 0)) << UtilGetErrorCode();
    PumpPending();
}

PumpObject* TodoOnScreen::Area(int side) const { return side ? m_app->RightPageBody : m_app->LeftPageBody; }

namespace {

// Walks depth first, parent before children, without testing the starting object itself. A removed
// object is skipped with its whole subtree. A zero type or null painter switches that test off.
void Collect(PumpObject* under, UINT type, PumpPaintProc paint, std::vector<PumpObject*>* out) {
    for (PumpObject* c = under ? under->firstChild : nullptr; c; c = c->next) {
        if (PumpIsObjectRemoved(c)) continue;
        if ((type && c->attributes->type == type) || (paint && c->paint == paint)) out->push_back(c);
        Collect(c, type, paint, out);
    }
}

}  // namespace

std::vector<PumpObject*> TodoOnScreen::All(PumpObject* under, UINT type) const {
    std::vector<PumpObject*> out;
    Collect(under, type, nullptr, &out);
    return out;
}

std::vector<PumpObject*> TodoOnScreen::Painted(PumpObject* under, PumpPaintProc paint) const {
    std::vector<PumpObject*> out;
    Collect(under, 0, paint, &out);
    return out;
}

std::string TodoOnScreen::Text(PumpObject* object) const {
    auto* text = (const char*)BackFieldGet((BackRecord)object->attributes->entry, TODO_FIELD_SUBJECT, nullptr);
    return text ? text : "";
}

POINT TodoOnScreen::Centre(PumpObject* object) {
    const RECT& r = object->attributes->rect;
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

namespace {

// The real pointer moves too, so code asking for the cursor position agrees with the message,
// whose own coordinates stay relative to the client area.
void PostMouse(HWND window, UINT message, POINT p) {
    POINT screen = p;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    WPARAM keys = message == WM_LBUTTONUP ? 0 : MK_LBUTTON;
    PostMessageA(window, message, keys, MAKELPARAM(p.x, p.y));
}

}  // namespace

void TodoOnScreen::ClickAt(POINT p) {
    PostMouse(m_window, WM_LBUTTONDOWN, p);
    PumpPending();
    PostMouse(m_window, WM_LBUTTONUP, p);
    PumpPending();
}

// Windows does not turn posted presses into a double click, so the full sequence is posted: down,
// up, double click, up.
void TodoOnScreen::DoubleClickAt(POINT p) {
    ClickAt(p);
    PostMouse(m_window, WM_LBUTTONDBLCLK, p);
    PumpPending();
    PostMouse(m_window, WM_LBUTTONUP, p);
    PumpPending();
}
