// The page-element tests' window.
#include "page_fixture.h"

#include "book_handlers.h"
#include "book_input.h"
#include "tsutil.h"

namespace {

// Builds the window the page-element tests run on and feeds it mouse input. SetUp makes a spread
// book with one section of four pages, installs only the chosen input handlers, adds the type
// table's rows, lays the window out at 800 by 600 and turns to the pages. That order matters: the
// element classes need their handlers before the layout creates objects of those classes. Mouse
// helpers post a message and drain the queue, so its effects can be checked when they return.
struct TypeRow {
    UINT type;
    UINT message;
    int where;
    PumpObjectHandlerProc handler;
};

// The rows of the window's type table for the page elements' classes.
const TypeRow kTypes[] = {
    {23, PUMP_MSG_OBJECT_CREATED, PUMP_APPEND, BookPageCornerSetBitmap},
    {23, PUMP_MSG_MEASURE, PUMP_FRONT, BookPageCornerUpdate},
    {23, PUMP_MSG_OBJECT_DESTROYED, PUMP_APPEND, BookPageCornerFreeBitmap},
    {23, PUMP_MSG_BUTTON_QUERY, PUMP_APPEND, BookAnswerObject},
    {23, PUMP_MSG_QUERY_CURSOR, PUMP_APPEND, BookObjectSetDefaultCursor},
    {23, PUMP_MSG_BUTTON_CLICK, PUMP_APPEND, BookPageCornerClick},
    {18, PUMP_MSG_OBJECT_CREATED, PUMP_APPEND, BookCreateMoreAboveButton},
    {22, PUMP_MSG_OBJECT_CREATED, PUMP_APPEND, BookCreateMoreBelowButton},
    {27, PUMP_MSG_OBJECT_CREATED, PUMP_APPEND, BookCreateObjectButtons},
    {27, PUMP_MSG_OBJECT_DESTROYED, PUMP_APPEND, BookFreeObjectData},
    {27, PUMP_MSG_SCROLL_AREA, PUMP_APPEND, BookScrollPageObjects},
};

}  // namespace

// PeekMessageA does not wait, so the loop ends once the queue holds nothing for the window.
// Messages that a handler posts to the window while the loop runs are delivered in the same call.
void TesDeliver(HWND window) {
    MSG m;
    while (PeekMessageA(&m, window, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

void TesPostMouse(HWND window, UINT message, POINT at) {
    WPARAM keys = (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) ? MK_LBUTTON : 0;
    // The framework hit-tests some messages at the message position: put the pointer there.
    POINT screen = at;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageA(window, message, keys, MAKELPARAM(at.x, at.y));
    TesDeliver(window);
}

void TesClick(HWND window, POINT at) {
    TesPostMouse(window, WM_LBUTTONDOWN, at);
    TesPostMouse(window, WM_LBUTTONUP, at);
}

// Half the width is added to the left edge, rounding down: edges 10 and 21 give 10 + 11 / 2 = 15.
POINT TesCentre(const RECT& r) { return {r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2}; }

std::string TesRectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

void PageElementsTest::SetUp() {
    UtilClearError();
    // The window gets exactly the input set-up given below, whatever hook is set.
    PumpInstallHandlersProc hook = PumpSetInstallHandlersHook(nullptr);
    m_book = std::make_unique<TesSpreadBook>(std::vector<TesSpreadSection>{{"A", 4}});
    PumpSetInstallHandlersHook(hook);
    HWND window = Hwnd();
    ASSERT_TRUE(BookInstallInputHandlers(window, BOOK_INPUT_OBJECTS | BOOK_INPUT_POINTER_ANSWER));
    ASSERT_TRUE(PumpSetObjectTypeBase(window, 14, 23));
    for (const TypeRow& row : kTypes)
        ASSERT_TRUE(PumpAddObjectTypeEvent(window, row.type, row.where, row.message, row.handler));
    ASSERT_TRUE(PumpAddEventEvent(window, PUMP_MSG_LAYOUT, PUMP_APPEND, nullptr, BookOnRelayout, nullptr));
    // The corner offers itself over sections whose entries can be moved.
    Book().Kind().Class()->moveCursorId = 100;
    Book().Kind().SetBuildWords(TRUE, FALSE, FALSE);
    Data()->LayoutEnabled = TRUE;
    Data()->DateTrackerAllowed = TRUE;
    Resize(800, 600);
    ASSERT_EQ(BookTurnTo(window, 0x2008, Book().Pages(0), 0, 1), 1);
    // Set-up itself makes the book's kind receive calls and may leave a rebuild waiting. Both are
    // dropped here, so a test counts only what it causes.
    Book().Kind().ClearCalls();
    Book().Book().TakePosted(PUMP_MSG_REBUILD);
    Data()->PendingRebuild = 0;
}

void PageElementsTest::TearDown() {
    m_book.reset();
    UtilClearError();
}

void PageElementsTest::Resize(int width, int height) {
    HWND window = Hwnd();
    RECT r = {0, 0, width, height};
    // The rectangle grows outwards from the client area, so its left and top can turn negative and
    // the window size is a difference. With borders of 8, a client width of 800 gives -8 to 808,
    // which is 816.
    AdjustWindowRectEx(&r, (DWORD)GetWindowLongPtrA(window, GWL_STYLE), GetMenu(window) != nullptr,
                       (DWORD)GetWindowLongPtrA(window, GWL_EXSTYLE));
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(window, &client);
    ASSERT_EQ(client.right, width);
    ASSERT_EQ(client.bottom, height);
}

BackRecord PageElementsTest::NewEntry() {
    BackTable table = Book().Pages(0)->sectionTable;
    EXPECT_GT(table, 0);
    BackRecord r = BackRecCreateEntry(table);
    EXPECT_NE(r, 0);
    EXPECT_TRUE(BackFieldSetText(r, 3, 0, "entry", -1));
    EXPECT_TRUE(BackRecWrite(r, 1));
    EXPECT_TRUE(BackRecIsStored(r));
    return r;
}
