// The conditions grid as a window under Xvfb: cells, headings and choice lists through its
// messages, the column lists of the used lines, the line commands and their refusal, the
// value editor's styles, what its parent hears, and the current cell on real pixels.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "pixels.h"
#include "tsutil.h"
#include "util_controls.h"

namespace filter_grid_tests {

std::vector<WPARAM> g_heard;

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == 101) g_heard.push_back(HIWORD(wParam));
    return DefWindowProcA(window, message, wParam, lParam);
}

std::vector<std::string> Items(const std::string& list) {
    std::vector<std::string> items;
    for (const char* p = list.c_str(); *p; p += strlen(p) + 1) items.push_back(p);
    return items;
}

class FilterGrid : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(UtilControlsInit());
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TesGridParent";
        RegisterClassA(&wc);
        m_parent = CreateWindowA("TesGridParent", "grid", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 400, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        ASSERT_NE(m_parent, nullptr);
        m_grid = CreateWindowA(UTIL_CLASS_FILTER_GRID, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 600, 300, m_parent,
                               (HMENU)101, wc.hInstance, nullptr);
        ASSERT_NE(m_grid, nullptr);
        SendMessageA(m_grid, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), 0);
        ASSERT_EQ(Send(UTIL_GRID_SET_LINES, 20, 0), 0);
        for (int c = 0; c < 5; ++c) {
            int description[5] = {c, c == 4 ? 12 : -1, c == 3 ? 0 : 1, 1, c == 0 ? 80 : 0};
            ASSERT_EQ(Send(UTIL_GRID_ADD_COLUMN, 0, (LPARAM)description), c);
        }
        g_heard.clear();
    }
    void TearDown() override { DestroyWindow(m_parent); }
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) { return SendMessageA(m_grid, message, wParam, lParam); }
    std::string Cell(int cell) {
        char text[128] = "?";
        Send(UTIL_GRID_GET_CELL, cell, (LPARAM)text);
        return text;
    }
    std::vector<std::string> Column(int column) {
        LRESULT size = Send(UTIL_GRID_LIST_SIZE, column, 0);
        std::string list((size_t)(size > 0 ? size : 1), '\0');
        EXPECT_EQ(Send(UTIL_GRID_GET_LIST, column, (LPARAM)&list[0]), size);
        // Items may be empty in the list's middle: read them by count of lines.
        std::vector<std::string> items;
        for (size_t at = 0; at + 1 < list.size(); at += items.back().size() + 1) items.push_back(list.c_str() + at);
        return items;
    }
    HWND m_parent = nullptr;
    HWND m_grid = nullptr;
};

TEST_F(FilterGrid, CellsReadBackAndTheColumnListsHoldTheUsedLines) {
    ASSERT_EQ(Send(UTIL_GRID_SET_CELL, 0, (LPARAM)"Calendar"), 0);
    ASSERT_EQ(Send(UTIL_GRID_SET_CELL, 3, (LPARAM)"lunch"), 0);
    ASSERT_EQ(Send(UTIL_GRID_SET_CELL, 2 * 5 + 0, (LPARAM)"To Do"), 0);
    EXPECT_EQ(Cell(0), "Calendar");
    EXPECT_EQ(Cell(3), "lunch");
    EXPECT_EQ(Cell(1), "");
    EXPECT_EQ(Send(UTIL_GRID_GET_CELL, 100, (LPARAM)"x"), UTIL_CTL_FAIL) << "20 lines of 5 cells";
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Calendar", "", "To Do"})) << "three used lines, one empty between";
    EXPECT_EQ(Column(3), (std::vector<std::string>{"lunch", "", ""}));

    // A cell is cut to what a 128-byte buffer reads.
    std::string longText(200, 'x');
    Send(UTIL_GRID_SET_CELL, 4, (LPARAM)longText.c_str());
    EXPECT_EQ(Cell(4), std::string(127, 'x'));

    // Filling a column from a list puts one item on each line and empties the rest.
    const char list[] = "And\0Or\0\0";
    ASSERT_EQ(Send(UTIL_GRID_FILL_COLUMN, 4, (LPARAM)list), 0);
    EXPECT_EQ(Cell(4), "And");
    EXPECT_EQ(Cell(9), "Or");
    EXPECT_EQ(Cell(14), "");
}

TEST_F(FilterGrid, TheCurrentCellsEditorTypesIntoItAndTheParentHearsEachChange) {
    ASSERT_EQ(Send(UTIL_GRID_SELECT, 3, 0), 0);
    ASSERT_EQ(Send(UTIL_GRID_SELECT, 3, 0), 0);
    ASSERT_EQ(Send(UTIL_GRID_SELECT, 8, 0), 0);
    EXPECT_EQ(g_heard, (std::vector<WPARAM>{UTIL_GRID_CELL_CHANGED, UTIL_GRID_CELL_CHANGED}))
        << "a cell selected again is no change";
    EXPECT_EQ(Send(UTIL_GRID_CURRENT_LINE, 0, 0), 1);
    // The value column's editor is an edit of the grid; what is typed there is the cell's.
    HWND editor = GetDlgItem(m_grid, 3);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(IsWindowVisible(editor));
    SetWindowTextA(editor, "typed");
    EXPECT_EQ(Cell(8), "typed");
    // A choice column edits in its own editor, whose list is the column's choices.
    ASSERT_EQ(Send(UTIL_GRID_SELECT, 9, 0), 0);
    EXPECT_FALSE(IsWindowVisible(editor));
    HWND choice = (HWND)Send(UTIL_GRID_CHOICE, 4, 0);
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(IsWindowVisible(choice));
    EXPECT_EQ(Send(UTIL_GRID_CHOICE, 3, 0), 0) << "the value column has no choices";
    HWND list = (HWND)SendMessageA(choice, UTIL_GRID_CHOICE_LIST, 0, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Send(UTIL_GRID_ADD_CHOICE, 4, (LPARAM)"And"), 0);
    EXPECT_EQ(Send(UTIL_GRID_ADD_CHOICE, 4, (LPARAM)"Or"), 1);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(Send(UTIL_GRID_ADD_CHOICE, 3, (LPARAM)"x"), UTIL_CTL_FAIL);
    // A double click on the list takes its choice into the cell.
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    SendMessageA(m_grid, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_DBLCLK), (LPARAM)list);
    EXPECT_EQ(Cell(9), "Or");
    // F4 in the editor drops the list; Enter there takes the choice and closes it, Escape only closes.
    SendMessageA(choice, WM_KEYDOWN, VK_F4, 0);
    EXPECT_TRUE(GetWindowLongA(list, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1) << "the cell's text is chosen in it";
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    EXPECT_NE(SendMessageA(list, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0) << "Enter is the list's, not the dialog's";
    SendMessageA(list, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(Cell(9), "And");
    EXPECT_FALSE(GetWindowLongA(list, GWL_STYLE) & WS_VISIBLE);
    SendMessageA(choice, WM_KEYDOWN, VK_F4, 0);
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    SendMessageA(list, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(Cell(9), "And");
    EXPECT_FALSE(GetWindowLongA(list, GWL_STYLE) & WS_VISIBLE);
}

namespace {
// A real click of the left button at a screen point, as a person makes it.
void ClickAt(POINT screen) {
    SetCursorPos(screen.x, screen.y);
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, clicks, sizeof(INPUT));
}

void PumpFor(DWORD ms) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        Sleep(10);
    }
}
}  // namespace

// A dropped choice list takes the item a single click lands on, as the list tells it once the
// button is up; the arrow keys only move its choice, which Enter then takes.
TEST_F(FilterGrid, ASingleClickOnADroppedListsItemTakesItIntoTheCell) {
    SetForegroundWindow(m_parent);
    ASSERT_EQ(Send(UTIL_GRID_SELECT, 0, 0), 0);
    HWND choice = (HWND)Send(UTIL_GRID_CHOICE, 0, 0);
    ASSERT_NE(choice, nullptr);
    HWND list = (HWND)SendMessageA(choice, UTIL_GRID_CHOICE_LIST, 0, 0);
    ASSERT_NE(list, nullptr);
    for (const char* section : {"Address", "Calendar", "To Do"}) Send(UTIL_GRID_ADD_CHOICE, 0, (LPARAM)section);
    const struct {
        const char* how;
        int item;
        bool click;
        const char* cell;
    } rows[] = {
        {"a click on Calendar", 1, true, "Calendar"},
        {"a click on To Do", 2, true, "To Do"},
        {"Down from To Do's place", 0, false, "To Do"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        SendMessageA(choice, WM_KEYDOWN, VK_F4, 0);
        ASSERT_TRUE(IsWindowVisible(list)) << "the list is dropped";
        PumpFor(100);
        if (row.click) {
            RECT item = {};
            ASSERT_NE(SendMessageA(list, LB_GETITEMRECT, (WPARAM)row.item, (LPARAM)&item), LB_ERR);
            POINT at = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
            ClientToScreen(list, &at);
            ClickAt(at);
            PumpFor(300);
            EXPECT_FALSE(IsWindowVisible(list)) << "the list closes on the choice";
        } else {
            SendMessageA(list, LB_SETCURSEL, 1, 0);
            SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
            PumpFor(100);
            EXPECT_TRUE(IsWindowVisible(list)) << "the list stays for Enter";
            SendMessageA(list, WM_KEYDOWN, VK_ESCAPE, 0);
        }
        EXPECT_EQ(Cell(0), row.cell);
        char shown[64] = "";
        GetWindowTextA(choice, shown, sizeof shown);
        EXPECT_STREQ(shown, row.cell) << "the cell's editor shows it";
    }
}

TEST_F(FilterGrid, TheValueEditorTakesTheDateStyleAndBack) {
    Send(UTIL_GRID_SELECT, 3, 0);
    struct Case {
        int style;
        const char* cls;
    };
    const Case cases[] = {{UTIL_GRID_VALUE_DATE, UTIL_CLASS_DATE_EDIT}, {UTIL_GRID_VALUE_TEXT, "Edit"},
                          {UTIL_GRID_VALUE_DATE, UTIL_CLASS_DATE_EDIT}};
    for (const Case& c : cases) {
        ASSERT_EQ(Send(UTIL_GRID_VALUE_STYLE, 3, c.style), 0) << c.style;
        HWND editor = GetDlgItem(m_grid, 3);
        ASSERT_NE(editor, nullptr);
        char cls[32] = "";
        GetClassNameA(editor, cls, sizeof cls);
        EXPECT_STREQ(cls, c.cls);
        EXPECT_TRUE(IsWindowVisible(editor)) << "it stands over the current cell";
    }
    EXPECT_EQ(Send(UTIL_GRID_VALUE_STYLE, 3, 5), UTIL_CTL_FAIL) << "only text and date";
}

TEST_F(FilterGrid, LineCommandsMoveTheLinesAndAFullGridRefusesAnInsert) {
    for (int line = 0; line < 3; ++line) Send(UTIL_GRID_SET_CELL, line * 5, (LPARAM)std::to_string(line).c_str());
    Send(UTIL_GRID_SELECT, 5, 0);
    ASSERT_EQ(Send(UTIL_GRID_INSERT_LINE, 0, 0), 0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"0", "", "1", "2"}));
    ASSERT_EQ(Send(UTIL_GRID_DELETE_LINE, 0, 0), 0);
    ASSERT_EQ(Send(UTIL_GRID_DELETE_LINE, 0, 0), 0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"0", "2"}));

    // With the last line in use an insert would lose it: an error the parent is told of.
    Send(UTIL_GRID_SET_CELL, 19 * 5 + 3, (LPARAM)"last");
    g_heard.clear();
    UtilClearError();
    EXPECT_EQ(Send(UTIL_GRID_INSERT_LINE, 0, 0), UTIL_CTL_FAIL);
    EXPECT_EQ(g_heard, (std::vector<WPARAM>{UTIL_GRID_ERROR}));
    EXPECT_TRUE(UtilIsErrorPending());
    UtilClearError();
    EXPECT_EQ(Cell(19 * 5 + 3), "last");
    EXPECT_EQ(Cell(5), "2");
}

TEST_F(FilterGrid, TheCurrentCellIsDrawnInTheHighlightColour) {
    Send(UTIL_GRID_SET_HEADING, 0, (LPARAM)"Section");
    RECT client;
    GetClientRect(m_grid, &client);
    TesCanvas before(client.right, client.bottom), after(client.right, client.bottom);
    SendMessageA(m_grid, WM_PRINTCLIENT, (WPARAM)before.Dc(), PRF_CLIENT);
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    RECT all = {0, 0, client.right, client.bottom};
    EXPECT_EQ(before.CountColour(highlight, all), 0) << "no cell is current yet";
    Send(UTIL_GRID_SELECT, 5 + 2, 0);  // line 1, the test column
    SendMessageA(m_grid, WM_PRINTCLIENT, (WPARAM)after.Dc(), PRF_CLIENT);
    int lit = after.CountColour(highlight, all);
    EXPECT_GT(lit, 0);
    // All of it lies in the second line's band and in the middle of the width.
    int rowTop = client.bottom, rowBottom = 0, left = client.right, right = 0;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            if (after.Pixel(x, y) == highlight) {
                rowTop = y < rowTop ? y : rowTop;
                rowBottom = y > rowBottom ? y : rowBottom;
                left = x < left ? x : left;
                right = x > right ? x : right;
            }
    int line = rowBottom - rowTop + 1;
    EXPECT_GE(rowTop, 2 * (line - 1)) << "below the headings and the first line";
    EXPECT_GT(left, 80) << "past the section and field columns";
    EXPECT_LT(right, client.right - 60) << "before the value and connective columns";
}

TEST_F(FilterGrid, HeadingsAndCellTextsAreDrawnWhereTheyBelong) {
    RECT client;
    GetClientRect(m_grid, &client);
    TesCanvas empty(client.right, client.bottom), filled(client.right, client.bottom);
    SendMessageA(m_grid, WM_PRINTCLIENT, (WPARAM)empty.Dc(), PRF_CLIENT);
    Send(UTIL_GRID_SET_HEADING, 0, (LPARAM)"Section");
    Send(UTIL_GRID_SET_CELL, 5 * 5 + 3, (LPARAM)"Oslo");  // line 5, the value column
    SendMessageA(m_grid, WM_PRINTCLIENT, (WPARAM)filled.Dc(), PRF_CLIENT);
    // Where the two drawings differ: the heading's text and the cell's, nowhere else.
    int top = client.bottom, bottom = -1, headingPixels = 0, cellPixels = 0, cellLeft = client.right;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) {
            if (empty.Pixel(x, y) == filled.Pixel(x, y)) continue;
            if (y < 20) {
                ++headingPixels;
                EXPECT_LT(x, 140) << "the heading stays in the first column";
            } else {
                ++cellPixels;
                top = y < top ? y : top;
                bottom = y > bottom ? y : bottom;
                cellLeft = x < cellLeft ? x : cellLeft;
            }
        }
    EXPECT_GT(headingPixels, 10);
    EXPECT_GT(cellPixels, 10);
    EXPECT_GT(top, 5 * 14) << "the sixth line lies below five others and the headings";
    EXPECT_LT(bottom - top, 20) << "one line's text";
    EXPECT_GT(cellLeft, 300) << "in the value column";
}

}  // namespace filter_grid_tests
